/*
 * Moves each level picture from a request to a file on disk, keyed by its content path. fetch()
 * takes a path on and start() sends the request; poll() later checks the reply, has store() write
 * it, and files the path under arrived_ or retryAt_. Between calls a path is in at most one of
 * running_, arrived_ and retryAt_, which is how fetch() avoids a second request. Time is the sum
 * of the dt values given to poll(), so without that call no reply is taken in and no pause runs
 * out.
 */
#include "platform/common/server_pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "host/log.h"

namespace mirabu::platform {

namespace {

constexpr double kFirstPause = 2.0;  // seconds
constexpr double kLongestPause = 30.0;
constexpr const char* kFolder = "pictures";

// Refusing a leading zero gives each level one spelling ("7", never "007"), and nine digits fit a
// 32-bit int.
bool AllDigits(std::string_view s) {
    return !s.empty() && s.size() <= 9 && s.front() != '0' &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Closes its descriptor on every way out of a scope. Don't copy one: both copies would close the
// same descriptor.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

ServerPictures::ServerPictures(host::Http& http, std::string dataDir, UrlOf urlOf, host::Log* log)
    : http_(http), dataDir_(std::move(dataDir)), urlOf_(std::move(urlOf)), log_(log) {}

std::string ServerPictures::FileNameOf(const std::string& path) {
    static constexpr std::string_view kPrefix = "Pictures/mrb-lvl-";
    std::string_view p = path;
    if (p.substr(0, kPrefix.size()) != kPrefix) return "";
    p.remove_prefix(kPrefix.size());
    // Seven is the shortest possible rest, "5-1.svg", so the back() calls below never meet an
    // empty view. "510-1.svg" shrinks to "510-1", then "510-", then "510".
    if (p.size() < 7 || p.substr(p.size() - 4) != ".svg") return "";
    p.remove_suffix(4);
    const char index = p.back();
    p.remove_suffix(1);
    if ((index != '1' && index != '2') || p.back() != '-') return "";
    p.remove_suffix(1);
    if (!AllDigits(p)) return "";
    return path.substr(std::string_view("Pictures/").size());
}

std::string ServerPictures::fileOf(const std::string& path) const {
    const std::string name = FileNameOf(path);
    return name.empty() ? "" : dataDir_ + "/" + kFolder + "/" + name;
}

bool ServerPictures::fetch(const std::string& path) {
    const std::string name = FileNameOf(path);
    if (name.empty()) return false;
    // A failed path still waiting out its pause also counts as taken on, so asking repeatedly does
    // not shorten the wait.
    if (arrived_.count(path) || running_.count(path) || retryAt_.count(path)) return true;
    // Brought by an earlier run: it was checked when it was kept.
    struct stat st {};
    // lstat does not follow a symbolic link, so a link under this name is not accepted as a kept
    // picture.
    if (::lstat(fileOf(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        arrived_.insert(path);
        return true;
    }
    if (urlOf_(name).empty()) return false;
    start(path);
    return true;
}

void ServerPictures::retry(const std::string& path) {
    if (!retryAt_.count(path)) return;
    pause_.erase(path);  // the player is looking: start the pauses over
    start(path);
}

void ServerPictures::start(const std::string& path) {
    // From here failed() is false for the path; its entry in pause_ stays, so another failure
    // waits longer.
    retryAt_.erase(path);
    const std::string url = urlOf_(FileNameOf(path));
    if (url.empty()) return;
    running_[path] = host::HttpRequest(http_, http_.get(url));
}

void ServerPictures::poll(double dt) {
    now_ += dt;
    for (auto it = running_.begin(); it != running_.end();) {
        if (!it->second.done()) {
            ++it;
            continue;
        }
        // A copy, because the erase below destroys the key; `r` also points into that entry and
        // must not be used after it.
        const std::string path = it->first;
        const host::HttpResult& r = *it->second.result();
        std::string why;
        if (!r.ok) why = r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error;
        else if (r.text.size() > kMaxBytes) why = "larger than " + std::to_string(kMaxBytes) + " bytes";
        else if (engine::SvgSize(r.text).width <= 0) why = "not a picture";
        else if (!store(FileNameOf(path), r.text)) why = "cannot be kept in the data folder";
        it = running_.erase(it);
        if (why.empty()) {
            arrived_.insert(path);
            pause_.erase(path);
            continue;
        }
        // try_emplace keeps a pause already there, so failures in a row wait 2, 4, 8, 16, 30 and
        // then 30 s again.
        double& pause = pause_.try_emplace(path, kFirstPause).first->second;
        if (log_) log_->line("pictures: " + path + " could not be had (" + why + "); next try in " +
                             std::to_string(int(pause)) + " s");
        retryAt_[path] = now_ + pause;
        pause = std::min(kLongestPause, pause * 2);
    }
    for (auto it = retryAt_.begin(); it != retryAt_.end();) {
        const std::string path = it->first;
        const bool due = now_ >= it->second;
        // Step on first: start() erases this entry, which would invalidate the iterator. The path
        // is copied for the same reason.
        ++it;
        if (due) start(path);
    }
}

bool ServerPictures::store(const std::string& fileName, const std::string& bytes) {
    // pictures/ must be a real folder of the data folder, and the file a new regular file
    // in it: nothing planted there is followed.
    Fd data{::open(dataDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (data.fd < 0) return false;
    if (::mkdirat(data.fd, kFolder, 0755) != 0 && errno != EEXIST) return false;
    // mkdirat also reports EEXIST for a link or a plain file; this open is what turns those down.
    Fd folder{::openat(data.fd, kFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (folder.fd < 0) return false;
    // The bytes go in under a name fileOf() never returns, so a half-written file is not mistaken
    // for a picture. A leftover one is unlinked first, or O_EXCL would fail.
    const std::string part = fileName + ".part";
    ::unlinkat(folder.fd, part.c_str(), 0);
    {
        Fd out{::openat(folder.fd, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
        if (out.fd < 0) return false;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                ::unlinkat(folder.fd, part.c_str(), 0);
                return false;
            }
            // write may take fewer bytes than asked, so the loop goes on from where it stopped.
            done += std::size_t(n);
        }
    }
    // The rename replaces any file of that name in one step, after the inner scope has closed the
    // descriptor.
    if (::renameat(folder.fd, part.c_str(), folder.fd, fileName.c_str()) != 0) {
        ::unlinkat(folder.fd, part.c_str(), 0);
        return false;
    }
    return true;
}

}  // namespace mirabu::platform
