/*
 * Runs the HTTP client against a real server on the loopback address, inside the test process. A
 * request returns an id at once, and repeated calls to poll() carry it forward until the result
 * for that id is done. The server answers on its own threads, and a gate lets a test hold a reply
 * back for as long as it needs. Where a test has both, the server is declared before the client,
 * so the client is destroyed first. The cases cover replies, failures, limits, cancelling, delayed
 * start and certificates.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <string>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <httplib.h>

#include "platform/curl/curl_http.h"
#include "test_support.h"

namespace mirabu::platform {
namespace {

using host::HttpRequestId;

// Holds replies back until the test lets them go (or the server shuts down).
class Gate {
public:
    // The flag is set under the lock so that a waiter cannot miss it. All waiters are woken, since
    // several handlers may be held, and the gate stays open, so later waits return at once.
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    // Returns false when the hang guard ran out instead.
    bool wait() {
        std::unique_lock lock(m_);
        // The condition is checked before sleeping and after each wake-up, so an already open gate
        // and a spurious wake-up are both handled.
        return cv_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Offers one route for each behaviour the tests need. The routes are registered before the
// listening thread starts, so that thread finds them complete.
class LoopbackServer {
public:
    LoopbackServer() {
        s_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        // Sends back the body, the content type and the user agent, joined by bars, so a test can
        // see exactly what arrived. A missing header reads as empty text.
        s_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body + "|" + req.get_header_value("Content-Type") + "|ua=" +
                                req.get_header_value("User-Agent"), "text/plain");
        });
        s_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(R"({"mt":"gog"})", "application/json");
        });
        s_.Get("/gated", [this](const httplib::Request&, httplib::Response& res) {
            // The two texts tell a reply released by the test from one that came because the wait
            // ran out.
            res.set_content(gate.wait() ? "finally" : "guard", "text/plain");
        });
        // Replies with as many bytes as the query asks for, and with a known length.
        s_.Get("/sized", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.get_param_value("n")), 'z'), "text/plain");
        });
        // Streams without a Content-Length until the client hangs up (or 16 MiB).
        s_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // The count lives in the lambda and survives between calls. At 64 KiB a chunk the cap
            // is reached after 256 chunks, and a failed write means that the client has gone.
            res.set_chunked_content_provider("text/plain", [sent = std::size_t(0)](std::size_t, httplib::DataSink& sink) mutable {
                static const std::string chunk(64 * 1024, 'c');
                if (sent >= (16u << 20) || !sink.write(chunk.data(), chunk.size())) return false;
                sent += chunk.size();
                return true;
            });
        });
        // One byte every 100 ms, 40 in all.
        s_.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [n = 0](std::size_t, httplib::DataSink& sink) mutable {
                // Marks the regular end of the chunked reply after 40 bytes, about four seconds
                // in.
                if (n++ >= 40) { sink.done(); return true; }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return sink.write("t", 1);
            });
        });
        s_.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        s_.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
            // Points at this server's own port, where something does listen, so a refusal has to
            // come from the scheme. The port is read when the request arrives, after it has been
            // set.
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(port_) + "/hello");
        });
        s_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        // Redirects to itself, so only a limit on the number of hops ends it.
        s_.Get("/to-self", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/to-self"); });
        // The system picks a free port, so test runs side by side do not collide.
        port_ = s_.bind_to_any_port("127.0.0.1");
        // The constructor then waits until the server is running. Without that the first request
        // could come too early, and so could the stop in the destructor.
        thread_ = std::thread([this] { s_.listen_after_bind(); });
        while (!s_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters. A handler still held at the gate would keep the shutdown waiting for up
    // to 20 seconds, so the gate opens first. The thread must be joined before it is destroyed, or
    // the program is terminated.
    ~LoopbackServer() {
        gate.open();
        s_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Public so that a test can let the held replies go. It is declared before the server and so
    // outlives it, which the handlers that wait on it need.
    Gate gate;

private:
    httplib::Server s_;
    int port_ = 0;
    std::thread thread_;
};

// Polls as a frame loop would until the request is done; false if it never finished.
bool PollUntilDone(CurlHttp& http, HttpRequestId id) {
    // With a sleep of at least 1 ms a round, this gives up after 20 seconds or more instead of
    // hanging the test run.
    for (int frame = 0; frame < 20000; ++frame) {
        // The result is read right after the poll, because polling is what brings a reply in.
        http.poll();
        if (http.result(id).done) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The form of a failed transfer: finished, not ok, no text and some reason. A reply with an error
// status does not fit it, since that keeps its body.
void ExpectFailed(const host::HttpResult& r) {
    EXPECT_TRUE(r.done);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "");
    EXPECT_FALSE(r.error.empty());
}

TEST(CurlHttp, GetDeliversTheReplyThroughPoll) {
    LoopbackServer server;
    CurlHttp http;
    std::vector<std::string> seen;
    // The observer gets one call when a request is made and one when it is done. Both write to the
    // same list, so the order is checked too.
    http.setObserver({[&](HttpRequestId, const std::string& method, const std::string& url, const std::string&) { seen.push_back(method + " " + url); },
                      [&](HttpRequestId, const host::HttpResult& r) { seen.push_back("done " + r.text); }});
    HttpRequestId id = http.get(server.url("/hello"));
    EXPECT_FALSE(http.result(id).done);  // nothing arrives before a poll
    ASSERT_TRUE(PollUntilDone(http, id));
    const auto& r = http.result(id);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.text, "hello world");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(seen, (std::vector<std::string>{"GET " + server.url("/hello"), "done hello world"}));
    // A finished request no longer counts as pending, even though its result has not been
    // released.
    EXPECT_EQ(http.pending(), 0);
}

TEST(CurlHttp, ConcurrentRequestsEachGetTheirOwnReply) {
    LoopbackServer server;
    CurlHttp http;
    std::vector<HttpRequestId> ids;
    // Sizes from 1000 to 24000 bytes are all different, so a reply given to the wrong request
    // would show in its length.
    for (int n = 1; n <= 24; ++n) ids.push_back(http.get(server.url("/sized?n=" + std::to_string(n * 1000))));
    EXPECT_EQ(http.pending(), 24);
    // Waiting for one id polls the whole client, so the other transfers move on meanwhile and may
    // be done before their turn.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(PollUntilDone(http, ids[i]));
        EXPECT_TRUE(http.result(ids[i]).ok);
        EXPECT_EQ(http.result(ids[i]).text.size(), (i + 1) * 1000);
    }
    EXPECT_EQ(http.pending(), 0);
}

TEST(CurlHttp, FormPostIsUrlEncodedWithNoHeadersOfOurOwn) {
    LoopbackServer server;
    CurlHttp http;
    // Brackets and commas are escaped, the accented letter becomes its two UTF-8 bytes, and a
    // space becomes %20, not a plus sign. The & and = inside a value must be escaped, or they
    // would split the field. An empty value keeps its name and equals sign.
    HttpRequestId id = http.postForm(server.url("/echo"),
                                     {{"gid", "14"}, {"fuids", "[10,20,30]"}, {"name", "Zo\xc3\xab & co=1"}, {"empty", ""}});
    ASSERT_TRUE(PollUntilDone(http, id));
    EXPECT_EQ(http.result(id).text,
              "gid=14&fuids=%5B10%2C20%2C30%5D&name=Zo%C3%AB%20%26%20co%3D1&empty=|"
              "application/x-www-form-urlencoded|ua=");
    EXPECT_EQ(CurlHttp::EncodeForm({}), "");
}

TEST(CurlHttp, TransportFailuresReportDoneNotOkWithAReason) {
    // A port that nothing listens on: bind one, learn its number, close it.
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address was zeroed, so the port is 0 and the system chooses one. The call to getsockname
    // then reads back which.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    close(sock);
    std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    CurlHttp http;
    // One refused connection, one text that is no address, and three schemes other than HTTP. All
    // must end in the same kind of result, with no exception and no endless wait.
    for (const std::string& url : {refused, std::string("not a url"), std::string("file:///etc/hostname"),
                                   std::string("ftp://127.0.0.1/x"), std::string("gopher://127.0.0.1/")}) {
        SCOPED_TRACE(url);
        HttpRequestId id = http.get(url);
        ASSERT_TRUE(PollUntilDone(http, id));
        ExpectFailed(http.result(id));
        // Zero means that no HTTP reply was received at all.
        EXPECT_EQ(http.result(id).status, 0);
    }
}

// The game judges a reply by its body alone, so the body of an error status is kept.
TEST(CurlHttp, ErrorStatusIsNotOkButCarriesItsBody) {
    LoopbackServer server;
    CurlHttp http;
    HttpRequestId id = http.get(server.url("/missing"));
    ASSERT_TRUE(PollUntilDone(http, id));
    const host::HttpResult& r = http.result(id);
    EXPECT_TRUE(r.done);
    // Checked field by field, because the shared helper for failures expects an empty text.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.text, R"({"mt":"gog"})");
    // The transfer itself worked, so the reason is made from the status.
    EXPECT_EQ(r.error, "HTTP status 404");
}

TEST(CurlHttp, RedirectsAreFollowedOnlyToHttpAndOnlySoFar) {
    LoopbackServer server;
    CurlHttp http;
    // The redirect is followed inside the client, so the caller sees just the final reply under
    // the original id.
    HttpRequestId ok = http.get(server.url("/to-hello"));
    ASSERT_TRUE(PollUntilDone(http, ok));
    EXPECT_TRUE(http.result(ok).ok);
    EXPECT_EQ(http.result(ok).text, "hello world");
    // The reason shows which rule stopped it: the scheme test, not a failed conversation.
    struct Case { const char* path; const char* reason; };
    // These are parts of the error text, so a transfer library that words its messages differently
    // would fail here.
    for (auto [path, reason] : {Case{"/to-ftp", "\"ftp\" not supported"}, Case{"/to-file", "\"file\" not supported"},
                                Case{"/to-self", "Maximum (5) redirects"}}) {
        SCOPED_TRACE(path);
        HttpRequestId id = http.get(server.url(path));
        ASSERT_TRUE(PollUntilDone(http, id));
        ExpectFailed(http.result(id));
        EXPECT_NE(http.result(id).error.find(reason), std::string::npos) << http.result(id).error;
    }
}

TEST(CurlHttp, ReplySizeCapHoldsWithAndWithoutContentLength) {
    LoopbackServer server;
    HttpSettings settings;
    // The cap is 262144 bytes. A reply of exactly that size passes and one byte more fails.
    settings.maxReplyBytes = 256 * 1024;
    CurlHttp http(settings);
    struct Case { std::string path; bool ok; };
    // The endless reply does not announce a length, so the cap has to be applied to the bytes as
    // they come in. The others could be judged by their header.
    for (const Case& c : {Case{"/sized?n=262144", true}, Case{"/sized?n=262145", false},
                          Case{"/sized?n=4000000", false}, Case{"/endless", false}}) {
        SCOPED_TRACE(c.path);
        HttpRequestId id = http.get(server.url(c.path));
        ASSERT_TRUE(PollUntilDone(http, id));
        const auto& r = http.result(id);
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(r.text.size(), settings.maxReplyBytes);
        } else {
            // The part already received must not be handed out: the text is empty after a cut.
            ExpectFailed(r);
            EXPECT_NE(r.error.find("larger than 262144"), std::string::npos) << r.error;
        }
    }
}

TEST(CurlHttp, StalledAndCrawlingRepliesAreCutOff) {
    LoopbackServer server;
    HttpSettings total;
    // The gate stays shut, so no reply comes and the limit of 300 ms has to end the request.
    total.totalTimeoutMs = 300;
    CurlHttp http(total);
    HttpRequestId stalled = http.get(server.url("/gated"));
    ASSERT_TRUE(PollUntilDone(http, stalled));
    ExpectFailed(http.result(stalled));

    HttpSettings lowSpeed;
    // Data does keep arriving here, so a check for silence alone would not catch it. At 10 bytes a
    // second against 1000, the transfer should be cut after about one second, well before its four
    // seconds are over.
    lowSpeed.lowSpeedBytesPerSecond = 1000;  // the trickle sends 10 bytes a second
    lowSpeed.lowSpeedSeconds = 1;
    // Limits belong to a client, so the second rule gets a client of its own.
    CurlHttp slowHttp(lowSpeed);
    HttpRequestId crawling = slowHttp.get(server.url("/trickle"));
    ASSERT_TRUE(PollUntilDone(slowHttp, crawling));
    ExpectFailed(slowHttp.result(crawling));
}

TEST(CurlHttp, FramesGoOnWhileATransferWaits) {
    LoopbackServer server;
    CurlHttp http;
    HttpRequestId id = http.get(server.url("/gated"));
    // The reply is held until 200 frames have run: a poll() that waited for the network
    // would never get there.
    for (int frame = 0; frame < 200; ++frame) {
        http.poll();
        // If a poll did block, the gate's own wait would run out and the reply would arrive inside
        // this loop, which fails here.
        ASSERT_FALSE(http.result(id).done) << "frame " << frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the frame's work
    }
    server.gate.open();
    ASSERT_TRUE(PollUntilDone(http, id));
    // This text proves that the gate was opened by the test and did not time out.
    EXPECT_EQ(http.result(id).text, "finally");
}

TEST(CurlHttp, ReleaseForgetsAndCancels) {
    LoopbackServer server;
    CurlHttp http;
    // This one is still in flight when it is released, while the next one is already done, so both
    // kinds of release are covered.
    HttpRequestId running = http.get(server.url("/gated"));
    HttpRequestId finished = http.get(server.url("/hello"));
    ASSERT_TRUE(PollUntilDone(http, finished));
    http.release(running);
    http.release(finished);
    http.release(9999);  // unknown: nothing happens
    // An id that is released or was not given out reads as a failed result, so a caller that still
    // polls it stops waiting.
    for (HttpRequestId id : {running, finished, HttpRequestId(9999)}) ExpectFailed(http.result(id));
    EXPECT_EQ(http.pending(), 0);
    {
        // Owned requests release themselves; the service may be destroyed mid-transfer.
        host::HttpRequest owned(http, http.get(server.url("/gated")));
        EXPECT_FALSE(owned.done());
    }
    EXPECT_EQ(http.pending(), 0);
    auto doomed = std::make_unique<CurlHttp>();
    // No release here: the destructor itself has to drop the running transfer without hanging or
    // crashing.
    doomed->get(server.url("/gated"));
    doomed.reset();
}

// Whether the transfer library is mapped into this process.
bool CurlLoaded() {
    // Linux lists the files mapped into the process here. On other systems the file cannot be
    // opened, the loop does not run and the answer is false.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libcurl") != std::string::npos) return true;
    return false;
}

TEST(CurlHttp, ADeferredTransportQueuesRequestsInOrderAndSendsThemOnceStarted) {
    LoopbackServer server;
    // A library once loaded may stay mapped, so the check that it is absent makes sense only if it
    // was absent at the start.
    const bool loadedBefore = CurlLoaded();  // another test of this process may have loaded it
    HttpSettings settings;
    settings.deferTransport = true;
    CurlHttp http(settings);
    std::vector<std::string> seen;
    // Writes id, method, address and body. A GET has no body, which explains the trailing space in
    // the expected lines.
    http.setObserver({[&](HttpRequestId id, const std::string& method, const std::string& url, const std::string& body) {
                          seen.push_back(std::to_string(id) + " " + method + " " + url + " " + body);
                      },
                      [&](HttpRequestId id, const host::HttpResult& r) { seen.push_back(std::to_string(id) + " " + r.text); }});
    const HttpRequestId first = http.get(server.url("/hello"));
    const HttpRequestId second = http.postForm(server.url("/echo"), {{"gid", "14"}});
    // This request is reported to the observer like the others, although it is released before
    // anything is sent.
    const HttpRequestId dropped = http.get(server.url("/gated"));
    http.release(dropped);  // released while queued: it never goes out
    // The requests are the game's from the moment it makes them, in its order ...
    EXPECT_EQ(seen, (std::vector<std::string>{"1 GET " + server.url("/hello") + " ",
                                              "2 POST " + server.url("/echo") + " gid=14",
                                              "3 GET " + server.url("/gated") + " "}));
    // Three were queued and one was released. The queued ones count as pending although no
    // transfer has begun.
    EXPECT_EQ(http.pending(), 2);
    // ... but nothing goes on the wire, and the library is not loaded, until the transport starts.
    for (int frame = 0; frame < 50; ++frame) {
        // Polling is allowed before the start and must not start the transport by itself.
        http.poll();
        ASSERT_FALSE(http.result(first).done);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!loadedBefore) {
        EXPECT_FALSE(CurlLoaded());
    }
    // Sends what is still in the queue. Calling it again must not send the requests twice.
    http.startTransport();
    http.startTransport();  // a second start changes nothing
    ASSERT_TRUE(PollUntilDone(http, first));
    ASSERT_TRUE(PollUntilDone(http, second));
    EXPECT_EQ(http.result(first).text, "hello world");
    EXPECT_EQ(http.result(second).text, "gid=14|application/x-www-form-urlencoded|ua=");
    // The start must not bring the released request back: it still reads as failed.
    EXPECT_TRUE(http.result(dropped).done && !http.result(dropped).ok);
    EXPECT_TRUE(CurlLoaded());
    // Once started, a request goes straight out.
    const HttpRequestId later = http.get(server.url("/hello"));
    ASSERT_TRUE(PollUntilDone(http, later));
    EXPECT_TRUE(http.result(later).ok);
    // A deferred client destroyed before it ever started ends cleanly with its queue.
    CurlHttp never(settings);
    never.get(server.url("/hello"));
}

TEST(CurlHttp, UntrustedCertificatesAreRefused) {
    testing::TempDir dir;
    std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
    // Makes a self-signed certificate, which no authority vouches for, with a key that needs no
    // passphrase. The paths are quoted for the shell.
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + key +
                      "' -out '" + cert + "' >/dev/null 2>&1";
    // Without a working openssl command there is nothing to test against, so the test is skipped
    // and does not fail.
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate";
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    tls.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    int port = tls.bind_to_any_port("127.0.0.1");
    // The server runs on a thread of its own, and the request is made only once it is running.
    std::thread t([&] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    CurlHttp http;
    HttpRequestId id = http.get("https://127.0.0.1:" + std::to_string(port) + "/hello");
    // Kept in a variable and checked after the join. A fatal check before it would return with the
    // thread still joinable, which terminates the program.
    bool done = PollUntilDone(http, id);
    tls.stop();
    t.join();
    ASSERT_TRUE(done);
    ExpectFailed(http.result(id));
    // The reason has to name the certificate, or a plain connection failure would pass for a
    // refusal.
    EXPECT_NE(http.result(id).error.find("certificate"), std::string::npos) << http.result(id).error;
}

}  // namespace
}  // namespace mirabu::platform
