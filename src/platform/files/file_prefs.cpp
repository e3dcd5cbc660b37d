#include "platform/files/file_prefs.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "host/log.h"
#include "platform/files/data_dir.h"
#include "platform/files/folder_lock.h"

namespace mirabu::platform {

namespace {

std::string Errno() { return std::strerror(errno); }

enum class FileRead { Read, Missing, Unusable };

// Reads the whole file when it is a regular file of at most `cap` bytes. Anything else in
// its place (a folder, a pipe that would block start-up forever, a device that never ends)
// is unusable, and so is a file past the cap, which is not read at all.
FileRead ReadStoreFile(const std::string& path, std::size_t cap, std::string& out, std::string& error) {
    // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return FileRead::Missing;
        error = Errno();
        return FileRead::Unusable;
    }
    auto unusable = [&](std::string why) {
        error = std::move(why);
        close(fd);
        return FileRead::Unusable;
    };
    struct stat st {};
    if (fstat(fd, &st) != 0) return unusable(Errno());
    if (!S_ISREG(st.st_mode)) return unusable("not a regular file");
    if (st.st_size < 0 || std::uint64_t(st.st_size) > cap)
        return unusable("larger than " + std::to_string(cap) + " bytes");
    out.clear();
    out.reserve(std::size_t(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unusable(Errno());
        if (n == 0) break;
        out.append(buf, std::size_t(n));
        // It grew while being read.
        if (out.size() > cap) return unusable("larger than " + std::to_string(cap) + " bytes");
    }
    close(fd);
    return FileRead::Read;
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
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

// Puts `text` under `target` through a temp file named `tmpPrefix` + six characters and a
// rename; `target` keeps its old content until the rename. The folder is not synced here.
// On failure `failure` says which step refused and why, and the temp file is gone.
bool ReplaceFile(const std::string& tmpPrefix, const std::string& target, const std::string& text, bool durable,
                 std::string& failure) {
    std::string tmp;
    int fd = -1;
    // The temp file is locked from its creation to its rename, through a second open file
    // of its own so that the write's close can still report its error before the rename:
    // a game starting meanwhile tells by the lock that it is no leftover. A name removed
    // between creation and lock (by such a start, which had the lock first) is made again.
    int lockFd = -1;
    for (int attempt = 0; lockFd < 0 && attempt < 8; ++attempt) {
        tmp = tmpPrefix + "XXXXXX";
        fd = mkostemp(tmp.data(), O_CLOEXEC);
        if (fd < 0) {
            failure = "creating a temp file: " + Errno();
            return false;
        }
        lockFd = open(tmp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat held {}, named {};
        if (lockFd < 0 || flock(lockFd, LOCK_EX) != 0 || fstat(fd, &held) != 0 || lstat(tmp.c_str(), &named) != 0 ||
            held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
            if (lockFd >= 0) close(lockFd);
            lockFd = -1;
            close(fd);
            fd = -1;
        }
    }
    if (lockFd < 0) {
        failure = "creating a temp file: it kept being removed";
        return false;
    }
    auto fail = [&](const char* step) {
        failure = std::string(step) + ": " + Errno();
        if (fd >= 0) close(fd);
        unlink(tmp.c_str());
        close(lockFd);
        return false;
    };
    if (!WriteAll(fd, text)) return fail("write");
    if (durable && fsync(fd) != 0) return fail("fsync");
    int rc = close(fd);
    fd = -1;
    if (rc != 0) return fail("close");
    if (rename(tmp.c_str(), target.c_str()) != 0) return fail("rename");
    close(lockFd);
    return true;
}

long long NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

FilePrefs::FilePrefs(std::string dataDir, host::Log* log, PrefsSettings settings)
    : dir_(std::move(dataDir)), log_(log), settings_(std::move(settings)) {
    // A write past a file-size limit must fail as a full disk does, not end the game.
    KeepRunningPastFileSizeLimit();
    path_ = dir_ + "/" + settings_.fileName;
    backupPath_ = path_ + ".bak";
    load();
}

void FilePrefs::logLine(const std::string& message) const {
    if (log_) log_->line(message);
}

void FilePrefs::load() {
    // Temp files of flushes that a crash interrupted: never the store itself, just litter.
    // One that its writer still holds locked is a save in progress and stays.
    RemoveUnlockedFiles(dir_, settings_.fileName + ".tmp-");

    std::string text, error;
    StoreValues salvaged;
    const FileRead main = ReadStoreFile(path_, settings_.maxFileBytes, text, error);
    if (main == FileRead::Read) {
        StoreReading reading = ReadStoreText(text);
        if (reading.whole) {
            values_ = std::move(reading.values);
            mainText_ = std::move(text);
            mainGood_ = true;
            return;
        }
        error = reading.problem;
        salvaged = std::move(reading.values);
    }

    // The store is damaged, or gone while its backup is still there (a recovery whose
    // write-back failed, or a file removed from outside). A whole backup is the last
    // complete save and comes back as it is: keys of the damaged file mixed over it could
    // make a record that no save ever held (the level of the newer save with the coins of
    // the older). Key by key only when there is no whole backup.
    std::string backupText, backupError;
    const FileRead backup = ReadStoreFile(backupPath_, settings_.maxFileBytes, backupText, backupError);
    if (main == FileRead::Missing && backup == FileRead::Missing) return;  // the first start
    StoreValues values;
    bool fromBackup = false, backupWhole = false;
    if (backup == FileRead::Read) {
        StoreReading reading = ReadStoreText(backupText);
        if (!reading.whole) logLine("prefs: the backup " + backupPath_ + " is damaged too: " + reading.problem);
        backupWhole = reading.whole;
        fromBackup = !reading.values.empty();
        values = std::move(reading.values);
    } else if (backup == FileRead::Unusable) {
        logLine("prefs: cannot read the backup " + backupPath_ + ": " + backupError);
    }
    const bool someSalvaged = !salvaged.empty();
    if (!backupWhole)
        for (auto& [key, value] : salvaged) values.insert_or_assign(key, value);
    values_ = std::move(values);
    recovery_ = fromBackup ? host::PrefsRecovery::Restored
                : someSalvaged ? host::PrefsRecovery::Partial
                               : host::PrefsRecovery::Lost;
    std::string outcome = backupWhole  ? "restored from the backup"
                          : fromBackup ? "restored from the backup, with what the damaged file still holds"
                          : someSalvaged ? "kept what could be read"
                                         : "starting empty";
    // What the damaged file still held, for a person to see what was given up.
    if (backupWhole && someSalvaged) {
        constexpr std::size_t kShown = 2000;
        std::string held = StoreText(salvaged);
        if (!held.empty() && held.back() == '\n') held.pop_back();
        if (held.size() > kShown) held = held.substr(0, kShown) + "...";
        outcome += " (the damaged file held " + held + ")";
    }

    if (main == FileRead::Missing) {
        logLine("prefs: " + path_ + " is missing; " + outcome);
    } else {
        // Keep the damaged file for a person to look at, out of the way of the next flush.
        std::string aside = path_ + ".corrupt-" + std::to_string(NowMillis());
        if (rename(path_.c_str(), aside.c_str()) == 0) {
            movedAside_ = aside;
            logLine("prefs: " + path_ + " is not a valid store (" + error + "); moved to " + aside + " and " +
                    outcome);
        } else {
            logLine("prefs: " + path_ + " is not a valid store (" + error + ") and could not be moved aside (" +
                    Errno() + "); " + outcome);
        }
    }
    // What was recovered becomes the store on disk at once, before anything can be lost.
    if (recovery_ != host::PrefsRecovery::Lost) flush();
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
    if (it == values_.end()) values_.emplace(std::string(key), StoreValue(value));
    else it->second = value;
}

void FilePrefs::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), StoreValue(std::string(value)));
    else it->second = std::string(value);
}

void FilePrefs::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void FilePrefs::deleteAll() { values_.clear(); }

bool FilePrefs::flush() {
    lastFlushFailed_ = !write();
    return !lastFlushFailed_;
}

bool FilePrefs::write() {
    std::string text = StoreText(values_);
    if (text.size() > settings_.maxFileBytes) {
        // It could not be read back.
        logLine("prefs: flush refused: the store would take " + std::to_string(text.size()) + " bytes, more than " +
                std::to_string(settings_.maxFileBytes));
        return false;
    }
    if (!EnsureDir(dir_)) {
        logLine("prefs: cannot create the data folder " + dir_ + ": " + Errno());
        return false;
    }
    if (mainGood_) keepBackup();
    std::string failure;
    if (!ReplaceFile(path_ + ".tmp-", path_, text, settings_.durable, failure)) {
        logLine("prefs: flush failed at " + failure + "; the store on disk is the one before");
        return false;
    }
    mainText_ = std::move(text);
    mainGood_ = true;
    // The rename itself lives in the folder: without this a power cut may undo it.
    if (settings_.durable && !FsyncDir(dir_)) {
        logLine("prefs: fsync of " + dir_ + " failed: " + Errno());
        return false;
    }
    return true;
}

void FilePrefs::keepBackup() {
    // A second name for the file about to be replaced costs no copy; where the file system
    // has no hard links, the backup is written from the text the file is known to hold.
    const std::string link = path_ + ".tmp-backup";
    unlink(link.c_str());
    if (::link(path_.c_str(), link.c_str()) == 0) {
        if (rename(link.c_str(), backupPath_.c_str()) == 0) return;
        unlink(link.c_str());
    }
    std::string failure;
    if (!ReplaceFile(path_ + ".tmp-", backupPath_, mainText_, settings_.durable, failure))
        logLine("prefs: cannot keep a backup of the store (" + failure + ")");
}

std::string FilePrefs::dumpJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [key, v] : values_) {
        if (auto* n = std::get_if<std::int32_t>(&v)) out[key] = *n;
        else out[key] = std::get<std::string>(v);
    }
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace mirabu::platform
