/*
 * Runs each accepted request as a blocking libcurl transfer on its own thread and hands the
 * outcome back through the engine's main queue. send checks the scheme, starts Worker::run and
 * records the thread in the engine's HttpWorkers. run gathers bytes and headers in a Transfer on
 * its own stack, then posts a callback in which finish fills the result fields and calls onDone.
 * The worker reads url, headers, body and the limits without a lock, so they must not change after
 * send; progress_ and abort_ are atomic because both threads use them during the transfer.
 */
#include "platform/engine/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine {
namespace {
// Requests whose worker has not posted its result yet, in any engine.
std::atomic<int> g_workersRunning{0};
}  // namespace


namespace {

std::once_flag g_curlInit;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string schemeOf(const std::string& url) {
    auto p = url.find("://");
    if (p == std::string::npos) return {};
    return lower(url.substr(0, p));
}

// The running workers of one engine; ended (aborted and joined) with it.
struct HttpWorkers {
    explicit HttpWorkers(Engine& e) : queue(&e.mainQueue()) {}
    // All transfers are told to abort before the first join, so they wind down side by side rather
    // than one after another. The joins must finish here because the threads post to the queue,
    // which has to outlive them.
    ~HttpWorkers() {
        std::vector<Running> all;
        {
            std::lock_guard<std::mutex> lock(mutex);
            all.swap(running);
        }
        for (auto& r : all)
            if (auto req = r.request.lock()) req->abort();
        for (auto& r : all)
            if (r.thread.joinable()) r.thread.join();
    }
    HttpWorkers(const HttpWorkers&) = delete;
    HttpWorkers& operator=(const HttpWorkers&) = delete;

    struct Running {
        std::thread thread;
        // Weak, so this list does not prolong a request's life; the running thread holds its own
        // shared_ptr.
        std::weak_ptr<HttpRequest> request;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    MainQueue* queue;
    std::mutex mutex;
    std::vector<Running> running;

    // Joins the workers that have ended, so threads do not pile up.
    void reap() {
        // Ended entries are moved out under the lock and joined after it is released. finished is
        // set near the end of run, so each join waits only for the thread's last few instructions.
        std::vector<Running> done;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto it = running.begin(); it != running.end();) {
                if (it->finished->load()) {
                    done.push_back(std::move(*it));
                    it = running.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& r : done)
            if (r.thread.joinable()) r.thread.join();
    }
};

// The user pointer of the curl callbacks. progress and abort point into the request, which the
// worker's shared_ptr keeps alive for the whole transfer.
struct Transfer {
    HttpRequest* req;
    std::string data;
    std::map<std::string, std::string> headers;
    std::size_t maxBytes;
    bool oversize = false;
    std::atomic<float>* progress;
    std::atomic<bool>* abort;
};

size_t onWrite(char* ptr, size_t size, size_t n, void* ud) {
    auto* t = static_cast<Transfer*>(ud);
    size_t bytes = size * n;
    // The limit is inclusive: with maxBytes 100 and 90 bytes held, a block of 10 is kept and one
    // of 11 is refused. oversize lets run tell this case from other write errors.
    if (t->data.size() + bytes > t->maxBytes) {
        t->oversize = true;
        return 0;  // ends the transfer with a write error
    }
    t->data.append(ptr, bytes);
    return bytes;
}

size_t onHeader(char* ptr, size_t size, size_t n, void* ud) {
    auto* t = static_cast<Transfer*>(ud);
    size_t bytes = size * n;
    std::string line(ptr, bytes);
    if (line.rfind("HTTP/", 0) == 0) t->headers.clear();  // a new response after a redirect
    auto colon = line.find(':');
    if (colon != std::string::npos) {
        // "Content-Type: text/html\r\n" is stored as "content-type" with the value "text/html";
        // responseHeader lowers its argument to match. A repeated header keeps its last value.
        std::string key = lower(line.substr(0, colon));
        std::string value = line.substr(colon + 1);
        auto b = value.find_first_not_of(" \t");
        auto e = value.find_last_not_of(" \t\r\n");
        t->headers[key] = (b == std::string::npos) ? std::string() : value.substr(b, e - b + 1);
    }
    return bytes;
}

int onProgress(void* ud, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(ud);
    // A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, so an abort takes effect
    // at the next progress call, not at once.
    if (t->abort->load()) return 1;
    if (dltotal > 0) t->progress->store(std::clamp(float(double(dlnow) / double(dltotal)), 0.0f, 1.0f));
    return 0;
}

}  // namespace

struct HttpRequest::Worker {
    // req is held by value, so the request survives even if the caller drops its own pointer
    // before the end.
    static void run(std::shared_ptr<HttpRequest> req, MainQueue* queue, std::shared_ptr<std::atomic<bool>> finished) {
        long status = 0;
        std::string error;
        Transfer t{req.get(), {}, {}, req->maxBytes, false, &req->progress_, &req->abort_};
        CURL* c = curl_easy_init();
        if (!c) {
            error = "the HTTP client cannot start";
        } else {
            char errbuf[CURL_ERROR_SIZE] = {0};
            curl_slist* hdrs = nullptr;
            for (auto& [k, v] : req->headers) hdrs = curl_slist_append(hdrs, (k + ": " + v).c_str());
            curl_easy_setopt(c, CURLOPT_URL, req->url.c_str());
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
            // The first address may be a file, but a redirect may not lead to one, so a server's
            // reply cannot make the worker read a local file.
            curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
            // Keeps libcurl from using signals, which belong to the whole process and do not suit
            // timeouts on worker threads.
            curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
            if (req->timeoutSeconds > 0) {
                long ms = static_cast<long>(req->timeoutSeconds * 1000.0);
                // libcurl takes 0 as no timeout, so a tiny value is raised: 0.0004 s truncates to
                // 0 ms and becomes 1.
                curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, std::max(1L, ms));
            }
            // Stops a transfer whose announced size is too large; onWrite catches those that do
            // not announce it.
            curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req->maxBytes));
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
            curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
            curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
            curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
            // Without this curl never calls onProgress, and abort would have no effect.
            curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
            curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
            if (hdrs) curl_easy_setopt(c, CURLOPT_HTTPHEADER, hdrs);
            switch (req->method) {
                case Method::Get: break;
                case Method::Head: curl_easy_setopt(c, CURLOPT_NOBODY, 1L); break;
                case Method::Delete: curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
                case Method::Post:
                case Method::Put:
                    if (req->method == Method::Put) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
                    // curl does not copy these bytes, so body must stay unchanged until perform
                    // returns. The explicit size below lets a body contain zero bytes.
                    curl_easy_setopt(c, CURLOPT_POSTFIELDS, req->body.data());
                    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req->body.size()));
                    break;
            }
            CURLcode rc = curl_easy_perform(c);
            curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
            const bool isFile = schemeOf(req->url) == "file";
            if (rc == CURLE_OK) {
                // A file transfer has no HTTP status; 200 makes ok() hold for it.
                if (isFile) status = 200;
                // curl counts a 404 as a completed transfer, so the error is set here; the reply's
                // body still reaches data().
                if (status >= 400) error = "HTTP " + std::to_string(status);
            } else if (t.oversize || rc == CURLE_FILESIZE_EXCEEDED) {
                error = "response larger than " + std::to_string(req->maxBytes) + " bytes";
            } else if (rc == CURLE_OPERATION_TIMEDOUT) {
                error = "timed out after " + std::to_string(req->timeoutSeconds) + " s";
            } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
                error = "aborted";
            } else {
                error = curl_easy_strerror(rc);
                if (errbuf[0]) error += std::string(": ") + errbuf;
            }
            if (!error.empty() && isFile) status = 0;
            curl_slist_free_all(hdrs);
            curl_easy_cleanup(c);
        }
        // The results travel inside the callback, so the plain result fields are written on the
        // main thread and need no lock.
        queue->post([req, status, data = std::move(t.data), error = std::move(error),
                     headers = std::move(t.headers)]() mutable {
            req->finish(status, std::move(data), std::move(error), std::move(headers));
        });
        // Set after the post, as is the count below: when workersRunning() reads 0, the results
        // are already in the queue.
        finished->store(true);
        g_workersRunning.fetch_sub(1);
    }
};

// make_shared matters here, since send needs weak_from_this to work. The other factories build on
// this one, and Put on Post.
std::shared_ptr<HttpRequest> HttpRequest::Get(const std::string& url) {
    auto r = std::make_shared<HttpRequest>();
    r->url = url;
    return r;
}
std::shared_ptr<HttpRequest> HttpRequest::Head(const std::string& url) {
    auto r = Get(url);
    r->method = Method::Head;
    return r;
}
std::shared_ptr<HttpRequest> HttpRequest::Delete(const std::string& url) {
    auto r = Get(url);
    r->method = Method::Delete;
    return r;
}
std::shared_ptr<HttpRequest> HttpRequest::Post(const std::string& url, std::string body, const std::string& type) {
    auto r = Get(url);
    r->method = Method::Post;
    r->body = std::move(body);
    r->headers["Content-Type"] = type;
    return r;
}
std::shared_ptr<HttpRequest> HttpRequest::Put(const std::string& url, std::string body, const std::string& type) {
    auto r = Post(url, std::move(body), type);
    r->method = Method::Put;
    return r;
}

bool HttpRequest::schemeAllowed(const std::string& url) {
    std::string s = schemeOf(url);
    return s == "http" || s == "https" || s == "file";
}

void HttpRequest::send(std::function<void(HttpRequest&)> onDone) {
    // A request is sent once; a second call is ignored along with its onDone.
    if (sent_) return;
    sent_ = true;
    onDone_ = std::move(onDone);
    Engine& e = Engine::current();
    auto self = weak_from_this().lock();
    if (!self) {
        // Only requests made by the factories can run on a worker.
        done_ = true;
        error_ = "request not made by HttpRequest::Get/Head/Delete/Post/Put";
        return;
    }
    if (!schemeAllowed(url)) {
        std::string why = "refused address (only http, https and file): " + url;
        // Posted rather than called directly, so onDone does not run inside send, just as with a
        // real transfer.
        e.mainQueue().post([self, why] { self->finish(0, {}, why, {}); });
        return;
    }
    // Done before any worker exists, because curl_easy_init would otherwise do this process-wide
    // setup on a worker thread.
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto& workers = e.system<HttpWorkers>();
    workers.reap();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard<std::mutex> lock(workers.mutex);
    // Counted before the thread starts; a quick worker could otherwise subtract first and the
    // count would drop below the true number.
    g_workersRunning.fetch_add(1);
    workers.running.push_back({std::thread(&Worker::run, self, workers.queue, finished), self, finished});
}

int HttpRequest::workersRunning() { return g_workersRunning.load(); }

void HttpRequest::abort() { abort_.store(true); }

void HttpRequest::finish(long status, std::string data, std::string error, std::map<std::string, std::string> hdrs) {
    status_ = status;
    data_ = std::move(data);
    error_ = std::move(error);
    responseHeaders_ = std::move(hdrs);
    if (error_.empty()) progress_.store(1.0f);
    done_ = true;
    if (onDone_) {
        // Moved out before the call, so a callback that captures its own request is released after
        // running and leaves no ownership cycle. done_ is already set, so the callback sees a
        // finished request.
        auto cb = std::move(onDone_);
        onDone_ = nullptr;
        cb(*this);
    }
}

std::string HttpRequest::responseHeader(const std::string& name) const {
    auto it = responseHeaders_.find(lower(name));
    return it == responseHeaders_.end() ? std::string() : it->second;
}

}  // namespace engine
