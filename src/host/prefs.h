// The player's key-value preferences store. Changes are kept in memory until flush();
// a flush is durable: after a crash or power cut the store holds either everything of the
// last completed flush or everything of the one before, never a mix or a damaged file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirabu::host {

// What the store found when it was opened, for telling the player once.
enum class PrefsRecovery {
    None,      // read as it was (or the first start)
    Restored,  // the store was damaged; it was rebuilt from its backup copy
    Partial,   // the store was damaged and had no backup; what could be read was kept
    Lost,      // the store was damaged and nothing of it could be read: it starts empty
};

class Prefs {
public:
    virtual ~Prefs() = default;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = "") const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Writes the store durably; returns false (and logs) when the disk refused.
    virtual bool flush() = 0;
    // Every key with its value as JSON text (integers as numbers), for tools and tests.
    virtual std::string dumpJson() const = 0;
    // How the store came through the damage it found when it was opened.
    virtual PrefsRecovery recovery() const { return PrefsRecovery::None; }
    // The last flush failed: progress is held in memory only until one succeeds.
    virtual bool lastFlushFailed() const { return false; }
};

}  // namespace mirabu::host
