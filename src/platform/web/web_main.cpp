// The page's entry point: builds the host, reads the store from IndexedDB and hands the
// frame loop to the browser. main() returns at once; the page lives on.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/host_options.h"
#include "platform/web/web_host.h"

namespace {

// The page's one host (the game's single instance), alive as long as the page.
std::unique_ptr<mirabu::platform::WebHost> host;

// clang-format off
EM_JS(void, mirabu_js_load_store, (const char* dir), {
    var path = UTF8ToString(dir);
    try { FS.mkdir(path); } catch (e) {}
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        if (err) console.warn("mirabu: reading IndexedDB failed", err);
        Module._mirabu_store_loaded(err ? 0 : 1);
    });
});
// clang-format on

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void mirabu_drive(int token, const char* line) {
    if (host) host->drive(token, line);
}
EMSCRIPTEN_KEEPALIVE void mirabu_store_loaded(int ok) {
    if (host) host->storeLoaded(ok != 0);
}
EMSCRIPTEN_KEEPALIVE void mirabu_store_synced(int ok) {
    if (host) host->storeSynced(ok != 0);
}
}

int main(int argc, char** argv) {
    using namespace mirabu::platform;
    // The page passes its address's query as options (?seed=5&platform=android).
    ParsedOptions parsed = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "mirabu: " << parsed.error << "\n";
        parsed = ParseHostOptions({});
    }
    HostOptions options = std::move(*parsed.options);
    options.contentRoot = "/content";
    options.dataDir = "/data";
    try {
        host = std::make_unique<WebHost>(std::move(options));
    } catch (const std::exception& e) {
        std::cerr << "mirabu: " << e.what() << "\n";
        return 1;
    }
    mirabu_js_load_store("/data");
    emscripten_set_main_loop([] { host->frame(); }, 0, 0);
    return 0;
}
