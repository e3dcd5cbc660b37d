// The player's store in the page: the desktop's file store on the page's in-memory file
// system, in a folder that the browser keeps in IndexedDB. After each flush the folder is
// copied to IndexedDB (emscripten's FS.syncfs, one IndexedDB transaction, so it holds the
// previous flush or the new one, never part of one). flush() returns once the file is
// written in memory; the copy finishes a few milliseconds later, and settled() tells when.
// A tab closed before that keeps the flush before it. After a copy failed, flush() returns
// false (the game tells the player, as of a disk that refused) until a copy succeeds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/files/file_prefs.h"
#include "platform/files/forwarding_prefs.h"

namespace mirabu::platform {

// Owns its file store.
class WebPrefs final : public ForwardingPrefs<FilePrefs> {
public:
    // Starts a copy of the data folder to IndexedDB; synced(ok) must follow when it ends.
    using Sync = std::function<void()>;

    // `dataDir` must already hold what IndexedDB had (loaded before the game starts).
    WebPrefs(std::string dataDir, host::Log* log, Sync sync);

    bool flush() override;
    // The last flush was not written, or its copy cannot be counted on (see flush()).
    bool lastFlushFailed() const override { return lastFlushFailed_; }

    // The copy that was started last has ended.
    void synced(bool ok);
    // The last flush: nullopt while its copy to IndexedDB is still on its way, then whether
    // it got there.
    std::optional<bool> settled() const;

private:
    void startSync();

    host::Log* log_;
    Sync sync_;
    std::uint64_t flushed_ = 0;   // flushes written to memory
    std::uint64_t syncing_ = 0;   // the flush the running copy carries (0: none runs)
    std::uint64_t synced_ = 0;    // the last flush known to be in IndexedDB
    std::uint64_t failed_ = 0;    // the last flush whose copy failed
    bool copyFailed_ = false;     // the last copy that ended failed
    bool lastFlushFailed_ = false;  // what the last flush() returned, negated
};

}  // namespace mirabu::platform
