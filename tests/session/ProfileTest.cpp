/*
 * Runs the session's account, avatar, country, message and name handling on simulated devices and
 * checks the result on both sides: the device's session and UI, and the account stored by the
 * server. Each test gets its own server and builds one or more devices over it, already logged in
 * or bare where the login itself matters. A call on the session only starts the work; the test
 * then lets the device settle until a condition holds, and asserts after that. Where nothing
 * visible is expected, the test settles with a condition that never holds, so late replies still
 * get their chance to do harm.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ProgressFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture.h"

using namespace sessiontest;
using namespace progresstest;
using engine::PlayerPrefs;

namespace {

// The recorder is a member and the devices are locals of the tests, so the hooks that point into
// the recorder stay valid for as long as a device can call them.
class ProfileTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // A new server for each test, so names, avatars and replaced server functions do not carry
        // over from one test to the next.
        srv = makeSessionServer();
    }
    // The recorder is attached before the login, so the login's calls into other managers end up
    // in the list instead of running. The extra settling lets the follow-up replies arrive, and
    // clearing the list last leaves a test with only the calls it causes itself. May be called
    // repeatedly in one test: each device is new, while the server and the recorder are shared.
    std::unique_ptr<Device> loggedIn() {
        auto d = std::make_unique<Device>(srv);
        d->install();
        rec.attach(*d->session);
        EXPECT_TRUE(loginDevice(*d));
        d->settle([] { return false; }, 10);
        rec.calls.clear();
        return d;
    }
    template <class Fn>
    void withPlayer(Device& d, Fn fn) {
        // The id comes from the session, so the device must be logged in. The function runs inside
        // withStore and gets direct access to the stored account, with no request sent from the
        // device.
        std::string id = d.session->PlayFabUserId;
        srv->withStore([&](server::Store& st) { fn(st, id); });
    }
    std::shared_ptr<server::Server> srv;
    Recorder rec;
};

// Frames with real time between them, for replies from worker threads.
bool settleRealtime(Device& d, const std::function<bool()>& pred, double seconds = 5) {
    // The deadline is on the real clock while the engine moves 1/60 s per pass, so engine time and
    // real time are not in step. Each pass first lets the transport finish, then runs one frame so
    // that the engine can handle what has come in. The condition is tested once more after the
    // deadline, for a reply taken in by the last frame.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        d.transport->waitIdle();
        d.engine.step(1.0f / 60.0f);
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return pred();
}

TEST_F(ProfileTest, AccountInfoTakesTheDisplayNameAndAvatar) {
    // The rows show which side fills the other. "Ann" is stored, so the session takes it over from
    // "Kept". A guest without a stored name keeps "Kept" on the device and the account stays
    // nameless. A Facebook login without a stored name writes "Kept" to the account. An account
    // without an avatar ends up with "2".
    struct Case {
        const char* name;
        std::optional<std::string> displayName;
        std::optional<std::string> avatar;
        const char* loginType;
        const char* username;        // the session's name afterwards
        const char* storedAvatar;    // the account's avatar afterwards
        const char* storedName;      // the account's display name afterwards ("" none)
    } cases[] = {
        {"name, no avatar", "Ann", std::nullopt, "Guest", "Ann", "2", "Ann"},
        {"avatar index, no name", std::nullopt, "1", "Guest", "Kept", "1", ""},
        {"social login without a name", std::nullopt, "2", "Facebook", "Kept", "2", "Kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = loggedIn();
        withPlayer(*d, [&](server::Store& st, const std::string& id) {
            st.setDisplayName(id, c.displayName);
            st.setAvatarUrl(id, c.avatar.value_or(""));
        });
        PlayerPrefs::SetString("Login_Type", c.loginType);
        // "Kept" is a known earlier name, so the checks can tell a name that was left alone from
        // one that was replaced. The picture is emptied because its return is the sign that the
        // reply has been handled.
        d->session->username = "Kept";
        d->session->PlayerAvatar = nullptr;
        d->session->GetAccountInfo();
        ASSERT_TRUE(d->settle([&] { return d->session->PlayerAvatar != nullptr; }));
        // The picture can be there before the name or avatar has been written back to the account,
        // so a little more settling comes before the store is read.
        d->settle([] { return false; }, 10);
        EXPECT_EQ(d->session->username, c.username);
        if (c.displayName) {
            EXPECT_EQ(d->session->currentMember.GetGroupUsername(), *c.displayName);
        }
        EXPECT_EQ(d->session->avatarUrl, c.storedAvatar);
        EXPECT_EQ(d->session->currentMember.Type, "title_player_account");
        withPlayer(*d, [&](server::Store& st, const std::string& id) {
            auto p = st.findPlayer(id);
            EXPECT_EQ(p->avatarUrl.value_or(""), c.storedAvatar);
            EXPECT_EQ(p->displayName.value_or(""), c.storedName);
        });
        // Compares the sprite objects, not their contents: the UI must show the very picture the
        // session holds.
        EXPECT_EQ(d->ui->FacebookProfile->sprite, d->session->PlayerAvatar);
    }
}

TEST_F(ProfileTest, AvatarDownloadOnlyOverTheWebAndStockPictureOnFailure) {
    httplib::Server web;
    // Four bytes for each of 8 x 6 pixels. The size is deliberately unlike the stock picture's 200
    // x 200, so the width and height alone tell which picture was used.
    std::vector<std::uint8_t> rgba(4 * 8 * 6, 255);
    std::string png = engine::encodePng(8, 6, rgba);
    web.Get("/a.png", [&](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
    web.Get("/junk.png", [](const httplib::Request&, httplib::Response& r) { r.set_content("not a picture", "image/png"); });
    // Binding comes before the thread starts, so the port is known when the addresses below are
    // put together.
    int port = web.bind_to_any_port("127.0.0.1");
    std::thread th([&] { web.listen_after_bind(); });
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    // A real picture behind a non-web address that merely mentions one.
    std::string local = (std::filesystem::temp_directory_path() / ("mv-avatar-" + std::to_string(::getpid()) + ".png")).string();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before any case tries to read it. The process id in its name keeps parallel runs apart.
    std::ofstream(local, std::ios::binary) << png;

    struct Case {
        std::string url;
        bool downloaded;
    } cases[] = {
        {base + "/a.png", true},
        {base + "/missing.png", false},
        {base + "/junk.png", false},
        {"file:///etc/hostname", false},
        {"file://" + local + "#http://y", false},
        {"2", false},
    };
    Device d(srv);
    d.install();
    std::vector<engine::SpritePtr> lobby;
    // Collects the pictures handed to the lobby; the last one is compared with the session's after
    // each case.
    d.session->neighbours.SetBattleLobbyPlayerSprite = [&](engine::SpritePtr p) { lobby.push_back(p); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        d.session->avatarUrl = c.url;
        // Emptied for each case, otherwise the previous picture would satisfy the wait at once.
        d.session->PlayerAvatar = nullptr;
        d.session->StartCoroutine(d.session->DownloadAvatar());
        // The reply comes from a real web server on another thread, so frames alone are not enough
        // and real time has to pass.
        ASSERT_TRUE(settleRealtime(d, [&] { return d.session->PlayerAvatar != nullptr; }));
        auto tex = d.session->PlayerAvatar->texture();
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->width(), c.downloaded ? 8 : 200);
        EXPECT_EQ(tex->height(), c.downloaded ? 6 : 200);
        EXPECT_FLOAT_EQ(d.session->PlayerAvatar->pixelsPerUnit(), 32);
        EXPECT_EQ(d.ui->FacebookProfile->sprite, d.session->PlayerAvatar);
        EXPECT_EQ(lobby.back(), d.session->PlayerAvatar);
    }
    // Stopping makes the listening call return, and only then can the thread be joined. Both
    // happen before the server and the picture that its handlers refer to go out of scope.
    web.stop();
    th.join();
    std::filesystem::remove(local);
}

TEST_F(ProfileTest, AvatarUploadWaitsForALoginButNotForever) {
    Device d(srv);
    d.install();
    engine::LogCapture log;
    d.session->StartCoroutine(d.session->UploadPlayerProfilePictureAsAvatar("https://pictures.example/me.png"));
    // No login has taken place, so the coroutine is still waiting; one second past the limit it
    // must have given up. The transport is drained before the check, so a request sent by mistake
    // would be seen.
    d.engine.advance(d.session->avatarUploadMaxWait + 1);
    d.transport->waitIdle();
    EXPECT_FALSE(d.sent("UpdateAvatarUrl"));
    EXPECT_TRUE(log.contains("dropped"));

    ASSERT_TRUE(loginDevice(d));
    d.settle([] { return false; }, 10);
    // The first upload was given up and does not come back after the login, so a new one is
    // started. This time the address reaches the session.
    d.session->StartCoroutine(d.session->UploadPlayerProfilePictureAsAvatar("https://pictures.example/me.png"));
    ASSERT_TRUE(d.settle([&] { return d.session->avatarUrl == "https://pictures.example/me.png"; }));
}

TEST_F(ProfileTest, CountryIsTheFirstListedEntryWithTheServersCode) {
    struct Case {
        const char* stored;  // the account's "Country" ("" none: the server's default "US")
        const char* expected;  // the matched name, "" none
    } cases[] = {{"", "United States"}, {"IN", "India"}, {"ZZ", ""}};
    auto d = loggedIn();
    // "US" is listed twice to show that the search stops at the first match: the result must be
    // "United States" and not "Again". "ZZ" is not in the list and leaves the session without a
    // country.
    d->session->AvailableCountries = {{"India", "IN", "Lb_IN"}, {"United States", "US", "Lb_US"}, {"Again", "US", "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        withPlayer(*d, [&](server::Store& st, const std::string& id) {
            st.setData(id, server::DataSpace::ReadOnly, "Country", c.stored);
        });
        // "OLD" marks a country that no reply has touched yet. The wait below ends when it is
        // replaced or when the country is cleared, which covers both a match and no match.
        d->session->PlayerCountry = CountryClass{"old", "OLD", ""};
        d->session->GetPlayerCountry();
        ASSERT_TRUE(d->settle([&] { return !d->session->PlayerCountry || d->session->PlayerCountry->CountryCode != "OLD"; }));
        EXPECT_EQ(d->session->PlayerCountry ? d->session->PlayerCountry->CountryName : "", c.expected);
    }
    // A reply without a result keeps the country.
    srv->registerFunction("GetPlayerCountry", [](server::FunctionContext&, const engine::Json&) {
        return server::FunctionResult::none();
    });
    // From here the server's function answers without a result. Nothing changes on the device that
    // could be waited for, so the test settles for a fixed while and looks for the log line.
    engine::LogCapture log;
    d->session->PlayerCountry = CountryClass{"old", "OLD", ""};
    d->session->GetPlayerCountry();
    d->settle([] { return false; }, 5);
    EXPECT_TRUE(log.contains("Unexpected Output"));
    EXPECT_EQ(d->session->PlayerCountry->CountryCode, "OLD");
}

TEST_F(ProfileTest, MessageStripHidesTwoSecondsAfterTheFirstMessage) {
    Device d(srv);
    d.install();
    d.ui->ShowAnyMsgWithText("first");
    d.engine.advance(1.0);
    d.ui->ShowAnyMsgWithText("second");
    EXPECT_EQ(d.ui->showAnyMsgText->text, "second");
    EXPECT_TRUE(d.ui->showAnyMsgObj->activeSelf());
    // 1.0 + 1.05 = 2.05 s after the first message but only 1.05 s after the second. The strip is
    // gone by then, so the second message changes the text without starting the two seconds again.
    d.engine.advance(1.05);
    EXPECT_FALSE(d.ui->showAnyMsgObj->activeSelf());
}

TEST_F(ProfileTest, NameButtonChecksBadWordsThenStoresTheNameAndRunsTheGuestLoads) {
    auto d = loggedIn();
    // Stands in for the word check and refuses just this one name, so both ways through the button
    // can be tried.
    d->ui->profile.GetBadWords = [](const std::string& n) { return n == "rude"; };
    d->ui->newUserName->text("rude");
    d->ui->setUsernameFromButton();
    d->settle([] { return false; }, 5);
    // A refused name stops everything that would follow: the session's name, the request to the
    // server and the loads that the "team" entry stands for.
    EXPECT_NE(d->session->username, "rude");
    EXPECT_FALSE(d->sent("UpdateDisplayName"));
    EXPECT_FALSE(rec.has("team"));

    d->ui->newUserName->text("Nice");
    d->ui->setUsernameFromButton();
    // Checked before any settling: the session takes the name at once and does not wait for the
    // server's answer. The loads come later, as the "team" entry shows.
    EXPECT_EQ(d->session->username, "Nice");
    ASSERT_TRUE(d->settle([&] { return rec.has("team"); }));
    withPlayer(*d, [](server::Store& st, const std::string& id) { EXPECT_EQ(st.findPlayer(id)->displayName, "Nice"); });

    // A refused name is only logged.
    engine::LogCapture log;
    // Called directly instead of through the button, so the empty name goes straight to the upload
    // step.
    d->session->SetUserNameOnPlayFab("");
    d->settle([] { return false; }, 5);
    EXPECT_TRUE(log.contains("error message SetUserNameErrorMessage:"));
}

TEST_F(ProfileTest, TeamUserNameDecidesThePanel) {
    auto d = loggedIn();
    int applied = 0;
    d->session->neighbours.ApplyToGroup = [&] { ++applied; };
    // With an empty name the panel opens and the group step is held back; with "Ann" the panel
    // closes and the step runs once. The counter is checked both times, so a call made too early
    // would show.
    d->session->currentMember.setGroupUsername("");
    EXPECT_FALSE(d->session->CheckIfGroupUserNameAlreadyExists());
    d->session->ToOpenEnterGroupUserNameOrNot();
    EXPECT_TRUE(d->session->EnterUserNamePanel->activeSelf());
    EXPECT_EQ(applied, 0);
    d->session->currentMember.setGroupUsername("Ann");
    d->session->ToOpenEnterGroupUserNameOrNot();
    EXPECT_FALSE(d->session->EnterUserNamePanel->activeSelf());
    EXPECT_EQ(applied, 1);
}

TEST_F(ProfileTest, ProfilePictureGoesToTheProfileScreen) {
    Device d(srv);
    d.install();
    engine::SpritePtr social;
    int selected = 0;
    // Answers from the same variable that AddSocialPicture fills, so the first picture changes the
    // answer for the second.
    d.ui->profile.HasSocialPicture = [&] { return social != nullptr; };
    d.ui->profile.AddSocialPicture = [&](engine::SpritePtr p) { social = p; };
    d.ui->profile.SelectSocialPicture = [&] { ++selected; };
    auto first = PlayFabManager::stockAvatar();
    d.ui->DisplayMyFbProfilePic(first);
    EXPECT_EQ(social, first);
    EXPECT_EQ(selected, 0);
    // A picture is already there now, so this call selects it instead of adding another: the count
    // goes to 1 and the first picture stays.
    d.ui->DisplayMyFbProfilePic(PlayFabManager::stockAvatar());
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(social, first);
}

TEST_F(ProfileTest, Base64OfThePicturesPng) {
    engine::Texture2D t(2, 2);
    std::string b64 = PlayFabManager::EncodeImageToBase64(t);
    // Searching backwards from position 0 can match only at the very start, so this is a test of
    // the prefix.
    EXPECT_EQ(b64.rfind("iVBORw0KGgo", 0), 0u);  // the PNG signature
    // Base64 turns three bytes into four characters and pads the last group, so a complete text
    // has a length divisible by 4.
    EXPECT_EQ(b64.size() % 4, 0u);
}

}  // namespace
