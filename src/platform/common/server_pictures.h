// Level pictures that the game does not ship, brought from the content server when a level
// first asks for them (a level of a downloaded level file beyond the built-in pictures).
// Only names of the form "Pictures/mrb-lvl-N-1.svg" or "-2.svg" are fetched; each arrives
// as pictures/mrb-lvl-N-K.svg in the data folder, a name of our own, never one the server
// gives. A picture that cannot be had is tried again after a growing pause (2 s up to
// 30 s), and at once when the player looks at it again.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/file_resources.h"
#include "host/http.h"

namespace mirabu::host {
class Log;
}

namespace mirabu::platform {

class ServerPictures final : public engine::LateContent {
public:
    // The address of a picture by its file name ("mrb-lvl-510-1.svg"); "" when pictures are
    // not to be fetched (the level file in use is the built-in one).
    using UrlOf = std::function<std::string(const std::string& fileName)>;

    // `http` and `log` are borrowed (log may be null); `dataDir` is the data folder.
    ServerPictures(host::Http& http, std::string dataDir, UrlOf urlOf, host::Log* log);

    bool fetch(const std::string& path) override;
    bool arrived(const std::string& path) const override { return arrived_.count(path) != 0; }
    bool failed(const std::string& path) const override { return retryAt_.count(path) != 0; }
    void retry(const std::string& path) override;
    std::string fileOf(const std::string& path) const override;

    // Once a frame, `dt` seconds after the last: takes in what arrived, starts what is due.
    void poll(double dt);

    // The file name a content path is kept under, or "" when the path is not a level picture.
    static std::string FileNameOf(const std::string& path);

    static constexpr std::size_t kMaxBytes = 2u << 20;  // a picture larger than this is refused

private:
    void start(const std::string& path);
    bool store(const std::string& fileName, const std::string& bytes);

    host::Http& http_;
    std::string dataDir_;
    UrlOf urlOf_;
    host::Log* log_;
    double now_ = 0;                                  // seconds since the first poll
    std::set<std::string> arrived_;
    std::map<std::string, host::HttpRequest> running_;  // by content path
    std::map<std::string, double> retryAt_;            // failed paths: when to try again
    std::map<std::string, double> pause_;              // the pause after the next failure
};

}  // namespace mirabu::platform
