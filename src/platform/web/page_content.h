// The content that the page fetches when the game first asks for it, rather than packing
// it into the page's start-up download: the level pictures. The build lists them in the
// page's files (one path under the content folder a line); each is fetched from beside the
// page into the content folder, and shows from the frame after it arrives.
#pragma once

#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/file_resources.h"

struct emscripten_fetch_t;

namespace mirabu::host {
class Log;
}

namespace mirabu::platform {

class PageContent final : public engine::LateContent {
public:
    // `listFile` names the fetchable paths; `baseUrl` is where they lie relative to the page
    // ("content/"). `log` is borrowed, may be null.
    PageContent(std::string contentRoot, std::string baseUrl, const std::string& listFile, host::Log* log);
    ~PageContent() override;
    PageContent(const PageContent&) = delete;
    PageContent& operator=(const PageContent&) = delete;

    bool fetch(const std::string& path) override;
    bool arrived(const std::string& path) const override { return arrived_.count(path) != 0; }
    bool failed(const std::string& path) const override { return retryAt_.count(path) != 0; }
    void retry(const std::string& path) override;

    // Starts fetching every listed path under `folder` ("sounds/") not yet here.
    void fetchAll(std::string_view folder);

    // Once a frame: a fetch that failed is tried again after a growing pause (2 s, doubled
    // up to 30 s), and at once when the browser says the network is back.
    void poll(double nowMs);

    struct Transfer;  // public for the fetch callbacks

private:
    void start(const std::string& path);
    // The list is read when it is first needed (after the first frame), not while the
    // page starts.
    const std::unordered_set<std::string>& knownPaths();

    std::string root_;
    std::string baseUrl_;
    host::Log* log_;
    std::string listFile_;
    std::optional<std::unordered_set<std::string>> known_;
    std::set<std::string> arrived_;
    std::map<std::string, emscripten_fetch_t*> running_;  // owned fetches by path
    std::map<std::string, double> pause_;    // the pause after a path's next failure, ms
    std::map<std::string, double> retryAt_;  // failed paths and when to try again
    bool online_ = true;                     // the browser's word at the last poll
};

}  // namespace mirabu::platform
