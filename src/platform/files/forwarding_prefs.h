// A store that hands every call to another one, for hosts that only change a few of them
// (what a flush does, say). `Store` says who owns the inner store: a store type (the
// forwarder owns it) or a reference to one (borrowed: the caller keeps it alive).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "host/prefs.h"

namespace mirabu::platform {

template <class Store>
class ForwardingPrefs : public host::Prefs {
public:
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
    bool flush() override { return store_.flush(); }
    std::string dumpJson() const override { return store_.dumpJson(); }
    host::PrefsRecovery recovery() const override { return store_.recovery(); }
    bool lastFlushFailed() const override { return store_.lastFlushFailed(); }

protected:
    // Builds (or, for a reference, binds) the inner store from `args`.
    template <class... Args>
    explicit ForwardingPrefs(Args&&... args) : store_(std::forward<Args>(args)...) {}

    Store store_;
};

}  // namespace mirabu::platform
