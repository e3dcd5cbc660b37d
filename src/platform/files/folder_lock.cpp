#include "platform/files/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <ctime>
#include <unistd.h>

namespace mirabu::platform {

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor drops the lock
    fd_ = -1;
}

FolderLock::Result FolderLock::take(const std::string& dir, std::string* error) {
    release();
    // O_CLOEXEC: a program the game starts (the link opener) must not inherit the lock.
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return Result::Failed;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int e = errno;
        close(fd);
        if (e == EWOULDBLOCK) return Result::Busy;
        if (error) *error = std::strerror(e);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Taken;
}

bool FolderLock::heldAt(const std::string& dir) const {
    struct stat a {}, b {};
    return fd_ >= 0 && fstat(fd_, &a) == 0 && lstat(dir.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

namespace {

// The entry `name` of the open folder `dirFd` when it is still the file `fd` is open on.
bool StillNamed(int dirFd, const char* name, int fd) {
    struct stat a {}, b {};
    return fstat(fd, &a) == 0 && fstatat(dirFd, name, &b, AT_SYMLINK_NOFOLLOW) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

template <typename OnFree>
int ForUnlocked(const std::string& dir, const std::string& prefix, int openFlags, OnFree onFree) {
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        // Never through a link: only what is itself in this folder.
        const int fd = openat(dirfd(d), e->d_name, openFlags | O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // The lock is held while removing, so that the owner of a name just made never
        // loses it unseen (it checks that its name is still there once it has its lock).
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(dirfd(d), e->d_name, fd) && onFree(dirfd(d), e->d_name, fd))
            ++removed;
        close(fd);
    }
    closedir(d);
    return removed;
}

}  // namespace

int RemoveUnlockedFiles(const std::string& dir, const std::string& prefix) {
    return ForUnlocked(dir, prefix, 0, [](int dirFd, const char* name, int fd) {
        struct stat st {};
        return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && unlinkat(dirFd, name, 0) == 0;
    });
}

int RemoveUnlockedFolders(const std::string& parent, const std::string& prefix, long minAgeSeconds) {
    const time_t now = time(nullptr);
    return ForUnlocked(parent, prefix, O_DIRECTORY, [&](int, const char* name, int fd) {
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
        if (now - st.st_mtime < minAgeSeconds) return false;
        std::error_code ec;
        // Links inside are removed, never followed.
        return std::filesystem::remove_all(std::filesystem::path(parent) / name, ec) > 0 && !ec;
    });
}

}  // namespace mirabu::platform
