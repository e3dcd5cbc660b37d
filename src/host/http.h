// HTTP client. Transfers run in the background; the frame loop polls. Nothing blocks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mirabu::host {

using HttpRequestId = std::uint64_t;

struct HttpResult {
    bool done = false;     // finished, successfully or not
    bool ok = false;       // a reply arrived with a 2xx status
    int status = 0;        // HTTP status, 0 when no reply arrived
    std::string text;      // the reply body, whatever the status; empty when no reply arrived
    std::string error;     // short reason on failure, for the debug log
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

class Http {
public:
    virtual ~Http() = default;
    virtual HttpRequestId get(const std::string& url) = 0;
    // URL-encoded form POST.
    virtual HttpRequestId postForm(const std::string& url, const FormFields& fields) = 0;
    // The state of a request; valid until release(). Unknown ids read as done and failed.
    virtual const HttpResult& result(HttpRequestId id) const = 0;
    // Cancels the transfer if it still runs and forgets the request.
    virtual void release(HttpRequestId id) = 0;
    // Engine side: moves finished transfers into their results; called once per frame.
    virtual void poll() = 0;
};

// Owns one request and releases it when it goes out of scope.
class HttpRequest {
public:
    HttpRequest() = default;
    HttpRequest(Http& http, HttpRequestId id) : http_(&http), id_(id) {}
    HttpRequest(HttpRequest&& o) noexcept : http_(std::exchange(o.http_, nullptr)), id_(std::exchange(o.id_, 0)) {}
    HttpRequest& operator=(HttpRequest&& o) noexcept {
        if (this != &o) { reset(); http_ = std::exchange(o.http_, nullptr); id_ = std::exchange(o.id_, 0); }
        return *this;
    }
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest() { reset(); }

    bool valid() const { return http_ != nullptr; }
    bool done() const { return !http_ || http_->result(id_).done; }
    const std::string& text() const { static const std::string empty; return http_ ? http_->result(id_).text : empty; }
    const HttpResult* result() const { return http_ ? &http_->result(id_) : nullptr; }

private:
    void reset() { if (http_) http_->release(id_); http_ = nullptr; id_ = 0; }
    Http* http_ = nullptr;  // borrowed; the service outlives every request
    HttpRequestId id_ = 0;
};

}  // namespace mirabu::host
