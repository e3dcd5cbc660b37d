#include "platform/curl/curl_http.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "host/log.h"

namespace mirabu::platform {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Job {
    host::HttpRequestId id = 0;
    std::string method;
    std::string url;
    std::string body;
    CURL* easy = nullptr;  // owned while the job runs on the transfer thread
    std::string reply;
    std::size_t cap = 0;
    bool oversize = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

struct Finished {
    host::HttpRequestId id;
    host::HttpResult result;
};

// Streams the body in and stops the transfer as soon as it would pass the cap: a reply
// without a Content-Length is not bounded by libcurl itself.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    std::size_t n = size * count;
    if (job->reply.size() + n > job->cap) {
        job->oversize = true;
        return 0;  // anything short of n aborts with CURLE_WRITE_ERROR
    }
    job->reply.append(data, n);
    return n;
}

}  // namespace

struct CurlHttp::Worker {
    explicit Worker(const HttpSettings& s) : settings(s) {
        GlobalInit();
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    // ---- main thread ----
    void submit(std::unique_ptr<Job> job) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
        }
        curl_multi_wakeup(multi);
    }
    void cancel(host::HttpRequestId id) {
        {
            std::lock_guard lock(mutex);
            cancelled.push_back(id);
        }
        curl_multi_wakeup(multi);
    }
    std::vector<Finished> takeFinished() {
        std::lock_guard lock(mutex);
        return std::exchange(finished, {});
    }

    // ---- transfer thread ----
    void configure(Job& job) {
        CURL* e = curl_easy_init();
        job.easy = e;
        if (!e) return;
        job.cap = settings.maxReplyBytes;
        curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // threads and signals do not mix
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings.maxRedirects);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytesPerSecond);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, settings.lowSpeedSeconds);
        // A declared length over the cap fails before the body is read at all.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(settings.maxReplyBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
        if (job.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, job.body.c_str());
        }
    }

    host::HttpResult complete(Job& job, CURLcode code) {
        host::HttpResult r;
        r.done = true;
        long status = 0;
        curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = int(status);
        if (job.oversize || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "reply larger than " + std::to_string(job.cap) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code);
        } else {
            // The body is kept whatever the status: the game judges a reply by what it
            // says (its "mt" code), and a server may send a good reply with an error status.
            r.ok = status >= 200 && status <= 299;
            if (!r.ok) r.error = "HTTP status " + std::to_string(status);
            r.text = std::move(job.reply);
        }
        return r;
    }

    void run() {
        std::map<host::HttpRequestId, std::unique_ptr<Job>> running;
        for (;;) {
            std::vector<std::unique_ptr<Job>> fresh;
            std::vector<host::HttpRequestId> drop;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                fresh.swap(incoming);
                drop.swap(cancelled);
            }
            std::vector<Finished> done;
            for (auto& job : fresh) {
                configure(*job);
                if (!job->easy || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
                    // Out of handles or memory: report it rather than leave the request hanging.
                    host::HttpResult r;
                    r.done = true;
                    r.error = "cannot start the transfer";
                    done.push_back({job->id, std::move(r)});
                    if (job->easy) curl_easy_cleanup(job->easy);
                    continue;
                }
                running[job->id] = std::move(job);
            }
            for (auto id : drop) {
                auto it = running.find(id);
                if (it == running.end()) continue;  // already finished; poll() drops it
                curl_multi_remove_handle(multi, it->second->easy);
                curl_easy_cleanup(it->second->easy);
                running.erase(it);
            }

            int still = 0;
            curl_multi_perform(multi, &still);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Job* job = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&job));
                CURLcode code = msg->data.result;
                done.push_back({job->id, complete(*job, code)});
                curl_multi_remove_handle(multi, job->easy);
                curl_easy_cleanup(job->easy);
                host::HttpRequestId id = job->id;  // the erase frees the job
                running.erase(id);
            }
            if (!done.empty()) {
                std::lock_guard lock(mutex);
                for (auto& f : done) finished.push_back(std::move(f));
            }
            // Sleeps until a socket is ready, a libcurl timer is due, or the main thread
            // calls curl_multi_wakeup for new work or shutdown.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [id, job] : running) {
            curl_multi_remove_handle(multi, job->easy);
            curl_easy_cleanup(job->easy);
        }
    }

    HttpSettings settings;
    CURLM* multi = nullptr;
    std::mutex mutex;                             // guards the three lists and `stopping`
    std::vector<std::unique_ptr<Job>> incoming;
    std::vector<host::HttpRequestId> cancelled;
    std::vector<Finished> finished;
    bool stopping = false;
    std::thread thread;
};

CurlHttp::CurlHttp(HttpSettings settings, host::Log* log)
    : settings_(settings), log_(log), worker_(std::make_unique<Worker>(settings_)) {}

CurlHttp::~CurlHttp() = default;

std::string CurlHttp::EncodeForm(const host::FormFields& fields) {
    GlobalInit();
    std::string body;
    auto append = [&body](const std::string& s) {
        // curl_easy_escape ignores its handle argument since 7.82.
        char* esc = curl_easy_escape(nullptr, s.data(), int(s.size()));
        if (esc) {
            body += esc;
            curl_free(esc);
        }
    };
    for (auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        append(name);
        body += '=';
        append(value);
    }
    return body;
}

host::HttpRequestId CurlHttp::start(std::string method, const std::string& url, std::string body) {
    host::HttpRequestId id = nextId_++;
    results_[id] = host::HttpResult{};
    if (observer_.sent) observer_.sent(id, method, url, body);
    auto job = std::make_unique<Job>();
    job->id = id;
    job->method = std::move(method);
    job->url = url;
    job->body = std::move(body);
    worker_->submit(std::move(job));
    return id;
}

host::HttpRequestId CurlHttp::get(const std::string& url) { return start("GET", url, ""); }

host::HttpRequestId CurlHttp::postForm(const std::string& url, const host::FormFields& fields) {
    return start("POST", url, EncodeForm(fields));
}

const host::HttpResult& CurlHttp::result(host::HttpRequestId id) const {
    static const host::HttpResult unknown{true, false, 0, "", "unknown request"};
    auto it = results_.find(id);
    return it == results_.end() ? unknown : it->second;
}

void CurlHttp::release(host::HttpRequestId id) {
    auto it = results_.find(id);
    if (it == results_.end()) return;
    bool running = !it->second.done;
    results_.erase(it);
    if (running) worker_->cancel(id);
}

void CurlHttp::poll() {
    for (auto& f : worker_->takeFinished()) {
        auto it = results_.find(f.id);
        if (it == results_.end()) continue;  // released while it ran
        it->second = std::move(f.result);
        if (!it->second.ok && log_) log_->line("http: request " + std::to_string(f.id) + " failed: " + it->second.error);
        if (observer_.finished) observer_.finished(f.id, it->second);
    }
}

int CurlHttp::pending() const {
    int n = 0;
    for (auto& [id, r] : results_) n += r.done ? 0 : 1;
    return n;
}

}  // namespace mirabu::platform
