// The page's entry point: builds the host over the store that pre.js read from IndexedDB
// and hands the frame loop to the browser. main() returns at once; the page lives on.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/host_options.h"
#include "platform/web/web_host.h"

namespace {

// The page's one host (the game's single instance), alive as long as the page.
std::unique_ptr<mirabu::platform::WebHost> host;

// clang-format off
// pre.js has read the store from IndexedDB before main().
EM_JS(int, mirabu_js_store_read, (), {
    return Module["mirabuStoreRead"] ? 1 : 0;
});
// clang-format on

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void mirabu_drive(int token, const char* line) {
    if (host) host->drive(token, line);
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
        std::fprintf(stderr, "mirabu: %s\n", parsed.error.c_str());
        parsed = ParseHostOptions({});
    }
    HostOptions options = std::move(*parsed.options);
    options.contentRoot = "/content";
    options.dataDir = "/data";
    try {
        host = std::make_unique<WebHost>(std::move(options));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mirabu: %s\n", e.what());
        return 1;
    }
    host->storeLoaded(mirabu_js_store_read() != 0);
    // The first frame is drawn at once rather than at the browser's next frame callback,
    // up to a screen refresh later; the rest follow the browser's frames.
    host->frame();
    emscripten_set_main_loop([] { host->frame(); }, 0, 0);
    return 0;
}
