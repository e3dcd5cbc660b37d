// A small HTTP/1.1 game server on 127.0.0.1 for tests of the exchanges, and a pump that
// drives the real HTTP client until a condition holds. The pump waits for the loopback
// transfer, not for time: it gives up after a generous number of looks, so a broken
// exchange fails the test instead of hanging it.
//
// The server answers one request per connection (Connection: close). Handlers are chosen
// by method and exact path ("*" as the path matches any); anything else gets a 404.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/curl/curl_http.h"

namespace mirabu::testing {

// The field order matters, as replies are built by position, for example LoopbackReply{404, "not
// found"}.
struct LoopbackReply {
    int status = 200;
    std::string body;
};

// One worker thread accepts and answers connections one after another, while the test thread
// registers handlers and reads the record. Both sides share handlers_ and seen_ under mutex_.
// Handlers run on the worker with that lock held, so a handler must not call on() or seen(), and
// test data it touches needs its own protection.
class LoopbackServer {
public:
    struct Seen {
        std::string method;
        // Without the query string: a request for "/a?x=1" is recorded, and matched, as "/a".
        std::string path;
        std::string body;
    };
    using Handler = std::function<LoopbackReply(const Seen&)>;

    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port, so servers in parallel tests don't collide. The
        // number chosen is read back with getsockname below.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket is already listening and port_ is known. A client that
        // connects before the worker's first look waits in the listen queue.
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: raise the flag, wait for the worker, then close the socket it polls. An
    // idle worker notices within one 20 ms poll; one that is busy with a request finishes it
    // first.
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Has no trailing slash, so a test appends a path that starts with one, and handlers are
    // registered with that leading slash too.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Can be called while the server is running. A second handler for the same method and path
    // replaces the first.
    void on(std::string method, std::string path, Handler handler) {
        std::lock_guard<std::mutex> lock(mutex_);
        handlers_[{std::move(method), std::move(path)}] = std::move(handler);
    }
    void onPost(std::string path, std::string body, int status = 200) {
        // Captures by value, so the handler owns its body and status after this call has returned.
        on("POST", std::move(path), [=](const Seen&) { return LoopbackReply{status, body}; });
    }
    void onGet(std::string path, std::string body, int status = 200) {
        on("GET", std::move(path), [=](const Seen&) { return LoopbackReply{status, body}; });
    }
    // Returns a copy made under the lock, which stays valid while the worker goes on recording.
    std::vector<Seen> seen() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The short timeout is what lets the loop look at stop_ again when no client comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            Answer(client);
            ::close(client);
        }
    }
    // Reads one whole request, records it and replies. On a read timeout, a closed connection or a
    // failed send it just returns, and Serve closes the socket.
    void Answer(int client) {
        std::string data;
        char buf[4096];
        std::size_t headerEnd = std::string::npos;
        std::size_t need = 0;
        for (;;) {
            pollfd p{client, POLLIN, 0};
            // The two seconds apply to each wait for more data, not to the request as a whole.
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) return;
            data.append(buf, std::size_t(n));
            // The length is worked out once, when the blank line that ends the headers has
            // arrived. Until then `need` is still 0 and must not be compared, hence the
            // `continue`.
            if (headerEnd == std::string::npos) {
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd == std::string::npos) continue;
                std::size_t length = 0;
                std::string lower = data.substr(0, headerEnd);
                // Header names are case-insensitive, so the search runs on a lowered copy. The
                // cast keeps bytes above 127 from reaching tolower as negative values, which is
                // undefined.
                for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
                // 15 is the length of "content-length:"; stoul skips the space after it and stops
                // at the end of the digits. Without the header the body is taken to be empty.
                if (auto at = lower.find("content-length:"); at != std::string::npos)
                    length = std::stoul(lower.substr(at + 15));
                // With the blank line found at 100 and a length of 20, the request is complete at
                // 100 + 4 + 20 = 124 bytes.
                need = headerEnd + 4 + length;
            }
            if (data.size() >= need) break;
        }
        Seen req;
        // Splits the request line at its first two spaces: "POST /a?x=1 HTTP/1.1" gives the method
        // "POST" and the target "/a?x=1".
        std::size_t sp1 = data.find(' ');
        std::size_t sp2 = data.find(' ', sp1 + 1);
        req.method = data.substr(0, sp1);
        std::string target = data.substr(sp1 + 1, sp2 - sp1 - 1);
        req.path = target.substr(0, target.find('?'));
        req.body = data.substr(headerEnd + 4);
        LoopbackReply reply{404, "not found"};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before a handler is looked for, so requests answered with 404 show up in
            // seen() as well.
            seen_.push_back(req);
            auto it = handlers_.find({req.method, req.path});
            // The wildcard is tried after the exact path, so a specific handler wins. It still
            // belongs to one method: a "*" for GET doesn't answer a POST.
            if (it == handlers_.end()) it = handlers_.find({req.method, "*"});
            if (it != handlers_.end()) reply = it->second(req);
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: application/json\r\n" +
                          "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                          reply.body;
        // send may take just part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a client that hung up into an error result instead of a SIGPIPE that
        // would end the test program.
        for (std::size_t sent = 0; sent < out.size();) {
            ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += std::size_t(n);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it on the test's thread while the worker reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Mutable so that the const seen() can lock it.
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::vector<Seen> seen_;
};

// The condition is tested before each poll and once more at the end, so it should have no side
// effects. With 20000 rounds of at least 1 ms each, a condition that stays false gives up after 20
// seconds or more.
template <class Condition>
bool PumpUntil(platform::CurlHttp& http, Condition condition) {
    for (int i = 0; i < 20000 && !condition(); ++i) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Runs even when the condition already held at the start, so the client is polled at least
    // once. The result is the condition's state after this last poll.
    http.poll();
    return condition();
}

}  // namespace mirabu::testing
