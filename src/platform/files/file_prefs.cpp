#include "platform/files/file_prefs.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "host/log.h"
#include "platform/files/data_dir.h"

namespace mirabu::platform {

namespace {

using Json = nlohmann::json;

std::string Errno() { return std::strerror(errno); }

// Reads the whole file; on failure `missing` tells an absent file from an unreadable one.
bool ReadFile(const std::string& path, std::string& out, bool& missing, std::string& error) {
    missing = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        error = Errno();
        return false;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { error = Errno(); close(fd); return false; }
        if (n == 0) break;
        out.append(buf, std::size_t(n));
    }
    close(fd);
    return true;
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

bool FsyncDir(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc = fsync(fd);
    close(fd);
    return rc == 0;
}

long long NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

FilePrefs::FilePrefs(std::string dataDir, host::Log* log, PrefsSettings settings)
    : dir_(std::move(dataDir)), log_(log), settings_(std::move(settings)) {
    path_ = dir_ + "/" + settings_.fileName;
    load();
}

void FilePrefs::logLine(const std::string& message) const {
    if (log_) log_->line(message);
}

void FilePrefs::load() {
    // Temp files of flushes that a crash interrupted: never the store itself, just litter.
    const std::string tmpPrefix = settings_.fileName + ".tmp-";
    if (DIR* d = opendir(dir_.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strncmp(e->d_name, tmpPrefix.c_str(), tmpPrefix.size()) == 0)
                unlink((dir_ + "/" + e->d_name).c_str());
        }
        closedir(d);
    }

    std::string text, error;
    bool missing = false;
    if (!ReadFile(path_, text, missing, error)) {
        if (!missing) logLine("prefs: cannot read " + path_ + ": " + error + "; starting empty");
        return;
    }

    std::map<std::string, Value, std::less<>> loaded;
    bool good = false;
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_object()) {
        good = true;
        for (auto& [section, body] : doc.items()) {
            if (section != "ints" && section != "strings") continue;  // room for later members
            if (!body.is_object()) { good = false; break; }
            for (auto& [key, v] : body.items()) {
                if (section == "ints") {
                    if (!v.is_number_integer()) { good = false; break; }
                    constexpr long long lo = std::numeric_limits<std::int32_t>::min();
                    constexpr long long hi = std::numeric_limits<std::int32_t>::max();
                    bool inRange = v.is_number_unsigned() ? v.get<unsigned long long>() <= (unsigned long long)hi
                                                          : (v.get<long long>() >= lo && v.get<long long>() <= hi);
                    if (!inRange) { good = false; break; }
                    good = loaded.emplace(key, Value(std::int32_t(v.get<long long>()))).second;
                } else {
                    if (!v.is_string()) { good = false; break; }
                    good = loaded.emplace(key, Value(v.get<std::string>())).second;
                }
                if (!good) break;  // a key under both sections: which one would be right?
            }
            if (!good) break;
        }
    }
    if (good) {
        values_ = std::move(loaded);
        return;
    }

    // Keep the damaged file for a person to look at, out of the way of the next flush.
    std::string aside = path_ + ".corrupt-" + std::to_string(NowMillis());
    if (rename(path_.c_str(), aside.c_str()) == 0) {
        movedAside_ = aside;
        logLine("prefs: " + path_ + " is not a valid store; moved to " + aside + " and starting empty");
    } else {
        logLine("prefs: " + path_ + " is not a valid store and could not be moved aside (" + Errno() +
                "); starting empty");
    }
}

bool FilePrefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t FilePrefs::getInt(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* n = std::get_if<std::int32_t>(&it->second)) return *n;
    return fallback;  // the key holds a string
}

std::string FilePrefs::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(fallback);  // the key holds an integer
}

void FilePrefs::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), Value(value));
    else it->second = value;
}

void FilePrefs::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), Value(std::string(value)));
    else it->second = std::string(value);
}

void FilePrefs::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void FilePrefs::deleteAll() { values_.clear(); }

bool FilePrefs::flush() {
    Json ints = Json::object(), strings = Json::object();
    for (auto& [key, v] : values_) {
        if (auto* n = std::get_if<std::int32_t>(&v)) ints[key] = *n;
        else strings[key] = std::get<std::string>(v);
    }
    Json doc = {{"ints", std::move(ints)}, {"strings", std::move(strings)}};
    // Invalid UTF-8 in a string value is stored as U+FFFD rather than failing the flush.
    std::string text = doc.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";

    if (!EnsureDir(dir_)) {
        logLine("prefs: cannot create the data folder " + dir_ + ": " + Errno());
        return false;
    }
    std::string tmp = path_ + ".tmp-XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        logLine("prefs: cannot create a temp file in " + dir_ + ": " + Errno());
        return false;
    }
    auto fail = [&](const char* step) {
        std::string reason = Errno();
        if (fd >= 0) close(fd);
        unlink(tmp.c_str());
        logLine(std::string("prefs: flush failed at ") + step + ": " + reason);
        return false;
    };
    if (!WriteAll(fd, text)) return fail("write");
    if (settings_.durable && fsync(fd) != 0) return fail("fsync");
    int rc = close(fd);
    fd = -1;
    if (rc != 0) return fail("close");
    if (rename(tmp.c_str(), path_.c_str()) != 0) return fail("rename");
    // The rename itself lives in the folder: without this a power cut may undo it.
    if (settings_.durable && !FsyncDir(dir_)) {
        logLine("prefs: fsync of " + dir_ + " failed: " + Errno());
        return false;
    }
    return true;
}

std::string FilePrefs::dumpJson() const {
    Json out = Json::object();
    for (auto& [key, v] : values_) {
        if (auto* n = std::get_if<std::int32_t>(&v)) out[key] = *n;
        else out[key] = std::get<std::string>(v);
    }
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace mirabu::platform
