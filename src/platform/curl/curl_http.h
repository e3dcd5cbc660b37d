// The HTTP client over libcurl's multi interface. Transfers run on one background thread
// that waits in curl_multi_poll; the frame loop calls poll() once per frame, which only
// moves finished results over and never waits for the network. Nothing of the game runs
// on the transfer thread. libcurl is loaded at run time by that thread, so the main
// thread never waits for it; without it every request fails with the reason.
//
// Safety is not configurable: TLS peers and host names are always verified, only http and
// https are spoken (also across redirects, at most `maxRedirects` of them), and every
// transfer is bounded in time and in reply size.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "host/http.h"

namespace mirabu::host {
class Log;
}

namespace mirabu::platform {

struct HttpSettings {
    long connectTimeoutMs = 10'000;        // to set up the connection (and TLS)
    long totalTimeoutMs = 30'000;          // whole transfer, redirects included
    long lowSpeedBytesPerSecond = 1;       // slower than this ...
    long lowSpeedSeconds = 15;             // ... for this long aborts the transfer
    std::size_t maxReplyBytes = 8u << 20;  // reply body cap, enforced while it streams in
    long maxRedirects = 5;
    // Requests wait, in the order they were made, until startTransport(): the window
    // starts the transport (loading libcurl and its TLS chain, on the transfer thread)
    // once its first frame is on screen, so start-up does not wait for it.
    bool deferTransport = false;
};

// What the host may watch, e.g. to capture the traffic of a headless run. Both are called
// on the main thread: `sent` from get()/postForm(), `finished` from poll().
struct HttpObserver {
    std::function<void(host::HttpRequestId, const std::string& method, const std::string& url,
                       const std::string& body)> sent;
    std::function<void(host::HttpRequestId, const host::HttpResult&)> finished;
};

class CurlHttp : public host::Http {
public:
    // `log` is borrowed (may be null) and used on the main thread only.
    explicit CurlHttp(HttpSettings settings = {}, host::Log* log = nullptr);
    // Aborts what still runs and joins the transfer thread.
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    // Starts the transfers (at construction unless deferTransport); later calls do nothing.
    void startTransport();

    host::HttpRequestId get(const std::string& url) override;
    host::HttpRequestId postForm(const std::string& url, const host::FormFields& fields) override;
    const host::HttpResult& result(host::HttpRequestId id) const override;
    void release(host::HttpRequestId id) override;
    void poll() override;

    void setObserver(HttpObserver observer) { observer_ = std::move(observer); }
    // Requests started and not yet finished (as far as the main thread knows).
    int pending() const;

    // The body of a URL-encoded form, each name and value percent-escaped as libcurl does.
    static std::string EncodeForm(const host::FormFields& fields);

private:
    struct Worker;
    host::HttpRequestId start(std::string method, const std::string& url, std::string body);

    HttpSettings settings_;
    host::Log* log_;  // borrowed, may be null
    HttpObserver observer_;
    std::map<host::HttpRequestId, host::HttpResult> results_;
    host::HttpRequestId nextId_ = 1;
    bool started_ = false;
    std::unique_ptr<Worker> worker_;
};

}  // namespace mirabu::platform
