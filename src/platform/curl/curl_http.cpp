#include "platform/curl/curl_http.h"

#include <condition_variable>
#include <system_error>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include <curl/curl.h>
#include <dlfcn.h>

#include "host/log.h"

namespace mirabu::platform {

namespace {

// libcurl's functions, looked up in the library loaded at run time: loading it pulls in its
// TLS chain (a few dozen libraries), which start-up should not wait for. The declarations
// come from libcurl's header; nothing here refers to its symbols at link time.
struct CurlApi {
    void* library = nullptr;  // owned by the process: never closed
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    std::string error;  // why it could not be loaded; empty when it was

    bool load() {
        for (const char* name : {"libcurl.so.4", "libcurl.so"})
            if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!library) {
            const char* why = dlerror();
            error = why ? why : "cannot load libcurl";
            return false;
        }
        bool ok = true;
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
            if (!fn && ok) {
                ok = false;
                error = std::string("libcurl lacks ") + name;
            }
        };
        find(global_init, "curl_global_init");
        find(multi_init, "curl_multi_init");
        find(multi_cleanup, "curl_multi_cleanup");
        find(multi_wakeup, "curl_multi_wakeup");
        find(multi_add_handle, "curl_multi_add_handle");
        find(multi_remove_handle, "curl_multi_remove_handle");
        find(multi_perform, "curl_multi_perform");
        find(multi_info_read, "curl_multi_info_read");
        find(multi_poll, "curl_multi_poll");
        find(easy_init, "curl_easy_init");
        find(easy_cleanup, "curl_easy_cleanup");
        find(easy_setopt, "curl_easy_setopt");
        find(easy_getinfo, "curl_easy_getinfo");
        find(easy_strerror, "curl_easy_strerror");
        if (ok && global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            ok = false;
            error = "libcurl cannot be initialised";
        }
        return ok;
    }
};

// The process's one copy, loaded on first use (on a transfer thread); null when libcurl
// cannot be loaded, with the reason in `why`.
const CurlApi* Curl(std::string& why) {
    static CurlApi api;
    static bool ok = false;
    static std::once_flag once;
    std::call_once(once, [] { ok = api.load(); });
    why = api.error;
    return ok ? &api : nullptr;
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

host::HttpResult Failed(std::string why) {
    host::HttpResult r;
    r.done = true;
    r.error = std::move(why);
    return r;
}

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
    explicit Worker(const HttpSettings& s) : settings(s) {}

    // Starts the transfer thread, which loads libcurl and then takes what was submitted,
    // in order. Returns false when no thread could be started (every request then fails).
    bool start() {
        if (thread.joinable()) return true;
        try {
            thread = std::thread([this] { run(); });
            return true;
        } catch (const std::system_error&) {
            std::lock_guard lock(mutex);
            noThread = true;
            for (auto& job : incoming) finished.push_back({job->id, Failed("no thread for the transfers")});
            incoming.clear();
            return false;
        }
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake();
        if (thread.joinable()) thread.join();
    }

    // ---- main thread ----
    void submit(std::unique_ptr<Job> job) {
        {
            std::lock_guard lock(mutex);
            if (noThread) {
                finished.push_back({job->id, Failed("no thread for the transfers")});
                return;
            }
            incoming.push_back(std::move(job));
        }
        wake();
    }
    void cancel(host::HttpRequestId id) {
        {
            std::lock_guard lock(mutex);
            // One still waiting for the transport to start is simply dropped.
            for (auto it = incoming.begin(); it != incoming.end(); ++it)
                if ((*it)->id == id) {
                    incoming.erase(it);
                    return;
                }
            cancelled.push_back(id);
        }
        wake();
    }
    std::vector<Finished> takeFinished() {
        std::lock_guard lock(mutex);
        return std::exchange(finished, {});
    }
    // Wakes the transfer thread, wherever it waits.
    void wake() {
        CURLM* m = nullptr;
        {
            std::lock_guard lock(mutex);
            m = multi;
        }
        if (m) api->multi_wakeup(m);
        cv.notify_all();
    }

    // ---- transfer thread ----
    void configure(Job& job) {
        CURL* e = api->easy_init();
        job.easy = e;
        if (!e) return;
        job.cap = settings.maxReplyBytes;
        api->easy_setopt(e, CURLOPT_URL, job.url.c_str());
        api->easy_setopt(e, CURLOPT_PRIVATE, &job);
        api->easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
        api->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // threads and signals do not mix
        api->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        api->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        api->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        api->easy_setopt(e, CURLOPT_MAXREDIRS, settings.maxRedirects);
        api->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        api->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        api->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
        api->easy_setopt(e, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
        api->easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytesPerSecond);
        api->easy_setopt(e, CURLOPT_LOW_SPEED_TIME, settings.lowSpeedSeconds);
        // A declared length over the cap fails before the body is read at all.
        api->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(settings.maxReplyBytes));
        api->easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        api->easy_setopt(e, CURLOPT_WRITEDATA, &job);
        if (job.method == "POST") {
            api->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.body.size()));
            api->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, job.body.c_str());
        }
    }

    host::HttpResult complete(Job& job, CURLcode code) {
        host::HttpResult r;
        r.done = true;
        long status = 0;
        api->easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = int(status);
        if (job.oversize || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "reply larger than " + std::to_string(job.cap) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = job.errorBuffer[0] ? job.errorBuffer : api->easy_strerror(code);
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
        std::string why;
        const CurlApi* loaded = Curl(why);
        CURLM* m = loaded ? loaded->multi_init() : nullptr;
        if (!m) {
            failAll(why.empty() ? "cannot start the transfers" : why);
            return;
        }
        {
            std::lock_guard lock(mutex);
            api = loaded;
            multi = m;
        }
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
                if (!job->easy || api->multi_add_handle(multi, job->easy) != CURLM_OK) {
                    // Out of handles or memory: report it rather than leave the request hanging.
                    host::HttpResult r;
                    r.done = true;
                    r.error = "cannot start the transfer";
                    done.push_back({job->id, std::move(r)});
                    if (job->easy) api->easy_cleanup(job->easy);
                    continue;
                }
                running[job->id] = std::move(job);
            }
            for (auto id : drop) {
                auto it = running.find(id);
                if (it == running.end()) continue;  // already finished; poll() drops it
                api->multi_remove_handle(multi, it->second->easy);
                api->easy_cleanup(it->second->easy);
                running.erase(it);
            }

            int still = 0;
            api->multi_perform(multi, &still);
            int left = 0;
            while (CURLMsg* msg = api->multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Job* job = nullptr;
                api->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&job));
                CURLcode code = msg->data.result;
                done.push_back({job->id, complete(*job, code)});
                api->multi_remove_handle(multi, job->easy);
                api->easy_cleanup(job->easy);
                host::HttpRequestId id = job->id;  // the erase frees the job
                running.erase(id);
            }
            if (!done.empty()) {
                std::lock_guard lock(mutex);
                for (auto& f : done) finished.push_back(std::move(f));
            }
            // Sleeps until a socket is ready, a libcurl timer is due, or the main thread
            // calls curl_multi_wakeup for new work or shutdown.
            api->multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [id, job] : running) {
            api->multi_remove_handle(multi, job->easy);
            api->easy_cleanup(job->easy);
        }
        {
            std::lock_guard lock(mutex);
            multi = nullptr;
        }
        api->multi_cleanup(m);
    }

    // Without libcurl every request fails at once, with the reason.
    void failAll(const std::string& why) {
        std::unique_lock lock(mutex);
        for (;;) {
            cv.wait(lock, [this] { return stopping || !incoming.empty(); });
            if (stopping) return;
            for (auto& job : incoming) finished.push_back({job->id, Failed("no HTTP transport: " + why)});
            incoming.clear();
        }
    }

    HttpSettings settings;
    const CurlApi* api = nullptr;  // set by the transfer thread once libcurl is loaded
    CURLM* multi = nullptr;        // the transfer thread's; read under `mutex` elsewhere
    std::mutex mutex;              // guards the three lists, `stopping`, `api` and `multi`
    std::condition_variable cv;    // the transfer thread waits on it only when libcurl is missing
    std::vector<std::unique_ptr<Job>> incoming;
    std::vector<host::HttpRequestId> cancelled;
    std::vector<Finished> finished;
    bool stopping = false;
    bool noThread = false;  // no transfer thread could be started: requests fail at once
    std::thread thread;
};

CurlHttp::CurlHttp(HttpSettings settings, host::Log* log)
    : settings_(settings), log_(log), worker_(std::make_unique<Worker>(settings_)) {
    if (!settings_.deferTransport) startTransport();
}

CurlHttp::~CurlHttp() = default;

void CurlHttp::startTransport() {
    if (started_) return;
    started_ = true;
    if (!worker_->start() && log_) log_->line("http: no thread for the transfers; every request fails");
}

std::string CurlHttp::EncodeForm(const host::FormFields& fields) {
    // Every byte but the unreserved ones (RFC 3986: letters, digits, "-", ".", "_", "~")
    // as %XX, as libcurl's escape does; done here so that making a request needs no libcurl.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string body;
    auto append = [&body](const std::string& s) {
        for (unsigned char c : s) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~') {
                body += char(c);
            } else {
                body += '%';
                body += kHex[c >> 4];
                body += kHex[c & 15];
            }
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
    worker_->submit(std::move(job));  // waits in order until the transport starts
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
