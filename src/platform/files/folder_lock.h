// An advisory lock on a folder, held by one process at a time: the data folder of a
// running game (one game per folder, or two games would save over each other's progress),
// and the temporary folders of a run (a folder whose lock nobody holds belongs to a run
// that is gone). The kernel drops the lock when its process ends in any way, a kill
// included, so a lock never outlives its owner.
#pragma once

#include <string>

namespace mirabu::platform {

class FolderLock {
public:
    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    enum class Result { Taken, Busy, Failed };
    // Takes the lock of `dir` (an existing folder, not a symbolic link), without waiting.
    // Busy: another holder has it (another process, or another FolderLock of this one).
    // Failed: the folder cannot be opened; `error` says why.
    Result take(const std::string& dir, std::string* error = nullptr);
    bool held() const { return fd_ >= 0; }
    // The lock is held and `dir` still names the folder it was taken on.
    bool heldAt(const std::string& dir) const;
    void release();

private:
    int fd_ = -1;  // owned: the open folder that carries the lock
};

// Removes the stale files of a file writer: every `prefix`* entry of `dir` that is a
// regular file whose lock (flock) nobody holds. A writer that holds the lock of its open
// file from creation to rename keeps it safe. Returns how many were removed.
int RemoveUnlockedFiles(const std::string& dir, const std::string& prefix);

// Removes every `prefix`* folder under `parent` that belongs to this user, whose
// FolderLock nobody holds and that has not changed for `minAgeSeconds`: what runs that
// ended without cleaning up left. (The age spares the live folder of an older version of
// the game, which does not lock its folders.) Returns how many.
int RemoveUnlockedFolders(const std::string& parent, const std::string& prefix, long minAgeSeconds = 3600);

}  // namespace mirabu::platform
