// The preferences store as one JSON file in the player's data folder (its text: see
// store_text.h), with the store as it was before the last save kept beside it.
//
// Changes live in memory until flush(), which replaces the file atomically and durably
// (temp file, fsync, rename over the old one, fsync of the folder): a crash or power cut at
// any moment leaves the previous or the new content, never a mix. Before the file is
// replaced, the good store it holds becomes the backup (fileName + ".bak"), so that damage
// from outside (a disk fault, a person's edit, a tool that cuts files short) costs at most
// the last save. Unflushed changes die with the process, as on the phone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/prefs.h"
#include "platform/files/store_text.h"

namespace mirabu::host {
class Log;
}

namespace mirabu::platform {

struct PrefsSettings {
    std::string fileName = "prefs.json";  // inside the data folder
    // Benchmarks only: skip the fsyncs to measure what durability costs. A store with this
    // off is not crash-safe.
    bool durable = true;
    // A store file larger than this is damaged and not read; a flush that would write a
    // larger one fails. The game's store is about a kilobyte.
    std::size_t maxFileBytes = std::size_t(1) << 20;
};

class FilePrefs : public host::Prefs {
public:
    // Loads `dataDir`/fileName. A missing file gives an empty store (the first start). A
    // file that is not a readable store (damaged text, cut short, not a regular file, too
    // large) is renamed aside (".corrupt-<epoch ms>" appended) with a log line; the store
    // then holds the backup as it is (the last complete save; the log line says what the
    // damaged file still held), or, when the backup is missing or damaged too, every key
    // that could still be read from either, the damaged file's over the backup's. It is
    // written back at once; recovery() tells how that went.
    // `log` is borrowed and may be null.
    explicit FilePrefs(std::string dataDir, host::Log* log = nullptr, PrefsSettings settings = {});

    bool hasKey(std::string_view key) const override;
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    std::string getString(std::string_view key, std::string_view fallback = "") const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    // A failed flush changes nothing on disk (the previous store stays whole) and keeps
    // every change in memory for the next flush to try again.
    bool flush() override;
    std::string dumpJson() const override;
    host::PrefsRecovery recovery() const override { return recovery_; }
    bool lastFlushFailed() const override { return lastFlushFailed_; }

    const std::string& path() const { return path_; }
    const std::string& backupPath() const { return backupPath_; }
    // The file a damaged store was moved to at load; empty when none was.
    const std::string& movedAsidePath() const { return movedAside_; }

private:
    void load();
    bool write();
    void keepBackup();
    void logLine(const std::string& message) const;

    std::string dir_;
    std::string path_;
    std::string backupPath_;
    host::Log* log_;  // borrowed, may be null
    PrefsSettings settings_;
    StoreValues values_;
    std::string movedAside_;
    // The text of the store file when it is known to be a good store (read whole at load,
    // or written by us); empty otherwise. Only such a file may become the backup.
    std::string mainText_;
    bool mainGood_ = false;
    host::PrefsRecovery recovery_ = host::PrefsRecovery::None;
    bool lastFlushFailed_ = false;
};

}  // namespace mirabu::platform
