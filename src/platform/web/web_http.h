// The HTTP client of the page, over emscripten_fetch (the browser's XMLHttpRequest). Like
// the desktop client, nothing blocks: the browser runs the transfer, its callbacks only
// record what happened, and poll() (once a frame) moves finished results over.
//
// The same limits as the desktop client, as far as a page can set them: only http and
// https addresses, the total time, a transfer that stalls, a connection that gives no
// reply headers in time, and the reply size, checked while the body streams in. The
// browser follows redirects itself (it stops after 20) and verifies TLS; the server must
// allow the page's origin (CORS).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/http.h"
#include "platform/curl/curl_http.h"

namespace mirabu::host {
class Log;
}

namespace mirabu::platform {

class WebHttp final : public host::Http {
public:
    // `log` is borrowed (may be null).
    explicit WebHttp(HttpSettings settings = {}, host::Log* log = nullptr);
    // Aborts what still runs.
    ~WebHttp() override;
    WebHttp(const WebHttp&) = delete;
    WebHttp& operator=(const WebHttp&) = delete;

    host::HttpRequestId get(const std::string& url) override;
    host::HttpRequestId postForm(const std::string& url, const host::FormFields& fields) override;
    const host::HttpResult& result(host::HttpRequestId id) const override;
    void release(host::HttpRequestId id) override;
    void poll() override;

    void setObserver(HttpObserver observer) { observer_ = std::move(observer); }
    int pending() const { return int(transfers_.size()); }

    // The body of a URL-encoded form: every byte but A-Z a-z 0-9 - . _ ~ escaped as %XX.
    static std::string EncodeForm(const host::FormFields& fields);

    struct Transfer;  // one fetch in flight; public for the fetch callbacks

private:
    host::HttpRequestId start(const std::string& method, const std::string& url, std::string body);
    void finish(host::HttpRequestId id, Transfer& t);

    HttpSettings settings_;
    host::Log* log_;  // borrowed, may be null
    HttpObserver observer_;
    std::map<host::HttpRequestId, host::HttpResult> results_;
    std::map<host::HttpRequestId, std::unique_ptr<Transfer>> transfers_;
    host::HttpRequestId nextId_ = 1;
};

}  // namespace mirabu::platform
