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

#include "host/prefs.h"
#include "platform/files/file_prefs.h"

namespace mirabu::platform {

class WebPrefs final : public host::Prefs {
public:
    // Starts a copy of the data folder to IndexedDB; synced(ok) must follow when it ends.
    using Sync = std::function<void()>;

    // `dataDir` must already hold what IndexedDB had (loaded before the game starts).
    WebPrefs(std::string dataDir, host::Log* log, Sync sync);

    bool hasKey(std::string_view key) const override { return store_.hasKey(key); }
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
        return store_.getInt(key, fallback);
    }
    std::string getString(std::string_view key, std::string_view fallback) const override {
        return store_.getString(key, fallback);
    }
    void setInt(std::string_view key, std::int32_t value) override { store_.setInt(key, value); }
    void setString(std::string_view key, std::string_view value) override { store_.setString(key, value); }
    void deleteKey(std::string_view key) override { store_.deleteKey(key); }
    void deleteAll() override { store_.deleteAll(); }
    bool flush() override;
    std::string dumpJson() const override { return store_.dumpJson(); }

    // The copy that was started last has ended.
    void synced(bool ok);
    // The last flush: nullopt while its copy to IndexedDB is still on its way, then whether
    // it got there.
    std::optional<bool> settled() const;

private:
    void startSync();

    FilePrefs store_;
    host::Log* log_;
    Sync sync_;
    std::uint64_t flushed_ = 0;   // flushes written to memory
    std::uint64_t syncing_ = 0;   // the flush the running copy carries (0: none runs)
    std::uint64_t synced_ = 0;    // the last flush known to be in IndexedDB
    std::uint64_t failed_ = 0;    // the last flush whose copy failed
    bool copyFailed_ = false;     // the last copy that ended failed
};

}  // namespace mirabu::platform
