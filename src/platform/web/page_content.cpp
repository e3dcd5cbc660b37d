/*
 * Fetches listed files over HTTP into memory and writes them under the content root, keeping each
 * path's progress in maps. start opens a request and records it in running_; Transfer::Finish
 * takes it out again and files the path under arrived_ or, after a failure, under retryAt_. poll
 * and retry start failed paths again, and poll needs the same clock as emscripten_get_now, since
 * the due times are taken from it.
 */
#include "platform/web/page_content.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/log.h"

namespace mirabu::platform {

namespace {

constexpr double kFirstPauseMs = 2000;
constexpr double kLongestPauseMs = 30'000;

// Travels as the fetch's userData and is freed once: in Finish, in start when no fetch could be
// made, or in the destructor.
struct Done {
    PageContent* owner;
    std::string path;
};

// See web_http.cpp: the browser's request must be stopped before the fetch is closed.
void Abort(emscripten_fetch_t* f) {
    // clang-format off
    EM_ASM({ var x = Fetch.xhrs[$0 - 1]; if (x) x.abort(); }, f->id);
    // clang-format on
    emscripten_fetch_close(f);
}

}  // namespace

struct PageContent::Transfer {
    static void Success(emscripten_fetch_t* f) { Finish(f, f->status >= 200 && f->status < 300); }
    static void Error(emscripten_fetch_t* f) { Finish(f, false); }

    static void Finish(emscripten_fetch_t* f, bool ok) {
        std::unique_ptr<Done> done(static_cast<Done*>(f->userData));
        PageContent& c = *done->owner;
        c.running_.erase(done->path);
        if (ok) {
            const std::filesystem::path file = std::filesystem::path(c.root_) / done->path;
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            // stdio, not streams: the page carries no stream library for this alone.
            std::FILE* out = std::fopen(file.c_str(), "wb");
            // A file that can't be opened or fully written counts as a failed fetch, so it is
            // tried again like a network error.
            ok = out && std::fwrite(f->data, 1, std::size_t(f->numBytes), out) == std::size_t(f->numBytes);
            if (out && std::fclose(out) != 0) ok = false;
        }
        if (ok) {
            c.arrived_.insert(done->path);
            c.pause_.erase(done->path);
        } else {
            if (c.log_) c.log_->line("content: fetching " + done->path + " failed (HTTP " + std::to_string(f->status) + ")");
            // try_emplace keeps a pause already grown. Failures in a row wait 2, 4, 8, 16 and then
            // 30 s, as the doubled 32 s is capped.
            double& pause = c.pause_.try_emplace(done->path, kFirstPauseMs).first->second;
            c.retryAt_[done->path] = emscripten_get_now() + pause;
            pause = std::min(kLongestPauseMs, pause * 2);
        }
        // Closed last, because the data and status read above belong to the fetch.
        emscripten_fetch_close(f);
    }
};

PageContent::PageContent(std::string contentRoot, std::string baseUrl, const std::string& listFile, host::Log* log)
    : root_(std::move(contentRoot)), baseUrl_(std::move(baseUrl)), log_(log), listFile_(listFile) {}

const std::unordered_set<std::string>& PageContent::knownPaths() {
    if (!known_) {
        // Set before reading, so a missing list leaves an empty set and isn't opened again; fetch
        // then refuses every path.
        known_.emplace();
        std::FILE* in = std::fopen(listFile_.c_str(), "rb");
        std::string line;
        for (int c = in ? std::fgetc(in) : EOF;; c = std::fgetc(in)) {
            // End of file also ends a line, so a last path without a newline still counts.
            if (c == '\n' || c == EOF) {
                if (!line.empty() && engine::SafeResourceName(line)) known_->insert(line);
                line.clear();
                if (c == EOF) break;
            } else {
                line += char(c);
            }
        }
        if (in) std::fclose(in);
    }
    return *known_;
}

PageContent::~PageContent() {
    for (auto& [path, f] : running_) {
        delete static_cast<Done*>(f->userData);
        Abort(f);
    }
}

// The result says whether the path is listed, not whether its file is here; arrived tells that.
bool PageContent::fetch(const std::string& path) {
    if (!knownPaths().count(path)) return false;
    if (!arrived_.count(path) && !running_.count(path)) start(path);
    return true;
}

void PageContent::fetchAll(std::string_view folder) {
    for (const std::string& path : knownPaths())
        if (path.compare(0, folder.size(), folder) == 0) fetch(path);
}

void PageContent::retry(const std::string& path) {
    // Only a failed path is started, so a running fetch isn't doubled.
    if (!retryAt_.count(path)) return;
    pause_.erase(path);  // the player is looking at it: the pauses start over
    start(path);
}

void PageContent::start(const std::string& path) {
    // From here failed() is false for the path until this new attempt fails.
    retryAt_.erase(path);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = 30'000;
    attr.onsuccess = &Transfer::Success;
    attr.onerror = &Transfer::Error;
    attr.userData = new Done{this, path};
    const std::string url = baseUrl_ + path;
    if (emscripten_fetch_t* f = emscripten_fetch(&attr, url.c_str())) running_[path] = f;
    else delete static_cast<Done*>(attr.userData);
}

void PageContent::poll(double nowMs) {
    const bool online = EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
    // True only on the change from offline to online; online_ starts true, so the first poll never
    // counts as a return.
    const bool back = online && !online_;
    online_ = online;
    for (auto it = retryAt_.begin(); it != retryAt_.end();) {
        // start erases this entry from retryAt_, so the path is copied and the iterator moved on
        // beforehand; otherwise both would dangle.
        const std::string path = it->first;
        const bool due = back || nowMs >= it->second;
        ++it;
        if (due) {
            // Pauses grown while offline are dropped, so another failure waits 2 s again.
            if (back) pause_.erase(path);
            start(path);
        }
    }
}

}  // namespace mirabu::platform
