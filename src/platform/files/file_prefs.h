// The preferences store as one JSON file in the player's data folder:
//
//   {"ints":{"gold":800,"score":3},"strings":{"dbMode":"mobile"}}
//
// Integers and strings are kept apart so that the type of every key survives a restart.
// Changes live in memory until flush(), which replaces the file atomically and durably
// (temp file, fsync, rename over the old one, fsync of the folder): a crash or power cut at
// any moment leaves the previous or the new content, never a mix. Unflushed changes die
// with the process, as on the phone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "host/prefs.h"

namespace mirabu::host {
class Log;
}

namespace mirabu::platform {

struct PrefsSettings {
    std::string fileName = "prefs.json";  // inside the data folder
    // Benchmarks only: skip the fsyncs to measure what durability costs. A store with this
    // off is not crash-safe.
    bool durable = true;
};

class FilePrefs : public host::Prefs {
public:
    // Loads `dataDir`/fileName. A missing file gives an empty store; a file that cannot be
    // read as a store is renamed aside (".corrupt-<epoch ms>" appended) with a log line,
    // and the store starts empty. `log` is borrowed and may be null.
    explicit FilePrefs(std::string dataDir, host::Log* log = nullptr, PrefsSettings settings = {});

    bool hasKey(std::string_view key) const override;
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    std::string getString(std::string_view key, std::string_view fallback = "") const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    bool flush() override;
    std::string dumpJson() const override;

    const std::string& path() const { return path_; }
    // The file a damaged store was moved to at load; empty when none was.
    const std::string& movedAsidePath() const { return movedAside_; }

private:
    using Value = std::variant<std::int32_t, std::string>;
    void load();
    void logLine(const std::string& message) const;

    std::string dir_;
    std::string path_;
    host::Log* log_;  // borrowed, may be null
    PrefsSettings settings_;
    std::map<std::string, Value, std::less<>> values_;
    std::string movedAside_;
};

}  // namespace mirabu::platform
