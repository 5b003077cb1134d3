// The level download manager: pack numbers, the start-up check, level-start and
// background fetches over a loopback pack server, the waits and toasts, the
// picture loading and release, and the deletion after a win.
#include <gtest/gtest.h>
#include <chrono>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/levels/LevelDownloadManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Texture.h"
#include "tests/levels/PackTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Serves the sample packs; a path can be told to fail, to answer with a web
// page, or to hold its answer until released.
class PackServer {
public:
    // A held request is served normally once it is let go, so Hold delays an answer and never
    // spoils it.
    enum class Mode { Serve, NotFound, HtmlPage, Hold };

    // The handler runs on the server's own threads while the test thread calls setMode, release
    // and hits, so the maps and flags they share are touched only under mu_.
    PackServer() {
        server_.Get(R"(/(pack\d+\.zip))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            Mode mode;
            {
                // The lock covers only the counting and the mode lookup. Kept any longer, it would
                // block setMode and hits during a transfer. The mode is fixed here, so a later
                // setMode does not change a request already taken.
                std::lock_guard<std::mutex> lock(mu_);
                ++hits_[name];
                // A pack nobody configured is served; count keeps the lookup from adding an entry
                // for it.
                mode = modes_.count(name) ? modes_[name] : Mode::Serve;
            }
            if (mode == Mode::Hold) {
                std::unique_lock<std::mutex> lock(mu_);
                // Waits for either flag: release lets the answer go out, and stopping_ frees the
                // handler when a test ends with the request still held.
                cv_.wait(lock, [this] { return released_ || stopping_; });
                mode = Mode::Serve;
            }
            if (mode == Mode::NotFound) {
                res.status = 404;
                res.set_content("missing", "text/plain");
            } else if (mode == Mode::HtmlPage) {
                // The status stays a success, so only the content shows that this is no pack.
                res.set_content("<html><body>Service unavailable, try later</body></html>", "text/html");
            } else {
                const std::string bytes = packtest::readFile(fs::path(MIREVALE_PACK_DIR) / name);
                if (bytes.empty()) res.status = 404;
                res.set_content(bytes, "application/zip");
            }
        });
        // The system picks a free port, so test programs running side by side do not collide.
        // Binding happens before the thread starts, so url() is valid as soon as the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, hence a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The order matters: held handlers are woken first, then the server is stopped, then the
    // thread is joined. Without the wake-up a held handler would never return and the shutdown
    // could hang; without the join, destroying the thread would end the program.
    ~PackServer() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            stopping_ = true;
        }
        cv_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url(int pack) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/pack" + std::to_string(pack) + ".zip";
    }
    void setMode(int pack, Mode m) {
        std::lock_guard<std::mutex> lock(mu_);
        modes_["pack" + std::to_string(pack) + ".zip"] = m;
    }
    void release() {
        {
            // Set under the lock so that a handler between checking its condition and going to
            // sleep cannot miss the wake-up.
            std::lock_guard<std::mutex> lock(mu_);
            released_ = true;
        }
        cv_.notify_all();
    }
    int hits(int pack) {
        std::lock_guard<std::mutex> lock(mu_);
        // A pack that was never asked for reads as 0. Requests are counted on arrival, so a held
        // or failed one counts too.
        return hits_["pack" + std::to_string(pack) + ".zip"];
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mu_;
    std::condition_variable cv_;
    std::map<std::string, int> hits_;
    std::map<std::string, Mode> modes_;
    // Never set back, so after release() later requests in Hold mode pass straight through.
    bool released_ = false;
    bool stopping_ = false;
};

// The splash's loading routine stands in as a long wait that counts its starts.
engine::Routine countingLoading(int* starts) {
    // Counts runs of the routine's body, not mere calls to the function. The counter is reached
    // through a pointer and has to outlive the routine.
    ++*starts;
    // Far longer than any test runs, so the routine ends only by being stopped or torn down.
    co_await engine::wait_seconds(100000);
}

// Puts the real manager into an engine whose time moves only when a test steps it. The manager's
// neighbours are replaced by small functions that record calls in the fields below or answer from
// them, so a test sets a field, advances time and reads the counters.
class LevelDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Thirty folders make three packs of ten: Level1 to Level10 in pack 0, Level11 to Level20
        // in pack 1, Level21 to Level30 in pack 2.
        for (int i = 1; i <= 30; ++i) folders.push_back("Level" + std::to_string(i));
        engine.build([this](engine::Scene& scene) {
            manager = InstallLevelDownloadManager(scene, engine::Settings());
            // The position in allUrls is the pack number, so the order of these calls matters.
            for (int pack = 0; pack < 3; ++pack) manager->allUrls.push_back(server.url(pack));
            auto& n = manager->neighbours;
            // Normally answers at once, inside the call. With holdTests set, the callback is kept
            // and the test decides when, and in which order, the answers arrive.
            n.TestInternet = [this](std::function<void(bool)> cb) {
                ++connectionTests;
                if (holdTests)
                    pendingTests.push_back(std::move(cb));
                else
                    cb(online);
            };
            n.SessionManagement = [this] {
                ++logins;
                // Game time, kept so that tests can measure the wait between the end of a fetch
                // and the login.
                loginTime = engine::Time::time();
            };
            n.StartLoading = [this] { return countingLoading(&splashStarts); };
            n.ShowNotification = [this](const std::string& t) { toasts.push_back(t); };
            // This and the next two read the fields at each call, so a test can change progress or
            // the folder list while the manager is running.
            n.LevelReached = [this] { return levelReached; };
            n.TotalLevel = [this] { return totalLevel; };
            n.LevelFolders = [this] { return folders; };
        });
    }

    // The path ends in a separator, which is why tests append folder names to it directly.
    std::string root() const { return LevelDownloadManager::AllLevelImagePath(); }
    bool canvasShown() const { return manager->CanvasObj->activeSelf(); }
    // Runs frames until `pred` holds, at most `maxSeconds` of game time. The
    // pack server and the download workers take real time: before each frame
    // the run waits for the workers (30 s of real time at most in all), as the
    // program's fast mode does, so an optimised build plays the same. A test
    // whose server holds a transfer on purpose runs without that wait.
    bool runUntil(const std::function<bool()>& pred, double maxSeconds = 120, bool waitForDownloads = true) {
        // Real time, shared by all frames of this call. Once it has passed, frames run on without
        // waiting, so a stuck worker slows a test but cannot hang it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const float frame = 1.0f / 60;
        // A condition that already holds costs no frame, so no game time passes.
        if (pred()) return true;
        for (double spent = 0; spent < maxSeconds; spent += frame) {
            while (waitForDownloads && engine::HttpRequest::workersRunning() > 0 &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.step(frame);
            if (pred()) return true;
        }
        return false;
    }

    // Declared before the engine and so destroyed after it: the server is still up while the
    // engine shuts down.
    PackServer server;
    engine::Engine engine{engine::EngineConfig{}};
    LevelDownloadManager* manager = nullptr;
    std::vector<std::string> folders;
    // Zero-based index into folders: 13 means "Level14".
    int levelReached = 0;
    int totalLevel = 24;
    bool online = true;
    bool holdTests = false;
    // Unanswered connection tests in the order they were asked.
    std::vector<std::function<void(bool)>> pendingTests;
    int connectionTests = 0;
    int logins = 0;
    double loginTime = -1;
    int splashStarts = 0;
    std::vector<std::string> toasts;
};

// The digits are joined into one number n, and the pack is (n - 1) / 10. Level10 gives 9 / 10 = 0,
// Level11 gives 1, and "L2ev1el" reads as 21 and gives 2. No result comes from names without
// digits, number 0, numbers too large for an int, absolute paths, drive letters or any ".." part,
// while a plain subfolder such as "Level/1" is accepted.
TEST(LevelPackNumbers, FromTheDigitsOfTheFolderName) {
    struct Case {
        const char* folder;
        std::optional<int> pack;
    } cases[] = {
        {"Level1", 0},   {"Level10", 0},    {"Level11", 1},  {"Level20", 1}, {"Level21", 2},
        {"L2ev1el", 2},  {"Level/1", 0},    {"7", 0},        {"Level304", 30}, {"Level007", 0},
        {"", std::nullopt},         {"/abs/Level1", std::nullopt}, {"../Level1", std::nullopt},
        {"Level/../3", std::nullopt}, {"Tutorial", std::nullopt},  {"Level0", std::nullopt},
        {"C:\\Level1", std::nullopt}, {"Level99999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LevelDownloadManager::PackForFolder(c.folder), c.pack) << c.folder;
}

// 0.999 is 99.9 percent and shows as "99%". With rounding, "100%" would appear before the transfer
// had finished.
TEST(LevelPackNumbers, PercentageIsCutNotRounded) {
    struct Case {
        float progress;
        const char* text;
    } cases[] = {{0.0f, "0%"}, {0.004f, "0%"}, {0.5f, "50%"}, {0.999f, "99%"}, {0.9999f, "99%"}, {1.0f, "100%"}};
    for (const auto& c : cases) EXPECT_EQ(LevelDownloadManager::PercentText(c.progress), c.text) << c.progress;
}

TEST_F(LevelDownloadTest, ASecondCopyDestroysItself) {
    LevelDownloadManager* second = nullptr;
    engine.build([&](engine::Scene& scene) { second = InstallLevelDownloadManager(scene, engine::Settings()); });
    // The handle turns false when its object is destroyed, whereas the plain pointer would dangle
    // and must not be used after the step.
    engine::Handle<engine::GameObject> secondObject(second->gameObject());
    engine.step(1.0f / 60);
    EXPECT_EQ(LevelDownloadManager::Instance, manager);
    EXPECT_FALSE(secondObject);
    EXPECT_TRUE(manager->gameObject()->keptAcrossLoads());
}

// The expected order is a 4 s wait, connection test, transfer, unpacking, another 5 s wait, then
// the login. The test checks the state at each boundary.
TEST_F(LevelDownloadTest, FirstRunFetchesPackZeroThenLogsInFiveSecondsLater) {
    engine::LogCapture log;
    manager->StartCheckForFileDownload();
    EXPECT_EQ(logins, 0);
    // The background scan is scheduled at start-up even though no pack is there yet.
    EXPECT_TRUE(manager->IsInvoking("SilentDownloadZip"));
    engine.advance(3.9);
    EXPECT_EQ(connectionTests, 0);  // the first pack waits 4 s before anything
    EXPECT_FALSE(manager->isAlreadyDownloading);
    ASSERT_TRUE(runUntil([&] { return manager->isAlreadyDownloading; }));
    EXPECT_GE(engine::Time::time(), 4.0);
    EXPECT_TRUE(canvasShown());
    EXPECT_EQ(manager->hintText->text, "Downloading Assets");

    ASSERT_TRUE(runUntil([&] { return manager->isFirstFileDownloaded(); }));
    const double unpacked = engine::Time::time();
    EXPECT_TRUE(fs::is_directory(root() + "Level10"));
    ASSERT_TRUE(runUntil([&] { return logins > 0; }, 10));
    // The tolerance is three frames of 1/60 s, since the events can only be seen at frame ends.
    EXPECT_NEAR(loginTime - unpacked, 5.0, 0.05);
    EXPECT_EQ(splashStarts, 1);
    EXPECT_FALSE(manager->isAlreadyDownloading);
    EXPECT_FALSE(canvasShown());
    EXPECT_TRUE(log.contains("Zip is extracted successfully"));
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(server.hits(0), 1);
}

TEST_F(LevelDownloadTest, WithAPackOrAReachedLevelTheLoginStartsAtOnce) {
    for (int reached : {0, 3}) {
        SCOPED_TRACE(reached);
        levelReached = reached;
        fs::remove_all(root());
        // This picture is the sign that pack 0 has been unpacked. The case with reached level 3
        // has no sign and must log in on its progress alone.
        if (reached == 0) packtest::writeFile(root() + "Level/1/10.jpg", "sign");
        // Without this folder the start would fetch the current level's pack again and the hit
        // count would not stay 0.
        fs::create_directories(root() + folders[reached]);  // the current level's pictures are there
        const int before = logins;
        manager->StartCheckForFileDownload();
        EXPECT_EQ(logins, before + 1);
        // Longer than pack 0's 4 s wait, so a fetch that was wrongly started would have reached
        // the server by now.
        engine.advance(6);
        EXPECT_EQ(server.hits(0), 0);
    }
    EXPECT_EQ(splashStarts, 2);  // the second check replaced the first routine
}

// A current level whose pictures are gone (a kill right after the advance of
// an older build, or progress restored from the back-end after the data folder
// was lost) has its pack fetched again at start, beside the login; a press of
// Play meanwhile shows that fetch instead of starting it over.
TEST_F(LevelDownloadTest, AtStartTheCurrentLevelsMissingPicturesAreFetchedAgain) {
    levelReached = 13;  // "Level14", in pack 1
    // A neighbour from the same pack is present, so the check has to look for Level14 itself and
    // not for any folder of pack 1.
    fs::create_directories(root() + "Level13");
    manager->StartCheckForFileDownload();
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(canvasShown());
    EXPECT_EQ(manager->currentDownloadingZipInt, 1);
    // Runs without waiting for the workers, to catch the transfer while it is under way. Two
    // seconds are enough because only pack 0 has the 4 s wait.
    ASSERT_TRUE(runUntil([&] { return manager->isAlreadyDownloading; }, 2, false));
    // Stands for the press of Play. It answers false because the folder is still missing, and it
    // turns the quiet fetch into a visible one.
    EXPECT_FALSE(manager->CheckForFolderAvailable("Level14"));
    EXPECT_TRUE(canvasShown());
    ASSERT_TRUE(runUntil([&] { return fs::is_directory(root() + "Level14"); }));
    // The flag stays set for 5 s after unpacking, so the limit is 6 s.
    ASSERT_TRUE(runUntil([&] { return !manager->isAlreadyDownloading; }, 6));
    EXPECT_EQ(server.hits(1), 1);
    EXPECT_EQ(server.hits(0), 0);
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(canvasShown());
    EXPECT_TRUE(manager->CheckForFolderAvailable("Level14"));

    // With its pictures there, a start fetches nothing.
    manager->StartCheckForFileDownload();
    engine.advance(6);
    EXPECT_EQ(server.hits(1), 1);
}

// A file where the pictures folder should be is moved aside (kept, logged)
// when the current level's pack is fetched again at start, and the pack lands.
TEST_F(LevelDownloadTest, AFileInPlaceOfThePicturesFolderIsMovedAsideAndThePackLands) {
    levelReached = 13;
    const std::string pictures = engine::Files::persistentDataPath() + "/AllLevels";
    // A file can only take this name once the folder is gone.
    fs::remove_all(pictures);
    packtest::writeFile(pictures, "not a folder");
    engine::LogCapture log;
    manager->StartCheckForFileDownload();
    ASSERT_TRUE(runUntil([&] { return fs::is_directory(root() + "Level14"); }));
    EXPECT_EQ(packtest::readFile(pictures + ".moved-aside"), "not a folder");
    EXPECT_TRUE(log.contains("in the way of the level pictures, moved aside: " + pictures + " -> " + pictures +
                             ".moved-aside"));
    EXPECT_TRUE(toasts.empty());
    // Removes the moved file so that it does not stay behind for later tests.
    fs::remove_all(pictures + ".moved-aside");
}

// Connection tests fall at about 4, 9, 14 and 19 s; the fourth finds the connection back. The
// resumed fetch then starts from its beginning, including the 4 s wait, so the fifth test comes at
// about 23 s.
TEST_F(LevelDownloadTest, OfflineFirstRunRetriesEveryFiveSeconds) {
    online = false;
    manager->StartCheckForFileDownload();
    engine.advance(4.1);
    EXPECT_EQ(connectionTests, 1);
    // The failure is reported once; the silent retries up to 14 s add no toast, as the count of
    // two after reconnecting shows.
    EXPECT_EQ(toasts, std::vector<std::string>{"No Internet Connection!"});
    EXPECT_FALSE(canvasShown());
    EXPECT_TRUE(manager->IsInvoking("ChechForInternet"));
    engine.advance(10);
    EXPECT_EQ(connectionTests, 3);  // at 9.1 s and 14.1 s
    EXPECT_EQ(server.hits(0), 0);

    online = true;
    engine.advance(5);
    EXPECT_EQ(connectionTests, 4);
    EXPECT_FALSE(manager->IsInvoking("ChechForInternet"));
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[1], "Establishing Connection!");
    EXPECT_FALSE(manager->isSilentDownload);
    // Ends at about 22.9 s, just short of the resumed fetch's own connection test.
    engine.advance(3.8);
    EXPECT_EQ(connectionTests, 4);  // the resumed pack 0 waits its 4 s again
    ASSERT_TRUE(runUntil([&] { return logins > 0; }));
    EXPECT_TRUE(manager->isFirstFileDownloaded());
    EXPECT_EQ(server.hits(0), 1);
}

TEST_F(LevelDownloadTest, OnlyPackZeroResumesByItself) {
    online = false;
    // Pack 2 has no first wait, so a single frame is enough for the failed connection test and its
    // toast.
    manager->DownloadZipFile(2);
    engine.step(1.0f / 60);
    EXPECT_EQ(toasts, std::vector<std::string>{"No Internet Connection!"});
    online = true;
    // Just past one retry. The retry finds the connection, ends its own schedule and starts
    // nothing, so pack 2 has to be asked for again.
    engine.advance(5.1);
    EXPECT_FALSE(manager->IsInvoking("ChechForInternet"));
    engine.advance(10);
    EXPECT_EQ(toasts.size(), 1u);
    EXPECT_EQ(server.hits(2), 0);
}

// A failed first fetch is reported, places nothing and still goes on to the login 5 s later.
TEST_F(LevelDownloadTest, FailedFirstFetchIsReportedAndTheLoginStillStarts) {
    // The second mode matters because its answer looks like a success by status; the fault lies
    // only in the content.
    for (auto mode : {PackServer::Mode::NotFound, PackServer::Mode::HtmlPage}) {
        SCOPED_TRACE(static_cast<int>(mode));
        server.setMode(0, mode);
        // Folder, toasts and login count are reset so that the second round cannot pass on results
        // of the first.
        fs::remove_all(root());
        toasts.clear();
        logins = 0;
        engine::LogCapture log;
        manager->StartCheckForFileDownload();
        ASSERT_TRUE(runUntil([&] { return !toasts.empty(); }));
        EXPECT_EQ(toasts, std::vector<std::string>{"Poor Internet Connection!"});
        EXPECT_FALSE(manager->lastFetchError.empty());
        const double failed = engine::Time::time();
        ASSERT_TRUE(runUntil([&] { return logins > 0; }, 10));
        EXPECT_NEAR(loginTime - failed, 5.0, 0.05);
        EXPECT_FALSE(log.contains("Zip is extracted successfully"));
        EXPECT_FALSE(manager->isAlreadyDownloading);
        EXPECT_FALSE(manager->isFirstFileDownloaded());
        // The root may be absent or present but empty; what must not remain is a partly unpacked
        // pack.
        EXPECT_TRUE(!fs::exists(root()) || packtest::listTree(root()).empty());
    }
}

TEST_F(LevelDownloadTest, LevelStartFetchesItsPackVisiblyWithoutLogin) {
    // The call is a question and a trigger in one: when the folder is missing it answers false and
    // starts the fetch of its pack. "Level12" gives (12 - 1) / 10 = 1.
    EXPECT_FALSE(manager->CheckForFolderAvailable("Level12"));
    EXPECT_TRUE(manager->isDownloadForLevel);
    EXPECT_EQ(manager->currentDownloadingZipInt, 1);
    EXPECT_TRUE(canvasShown());
    EXPECT_EQ(manager->percentageText->text, "0%");
    ASSERT_TRUE(runUntil([&] { return fs::is_directory(root() + "Level12"); }));
    // The folder is usable before the fetch counts as finished, so the flag and the folder must
    // not be taken for the same thing.
    EXPECT_TRUE(manager->isAlreadyDownloading);  // still in its 5 s wait
    EXPECT_EQ(manager->percentageText->text.back(), '%');
    ASSERT_TRUE(runUntil([&] { return !manager->isAlreadyDownloading; }, 6));
    EXPECT_FALSE(canvasShown());
    EXPECT_EQ(logins, 0);
    // Asking again once the folder is there answers true and also clears isDownloadForLevel.
    EXPECT_TRUE(manager->CheckForFolderAvailable("Level12"));
    EXPECT_FALSE(manager->isDownloadForLevel);
    // A fetch brings the whole pack, so the nine neighbours arrive with the level that was asked
    // for.
    for (int i = 11; i <= 20; ++i) EXPECT_TRUE(fs::is_directory(root() + "Level" + std::to_string(i))) << i;
}

// Pressing play again while the level's fetch still waits (the first pack's
// 4 s) keeps that fetch: it does not start over at every press.
TEST_F(LevelDownloadTest, PressesDuringAFetchsFirstWaitKeepThatFetch) {
    EXPECT_FALSE(manager->CheckForFolderAvailable("Level3"));
    // Six presses half a second apart take 3 s, which is still inside the first pack's 4 s wait.
    for (int press = 0; press < 6; ++press) {
        engine.advance(0.5);
        EXPECT_FALSE(manager->CheckForFolderAvailable("Level3"));
    }
    // About 1 s of the original wait is left. Had the last press restarted it, the 4 s limit would
    // run out before the pack could be fetched and unpacked.
    ASSERT_TRUE(runUntil([&] { return fs::is_directory(root() + "Level3"); }, 4));
    EXPECT_EQ(server.hits(0), 1);
    EXPECT_EQ(connectionTests, 1);
}

TEST_F(LevelDownloadTest, UnusableFolderNamesAreRefusedWithoutAFetch) {
    // This folder really exists, so "../Level1" must be refused for its form and not because
    // nothing is there.
    fs::create_directories(root() + "../Level1");
    const char* names[] = {"", "../Level1", "/tmp", "Tutorial", "Level0"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A new capture for each name, so every refusal has to write its own log line.
        engine::LogCapture log;
        EXPECT_FALSE(manager->CheckForFolderAvailable(name));
        EXPECT_FALSE(manager->isDownloadForLevel);
        EXPECT_FALSE(canvasShown());
        EXPECT_FALSE(log.lines().empty());
    }
    engine.advance(6);
    EXPECT_EQ(connectionTests, 0);
}

// A level start stops the background fetch and begins its own; the stopped
// fetch's late connection answer changes nothing.
TEST_F(LevelDownloadTest, LevelStartPreemptsTheBackgroundFetch) {
    // With the answers held back, both fetches can be stopped at the same point and answered in
    // reverse order.
    holdTests = true;
    // Index 20 is "Level21", so the scan picks pack 2, while the level start below needs pack 1.
    levelReached = 20;
    manager->SilentDownloadZip();
    EXPECT_TRUE(manager->isSilentDownload);
    EXPECT_EQ(manager->currentDownloadingZipInt, 2);
    ASSERT_EQ(pendingTests.size(), 1u);

    EXPECT_FALSE(manager->CheckForFolderAvailable("Level15"));
    EXPECT_FALSE(manager->isSilentDownload);
    ASSERT_EQ(pendingTests.size(), 2u);
    pendingTests[1](true);
    engine.step(1.0f / 60);
    EXPECT_TRUE(manager->isAlreadyDownloading);
    // Answers the stopped fetch while the new one is running. Were it still acted on, pack 2 would
    // be requested as well, which the hit counts rule out.
    pendingTests[0](true);  // the background fetch's answer arrives late
    ASSERT_TRUE(runUntil([&] { return !manager->isAlreadyDownloading; }));
    EXPECT_EQ(server.hits(2), 0);
    EXPECT_EQ(server.hits(1), 1);
    EXPECT_TRUE(fs::is_directory(root() + "Level15"));
}

// A fetch that failed and waits out its 5 s cannot clear the flag of a fetch
// that began meanwhile.
TEST_F(LevelDownloadTest, AnEndingFetchLeavesTheRunningFetchsFlag) {
    server.setMode(0, PackServer::Mode::NotFound);
    // Pack 1 is held so that its transfer surely outlasts the 5 s wait of the failed pack 0.
    server.setMode(1, PackServer::Mode::Hold);
    manager->StartCheckForFileDownload();
    ASSERT_TRUE(runUntil([&] { return !toasts.empty(); }));  // pack 0 failed; its 5 s wait runs
    manager->DownloadZipFile(1);
    EXPECT_TRUE(manager->isAlreadyDownloading);
    // The login marks the end of the failed fetch. Waiting for the workers is off because the held
    // transfer keeps one running and would use up the 30 s of real time.
    ASSERT_TRUE(runUntil([&] { return logins > 0; }, 10, false));  // the failed fetch ended; pack 1 is held
    EXPECT_TRUE(manager->isAlreadyDownloading);
    // The unchanged pack number is the evidence: an accepted background fetch would have replaced
    // it.
    manager->SilentDownloadZip();  // refused while pack 1 transfers
    EXPECT_EQ(manager->currentDownloadingZipInt, 1);
    server.release();
    ASSERT_TRUE(runUntil([&] { return !manager->isAlreadyDownloading; }));
    EXPECT_TRUE(fs::is_directory(root() + "Level11"));
}

// The rows come in pairs around the last index the scan looks at. With 304 levels and 500 folders
// it reaches index 308 but not 309; with 300 levels it reaches 498 but not 499; with only 100
// folders it ends with the list, at index 99.
TEST_F(LevelDownloadTest, BackgroundScanBound) {
    struct Case {
        int totalLevel;
        int catalogueSize;
        int missing;  // the only missing folder at or after the reached level
        bool fetches;
    } cases[] = {
        {304, 500, 308, true}, {304, 500, 309, false}, {300, 500, 498, true},
        {300, 500, 499, false}, {304, 100, 99, true},  {304, 100, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.totalLevel) + "/" + std::to_string(c.catalogueSize) + "/" +
                     std::to_string(c.missing));
        fs::remove_all(root());
        folders.clear();
        for (int i = 1; i <= c.catalogueSize; ++i) folders.push_back("Level" + std::to_string(i));
        totalLevel = c.totalLevel;
        // Starts the scan two folders before the missing one. For 308 that is index 306, and
        // folders 306 and 307 are created, so 308 is the first gap it meets.
        levelReached = c.missing - 2;
        for (int i = levelReached; i < c.missing && i < c.catalogueSize; ++i) fs::create_directories(root() + folders[i]);
        manager->allUrls.clear();
        // Sixty addresses cover every pack the cases can pick, up to 498 / 10 = 49. They lead
        // nowhere, as only the choice of pack is tested.
        for (int i = 0; i < 60; ++i) manager->allUrls.push_back("file:///nonexistent/pack" + std::to_string(i) + ".zip");
        // No pack has this number, so it still being there proves that nothing was started.
        manager->currentDownloadingZipInt = -1;
        manager->isSilentDownload = false;
        // Being offline ends each attempt at its connection test, before anything is transferred.
        online = false;
        manager->SilentDownloadZip();
        // The index is zero-based, so it is divided directly: index 308 is "Level309", in pack 308
        // / 10 = 30.
        EXPECT_EQ(manager->currentDownloadingZipInt, c.fetches ? c.missing / 10 : -1);
        EXPECT_EQ(manager->isSilentDownload, c.fetches);
        engine.step(1.0f / 60);
        EXPECT_TRUE(toasts.empty());  // background fetches stay quiet
        // Drops a retry that may be scheduled, so that it cannot fire during the next case.
        manager->CancelInvoke("ChechForInternet");
    }
}

TEST_F(LevelDownloadTest, SixtySecondScanFetchesTheNextMissingPackSilently) {
    fs::create_directories(root() + "Level/1");
    // The sign is a PNG here and a JPG in the login test; either form counts as pack 0 being
    // present.
    packtest::writeFile(root() + "Level/1/10.png", "sign");
    // All of pack 0 is present, so the first gap is Level11 and the scan has to choose pack 1.
    for (int i = 1; i <= 10; ++i) fs::create_directories(root() + "Level" + std::to_string(i));
    manager->StartCheckForFileDownload();
    // Stops just before the scan is due at 60 s, which shows that start-up itself did not fetch
    // the pack.
    engine.advance(59.9);
    EXPECT_EQ(server.hits(1), 0);
    ASSERT_TRUE(runUntil([&] { return fs::is_directory(root() + "Level11"); }));
    EXPECT_TRUE(manager->isSilentDownload);
    EXPECT_FALSE(canvasShown());
    EXPECT_EQ(logins, 1);  // only the start-up login
    EXPECT_TRUE(toasts.empty());
}

TEST_F(LevelDownloadTest, PicturesPreferPngAndReleaseTheirTextures) {
    // Four bytes a pixel: 16 for the 2 by 2 picture and 36 for the 3 by 3 one.
    const std::vector<std::uint8_t> pixels2(2 * 2 * 4, 255), pixels3(3 * 3 * 4, 128);
    // The two files differ in size, so the width of the loaded picture tells which one was read.
    // The .jpg files hold PNG data, so loading them cannot depend on the extension matching the
    // content.
    packtest::writeFile(root() + "Level3/up.png", engine::encodePng(2, 2, pixels2));
    packtest::writeFile(root() + "Level3/up.jpg", engine::encodePng(3, 3, pixels3));
    packtest::writeFile(root() + "Level3/down.jpg", engine::encodePng(3, 3, pixels3));

    auto both = manager->GetTexture("Level3/up");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->width(), 2);
    auto jpgOnly = manager->GetSprite("Level3/down");
    ASSERT_TRUE(jpgOnly);
    EXPECT_EQ(jpgOnly->rect(), (engine::Rect{0, 0, 3, 3}));
    EXPECT_EQ(jpgOnly->pivot().x, 0);
    EXPECT_EQ(jpgOnly->pixelsPerUnit(), 100);
    // The sprite's own texture is not entered in the texture list, so each list can be released
    // without touching the other.
    EXPECT_EQ(manager->allTextureLoadedList.size(), 1u);
    EXPECT_EQ(manager->allSpriteLoadedList.size(), 1u);

    // Missing pictures and paths leaving the root give null and add nothing to the lists.
    EXPECT_FALSE(manager->GetTexture("Level3/missing"));
    EXPECT_FALSE(manager->GetSprite("../Level3/up"));
    EXPECT_EQ(manager->allTextureLoadedList.size(), 1u);

    // Taken before the release so that the texture's state can still be read after its sprite has
    // been destroyed.
    engine::TexturePtr spriteTexture = jpgOnly->texture();
    manager->RemoveAllSpriteFromList();
    EXPECT_TRUE(jpgOnly->destroyed());
    EXPECT_TRUE(spriteTexture->destroyed());
    EXPECT_TRUE(manager->allSpriteLoadedList.empty());
    EXPECT_FALSE(both->destroyed());
    manager->RemoveAllTextureFromList();
    EXPECT_TRUE(both->destroyed());
    EXPECT_TRUE(manager->allTextureLoadedList.empty());
}

TEST_F(LevelDownloadTest, DeletionAfterAWinRemovesOnlyTheLevelFolder) {
    // The nested folder checks that the deletion is recursive; removing only an empty folder would
    // fail here.
    fs::create_directories(root() + "Level4/sub");
    packtest::writeFile(root() + "Level4/sub/up.png", "x");
    packtest::writeFile(root() + "Level5/up.png", "y");
    // Index 3 is "Level4". The manager finds the folder through LevelReached and LevelFolders, not
    // through an argument.
    levelReached = 3;
    manager->DeleteTheLevelImageFromFolder();
    EXPECT_FALSE(fs::exists(root() + "Level4"));
    EXPECT_TRUE(fs::exists(root() + "Level5/up.png"));
    manager->DeleteTheLevelImageFromFolder();  // already gone: nothing happens

    // Names that are not level folders are never deleted.
    const fs::path outside = fs::path(root()).parent_path().parent_path() / "Keep";
    // The root ends in a separator, so the first parent_path only drops that and the second leaves
    // the pictures folder. "../Keep" and the absolute path therefore both name this existing
    // folder.
    fs::create_directories(outside);
    fs::create_directories(root() + "Tutorial");
    // Each name would do damage if simply joined to the root: the empty one would mean the whole
    // pictures folder, the next two a folder outside it, and the last a folder that belongs to no
    // level.
    for (std::string name : {std::string(""), std::string("../Keep"), outside.string(), std::string("Tutorial")}) {
        SCOPED_TRACE(name);
        folders[0] = name;
        levelReached = 0;
        manager->DeleteTheLevelImageFromFolder();
        EXPECT_TRUE(fs::exists(outside));
        EXPECT_TRUE(fs::exists(root() + "Tutorial"));
        EXPECT_TRUE(fs::exists(root() + "Level5"));
    }
    // The list has 30 entries, so the index has to be checked before it is used.
    levelReached = 99;  // past the catalogue: nothing
    manager->DeleteTheLevelImageFromFolder();
    EXPECT_TRUE(fs::exists(root() + "Level5"));
}

TEST_F(LevelDownloadTest, SpinnerTurnsWhileShown) {
    manager->extractionSpinner->SetActive(true);
    manager->CanvasObj->SetActive(true);
    engine.advance(1.0);
    // The spinner turns by 100 a second, about 1.7 in a frame of 1/60 s, so the tolerance allows
    // for one frame more or less.
    EXPECT_NEAR(manager->extractionSpinner->transform.localRotation, 100.0f, 2.0f);
}

TEST_F(LevelDownloadTest, FileAddressesReadTheBuiltPacks) {
    engine::Json section = engine::Json::object();
    // The placeholder is plain text in this string; applySettings has to replace it with the real
    // folder, as the comparison below shows.
    section["allUrls"] = engine::Json::array({"file://${MIREVALE_PACK_DIR}/pack0.zip"});
    // Replaces the three server addresses from SetUp with the single one in the section, so the
    // start-up fetch reads pack 0 from disk instead of the server.
    manager->applySettings(engine::Settings(engine::Json{{"LevelDownloadManager", section}}, "test")
                               .section("LevelDownloadManager"));
    ASSERT_EQ(manager->allUrls.size(), 1u);
    EXPECT_EQ(manager->allUrls[0], std::string("file://") + MIREVALE_PACK_DIR + "/pack0.zip");
    manager->StartCheckForFileDownload();
    ASSERT_TRUE(runUntil([&] { return logins > 0; }));
    EXPECT_TRUE(manager->isFirstFileDownloaded());
}

}  // namespace
