// HTTP requests against a loopback server started by the test.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Http.h"

using namespace engine;

namespace {

// Runs requests against an httplib server on a second thread and checks what the engine hands
// back: body, status, headers or an error text. A request is made, optionally limited, then sent;
// its result arrives only while the engine is stepped, so the tests pump frames through waitDone
// before reading it. The server's handlers run on other threads and share the release flag and the
// last request seen with the test. File addresses go through the same request type without the
// server.
class HttpTest : public ::testing::Test {
protected:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Lets TearDown cut the slow answer short. It is atomic because a handler thread polls it
    // while the test thread sets it.
    std::atomic<bool> release{false};
    std::string lastMethod;
    std::string lastBody;
    // Guards lastMethod and lastBody, which a handler thread writes and the test thread reads.
    std::mutex mutex;
    Engine e;

    void SetUp() override {
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200000, 'x'), "application/octet-stream");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Waits up to 500 times 10 ms, about five seconds, far longer than the tests that use
            // this route let their request live.
            for (int i = 0; i < 500 && !release.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            lastMethod = req.method;
            lastBody = req.body;
            res.set_header("X-Seen", req.method);
            res.set_content(req.method == "HEAD" ? "" : "ok " + req.method, "text/plain");
        };
        // httplib also sends HEAD requests to the Get routes, so this line serves the HEAD case
        // too.
        server.Get("/echo", record);
        server.Delete("/echo", record);
        server.Post("/echo", record);
        server.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Takes a free port from the system, so no fixed number can clash with another process.
        // Binding comes before the thread starts because url needs the port, and the loop below
        // holds the test back until the server is listening.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        // The flag has to be set before the join; otherwise a slow handler still in its loop would
        // hold up the shutdown for seconds.
        release = true;
        server.stop();
        // The thread was never started if SetUp gave up at the port check, and joining it then
        // would throw.
        if (thread.joinable()) thread.join();
    }
    std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
    // Frames on the real clock: the worker needs real time to answer.
    void waitDone(const std::shared_ptr<HttpRequest>& r) {
        // The limit is in wall-clock time and exceeds the slow route's five seconds, so a lost
        // result fails the test instead of hanging it.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!r->isDone() && std::chrono::steady_clock::now() < until) {
            e.step(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(r->isDone()) << r->url;
    }
};

TEST_F(HttpTest, OkBodyWithProgressOnTheMainThread) {
    auto r = HttpRequest::Get(url("/big"));
    bool onMain = false;
    int calls = 0;
    const auto mainId = std::this_thread::get_id();
    r->send([&](HttpRequest& done) {
        ++calls;
        // The callback must run on the thread that steps the engine and during a frame, so that it
        // may touch the scene without locking.
        onMain = std::this_thread::get_id() == mainId && e.inFrame();
        EXPECT_TRUE(done.isDone());
    });
    EXPECT_FALSE(r->isDone()) << "the result never arrives inside send";
    waitDone(r);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->data().size(), 200000u);
    EXPECT_FLOAT_EQ(r->progress(), 1.0f);
    // The server sends the name as "Content-Type", so the lookup has to ignore case.
    EXPECT_EQ(r->responseHeader("content-type"), "application/octet-stream");
}

TEST_F(HttpTest, FailuresAreReportedWithTheirReason) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<HttpRequest>()> make;
        long status;
        const char* errorPart;
    } cases[] = {
        {"not found", [&] { return HttpRequest::Get(url("/missing")); }, 404, "404"},
        {"oversize",
         [&] {
             auto r = HttpRequest::Get(url("/big"));
             r->maxBytes = 1000;
             return r;
         },
         200, "larger than 1000"},
        {"time-out",
         [&] {
             auto r = HttpRequest::Get(url("/slow"));
             // The client gives up after 0.2 seconds while the server would take up to five. No
             // answer came, so the status stays 0.
             r->timeoutSeconds = 0.2;
             return r;
         },
         0, "timed out"},
        {"refused scheme", [] { return HttpRequest::Get("ftp://127.0.0.1/x"); }, 0, "refused"},
        {"no scheme", [] { return HttpRequest::Get("/etc/passwd"); }, 0, "refused"},
        {"redirect to a file", [&] { return HttpRequest::Get(url("/moved")); }, 302, ""},
    };
    for (auto& c : cases) {
        auto r = c.make();
        r->send();
        EXPECT_FALSE(r->isDone()) << c.what;
        waitDone(r);
        EXPECT_FALSE(r->ok()) << c.what;
        // A status of 200 in the table means the code is not compared, which applies only to the
        // oversize case.
        if (c.status != 200) {
            EXPECT_EQ(r->responseCode(), c.status) << c.what;
        }
        EXPECT_FALSE(r->error().empty()) << c.what;
        // An empty part is found in any text, so for the redirect only the check above, that some
        // error is given, has effect.
        EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << c.what << ": " << r->error();
    }
}

TEST_F(HttpTest, HeadDeleteAndPost) {
    struct Case {
        std::shared_ptr<HttpRequest> req;
        const char* method;
        const char* body;
    } cases[] = {
        {HttpRequest::Head(url("/echo")), "HEAD", ""},
        {HttpRequest::Delete(url("/echo")), "DELETE", "ok DELETE"},
        {HttpRequest::Post(url("/echo"), "{\"a\":1}"), "POST", "ok POST"},
    };
    for (auto& c : cases) {
        // Requests are sent one at a time, since the server remembers only the latest method and
        // body.
        c.req->send();
        waitDone(c.req);
        EXPECT_TRUE(c.req->ok()) << c.method << ": " << c.req->error();
        EXPECT_EQ(c.req->data(), c.body);
        EXPECT_EQ(c.req->responseHeader("X-Seen"), c.method);
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(lastMethod, c.method);
        if (std::string(c.method) == "POST") {
            EXPECT_EQ(lastBody, "{\"a\":1}");
        }
    }
}

TEST_F(HttpTest, FileAddressReadsTheFile) {
    auto path = std::filesystem::path(e.dataPath()) / "default.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the request reads it.
    std::ofstream(path) << "{\"levels\":10}";
    auto r = HttpRequest::Get("file://" + path.string());
    r->send();
    waitDone(r);
    EXPECT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->data(), "{\"levels\":10}");
    auto missing = HttpRequest::Get("file://" + (std::filesystem::path(e.dataPath()) / "none").string());
    missing->send();
    waitDone(missing);
    EXPECT_FALSE(missing->ok());
    EXPECT_FALSE(missing->error().empty());
}

TEST_F(HttpTest, EngineEndingWithARequestInFlightIsSafe) {
    // The request is created outside the block and outlives the inner engine. That engine ends
    // long before the slow answer is due, so the request must stay unfinished.
    auto r = HttpRequest::Get(url("/slow"));
    {
        Engine inner;
        r->send();
        inner.step(0.01f);
    }  // the worker is aborted and joined here
    EXPECT_FALSE(r->isDone());
}

}  // namespace
