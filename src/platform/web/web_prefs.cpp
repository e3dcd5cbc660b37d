#include "platform/web/web_prefs.h"

#include "host/log.h"

namespace mirabu::platform {

namespace {

// The page's file system lives in memory, where fsync means nothing: durability is the
// copy to IndexedDB.
PrefsSettings InMemory() {
    PrefsSettings s;
    s.durable = false;
    return s;
}

}  // namespace

WebPrefs::WebPrefs(std::string dataDir, host::Log* log, Sync sync)
    : ForwardingPrefs(std::move(dataDir), log, InMemory()), log_(log), sync_(std::move(sync)) {}

bool WebPrefs::flush() {
    if (!store_.flush()) {
        lastFlushFailed_ = true;
        return false;
    }
    ++flushed_;
    // One copy at a time; a flush during a copy is carried by the next one.
    if (syncing_ == 0) startSync();
    // While the browser's storage refuses copies, a flush is not durable, and the game hears
    // of it as of a disk that refused.
    lastFlushFailed_ = copyFailed_;
    return !copyFailed_;
}

void WebPrefs::startSync() {
    syncing_ = flushed_;
    if (sync_) sync_();
    else synced(true);
}

void WebPrefs::synced(bool ok) {
    if (syncing_ == 0) return;
    copyFailed_ = !ok;
    if (ok) synced_ = syncing_;
    else {
        failed_ = syncing_;
        if (log_) log_->line("prefs: the copy to the browser's storage failed; the last flush may be lost");
    }
    syncing_ = 0;
    if (flushed_ > synced_ && flushed_ > failed_) startSync();
}

std::optional<bool> WebPrefs::settled() const {
    if (synced_ >= flushed_) return true;
    if (syncing_ == 0 && failed_ >= flushed_) return false;
    return std::nullopt;
}

}  // namespace mirabu::platform
