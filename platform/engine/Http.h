#pragma once
// HTTP requests over libcurl, one worker thread per request. The result
// (status, bytes, error text, done) is posted to the engine's main queue and
// so appears on the main thread at the start of a later frame; progress can be
// read at any time.
//
//   auto req = engine::HttpRequest::Get(url);
//   req->timeoutSeconds = 30;
//   req->send([](engine::HttpRequest& r) { if (r.ok()) use(r.data()); else Log::error(r.error()); });
//   // or poll: while (!req->isDone()) co_await engine::next_frame();
//
// Addresses: http, https, and file (for the embedded default); any other
// scheme is refused with an error and no request is made. Redirects are
// followed only to http and https. A response larger than maxBytes is cut off
// and reported as an error.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Engine;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    enum class Method { Get, Head, Delete, Post, Put };
    static std::shared_ptr<HttpRequest> Get(const std::string& url);
    static std::shared_ptr<HttpRequest> Head(const std::string& url);
    static std::shared_ptr<HttpRequest> Delete(const std::string& url);
    static std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body,
                                             const std::string& contentType = "application/json");
    static std::shared_ptr<HttpRequest> Put(const std::string& url, std::string body,
                                            const std::string& contentType = "application/json");

    // Set before send().
    std::string url;
    Method method = Method::Get;
    std::map<std::string, std::string> headers;
    std::string body;
    double timeoutSeconds = 30;               // whole request; 0: none
    std::size_t maxBytes = 64u * 1024u * 1024u;

    // Starts the request on a worker of the current engine; onDone runs on the
    // main thread when it has finished (also after abort or a refusal).
    void send(std::function<void(HttpRequest&)> onDone = {});
    void abort();

    // Main thread, once done.
    bool isDone() const { return done_; }
    long responseCode() const { return status_; }  // 0 when no reply came
    const std::string& error() const { return error_; }  // empty on success
    const std::string& data() const { return data_; }
    std::string text() const { return data_; }
    std::string responseHeader(const std::string& name) const;  // case-insensitive
    // Done, no error and a 2xx status (file addresses read as 200).
    bool ok() const { return done_ && error_.empty() && status_ >= 200 && status_ < 300; }
    // 0..1 of the download (1 once done without error); 0 while the size is unknown.
    float progress() const { return progress_.load(); }

    // Requests still on a worker thread (their result not yet posted). A run
    // that races game time ahead of real time waits for them.
    static int workersRunning();

    // Whether an address may be requested: http, https or file.
    static bool schemeAllowed(const std::string& url);

    struct Worker;  // implementation detail

private:
    friend struct Worker;
    void finish(long status, std::string data, std::string error, std::map<std::string, std::string> headers);
    bool done_ = false;
    long status_ = 0;
    std::string error_;
    std::string data_;
    std::map<std::string, std::string> responseHeaders_;
    std::atomic<float> progress_{0};
    std::atomic<bool> abort_{false};
    bool sent_ = false;
    std::function<void(HttpRequest&)> onDone_;
};

}  // namespace engine
