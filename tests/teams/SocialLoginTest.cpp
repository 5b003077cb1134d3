// The social-network login over the SDK stand-in: the picture it brings, the
// replies it must refuse, the dialog that stops game time, the sign-out, the
// copy of a reloaded scene and the large picture kept in the data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/teams/EditProfileScript.h"
#include "game/teams/FacebookManager.h"
#include "game/teams/Install.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/social/Social.h"
#include "tests/economy/ScriptedBackend.h"

namespace {

namespace fs = std::filesystem;

// Built on the source directory the build passes in, so the picture is found whatever folder the
// tests run from. kPictureUrl is made from this constant and has to stay below it, because
// constants in one file are initialised in the order they are written.
const std::string kPicturePath = std::string(MIREVALE_SOURCE_DIR) + "/assets/social/profile.png";
const std::string kPictureUrl = "file://" + kPicturePath;
// The refusal test stores its replies in the script's graph table under this text, so it has to
// match the manager's own query character for character, or the scripted reply is never met.
const char* kPictureQuery = "/me?fields=picture.width(200).height(200)";

// The log's warnings and errors while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    // Initialised before the constructor body runs, so it holds the state from before logging is
    // switched on, and the destructor can put that state back.
    bool wasEnabled = engine::Log::enabled();
    LogCapture() {
        engine::Log::setEnabled(true);
        // The sink keeps a pointer to this object, so a capture must not be copied or moved while
        // it lives. Captures must not overlap either: the destructor sets the sink to null and
        // does not bring back an earlier one.
        engine::Log::setSink([this](engine::LogLevel level, const std::string& line) {
            if (level != engine::LogLevel::Info) lines.push_back(line);
        });
    }
    ~LogCapture() {
        engine::Log::setSink(nullptr);
        engine::Log::setEnabled(wasEnabled);
    }
};

class SocialLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        social::Sdk::instance().reset();
        script().firstName = "Ada";
        script().lastName = "Lo";
        script().pictureUrl = kPictureUrl;
        backend = std::make_unique<ScriptedBackend>(e);
        // The process id in the name keeps test runs that go on side by side out of each other's
        // folder.
        host = fs::temp_directory_path() / ("mv-graph-" + std::to_string(::getpid()));
        fs::create_directories(host);
        // graphHost points at a folder on disk, so a request for the large picture reads
        // host/ID/picture, and a test serves a picture by writing that file.
        engine::Settings settings(
            engine::Json{{"FacebookManager", {{"defaultTitleId", "TITLE-D"}, {"graphHost", "file://" + host.string()}}}},
            "test");
        // The settings are captured by value because the builder runs again when a test reloads
        // the scene, long after this local is gone.
        e.registerScene("HiddenObj", [settings](engine::Scene& s) { InstallTeams(s, settings); });
        e.loadScene("HiddenObj");
        e.step(1.0f / 60);
        fm = FacebookManager::Instance;
        profile = EditProfileScript::Instance;
        // A fatal failure in SetUp keeps the test body from running, so the tests may use fm and
        // profile without checking them.
        ASSERT_NE(fm, nullptr);
        ASSERT_NE(profile, nullptr);
        // Twelve blank sprites take the place of the game's pictures at indexes 0 to 11. A social
        // picture added at the end therefore gets index 12 and makes the list 13 long, the numbers
        // the tests below look for.
        for (int i = 0; i < 12; ++i) pictures.push_back(std::make_shared<engine::Sprite>());
        profile->profileSpList = pictures;
        stubNeighbours();
    }
    void TearDown() override {
        e.setTimeScale(1);
        social::Sdk::instance().reset();
        std::error_code ec;
        // The error code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        fs::remove_all(host, ec);
    }
    static social::Script& script() { return social::Sdk::instance().script(); }

    // The neighbours as the program fills them, the profile's picture included.
    void stubNeighbours() {
        // Taken by reference, so the assignments below change the manager's own hooks and not a
        // copy.
        auto& n = fm->neighbours;
        n.ShowLoadingScreen = [this](bool on) { loader.push_back(on); };
        n.ShowLoginFailedPopup = [this] { ++failedPopups; };
        n.Username = [this] { return username; };
        n.setUsername = [this](const std::string& name) { username = name; };
        n.LinkWithFacebookOrLogin = [this] { ++links; };
        n.UploadPlayerProfilePictureAsAvatar = [this](std::string url) {
            uploads.push_back(url);
            // The address is recorded and an empty routine returned, so no upload takes place.
            return engine::Routine{};
        };
        n.DisplayMyFbProfilePic = [this](engine::SpritePtr picture) {
            shown.push_back(picture);
            // Each delivery is recorded in shown, but only the first joins the profile. With a
            // picture already there the list stays as it is, so a repeated delivery cannot add a
            // second entry.
            if (!profile->fbPicSp) {
                profile->fbPicSp = picture;
                profile->AddFbPicOnSpriteList();
            }
        };
        n.SetButtonText = [this](const std::string& text) { buttonText = text; };
        n.AfterLogout = [this] { ++afterLogout; };
    }

    // Frames until pred holds; downloads on worker threads finish before each
    // frame, and the whole wait is bounded in real time.
    bool until(const std::function<bool()>& pred, double realSeconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            // Game time stands still while a download runs, so a slow disk does not use up frames.
            // The deadline is checked here too, or a worker that never ends would hang the test.
            while (engine::HttpRequest::workersRunning() > 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            e.step(1.0f / 60);
            if (pred()) return true;
        }
        return pred();
    }
    void loginAndWaitForThePicture() {
        fm->FBLogin();
        ASSERT_TRUE(until([&] { return !shown.empty(); })) << "no social picture arrived";
    }

    // Declared first and so destroyed last: the backend is constructed on this engine, and fm and
    // profile point into its scenes.
    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    fs::path host;
    FacebookManager* fm = nullptr;
    EditProfileScript* profile = nullptr;
    std::vector<engine::SpritePtr> pictures;
    std::vector<bool> loader;
    int failedPopups = 0, links = 0, afterLogout = 0;
    std::string username, buttonText;
    std::vector<std::string> uploads;
    std::vector<engine::SpritePtr> shown;
};

TEST_F(SocialLoginTest, ALoginBringsTheNameAndTheShippedPictureAndMakesItTheAvatar) {
    loginAndWaitForThePicture();
    EXPECT_TRUE(fm->IsloggedIn);
    EXPECT_EQ(fm->MyUniqueFbId, script().userId);
    EXPECT_EQ(fm->MyFbName, "Ada Lo");
    EXPECT_EQ(username, "Ada Lo");
    EXPECT_EQ(fm->MyFbAvatarUrl, kPictureUrl);
    // Comparing the whole list also proves that the address was handed over once and not twice.
    EXPECT_EQ(uploads, std::vector<std::string>{kPictureUrl});
    EXPECT_EQ(links, 1);
    EXPECT_EQ(buttonText, "Sign out from Facebook");
    EXPECT_EQ(engine::PlayerPrefs::GetString("Login_Type", ""), "Facebook");

    // The whole 200 x 200 picture, pivot at the centre, 32 pixels per unit.
    ASSERT_EQ(shown.size(), 1u);
    const engine::SpritePtr& picture = shown[0];
    ASSERT_TRUE(picture && picture->texture());
    EXPECT_EQ(picture->texture()->width(), 200);
    EXPECT_EQ(picture->texture()->height(), 200);
    EXPECT_EQ(picture->pivot().x, 0.5f);
    EXPECT_EQ(picture->pivot().y, 0.5f);
    EXPECT_EQ(picture->pixelsPerUnit(), 32.0f);
    // The session start asked for it as the avatar: the last entry, chosen.
    ASSERT_EQ(profile->profileSpList.size(), 13u);
    EXPECT_EQ(profile->profileSpList.back(), picture);
    EXPECT_EQ(EditProfileScript::ProfileIndex(), 12);
    EXPECT_EQ(profile->selectedProfileSp, picture);
}

TEST_F(SocialLoginTest, PictureRepliesWithoutAUsableAddressOrPictureAreLoggedAndIgnored) {
    // A file that exists but holds text: the download succeeds and only the decoding can fail,
    // unlike the last case, where there is no file at all.
    const fs::path notAPicture = host / "not-a-picture.png";
    ASSERT_TRUE(engine::Files::writeFile(notAPicture, "this is text, not a picture"));
    struct Case {
        const char* what;
        std::string reply;
    };
    // The cases fail at successively later points. The first two do not have an object at the top,
    // the next four break the path picture, data, url or its type, and the last two give a
    // well-formed address whose download yields no picture.
    const Case cases[] = {
        {"not JSON", "<html>busy</html>"},
        {"a list", R"([{"picture":{"data":{"url":"x"}}}])"},
        {"no picture", R"({"id":"1"})"},
        {"no data", R"({"picture":{"url":"x"}})"},
        {"no url", R"({"picture":{"data":{"width":200}}})"},
        {"an address that is no text", R"({"picture":{"data":{"url":42}}})"},
        {"bytes that are no picture", R"({"picture":{"data":{"url":"file://)" + notAPicture.string() + R"("}}})"},
        {"an address that does not answer", R"({"picture":{"data":{"url":"file:///no/such/picture.png"}}})"},
    };
    // Sets the login directly, with no dialog and no session start, so any picture that turns up
    // can only come from the request below.
    social::Sdk::instance().setLoggedIn({"tok", script().userId, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script().graph[kPictureQuery] = c.reply;
        shown.clear();
        // Made anew for each case and before the request, so a line logged for an earlier reply
        // cannot satisfy the check for this one.
        LogCapture log;
        fm->getMyProfilePicture(script().userId);
        // Nothing is supposed to arrive, so there is no event to wait for. The fixed 0.3 seconds
        // give a wrongly accepted picture time to show up.
        until([] { return false; }, 0.3);
        EXPECT_TRUE(shown.empty());
        EXPECT_FALSE(log.lines.empty()) << "nothing logged";
        EXPECT_EQ(profile->profileSpList.size(), 12u);
        EXPECT_FALSE(profile->fbPicSp);
    }
}

TEST_F(SocialLoginTest, TheSdkDialogStopsGameTimeAndReturningStartsItAgain) {
    fm->FBLogin();
    // Stops shortly before the login ends; the failed-login test allows 3.3 seconds for the whole
    // of it. From here the wait goes frame by frame.
    e.advance(2.95);
    std::vector<float> scales;
    ASSERT_TRUE(until([&] {
        // Sampled after each frame, because the zero lasts only while the dialog is up. A look at
        // the scale after the login would find just the 1 that has been restored.
        scales.push_back(e.timeScale());
        return fm->IsloggedIn;
    }));
    EXPECT_NE(std::find(scales.begin(), scales.end(), 0.0f), scales.end()) << "the dialog never covered the game";
    EXPECT_EQ(e.timeScale(), 1.0f);
}

TEST_F(SocialLoginTest, FailedOrCancelledLoginsShowThePopupAndKeepTheLoginType) {
    for (auto outcome : {social::Script::Login::Cancel, social::Script::Login::Fail}) {
        SCOPED_TRACE(outcome == social::Script::Login::Cancel ? "cancelled" : "failed");
        script().nextLogin = outcome;
        // A stored type other than the social one, so that a failed login which overwrote it would
        // be noticed.
        engine::PlayerPrefs::SetString("Login_Type", "Guest");
        failedPopups = 0;
        loader.clear();
        fm->FBLogin();
        e.advance(3.3);
        EXPECT_EQ(failedPopups, 1);
        // Exactly one entry: the loading screen is switched off once and is not switched on
        // through this hook.
        EXPECT_EQ(loader, std::vector<bool>{false});
        EXPECT_EQ(engine::PlayerPrefs::GetString("Login_Type", ""), "Guest");
        EXPECT_FALSE(fm->IsloggedIn);
        EXPECT_EQ(links, 0);
        EXPECT_EQ(e.timeScale(), 1.0f);
    }
}

TEST_F(SocialLoginTest, TheSessionStartsOnlyForTheSocialLoginType) {
    struct Case {
        const char* loginType;
        bool starts;
    };
    for (const Case& c : {Case{"Guest", false}, Case{"LoginWithPlayfab", false}, Case{"Facebook", true}}) {
        SCOPED_TRACE(c.loginType);
        // The SDK counts as logged in for all three types, so the stored login type alone decides
        // the outcome.
        social::Sdk::instance().setLoggedIn({"tok", script().userId, {}});
        engine::PlayerPrefs::SetString("Login_Type", c.loginType);
        fm->IsloggedIn = false;
        profile->isFbLogfinWithSetting = false;
        buttonText.clear();
        // No frame is stepped before the checks, so the session start has to set the flags and the
        // button text within the call itself.
        fm->InitializeSession();
        EXPECT_EQ(fm->IsloggedIn, c.starts);
        EXPECT_EQ(profile->isFbLogfinWithSetting, c.starts);
        EXPECT_EQ(buttonText, c.starts ? "Sign out from Facebook" : "");
    }
}

TEST_F(SocialLoginTest, SignOutLeavesTheFirstGamePictureAndTheSignInText) {
    loginAndWaitForThePicture();
    // Makes sure the social picture really was the chosen one; otherwise index 0 after the
    // sign-out would prove nothing.
    ASSERT_EQ(EditProfileScript::ProfileIndex(), 12);
    const engine::SpritePtr social = profile->fbPicSp;
    fm->LogoutFromFacebook();
    ASSERT_TRUE(until([&] { return afterLogout > 0; }));
    EXPECT_FALSE(fm->IsloggedIn);
    EXPECT_EQ(buttonText, "Sign in with Facebook");
    // Sprites are compared by pointer, so the same twelve objects must be left in their old order,
    // not merely twelve pictures.
    EXPECT_EQ(profile->profileSpList, pictures);
    EXPECT_FALSE(profile->fbPicSp);
    EXPECT_EQ(EditProfileScript::ProfileIndex(), 0);
    EXPECT_EQ(profile->selectedProfileSp, pictures.front());
    EXPECT_EQ(loader.back(), false);
    EXPECT_FALSE(social::Sdk::instance().IsLoggedIn());
}

TEST_F(SocialLoginTest, TheManagerOutlivesAReloadAndTheReloadedCopyGoesAfterAFifthOfASecond) {
    loginAndWaitForThePicture();
    FacebookManager* kept = fm;
    e.loadScene("HiddenObj");
    e.step(1.0f / 60);
    auto managers = [&] {
        int n = 0;
        // An object marked for destruction can still be found until it is removed, so a manager
        // counts only if neither it nor its game object is marked.
        for (auto* m : e.scene().FindObjectsOfType<FacebookManager>(true))
            if (!m->pendingDestroy() && !m->gameObject()->pendingDestroy()) ++n;
        return n;
    };
    EXPECT_EQ(FacebookManager::Instance, kept);
    EXPECT_EQ(managers(), 2);
    // With the frame stepped after the reload, about 0.117 seconds have passed here, less than the
    // fifth of a second. The next advance brings it to about 0.317, and by then the copy must be
    // gone.
    e.advance(0.1);
    EXPECT_EQ(managers(), 2) << "the copy went too early";
    e.advance(0.2);
    EXPECT_EQ(managers(), 1);
    ASSERT_EQ(FacebookManager::Instance, kept);
    EXPECT_TRUE(kept->IsloggedIn);
    EXPECT_EQ(kept->MyFbName, "Ada Lo");
}

TEST_F(SocialLoginTest, TheLargePictureIsKeptInTheDataFolderAndJoinsTheProfileOnlyWithoutASocialPicture) {
    const std::string id = script().userId;
    const std::string png = engine::Files::readFile(kPicturePath).value_or("");
    // An empty picture would make the later comparison meaningless, since a missing file also
    // reads as an empty string there.
    ASSERT_FALSE(png.empty());
    const fs::path kept = fs::path(engine::Files::persistentDataPath()) / "ProfileImages" / "fbProfile.png";
    struct Case {
        const char* what;
        std::string served;  // bytes at host/ID/picture; empty: nothing there
        bool hadSocialPicture;
        bool written, joins;
    };
    const Case cases[] = {
        {"a picture, none yet", png, false, true, true},
        {"a picture, one already", png, true, true, false},
        {"text in place of a picture", "not a picture", false, false, false},
        {"nothing served", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case wrote and served. Without this, the file kept from the
        // first case would look like a write in the cases that must not write.
        engine::Files::removeTree(kept.parent_path());
        fs::remove_all(host / id);
        if (!c.served.empty()) {
            ASSERT_TRUE(engine::Files::writeFile(host / id / "picture", c.served));
        }
        profile->ResetData();
        engine::SpritePtr before = c.hadSocialPicture ? std::make_shared<engine::Sprite>() : nullptr;
        // Set after ResetData, so that the request meets exactly this state: either no picture or
        // a blank sprite that must still be in place afterwards.
        profile->fbPicSp = before;
        fm->MyUniqueFbId = id;
        fm->GetFbProfilePic(id);
        // Two waits: the first gives the download real time to finish, the second moves game time
        // on by 1.2 seconds for the steps that depend on the game clock.
        until([] { return false; }, 0.2);
        e.advance(1.2);
        // Byte for byte, so the file must be kept as served and not encoded again. Text in place
        // of a picture must leave no file behind.
        EXPECT_EQ(engine::Files::readFile(kept).value_or(""), c.written ? png : "");
        if (c.joins) {
            ASSERT_TRUE(profile->fbPicSp);
            EXPECT_NE(profile->fbPicSp, before);
            // A corner pivot and 100 pixels per unit tell this sprite from the login picture,
            // which has a centre pivot and 32.
            EXPECT_EQ(profile->fbPicSp->pivot().x, 0.0f);
            EXPECT_EQ(profile->fbPicSp->pivot().y, 0.0f);
            EXPECT_EQ(profile->fbPicSp->pixelsPerUnit(), 100.0f);
            EXPECT_EQ(profile->profileSpList.back(), profile->fbPicSp);
        } else {
            EXPECT_EQ(profile->fbPicSp, before);
        }
    }
}

TEST_F(SocialLoginTest, GraphRequestsByIdAnswerTheRightCallback) {
    social::Sdk::instance().setLoggedIn({"tok", script().userId, {}});
    const std::string me = script().userId;
    struct Case {
        const char* what;
        bool picture;
        std::string id;
        bool succeeds;
    };
    const Case cases[] = {
        {"own name", false, me, true},
        {"unknown id's name", false, "999", false},
        {"own picture", true, me, true},
        {"unknown id's picture", true, "999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int ok = 0, failed = 0;
        social::GraphResult got;
        // The callbacks write to locals of this round through references, so the answer has to
        // come within the single frame stepped below, before those locals go out of scope.
        auto success = [&](const social::GraphResult& g) {
            ++ok;
            got = g;
        };
        auto error = [&](const social::GraphResult&) { ++failed; };
        if (c.picture) fm->GetFacebookUserPicture(c.id, 100, 80, success, error);
        else fm->GetFacebookUserName(c.id, success, error);
        e.step(1.0f / 60);
        // Counting both callbacks shows that exactly one of them ran, and ran once.
        EXPECT_EQ(ok, c.succeeds ? 1 : 0);
        EXPECT_EQ(failed, c.succeeds ? 0 : 1);
        if (c.succeeds && c.picture) {
            EXPECT_TRUE(got.Texture);
        }
        if (c.succeeds && !c.picture) {
            EXPECT_EQ(got.ResultDictionary.value("name", ""), "Ada Lo");
        }
    }
    const auto& calls = social::Sdk::instance().calls();
    // The call passes width 100 and then height 80, while the address names the height first. Two
    // different numbers make swapped arguments visible.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "API /" + me + "/picture?type=square&height=80&width=100"), calls.end());
    // A cancelled or failed result is not valid.
    social::GraphResult cancelled;
    cancelled.Cancelled = true;
    social::GraphResult failed;
    failed.Error = "timeout";
    EXPECT_TRUE(FacebookManager::ValidateResult(social::GraphResult{}));
    EXPECT_FALSE(FacebookManager::ValidateResult(cancelled));
    EXPECT_FALSE(FacebookManager::ValidateResult(failed));
}

// The wake: the default title id when none is set, and the SDK started once.
TEST(SocialLoginWake, SetsTheDefaultTitleIdAndStartsTheSdkOrReportsTheActivation) {
    struct Case {
        const char* what;
        bool initialisedBefore, initSucceeds;
        std::vector<std::string> calls;
        bool logsFailure;
    };
    // The app is activated only once the SDK runs: after a failed Init no ActivateApp may follow,
    // and with the SDK already running no second Init may be made.
    const Case cases[] = {
        {"first start", false, true, {"Init", "ActivateApp"}, false},
        {"SDK fails to start", false, false, {"Init"}, true},
        {"SDK running already", true, true, {"ActivateApp"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& sdk = social::Sdk::instance();
        sdk.reset();
        sdk.script().initSucceeds = c.initSucceeds;
        engine::Engine e;
        ScriptedBackend backend(e);
        // Emptied so that the wake finds no title id and has to take the default from the
        // settings.
        backend.client->setTitleId("");
        if (c.initialisedBefore) {
            sdk.Init({});
            // The frame lets the test's own start finish before the manager wakes.
            e.step(1.0f / 60);
        }
        LogCapture log;
        engine::Settings settings(engine::Json{{"FacebookManager", {{"defaultTitleId", "TITLE-D"}}}}, "test");
        e.build([&](engine::Scene& s) { InstallTeams(s, settings); });
        e.step(1.0f / 60);
        e.step(1.0f / 60);
        EXPECT_EQ(backend.client->titleId(), "TITLE-D");
        // A copy, so the erase below leaves the SDK's own record alone. In the third case the
        // record is Init, ActivateApp, and without the test's Init only ActivateApp is left to
        // compare.
        std::vector<std::string> calls = sdk.calls();
        if (c.initialisedBefore) calls.erase(calls.begin());  // the test's own start
        EXPECT_EQ(calls, c.calls);
        // The log line must match in full; a line that only contains this text does not count.
        const bool logged = std::find(log.lines.begin(), log.lines.end(), "Facebook Initialization Failed") != log.lines.end();
        EXPECT_EQ(logged, c.logsFailure);
        sdk.reset();
    }
}

}  // namespace
