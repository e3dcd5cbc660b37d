// Frame pacing while HTTP transfers run: a frame loop (poll() plus 1 ms of simulated work)
// at rest, beside the same loop while a slow 1 MiB reply streams in from a loopback
// server (16 KiB every 15 ms, about a second per transfer, restarted when it ends). The
// counters give the mean, 99th percentile and worst frame; they should match.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/curl/curl_http.h"

namespace {

using Clock = std::chrono::steady_clock;

// A deliberately slow HTTP/1.1 server on 127.0.0.1, one connection at a time.
class SlowServer {
public:
    // Binding with port 0 lets the kernel pick a free port, which getsockname reads back for
    // url(). The thread starts last because serve() uses the listening socket at once.
    SlowServer() {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(listen_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: stop_ is set first, so when shutdown makes a blocked accept fail, the
    // loop in serve() sees it and ends. A reply in progress checks stop_ before each piece, so
    // join does not wait for the whole transfer.
    ~SlowServer() {
        stop_ = true;
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }

private:
    void serve() {
        const std::string piece(16 * 1024, 'b');
        constexpr int kPieces = 64;  // 1 MiB
        while (!stop_) {
            int c = accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            std::string req;
            char buf[4096];
            // The blank line that ends the headers may be split between two reads, so the search
            // runs over everything received so far.
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, std::size_t(n));
            }
            std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(piece.size() * kPieces) +
                               "\r\nConnection: close\r\n\r\n";
            // MSG_NOSIGNAL turns a client that hung up into a failed send; without it SIGPIPE
            // would end the whole benchmark.
            bool alive = send(c, head.data(), head.size(), MSG_NOSIGNAL) > 0;
            for (int i = 0; i < kPieces && alive && !stop_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
                alive = send(c, piece.data(), piece.size(), MSG_NOSIGNAL) == ssize_t(piece.size());
            }
            close(c);
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Spins instead of sleeping, so the scheduler's wake-up delay does not enter the frame times.
void SimulatedWork() {
    auto end = Clock::now() + std::chrono::milliseconds(1);
    while (Clock::now() < end) {
    }
}

void Report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    double sum = 0;
    for (double v : ms) sum += v;
    std::sort(ms.begin(), ms.end());
    state.counters["frame_mean_ms"] = sum / double(ms.size());
    // Needs the sort above. The index rounds down: for 3000 frames, 0.99 * 2999 = 2969.01 gives
    // ms[2969], with 30 frames after it.
    state.counters["frame_p99_ms"] = ms[std::size_t(0.99 * double(ms.size() - 1))];
    state.counters["frame_max_ms"] = ms.back();
}

void BM_FrameAtRest(benchmark::State& state) {
    mirabu::platform::CurlHttp http;
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = Clock::now();
        http.poll();
        SimulatedWork();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    Report(state, ms);
}

void BM_FrameDuringSlowTransfer(benchmark::State& state) {
    // Declared before the client and so destroyed after it: the server is there for as long as a
    // request can use it.
    SlowServer server;
    mirabu::platform::CurlHttp http;
    mirabu::host::HttpRequest request(http, http.get(server.url()));
    std::vector<double> ms;
    int completed = 0, failed = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        http.poll();
        if (request.done()) {
            ++completed;
            // A full body is 64 pieces of 16384 bytes, 1048576 in all. A short one counts as
            // failed and also as done, so transfers_done includes the failures.
            if (request.text().size() != 1u << 20) ++failed;
            request = mirabu::host::HttpRequest(http, http.get(server.url()));
        }
        SimulatedWork();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    Report(state, ms);
    state.counters["transfers_done"] = completed;
    state.counters["transfers_failed"] = failed;
}

}  // namespace

// Each frame takes at least 1 ms, so 3000 frames last at least 3 s, while a transfer sleeps 64 *
// 15 = 960 ms: about three fit in a run.
BENCHMARK(BM_FrameAtRest)->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDuringSlowTransfer)->Iterations(3000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
