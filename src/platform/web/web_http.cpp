/*
 * Runs HTTP requests through the browser without blocking and keeps their outcomes by id. start()
 * makes a result entry for each request and, while the fetch runs, a Transfer whose address the
 * fetch carries as user data. The callbacks write only into that Transfer. poll() applies the
 * limits, closes ended fetches and moves their outcome into the result entry, so a running request
 * changes for the caller only there. A request turned down in start() is finished before start()
 * returns. Results stay until release().
 */
#include "platform/web/web_http.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/log.h"

namespace mirabu::platform {

struct WebHttp::Transfer {
    emscripten_fetch_t* fetch = nullptr;  // owned: closed once the browser is done with it
    std::string method;
    std::string url;
    std::string body;     // must live as long as the fetch
    double startedMs = 0;
    // Set at the start and again whenever the byte count changes; poll() measures a stall from
    // here.
    double lastProgressMs = 0;
    unsigned long long lastBytes = 0;
    // Decides how the fetch is let go: a plain close once this is set, Abort() before that.
    bool done = false;     // a success or error callback came
    bool tooBig = false;   // the reply passed the size cap while it streamed in
    host::HttpResult result;
};

namespace {

bool HttpAddress(const std::string& url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') break;
        scheme += char(std::tolower(static_cast<unsigned char>(c)));
    }
    const bool named = scheme == "http" || scheme == "https";
    return named && url.compare(scheme.size(), 3, "://") == 0 &&
           std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

WebHttp::Transfer& Of(emscripten_fetch_t* f) { return *static_cast<WebHttp::Transfer*>(f->userData); }

void Copy(emscripten_fetch_t* f, WebHttp::Transfer& t) {
    t.result.status = f->status;
    // The bytes are copied because poll() closes the fetch, which frees its data, before finish()
    // hands the result over.
    if (f->data && f->numBytes > 0) t.result.text.assign(f->data, std::size_t(f->numBytes));
}

void OnSuccess(emscripten_fetch_t* f) {
    WebHttp::Transfer& t = Of(f);
    t.done = true;
    Copy(f, t);
    t.result.ok = f->status >= 200 && f->status < 300;
    if (!t.result.ok) t.result.error = "HTTP " + std::to_string(f->status);
}

void OnError(emscripten_fetch_t* f) {
    WebHttp::Transfer& t = Of(f);
    t.done = true;
    Copy(f, t);
    // Both values mean that no HTTP status arrived, so callers are given the single status 0 for
    // them.
    if (f->status == 0 || f->status == 0xFFFF) {
        t.result.status = 0;
        t.result.error = "no reply (network, address or CORS)";
    } else {
        t.result.error = "HTTP " + std::to_string(f->status);
    }
}

void OnProgress(emscripten_fetch_t* f) {
    WebHttp::Transfer& t = Of(f);
    const unsigned long long seen = f->dataOffset + f->numBytes;
    // An event that brings no new bytes leaves the time alone, so it cannot put off the stall
    // limit.
    if (seen != t.lastBytes) {
        t.lastBytes = seen;
        t.lastProgressMs = emscripten_get_now();
    }
}

// The fetch library of this emscripten does not stop the browser's request when a fetch
// is closed early, and the request would later write into the freed fetch: abort it in the
// browser first (no callback follows an abort), then close.
void Abort(emscripten_fetch_t* f) {
    // clang-format off
    EM_ASM({ var x = Fetch.xhrs[$0 - 1]; if (x) x.abort(); }, f->id);
    // clang-format on
    emscripten_fetch_close(f);
}

}  // namespace

WebHttp::WebHttp(HttpSettings settings, host::Log* log) : settings_(settings), log_(log) {}

WebHttp::~WebHttp() {
    for (auto& [id, t] : transfers_)
        if (t->fetch) {
            if (t->done) emscripten_fetch_close(t->fetch);
            else Abort(t->fetch);
        }
}

std::string WebHttp::EncodeForm(const host::FormFields& fields) {
    static const char* hex = "0123456789ABCDEF";
    auto escape = [](const std::string& s, std::string& out) {
        // Going through unsigned char keeps bytes above 127 from becoming negative indexes into
        // the digit table. A space (0x20) gives digits 2 and 0, so "%20"; a UTF-8 letter of two
        // bytes gives two escapes.
        for (unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out += char(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    };
    std::string body;
    for (const auto& [name, value] : fields) {
        // After the first field the body holds at least its '=', so the separator is right even
        // when a name and value are both empty.
        if (!body.empty()) body += '&';
        escape(name, body);
        body += '=';
        escape(value, body);
    }
    return body;
}

host::HttpRequestId WebHttp::get(const std::string& url) { return start("GET", url, {}); }

host::HttpRequestId WebHttp::postForm(const std::string& url, const host::FormFields& fields) {
    return start("POST", url, EncodeForm(fields));
}

// Always returns a fresh id, also for a request that cannot run: the failure is then in its
// result, and the observer's finished call comes before the caller has the id.
host::HttpRequestId WebHttp::start(const std::string& method, const std::string& url, std::string body) {
    const host::HttpRequestId id = nextId_++;
    // Reported before the address is checked, so a refused request also shows up as a sent and
    // finished pair.
    if (observer_.sent) observer_.sent(id, method, url, body);
    host::HttpResult& r = results_[id];
    if (!HttpAddress(url)) {
        r.done = true;
        r.error = "only http and https addresses are fetched";
        if (log_) log_->line("http: refused " + method + " " + url + ": " + r.error);
        if (observer_.finished) observer_.finished(id, r);
        return id;
    }
    auto t = std::make_unique<Transfer>();
    t->method = method;
    t->url = url;
    t->body = std::move(body);
    t->startedMs = t->lastProgressMs = emscripten_get_now();

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // At least 1, because a timeout of 0 means no limit to the browser's XMLHttpRequest.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, settings_.totalTimeoutMs));
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    // Moving the unique_ptr into the map below does not move the Transfer itself, so this pointer
    // stays good until the entry is erased.
    attr.userData = t.get();
    // Names and values alternate, and the null pointer ends the list.
    static const char* formHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (method == "POST") {
        attr.requestHeaders = formHeaders;
        attr.requestData = t->body.data();
        attr.requestDataSize = t->body.size();
    }
    t->fetch = emscripten_fetch(&attr, url.c_str());
    if (!t->fetch) {
        r.done = true;
        r.error = "the browser refused the request";
        if (observer_.finished) observer_.finished(id, r);
        return id;
    }
    transfers_.emplace(id, std::move(t));
    return id;
}

const host::HttpResult& WebHttp::result(host::HttpRequestId id) const {
    // Marked done and failed, so a caller waiting on an unknown or released id stops waiting
    // instead of hanging.
    static const host::HttpResult unknown{true, false, 0, {}, "unknown request"};
    auto it = results_.find(id);
    return it == results_.end() ? unknown : it->second;
}

// Works at any stage. Dropping the transfer together with the result keeps poll() from finishing
// the request later and making a new entry for it.
void WebHttp::release(host::HttpRequestId id) {
    results_.erase(id);
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    if (it->second->done) emscripten_fetch_close(it->second->fetch);
    else Abort(it->second->fetch);
    transfers_.erase(it);
}

void WebHttp::finish(host::HttpRequestId id, Transfer& t) {
    host::HttpResult& r = results_[id];
    r = std::move(t.result);
    // Set after the move, which overwrites the whole entry; the callbacks mark only the Transfer
    // as done.
    r.done = true;
    if (!r.ok) r.text.clear();  // a failure's body is not the reply
    if (!r.ok && log_) log_->line("http: " + t.method + " " + t.url + " failed: " + r.error);
    if (observer_.finished) observer_.finished(id, r);
}

void WebHttp::poll() {
    const double now = emscripten_get_now();
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        Transfer& t = *it->second;
        std::string cut;
        if (!t.done) {
            const emscripten_fetch_t* f = t.fetch;
            // The first limit that is passed names the error. totalBytes is the size the server
            // announced, so an oversized reply can be cut before its body arrives; it is 0 when
            // unknown, and then the count of received bytes decides. Until the headers are in
            // (readyState below 2) the connection limit applies, after that the stall limit. The
            // total limit has one extra second, so the browser's own timeout normally ends the
            // request first.
            if (t.lastBytes > settings_.maxReplyBytes || f->totalBytes > settings_.maxReplyBytes)
                cut = "the reply is larger than " + std::to_string(settings_.maxReplyBytes) + " bytes";
            else if (f->readyState < 2 && now - t.startedMs > double(settings_.connectTimeoutMs))
                cut = "no reply within " + std::to_string(settings_.connectTimeoutMs) + " ms";
            else if (now - t.lastProgressMs > double(settings_.lowSpeedSeconds) * 1000.0 && f->readyState >= 2)
                cut = "the transfer stalled for " + std::to_string(settings_.lowSpeedSeconds) + " s";
            else if (now - t.startedMs > double(settings_.totalTimeoutMs) + 1000.0)
                cut = "no answer within " + std::to_string(settings_.totalTimeoutMs) + " ms";
            if (cut.empty()) {
                ++it;
                continue;
            }
            Abort(t.fetch);
            // Starts from an empty result so that nothing partial is handed over with the error.
            t.result = host::HttpResult{};
            t.result.error = cut;
        } else {
            // A reply can arrive whole between two polls and never meet the check above, so its
            // final size is tested here too.
            if (t.result.ok && t.result.text.size() > settings_.maxReplyBytes) {
                t.result = host::HttpResult{};
                t.result.error = "the reply is larger than " + std::to_string(settings_.maxReplyBytes) + " bytes";
            }
            emscripten_fetch_close(t.fetch);
        }
        t.fetch = nullptr;
        finish(it->first, t);
        it = transfers_.erase(it);
    }
}

}  // namespace mirabu::platform
