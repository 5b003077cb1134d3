/*
 * Takes logins through the real session code against a test server and checks which account opens,
 * what is stored on the device and the server, and what sign-out removes. SessionManagement
 * chooses between device, user-name and social login by the stored Login_Type; a credential file
 * can also start a user-name login by itself at install. A typical test makes one or more Devices
 * over the shared server, prepares stored state, installs the session and settles until loggedIn
 * holds. That check only asks whether PlayFabUserId is filled, so a test that logs in again on the
 * same device clears the id first. Server-side results are read straight from the store, not
 * through the client.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SessionFixture.h"
#include "game/backend/PlayfabBootstrapper.h"
#include "platform/device/SecureStorage.h"
#include "platform/engine/Log.h"

using namespace sessiontest;
using engine::PlayerPrefs;

namespace {

// Each test gets its own server, so accounts made in one cannot be found by another. Devices
// within a test share that server, which lets one of them prepare an account for the next.
class SessionTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        srv = makeServer();
    }
    std::shared_ptr<server::Server> srv;

    // Also false while no session exists. It stays true after a login until the id is cleared, so
    // it tells that some login succeeded, not which one or when.
    static bool loggedIn(Device& d) { return d.session && !d.session->PlayFabUserId.empty(); }

    // Reads the member record as the server holds it. Without a record it gives nullopt, so a test
    // can settle on it while the upload is still under way.
    static std::optional<MemberData> storedMember(server::Server& s, const std::string& playerId) {
        return s.withStore([&](server::Store& st) -> std::optional<MemberData> {
            auto data = st.getData(playerId, server::DataSpace::ReadOnly, {"PlayerData"});
            if (!data.count("PlayerData")) return std::nullopt;
            return engine::fromJsonText<MemberData>(data["PlayerData"].value);
        });
    }

    // Gives empty text both for an unknown player and for one without an avatar, so "not empty"
    // serves as the condition to wait for.
    static std::string avatarOf(server::Server& s, const std::string& playerId) {
        return s.withStore([&](server::Store& st) {
            auto p = st.findPlayer(playerId);
            return p && p->avatarUrl ? *p->avatarUrl : std::string();
        });
    }
};

// ---- which login SessionManagement starts, by the stored kind ----

struct ChoiceCase {
    const char* name;
    // nullopt means that the preference is not written at all, which is different from storing an
    // empty text.
    std::optional<std::string> loginType;
    bool credentialFile;
    bool socialToken;
    bool noFacebookLogging;
    const char* expectedApi;   // the login request sent, or "" for none
    int socialSdkLogins;       // times the social SDK login was started
};

// Two rules stand out in the table: a user-name kind without its credential file falls back to the
// device, and a social kind without a token asks the social SDK first and sends nothing to the
// server.
TEST_F(SessionTest, SessionManagementChoosesTheLoginByStoredKind) {
    const ChoiceCase cases[] = {
        {"no kind", std::nullopt, false, false, false, "LoginWithAndroidDeviceId", 0},
        {"Guest", "Guest", false, false, false, "LoginWithAndroidDeviceId", 0},
        {"user name with file", "LoginWithPlayfab", true, false, false, "LoginWithUsername", 0},
        {"user name without file", "LoginWithPlayfab", false, false, false, "LoginWithAndroidDeviceId", 0},
        {"social with token", "Facebook", false, true, false, "LoginWithSocialToken", 0},
        {"social without token", "Facebook", false, false, false, "", 1},
        {"social switched off", "Facebook", false, true, true, "LoginWithAndroidDeviceId", 0},
    };
    srv->registerSocialToken("tok-choice", "fb-choice");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device d(srv);
        // Stored state is written after the Device is made and before install, so the session
        // meets it as left over from an earlier run.
        if (c.loginType) PlayerPrefs::SetString("Login_Type", *c.loginType);
        if (c.credentialFile) writeCredentialFile("ada", "pw-choice-1");
        if (c.socialToken) {
            PlayFabManager::storeSocialCredential(PlayFabManager::kFacebookToken, "tok-choice");
            PlayFabManager::storeSocialCredential(PlayFabManager::kFacebookId, "fb-choice");
        }
        engine::Settings settings(engine::Json{{"PlayFabManager", {{"NoFacebookLogging", c.noFacebookLogging}}}},
                                  "test");
        d.install(settings);
        int sdkLogins = 0;
        // Counts the start but gives no answer, so the "social without token" row stops there with
        // one SDK login and no request.
        d.session->neighbours.FBLogin = [&] { ++sdkLogins; };
        d.settle([] { return false; }, 10);  // the automatic credential login, if any, runs out
        // Needed for the row with a credential file: its automatic login would otherwise stand
        // first in the list and hide what SessionManagement chose.
        d.transport->clearSentRequests();

        d.session->SessionManagement();
        d.settle([] { return false; }, 3);
        auto apis = d.apis();
        // Tests the first character: an empty text starts with the terminating zero, so this is
        // false for the row that expects no request.
        if (*c.expectedApi) {
            ASSERT_FALSE(apis.empty());
            // Only the first request is compared, since a successful login is followed by further
            // calls.
            EXPECT_EQ(apis.front(), c.expectedApi);
        } else {
            EXPECT_TRUE(apis.empty());
        }
        EXPECT_EQ(sdkLogins, c.socialSdkLogins);
        EXPECT_EQ(d.session->sessionManagementString, c.loginType.value_or(""));
    }
}

// A stored kind that is none of the three (another text, a huge text, a
// number) is damaged: it reads as no kind, so the start logs in by device.
TEST_F(SessionTest, ADamagedLoginKindReadsAsNoneAndTheDeviceLogsIn) {
    const struct {
        const char* name;
        // A function instead of a text, because the last case stores an integer under a key that
        // is otherwise read as a string.
        std::function<void()> store;
    } cases[] = {
        {"another text", [] { PlayerPrefs::SetString("Login_Type", "x"); }},
        {"ten megabytes", [] { PlayerPrefs::SetString("Login_Type", std::string(10 << 20, 'x')); }},
        {"a number", [] { PlayerPrefs::SetInt("Login_Type", 7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device d(srv);
        c.store();
        d.install();
        // Starts after install, so the message searched for below must come from the
        // SessionManagement call.
        engine::LogCapture log;
        d.session->SessionManagement();
        ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
        EXPECT_EQ(d.apis().front(), "LoginWithAndroidDeviceId");
        EXPECT_EQ(d.session->sessionManagementString, "");
        // The successful device login replaces the damaged value, so the next start reads a valid
        // kind.
        EXPECT_EQ(PlayerPrefs::GetString("Login_Type", ""), "Guest");
        bool logged = false;
        for (const auto& line : log.lines()) logged = logged || line.find("reads as none") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

// ---- failed logins ----

// Each login kind tries a failed login again after 2, 4, 8 s (game time),
// telling the player each time, and logs in once the back-end answers.
TEST_F(SessionTest, AFailedLoginOfEachKindIsTriedAgainWithAGrowingPauseAndTheTrouble) {
    // One row per way of failing. The length of told fixes the rest: n messages mean n failed
    // attempts and n + 1 requests, the last of which succeeds.
    struct RetryCase {
        const char* name;
        const char* api;
        std::function<void()> prepare;
        backend::Fault fault;
        std::vector<std::string> told;
    };
    srv->registerSocialToken("tok-retry", "fb-retry");
    const RetryCase cases[] = {
        {"device", "LoginWithAndroidDeviceId", [] {}, backend::Fault::error(1123, 3),
         {"Login failed (ServiceUnavailable). Trying again in 2 s", "Login failed (ServiceUnavailable). Trying again in 4 s",
          "Login failed (ServiceUnavailable). Trying again in 8 s"}},
        {"user name", "LoginWithUsername",
         [] {
             PlayerPrefs::SetString("Login_Type", "LoginWithPlayfab");
             writeCredentialFile("retry-user", "pw-retry-1");
         },
         backend::Fault::error(backend::ErrorCode::InternalServerError, 2),
         {"Login failed (InternalServerError). Trying again in 2 s",
          "Login failed (InternalServerError). Trying again in 4 s"}},
        {"social", "LoginWithSocialToken",
         [] {
             PlayerPrefs::SetString("Login_Type", "Facebook");
             PlayFabManager::storeSocialCredential(PlayFabManager::kFacebookToken, "tok-retry");
             PlayFabManager::storeSocialCredential(PlayFabManager::kFacebookId, "fb-retry");
         },
         backend::Fault::error(1123, 1), {"Login failed (ServiceUnavailable). Trying again in 2 s"}},
        {"a reply that never comes", "LoginWithAndroidDeviceId", [] {}, backend::Fault::dropReply(1),
         {"Login failed (no answer from the server). Trying again in 2 s"}},
    };
    // The accounts exist, so the retries meet the login itself, not a registration.
    {
        // This device also leaves its own storage behind when the block ends, so the cases below
        // start without its credential file.
        Device first(srv);
        first.install();
        first.session->LoginWithPlayFab("retry-user", "pw-retry-1");
        ASSERT_TRUE(first.settle([&] { return loggedIn(first); }));
        bool made = false;
        backend::LoginWithSocialTokenRequest social;
        social.accessToken = "tok-retry";
        social.createAccount = true;
        // Set by both callbacks, because the wait is only for the request to be answered.
        first.client->loginWithSocialToken(social, [&](const backend::LoginResult&) { made = true; },
                                           [&](const backend::Error&) { made = true; });
        ASSERT_TRUE(first.settle([&] { return made; }));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device d(srv);
        c.prepare();
        // Without an answer the client has to give up by itself, so a short timeout keeps the
        // dropped-reply case quick.
        d.transport->setTimeout(0.2);
        // Has to be in place before install, because a credential file sends its login from there
        // and that first attempt must already fail.
        d.transport->setFault(c.api, c.fault);
        d.install();
        std::vector<std::string> told;
        d.session->neighbours.ShowLoginTrouble = [&](const std::string& text) { told.push_back(text); };
        // When each login went out, in game seconds.
        std::vector<double> sentAt;
        // Lives outside the condition so that each request is stamped once, with the game time of
        // the poll that first sees it. That is slightly later than the sending, hence the
        // tolerance of 0.2 s below.
        std::size_t seen = 0;
        // Calling SessionManagement in that case too would send a second login and spoil both the
        // count and the pauses.
        if (!d.sent(c.api)) d.session->SessionManagement();  // a credential file logged in by itself
        ASSERT_TRUE(d.settle(
            [&] {
                const auto apis = d.apis();
                for (; seen < apis.size(); ++seen)
                    if (apis[seen] == c.api) sentAt.push_back(d.engine.time());
                return loggedIn(d);
            },
            60 * 30));
        EXPECT_EQ(told, c.told);
        ASSERT_EQ(sentAt.size(), c.told.size() + 1);
        // Pause i must be 2 * 2^(i-1) seconds: 2 for the first, 4 for the second, 8 for the third.
        // The device row has four requests and so checks all three.
        for (std::size_t i = 1; i < sentAt.size(); ++i)
            EXPECT_NEAR(sentAt[i] - sentAt[i - 1], 2.0 * (1 << (i - 1)), 0.2) << "pause " << i;
        // Success resets the count, so a later failure starts again from the 2 s pause.
        EXPECT_EQ(d.session->loginRetryCount, 0);
    }
}

TEST_F(SessionTest, TheRetryPauseDoublesUpToItsLongest) {
    Device d(srv);
    d.install();
    // The argument counts the retries already made, from zero. It doubles from 2 s: index 3 gives
    // 16, and index 4 would give 32 but is held at 30, as are the ones after it.
    const float expected[] = {2, 4, 8, 16, 30, 30, 30};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(d.session->RetryPause(i), expected[i]) << i;
}

// A refused user-name login (a wrong stored password, a name another account
// holds) while nothing is logged in opens the device account instead; the
// credential file stays. With a session open, the session stays.
TEST_F(SessionTest, ARefusedUserNameLoginOpensTheDeviceAccountAndKeepsTheCredentialFile) {
    {
        // Creates the account with the right password, so that the second device meets a refusal
        // and not an unknown name, which would be registered.
        Device first(srv);
        first.install();
        first.session->LoginWithPlayFab("kept-name", "pw-right-1");
        ASSERT_TRUE(first.settle([&] { return loggedIn(first); }));
    }
    Device d(srv);
    PlayerPrefs::SetString("Login_Type", "LoginWithPlayfab");
    writeCredentialFile("kept-name", "pw-wrong-1");
    d.install();
    std::vector<std::string> told;
    d.session->neighbours.ShowLoginTrouble = [&](const std::string& text) { told.push_back(text); };
    d.session->SessionManagement();
    // The stored pair is wrong, so only the device login can fill the id.
    ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
    EXPECT_TRUE(d.sent("LoginWithAndroidDeviceId"));
    // Keeping the file means a refusal costs the player no stored data, even though another
    // account is open now.
    EXPECT_TRUE(GF_SaveLoad::CheckIfFileExists());
    EXPECT_TRUE(told.empty());  // a refusal is not retried
}

// ---- device login ----

TEST_F(SessionTest, NewDeviceAccountGetsMemberRecordAndAvatarOne) {
    Device d(srv);
    d.install();
    d.session->SessionManagement();
    // The user id is filled before the member record, so both are waited for; checking after the
    // id alone could read an empty record.
    ASSERT_TRUE(d.settle([&] { return loggedIn(d) && d.session->currentMember.MemberPersonalData.has_value(); }));
    // The upload to the server ends later than the local record. The result is not used here
    // because the assertion on uploaded below reports a missing one.
    d.settle([&] { return storedMember(*srv, d.session->PlayFabUserId).has_value(); });

    EXPECT_EQ(PlayerPrefs::GetString("Login_Type", ""), "Guest");
    const Key& k = d.session->currentMember;
    EXPECT_FALSE(k.Id.empty());
    EXPECT_EQ(k.Type, "title_player_account");
    EXPECT_EQ(k.TypeString, "title_player_account");
    const MemberData& m = *k.MemberPersonalData;
    // The record carries the title player id held in the Key, not PlayFabUserId, under which the
    // server stores it.
    EXPECT_EQ(m.ID, k.Id);
    EXPECT_EQ(m.Level, 1);
    EXPECT_EQ(m.Experience, 0);
    EXPECT_EQ(m.RequiredExperience, 64);
    EXPECT_EQ(m.Stars, 0);
    EXPECT_TRUE(m.ChatEnabled);

    auto uploaded = storedMember(*srv, d.session->PlayFabUserId);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->ID, k.Id);
    EXPECT_EQ(uploaded->RequiredExperience, 64);
    d.settle([&] { return !avatarOf(*srv, d.session->PlayFabUserId).empty(); });
    // A new device account gets avatar "1" and a newly registered user-name account "2", which
    // tells the two paths apart.
    EXPECT_EQ(avatarOf(*srv, d.session->PlayFabUserId), "1");
    EXPECT_EQ(PlayPabUiController::DeviceLoginFirstTime(), 1);
}

TEST_F(SessionTest, ReturningDeviceAccountReadsItsMemberRecord) {
    // A given folder lets two Devices in turn use the same storage and so count as one device. The
    // random part of the name keeps parallel runs from sharing it.
    std::string folder = (std::filesystem::temp_directory_path() / ("mv-session-" + device::randomHex(6))).string();
    std::filesystem::create_directories(folder);
    std::string firstId;
    {
        Device d(srv, folder);
        d.install();
        d.session->SessionManagement();
        // Waits for the record to reach the server, because the second start has to find it there.
        ASSERT_TRUE(d.settle([&] { return loggedIn(d) && storedMember(*srv, d.session->PlayFabUserId); }));
        firstId = d.session->PlayFabUserId;
    }
    {
        // The first Device is gone by now: its block has ended, so the folder is used by one
        // Device at a time, as with an app that was closed and opened again.
        Device d(srv, folder);
        d.install();
        d.session->SessionManagement();
        ASSERT_TRUE(d.settle([&] { return loggedIn(d) && d.session->currentMember.MemberPersonalData; }));
        EXPECT_EQ(d.session->PlayFabUserId, firstId);
        // The returning account fetches its record with this call, and the level of 1 comes from
        // what the first start uploaded.
        EXPECT_TRUE(d.sent("ExecuteEntityFunction"));
        EXPECT_EQ(d.session->currentMember.GetLevelInt(), 1);
    }
    std::filesystem::remove_all(folder);
}

// Goes through a whole device login in both modes. In normal mode the panel is hidden and the
// first-login flag becomes 1; in panel mode the panel stays up and the flag reads 0.
TEST_F(SessionTest, LoginPanelModeKeepsThePanelAndTheFirstLoginFlag) {
    const bool modes[] = {false, true};
    for (bool panelMode : modes) {
        SCOPED_TRACE(panelMode ? "login-panel mode" : "normal");
        Device d(srv);
        d.install(engine::Settings(engine::Json{{"PlayPabUiController", {{"IsEditorOrNot", panelMode}}}}, "test"));
        // Gives the start-up time to put the panel into the state of the mode before it is
        // checked.
        d.settle([] { return false; }, 2);
        EXPECT_EQ(d.ui->loginPanel->activeSelf(), panelMode);
        d.ui->LoginWithDevice();
        ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
        EXPECT_EQ(d.ui->loginPanel->activeSelf(), panelMode);
        EXPECT_EQ(PlayPabUiController::DeviceLoginFirstTime(), panelMode ? 0 : 1);
    }
}

TEST_F(SessionTest, BootstrapperLogsInByCustomIdWhenPlaced) {
    Device d(srv);
    // The bootstrapper is part of the scene only because placeBootstrapper is set, and it logs in
    // on its own: the test calls no login method.
    d.install(engine::Settings(
        engine::Json{{"PlayfabBootstrapper", {{"placeBootstrapper", true}, {"titleId", "second-title"}}}}, "test"));
    auto* boot = d.engine.scene().FindObjectOfType<PlayfabBootstrapper>();
    ASSERT_NE(boot, nullptr);
    ASSERT_TRUE(d.settle([&] { return boot->loggedIn; }));
    EXPECT_TRUE(d.sent("LoginWithCustomId"));
}

TEST_F(SessionTest, InstallsFromTheProjectSettings) {
    // The path is built from the source directory given at compile time, so the test does not
    // depend on the directory it is started from.
    auto settings = engine::Settings::load(std::string(MIREVALE_SOURCE_DIR) + "/assets/settings.json");
    Device d(srv);
    d.install(settings);
    EXPECT_FALSE(d.session->PlayFabTitleId.empty());
    d.session->SessionManagement();
    ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
    // The client must use the title id that the session took from the settings, or logins would go
    // to a different title.
    EXPECT_EQ(d.client->titleId(), d.session->PlayFabTitleId);
}

// ---- user-name login ----

TEST_F(SessionTest, UnknownUserNameIsRegisteredThenLoggedInWithAvatarTwo) {
    Device d(srv);
    d.install();
    d.ui->username->text("grace");
    d.ui->password->text("pw-grace-7");
    d.ui->LoginWithPlayfab();
    ASSERT_TRUE(d.settle([&] { return loggedIn(d) && d.session->currentMember.MemberPersonalData; }));
    d.settle([&] { return !avatarOf(*srv, d.session->PlayFabUserId).empty(); });

    auto apis = d.apis();
    // An assertion, since the three index reads below would run past the end of a shorter list.
    ASSERT_GE(apis.size(), 3u);
    EXPECT_EQ(apis[0], "LoginWithUsername");
    EXPECT_EQ(apis[1], "RegisterUser");
    EXPECT_EQ(apis[2], "LoginWithUsername");
    // The flag is down again once the registration round is over, so a later login is not treated
    // as the first.
    EXPECT_FALSE(d.session->first_login);
    EXPECT_EQ(avatarOf(*srv, d.session->PlayFabUserId), "2");
    EXPECT_EQ(PlayerPrefs::GetString("Login_Type", ""), "LoginWithPlayfab");
    // The file is written after the login has succeeded, so it holds a pair the server has
    // accepted.
    EXPECT_TRUE(GF_SaveLoad::CheckIfFileExists());
    EXPECT_EQ(SaveData::Current().Username, "grace");
}

// A wrong password on the panel must change nothing that is stored: the kind stays "Guest" and no
// credential file appears, so the next start goes to the same account as before.
TEST_F(SessionTest, FailedPanelLoginKeepsTheDeviceAccount) {
    // A user-name account with a known password, made elsewhere.
    {
        Device other(srv);
        other.install();
        other.session->LoginWithPlayFab("heidi", "right-password");
        ASSERT_TRUE(other.settle([&] { return loggedIn(other); }));
    }
    Device d(srv);
    d.install();
    d.session->SessionManagement();
    ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
    std::string deviceAccount = d.session->PlayFabUserId;

    d.ui->username->text("heidi");
    d.ui->password->text("wrong-password");
    d.ui->LoginWithPlayfab();
    // A failed login leaves no state to wait for, so the test lets the time run out before it
    // looks.
    d.settle([] { return false; }, 10);

    EXPECT_EQ(PlayerPrefs::GetString("Login_Type", ""), "Guest");
    EXPECT_FALSE(GF_SaveLoad::CheckIfFileExists());
    // The name exists, so the refusal is about the password; registering is meant for unknown
    // names only.
    EXPECT_FALSE(d.sent("RegisterUser"));

    // The next start still opens the device account.
    d.session->PlayFabUserId.clear();
    d.session->SessionManagement();
    ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
    EXPECT_EQ(d.session->PlayFabUserId, deviceAccount);
}

TEST_F(SessionTest, CredentialFileSurvivesAMissingConnection) {
    {
        Device first(srv);
        first.install();
        first.session->LoginWithPlayFab("ivan", "pw-ivan-3");
        ASSERT_TRUE(first.settle([&] { return loggedIn(first); }));
    }
    Device d(srv);
    writeCredentialFile("ivan", "pw-ivan-3");
    // The "*" stands for each request name, so nothing gets through until clearFaults. It is set
    // before install because the credential file logs in from there.
    d.transport->setFault("*", backend::Fault::error(backend::ErrorCode::ConnectionError));
    d.install();
    d.settle([] { return false; }, 10);
    EXPECT_TRUE(d.sent("LoginWithUsername"));
    EXPECT_FALSE(loggedIn(d));
    // A lost connection says nothing about the pair being right, so the file must outlive it and
    // work on a later start.
    EXPECT_TRUE(GF_SaveLoad::CheckIfFileExists());

    // An empty pair from the panel is not sent and leaves the file alone.
    d.transport->clearFaults();
    std::ifstream before(GF_SaveLoad::GetSavePath());
    std::string textBefore((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    // Makes the pair in memory incomplete. SaveProgress then has to answer false and leave the
    // file as it is, or an empty password would overwrite a good one.
    SaveData::Current().Password.clear();
    d.session->LoginWithPlayFab("ivan", "");
    d.settle([] { return false; }, 5);
    EXPECT_FALSE(GF_SaveLoad::SaveProgress());
    std::ifstream after(GF_SaveLoad::GetSavePath());
    std::string textAfter((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
    // Compares the whole text and not just that the file exists, since a rewrite with other
    // content would pass the weaker check.
    EXPECT_EQ(textBefore, textAfter);
}

// While a credential file exists, its pair goes before the arguments of LoginWithPlayFab: the call
// below names another user and still opens the stored account.
TEST_F(SessionTest, StoredPairIsUsedWhateverThePanelSays) {
    {
        Device first(srv);
        first.install();
        first.session->LoginWithPlayFab("judy", "pw-judy-1");
        ASSERT_TRUE(first.settle([&] { return loggedIn(first); }));
    }
    Device d(srv);
    writeCredentialFile("judy", "pw-judy-1");
    d.install();
    // No login method has been called yet; the file found at install has started this one.
    ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
    std::string judy = d.session->PlayFabUserId;
    // Without this the old id would satisfy the next wait at once, before the second login had
    // run.
    d.session->PlayFabUserId.clear();
    d.session->LoginWithPlayFab("mallory", "whatever");
    ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
    EXPECT_EQ(d.session->PlayFabUserId, judy);
    EXPECT_EQ(d.session->username, "judy");
}

// ---- accounts across devices ----

TEST_F(SessionTest, TwoDevicesMakeTwoAccounts) {
    std::string a, b;
    {
        Device d(srv);
        d.install();
        d.session->SessionManagement();
        ASSERT_TRUE(d.settle([&] { return loggedIn(d) && storedMember(*srv, d.session->PlayFabUserId); }));
        a = d.session->PlayFabUserId;
    }
    {
        Device d(srv);
        d.install();
        d.session->SessionManagement();
        ASSERT_TRUE(d.settle([&] { return loggedIn(d) && storedMember(*srv, d.session->PlayFabUserId); }));
        b = d.session->PlayFabUserId;
    }
    EXPECT_NE(a, b);
    EXPECT_TRUE(storedMember(*srv, a));
    EXPECT_TRUE(storedMember(*srv, b));
}

// A user-name account belongs to the name, not to the device. The second device has no credential
// file, so it sends what was typed and finds the account without registering.
TEST_F(SessionTest, SameUserNameFromASecondDeviceOpensTheSameAccount) {
    std::string first;
    {
        Device d(srv);
        d.install();
        d.ui->username->text("karl");
        d.ui->password->text("pw-karl-9");
        d.ui->LoginWithPlayfab();
        // Waits until the record is on the server, because the second device has to read it from
        // there.
        ASSERT_TRUE(d.settle([&] { return loggedIn(d) && storedMember(*srv, d.session->PlayFabUserId); }));
        first = d.session->PlayFabUserId;
    }
    Device d(srv);
    d.install();
    d.ui->username->text("karl");
    d.ui->password->text("pw-karl-9");
    d.ui->LoginWithPlayfab();
    ASSERT_TRUE(d.settle([&] { return loggedIn(d) && d.session->currentMember.MemberPersonalData; }));
    EXPECT_EQ(d.session->PlayFabUserId, first);
    EXPECT_FALSE(d.sent("RegisterUser"));
    EXPECT_EQ(d.session->currentMember.GetLevelInt(), 1);
}

// ---- social-network login ----

TEST_F(SessionTest, SocialAccountNotFoundLinksToTheDeviceAccountAndUnlinksTheDevice) {
    srv->registerSocialToken("tok-link", "fb-link");
    Device d(srv);
    d.install();
    d.session->SessionManagement();
    ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
    std::string deviceAccount = d.session->PlayFabUserId;

    // What the social-login manager does once the social network said yes.
    PlayerPrefs::SetString("Login_Type", "Facebook");
    // Both values are stored before LinkWithFacebookOrLogin is called, because that call takes no
    // arguments and works from what is stored.
    PlayFabManager::storeSocialCredential(PlayFabManager::kFacebookToken, "tok-link");
    PlayFabManager::storeSocialCredential(PlayFabManager::kFacebookId, "fb-link");
    d.session->LinkWithFacebookOrLogin();
    ASSERT_TRUE(d.settle([&] { return d.ui->facebookLoginSuccessPopup->activeSelf(); }));
    d.settle([&] { return d.sent("UnlinkAndroidDeviceId"); });
    // The request being sent is not enough: the server must have handled the unlink before
    // LoginGuest below, or the device id would still open the old account.
    d.transport->waitIdle();
    EXPECT_TRUE(d.ui->isFacebookLoggedIn);
    EXPECT_TRUE(d.sent("LinkSocialAccount"));

    // The social token now opens the device account; the device id opens a new one.
    d.session->PlayFabUserId.clear();
    d.session->LoginWithFacebook();
    ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
    EXPECT_EQ(d.session->PlayFabUserId, deviceAccount);
    d.session->PlayFabUserId.clear();
    // The released device id belongs to no account now, so a guest login makes a new one.
    d.session->LoginGuest();
    ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
    EXPECT_NE(d.session->PlayFabUserId, deviceAccount);
}

// The token is not registered with the server, so each attempt is refused. The count of retries
// has to end the loop, since the hook below answers every SDK login with another attempt.
TEST_F(SessionTest, SocialNetworkFailureRetriesABoundedNumberOfTimes) {
    Device d(srv);
    d.install();
    int sdkLogins = 0;
    // The social-login manager answers every start with the same rejected token.
    d.session->neighbours.FBLogin = [&] {
        ++sdkLogins;
        d.session->LinkWithFacebookOrLogin();
    };
    PlayerPrefs::SetString("Login_Type", "Facebook");
    PlayFabManager::storeSocialCredential(PlayFabManager::kFacebookToken, "tok-rejected");
    PlayFabManager::storeSocialCredential(PlayFabManager::kFacebookId, "fb-rejected");
    d.session->SessionManagement();
    d.settle([] { return false; }, 60);
    // The first attempt uses the stored token without the SDK, so only the retries start an SDK
    // login.
    EXPECT_EQ(sdkLogins, PlayFabManager::kMaxSocialRetries);
    EXPECT_TRUE(d.ui->facebookLoginFailedPopup->activeSelf());
    EXPECT_FALSE(d.ui->isFacebookLoggedIn);
    EXPECT_FALSE(loggedIn(d));

    // The player's own try again starts a fresh, equally bounded round.
    d.ui->FacebookLoginFailedTryAgainButtonClick();
    EXPECT_FALSE(d.ui->facebookLoginFailedPopup->activeSelf());
    EXPECT_TRUE(d.ui->loadingScreenForAllOther->activeSelf());
    d.settle([] { return false; }, 60);
    // The button starts one SDK login itself and then has the full number of retries again. The
    // first round gave kMaxSocialRetries, the second one more than that, and sdkLogins holds their
    // sum.
    EXPECT_EQ(sdkLogins, 2 * PlayFabManager::kMaxSocialRetries + 1);
    EXPECT_TRUE(d.ui->facebookLoginFailedPopup->activeSelf());
}

TEST_F(SessionTest, DisconnectedPopupReloadsTheSceneAndTheNewestSessionWins) {
    Device d(srv);
    // The scene needs a registered builder, because the reload builds it again from nothing.
    d.engine.registerScene("HiddenObj", [](engine::Scene& s) { InstallBackend(s, {}); });
    d.engine.loadScene("HiddenObj");
    // A handle turns false once its object is destroyed, which a plain pointer could not show.
    engine::Handle<PlayFabManager> before(PlayFabManager::Instance);
    int loads = d.engine.sceneLoadCount();
    PlayPabUiController::Instance->FacebookDisconnectedContinueButtonClick();
    d.settle([] { return false; }, 2);
    EXPECT_EQ(d.engine.sceneLoadCount(), loads + 1);
    EXPECT_FALSE(before);
    // Guards the order of teardown and setup: if the old session cleared Instance after the new
    // one had set it, nothing would be left here.
    EXPECT_NE(PlayFabManager::Instance, nullptr);
}

// The plain preferences are written before install, which moves them: the old keys must be gone
// and the same values readable from the protected storage. Checking both sides catches a copy that
// leaves the plain text behind as well as a removal that loses the token.
TEST_F(SessionTest, LegacyPlainSocialTokenMovesToProtectedStorage) {
    Device d(srv);
    PlayerPrefs::SetString("FacebookToken", "tok-legacy");
    PlayerPrefs::SetString("FacebookId", "fb-legacy");
    d.install();
    EXPECT_FALSE(PlayerPrefs::HasKey("FacebookToken"));
    EXPECT_FALSE(PlayerPrefs::HasKey("FacebookId"));
    EXPECT_EQ(PlayFabManager::storedSocialCredential(PlayFabManager::kFacebookToken).value_or(""), "tok-legacy");
    EXPECT_EQ(PlayFabManager::storedSocialCredential(PlayFabManager::kFacebookId).value_or(""), "fb-legacy");
}

// ---- sign-out ----

TEST_F(SessionTest, SignOutWipesInItsOrder) {
    Device d(srv);
    d.install();
    d.ui->username->text("liam");
    d.ui->password->text("pw-liam-4");
    d.ui->LoginWithPlayfab();
    ASSERT_TRUE(d.settle([&] { return loggedIn(d) && d.session->currentMember.MemberPersonalData; }));
    PlayFabManager::storeSocialCredential(PlayFabManager::kFacebookToken, "tok-out");
    // Values other than zero, so that the zeros found later prove a wipe.
    d.session->Coins = 50;
    d.session->Lives = 4;
    ASSERT_TRUE(GF_SaveLoad::CheckIfFileExists());

    std::vector<std::string> order;
    auto& n = d.session->neighbours;
    n.ClanClearData = [&] {
        order.push_back("clan");
        EXPECT_FALSE(GF_SaveLoad::CheckIfFileExists());
        EXPECT_FALSE(PlayerPrefs::HasKey("Login_Type"));
        EXPECT_FALSE(d.session->currentMember.MemberPersonalData);
        EXPECT_FALSE(d.session->PlayFabUserId.empty());  // cleared after the team and trade data
    };
    n.TradeClearData = [&] { order.push_back("trade"); };
    // By now the id and the balances are gone, whereas the team hook above still had to find the
    // id.
    n.InboxSignOut = [&] {
        order.push_back("inbox");
        EXPECT_TRUE(d.session->PlayFabUserId.empty());
        EXPECT_EQ(d.session->Coins, 0);
    };
    n.LogoutFromFacebook = [&] { order.push_back("social"); };
    int chatUnsubscribed = 0;
    n.ChatUnsubscribe = [&] {
        order.push_back("chat");
        ++chatUnsubscribed;
    };

    // Opened first so that the check for a closed popup at the end means something.
    d.ui->facebookLogOutPopup->SetActive(true);
    d.ui->FacebbokLogoutYesBuutonClick();

    // Nothing is settled in between, so the sign-out has to do these steps within the button call.
    EXPECT_EQ(order, (std::vector<std::string>{"clan", "trade", "inbox", "social", "chat"}));
    EXPECT_TRUE(d.session->username.empty());
    EXPECT_TRUE(d.session->password.empty());
    EXPECT_EQ(d.session->Lives, 0);
    EXPECT_TRUE(SaveData::Current().Username.empty());
    EXPECT_FALSE(PlayFabManager::storedSocialCredential(PlayFabManager::kFacebookToken));
    EXPECT_FALSE(d.ui->facebookLogOutPopup->activeSelf());
    EXPECT_FALSE(d.client->isLoggedIn());
}

// ---- the log never carries a credential ----

TEST_F(SessionTest, LogOfAWholeLoginAndSignOutHoldsNoCredential) {
    const std::string pass = "Sup3r-Secret-Pass";
    const std::string token = "tok-very-secret-123";
    srv->registerSocialToken(token, "fb-secret");
    // Created before the Device, so that the lines written while installing are searched too.
    engine::LogCapture log;
    std::string fileText;
    {
        Device d(srv);
        d.install();
        d.ui->username->text("mona");
        d.ui->password->text(pass);
        d.ui->LoginWithPlayfab();
        ASSERT_TRUE(d.settle([&] { return loggedIn(d) && d.session->currentMember.MemberPersonalData; }));
        {
            // Read as raw bytes; a conversion of line ends would make the text differ from what
            // might appear in the log.
            std::ifstream in(GF_SaveLoad::GetSavePath(), std::ios::binary);
            fileText.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        // A second start: the file logs in again, then the social account is linked.
        d.session->PlayFabUserId.clear();
        // Reading the file starts a login by itself, so none is called here.
        GF_SaveLoad::LoadProgress();
        ASSERT_TRUE(d.settle([&] { return loggedIn(d); }));
        PlayFabManager::storeSocialCredential(PlayFabManager::kFacebookToken, token);
        PlayFabManager::storeSocialCredential(PlayFabManager::kFacebookId, "fb-secret");
        d.session->LinkWithFacebookOrLogin();
        d.settle([&] { return d.ui->facebookLoginSuccessPopup->activeSelf(); });
        d.session->signOut();
        d.settle([] { return false; }, 5);
    }
    // These two checks keep the searches below meaningful: nothing could be found in an empty log,
    // and an empty file text would be found in any.
    ASSERT_FALSE(log.lines().empty());
    ASSERT_FALSE(fileText.empty());
    std::string all = log.all();
    EXPECT_EQ(all.find(pass), std::string::npos);
    EXPECT_EQ(all.find(token), std::string::npos);
    EXPECT_EQ(all.find(fileText), std::string::npos);
    // Applying EncryptDecrypt to the file text gives its readable form, which must stay out of the
    // log just like the stored form.
    EXPECT_EQ(all.find(GF_SaveLoad::EncryptDecrypt(fileText)), std::string::npos);
    EXPECT_EQ(fileText.find(pass), std::string::npos);
    // Even the readable form does not contain the password, so having the file and this function
    // is not enough to get it.
    EXPECT_EQ(GF_SaveLoad::EncryptDecrypt(fileText).find(pass), std::string::npos);
}

}  // namespace
