/*
 * Checks how game progress and the member record travel between device and server: uploads and
 * their repeats, which copy wins after a login, and what a device may change on the server. Some
 * tests let requests run the whole way, others hand a prepared reply straight to the session and
 * read its decision from the recorder, where "apply" means the received copy is taken and "save"
 * means the device's copy is to be uploaded. The device's side of that decision lives in
 * preferences: the level reached, a save stamp, and the id of the account that has unsent
 * progress. Tests that go through several cases on one device therefore set these again for each
 * case.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ProgressFixture.h"
#include "platform/analytics/Analytics.h"
#include "platform/device/SecureStorage.h"
#include "platform/engine/Log.h"
#include "tests/backend/PlayedRound.h"

using namespace sessiontest;
using namespace progresstest;
using engine::PlayerPrefs;

namespace {

// Each test has its own server and recorder, so stored records and replaced server functions stay
// within one test.
class ProgressTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The analytics state is static and outlives a test, so it is reset before and after each
        // one. Remote values left behind would otherwise change the start hints seen by the next
        // test.
        analytics::GameAnalytics::Reset();
        srv = makeSessionServer();
    }
    void TearDown() override {
        analytics::GameAnalytics::Reset();
        PlatformTest::TearDown();
    }
    // A logged-in device whose calls into other managers are recorded.
    std::unique_ptr<Device> loggedIn() {
        // Recording starts before the login, and the list is cleared once the login's follow-up
        // replies are in. What a test finds in the list later was caused by the test itself.
        auto d = std::make_unique<Device>(srv);
        d->install();
        rec.attach(*d->session);
        EXPECT_TRUE(loginDevice(*d));
        d->settle([] { return false; }, 10);
        rec.calls.clear();
        return d;
    }
    std::shared_ptr<server::Server> srv;
    Recorder rec;
};

// The exact text of a first upload, made of adjacent literals that join into one string. It is
// compared character by character, so the order of the keys and the form of the numbers, such as
// 0.0 for LvlChestCount, are part of the check. The stamp is 1 because the upload itself counts it
// up.
constexpr const char* kFirstUpload =
    R"({"LevelReached":0,"Coin":200,"Hint":3,"Dart":0,"Timer":0,"TotalKeys":0,"TotalStars":0,"LevelChestCount":0,)"
    R"("Lifes":5,"LvlChest":1,"LvlChestCount":0.0,"UnlimitedLifeString":"","LastLifeUsedTime":"",)"
    R"("consicutiveWinInt":0,"levelStars":[],"boardingData":{"isObject":false,"isfingertap":false,"isZoom":false,)"
    R"("isHint":false,"isFindbyown":false,"isStarbox":false,"IfInfoComplete":false,"isTimerInfoPanelShown":false,)"
    R"("IsLockTimer":false,"isDirtInfoPanelShown":false,"IsLockDart":false,"IsLevelChestOpen":false,)"
    R"("IsStarChestOpen":false,"levelStars":[]},"profileIndex":0,"isBeguinnerPackPurchased":"",)"
    R"("IsStarTournamnetStarted":0,"IsStoreTimerPurchased":0,"IsStoreDartPurchase":0,"IsLifeScreenTutorial":0,)"
    R"("pushNotificationOnLifeFull":"","SaveStamp":1})";

TEST_F(ProgressTest, FirstUploadSendsTheDefaultRecordInKeyOrderAsPrivateData) {
    auto d = loggedIn();
    // The recorder holds no record yet, so the session has nothing live to send and falls back to
    // the default one.
    d->session->SendGameData();
    ASSERT_TRUE(rec.record.has_value());  // the live record is the first-upload one from now on
    // The pending key is removed when the upload has succeeded, so its absence is the sign to wait
    // for.
    ASSERT_TRUE(d->settle([&] { return !PlayerPrefs::HasKey(PlayFabManager::kUploadPending); }));

    std::string id = d->session->PlayFabUserId;
    auto stored = srv->withStore([&](server::Store& st) { return st.getData(id, server::DataSpace::User, {"GameData"}); });
    ASSERT_EQ(stored.count("GameData"), 1u);
    EXPECT_EQ(stored["GameData"].value, kFirstUpload);
    EXPECT_EQ(stored["GameData"].permission, server::Permission::Private);

    // Another player asking for this player's data does not get the progress record.
    Device other(srv);
    other.install();
    other.client->setTitleId("");
    bool done = false;
    std::map<std::string, backend::UserDataRecord> seen;
    // The read is nested in the login's reply because it needs a logged-in client. Every outcome
    // sets the flag, so a refusal ends the wait as well, and the map stays empty whether the
    // server answers with an error or without data.
    other.client->loginWithCustomId({"someone-else", true, ""}, [&](const backend::LoginResult&) {
        other.client->getUserData({id, {"GameData"}}, [&](const backend::GetUserDataResult& r) { seen = r.data, done = true; },
                                  [&](const backend::Error&) { done = true; });
    }, [&](const backend::Error&) { done = true; });
    ASSERT_TRUE(other.settle([&] { return done; }));
    EXPECT_TRUE(seen.empty());
}

TEST_F(ProgressTest, FailedUploadStaysPendingForThatAccount) {
    auto d = loggedIn();
    // Lets one upload fail; the next one gets through.
    d->transport->setFault("UpdateUserData", backend::Fault::error(1123, 1));
    d->session->SendGameData();
    d->settle([] { return false; }, 5);
    // The key holds the account's id and not just a flag, so progress left unsent by one account
    // is not taken for another's.
    EXPECT_EQ(PlayerPrefs::GetString(PlayFabManager::kUploadPending, ""), d->session->PlayFabUserId);
    d->session->SendGameData();
    ASSERT_TRUE(d->settle([&] { return !PlayerPrefs::HasKey(PlayFabManager::kUploadPending); }));
}

// A failed upload of unsent progress goes again by itself, after 2 s, then
// 4 s, ..., until it goes up; the change needs no next level to travel.
TEST_F(ProgressTest, AFailedUploadIsSentAgainWithAGrowingPauseUntilItGoesUp) {
    auto d = loggedIn();
    // The recorder would only note the session's wish to save. Here the hook really uploads, so a
    // repeat becomes a request that can be timed.
    d->session->neighbours.SaveUserData = [&] { d->session->SendGameData(); };
    // Two failures in a row, so the third upload is the first to succeed.
    d->transport->setFault("UpdateUserData", backend::Fault::error(1123, 2));
    d->session->SendGameData();
    std::vector<double> sentAt;
    std::size_t seen = 0;
    // The condition also does the measuring: each time it is asked, it goes through the requests
    // added since the last look and notes the engine's time for each upload. The limit leaves
    // ample room for the two pauses, 2 + 4 = 6 s.
    ASSERT_TRUE(d->settle(
        [&] {
            const auto sent = d->transport->sentRequests();
            for (; seen < sent.size(); ++seen)
                if (sent[seen].api == "UpdateUserData") sentAt.push_back(d->engine.time());
            return !PlayerPrefs::HasKey(PlayFabManager::kUploadPending);
        },
        60 * 20));
    ASSERT_EQ(sentAt.size(), 3u);
    // The tolerance allows for uploads being sent and noticed only at whole frames.
    EXPECT_NEAR(sentAt[1] - sentAt[0], 2, 0.1);
    EXPECT_NEAR(sentAt[2] - sentAt[1], 4, 0.1);
    // The count is back at zero after a success, so a later failure starts again with the short
    // pause.
    EXPECT_EQ(d->session->uploadRetryCount, 0);
    const std::string id = d->session->PlayFabUserId;
    auto stored = srv->withStore([&](server::Store& st) { return st.getData(id, server::DataSpace::User, {"GameData"}); });
    EXPECT_EQ(stored.count("GameData"), 1u);
    // Nothing more goes once it is up.
    d->settle([] { return false; }, 60 * 10);
    // Counts over everything sent since the start: two failed uploads and the one that got
    // through, with none added during the long wait.
    int uploads = 0;
    for (const auto& r : d->transport->sentRequests()) uploads += r.api == "UpdateUserData";
    EXPECT_EQ(uploads, 3);
}

TEST_F(ProgressTest, AnOlderUploadsSuccessLeavesTheNewerOnePending) {
    auto d = loggedIn();
    d->session->SendGameData();
    d->transport->waitIdle();  // its success is on the way, not yet delivered
    // Set only now, after the first upload has been answered, so the failure hits the second one.
    d->transport->setFault("UpdateUserData", backend::Fault::error(1123, 1));
    d->session->SendGameData();
    // Both outcomes are delivered here, the first upload's success and the second one's failure.
    // If any success removed the marker, the newer progress would no longer count as unsent. The
    // recorder's save hook only notes a call, so no repeat can remove the marker either.
    d->settle([] { return false; }, 5);
    EXPECT_EQ(PlayerPrefs::GetString(PlayFabManager::kUploadPending, ""), d->session->PlayFabUserId);
}

// ---- the read after a returning login ----

struct ApplyCase {
    const char* name;
    const char* kindAtStart;    // sessionManagementString
    const char* kindNow;        // "Login_Type"
    const char* pendingOwner;   // "GameDataUploadPending": "" none, "me" this account, or another id
    // Whether the received record is to be taken over, seen as an "apply" entry.
    bool applied;
    // Whether the device's own progress is to be sent up instead, seen as a "save" entry.
    bool uploaded;
};

TEST_F(ProgressTest, ReceivedProgressIsAppliedOnlyOnANewOrChangedLoginAndTheScreenAlwaysRefreshes) {
    // The received level and stamp are the same in every row, so the login kind and the owner of
    // unsent progress make the difference. Unsent progress of this account, or marked "*" from
    // before any login, is uploaded even if the login kind changed. Progress of another account is
    // no obstacle and the received record is applied.
    const ApplyCase cases[] = {
        {"fresh installation", "", "Guest", "", true, false},
        {"changed login kind", "Guest", "Facebook", "", true, false},
        {"same login kind", "Guest", "Guest", "", false, false},
        {"unsent progress of this account", "", "Guest", "me", false, true},
        {"unsent progress before any login", "Guest", "Facebook", "*", false, true},
        {"unsent progress of another account", "", "Guest", "someone-else", true, false},
    };
    auto d = loggedIn();
    UserGameData remote = UserGameData::FirstUpload();
    // A value the default record does not have, so the check below can tell that the received
    // record was stored.
    remote.Coin = 777;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run on one device, so the list, the record and the preferences are put back
        // each time.
        rec.calls.clear();
        rec.record.reset();
        d->session->sessionManagementString = c.kindAtStart;
        PlayerPrefs::SetString("Login_Type", c.kindNow);
        // The account's id is known only after the login, so the table writes "me" and it is
        // filled in here.
        std::string owner = std::string(c.pendingOwner) == "me" ? d->session->PlayFabUserId : c.pendingOwner;
        // Nothing unsent is expressed by a missing key, not by an empty value.
        if (owner.empty()) PlayerPrefs::DeleteKey(PlayFabManager::kUploadPending);
        else PlayerPrefs::SetString(PlayFabManager::kUploadPending, owner);

        backend::GetUserDataResult reply;
        reply.data["GameData"].value = engine::toJsonText(remote);
        // The reply is handled within this call, so the checks follow without settling.
        d->session->OnDataReceived(reply);

        // The received record becomes the recorder's live record in every case, even where it is
        // not applied; the decision shows only in "apply" and "save".
        ASSERT_TRUE(rec.record.has_value());
        EXPECT_EQ(rec.record->Coin, 777);
        EXPECT_EQ(rec.has("apply"), c.applied);
        EXPECT_EQ(rec.has("save"), c.uploaded);
        EXPECT_EQ(rec.count("refresh"), 1);
    }
}

// Which copy wins goes by the copies' own progress: the level reached, then
// the save stamp; the login kind decides only between equal copies.
TEST_F(ProgressTest, TheNewerProgressWinsWhicheverLoginReadIt) {
    // The level is compared first: device level 5 beats record level 4 although the record's stamp
    // is 20 against 9, and record level 6 wins with a stamp of just 1. At equal levels the stamp
    // decides, so 8 against 9 uploads and 10 against 9 applies. With 5 and 9 on both sides nothing
    // is moved.
    struct OrderCase {
        const char* name;
        int deviceLevel, deviceStamp, recordLevel, recordStamp;
        const char* kindAtStart;
        bool pending;
        bool applied, uploaded;
    } cases[] = {
        {"older level, login before the session kind was read", 5, 9, 4, 20, "", false, false, true},
        {"older level, changed login kind", 5, 9, 4, 20, "Guest", false, false, true},
        {"same level, older save", 5, 9, 5, 8, "", false, false, true},
        {"higher level from another device", 5, 9, 6, 1, "Guest", false, true, false},
        {"higher level beats the unsent device", 5, 9, 6, 1, "", true, true, false},
        {"same level, newer save", 5, 9, 5, 10, "Guest", false, true, false},
        {"equal copies, same login", 5, 9, 5, 9, "Guest", false, false, false},
    };
    auto d = loggedIn();
    // The preferences are written anew in each round because an applied record changes the
    // device's stamp.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec.calls.clear();
        d->session->sessionManagementString = c.kindAtStart;
        PlayerPrefs::SetString("Login_Type", "Guest");
        PlayerPrefs::SetInt("LEVELREACHED", c.deviceLevel);
        PlayerPrefs::SetInt(PlayFabManager::kSaveStamp, c.deviceStamp);
        // With the marker set, the device claims unsent progress; the row with record level 6
        // shows that a higher level still wins over it.
        if (c.pending) PlayerPrefs::SetString(PlayFabManager::kUploadPending, d->session->PlayFabUserId);
        else PlayerPrefs::DeleteKey(PlayFabManager::kUploadPending);

        UserGameData remote = UserGameData::FirstUpload();
        remote.LevelReached = c.recordLevel;
        remote.SaveStamp = c.recordStamp;
        backend::GetUserDataResult reply;
        reply.data["GameData"].value = engine::toJsonText(remote);
        d->session->OnDataReceived(reply);

        EXPECT_EQ(rec.has("apply"), c.applied);
        EXPECT_EQ(rec.has("save"), c.uploaded);
        // An applied record's stamp becomes the device's: the copies are equal.
        EXPECT_EQ(PlayerPrefs::GetInt(PlayFabManager::kSaveStamp, 0), c.applied ? c.recordStamp : c.deviceStamp);
    }
}

TEST_F(ProgressTest, EachUploadCarriesANewSaveStampAndMarksItselfUnsentInOneWrite) {
    auto d = loggedIn();
    PlayerPrefs::SetInt(PlayFabManager::kSaveStamp, 41);
    d->session->SendGameData();
    // Checked before any settling, so the new stamp, 41 + 1 = 42, and the marker are in place
    // before an answer can arrive. If the app ends in between, the next start still finds the
    // progress marked as unsent.
    EXPECT_EQ(PlayerPrefs::GetInt(PlayFabManager::kSaveStamp, 0), 42);
    EXPECT_EQ(PlayerPrefs::GetString(PlayFabManager::kUploadPending, ""), d->session->PlayFabUserId);
    ASSERT_TRUE(d->settle([&] { return !PlayerPrefs::HasKey(PlayFabManager::kUploadPending); }));
    std::string id = d->session->PlayFabUserId;
    auto stored = srv->withStore([&](server::Store& st) { return st.getData(id, server::DataSpace::User, {"GameData"}); });
    // The stamp inside the uploaded text must be the device's own, otherwise the two copies would
    // not count as equal at the next login.
    auto record = engine::fromJsonText<UserGameData>(stored["GameData"].value);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->SaveStamp, 42);
}

// A user-name account restarts with its credential file: the login starts as
// the session wakes, before the login kind is read. A level the device reached
// and never uploaded (the kill came right after the advance) stays.
TEST_F(ProgressTest, ARestartWithACredentialFileKeepsAnUnsentLevel) {
    // Both devices get this folder, which is how the second finds the credential file of the
    // first. The random part keeps runs apart.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("mv-restart-" + device::randomHex(6))).string();
    // Removes the folder however the test ends, including an early return from a failed assertion.
    // It is declared before the devices, so it goes last.
    struct Cleanup {
        std::string f;
        ~Cleanup() { std::filesystem::remove_all(f); }
    } cleanup{folder};
    // Declared outside the block because the id is needed after the first device is gone. Leaving
    // the block ends that device, as closing the app would.
    std::string id;
    {
        Device maker(srv, folder);
        maker.install();
        maker.session->LoginWithPlayFab("rhea", "pw-rhea-8");
        ASSERT_TRUE(maker.settle([&] { return !maker.session->PlayFabUserId.empty(); }));
        id = maker.session->PlayFabUserId;
    }
    // The server's copy stands at level 2 with stamp 7. The device will start with the same stamp
    // but level 3, so its level is what makes it the newer one.
    UserGameData uploaded = UserGameData::FirstUpload();
    uploaded.LevelReached = 2;
    uploaded.SaveStamp = 7;
    srv->withStore([&](server::Store& st) {
        st.setData(id, server::DataSpace::User, "GameData", engine::toJsonText(uploaded));
        return 0;
    });
    // In the second pass the progress has no marker and has to win by its level alone. The save
    // hook only records, so the server's copy is still at level 2 by then.
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "advance marked unsent" : "advance without a marker");
        Device d(srv, folder);
        PlayerPrefs::SetInt(PlayFabManager::kSaveStamp, 7);
        engine::Preferences::Writes writes =
            marked ? PlayFabManager::UnsentProgressWrites(id) : engine::Preferences::Writes{};
        // The level goes into the same set of writes as the marker, so both are stored by the
        // single SetAll below.
        writes.insert(writes.begin(), {"LEVELREACHED", 3});
        // The first pass leaves its marker in the preferences, which would make the second pass a
        // repeat of the first.
        if (!marked) PlayerPrefs::DeleteKey(PlayFabManager::kUploadPending);
        PlayerPrefs::SetAll(writes);
        EXPECT_EQ(PlayerPrefs::GetString("Login_Type", ""), "LoginWithPlayfab") << "the first run's user-name login";

        // A new recorder for each pass, so a "save" from the first cannot end the second one's
        // wait.
        Recorder r;
        d.install();  // the credential login starts here
        // No frame has run since the login started, so the hooks are in place before its replies
        // are handled.
        r.attach(*d.session);
        // Waits for either decision, so a wrong one ends the wait and fails at the checks below.
        ASSERT_TRUE(d.settle([&] { return r.has("save") || r.has("apply"); }));
        EXPECT_TRUE(r.has("save"));
        EXPECT_FALSE(r.has("apply"));
        // The level must still be the device's 3; taking the server's copy would have set the
        // player back to 2.
        EXPECT_EQ(PlayerPrefs::GetInt("LEVELREACHED", 0), 3);
    }
}

TEST_F(ProgressTest, AccountWithoutGameDataGetsTheStartHintAndUploads) {
    // The start hint is 3 unless the service is ready and gives a number, as in the second row,
    // where 7 is used. A missing value and the text "lots" both fall back to 3.
    struct HintCase {
        const char* name;
        bool ready;
        const char* value;  // nullptr: the service has no value
        int hints;
    } cases[] = {
        {"remote configuration not ready", false, "7", 3},
        {"remote value", true, "7", 7},
        {"no remote value", true, nullptr, 3},
        {"not a number", true, "lots", 3},
    };
    auto d = loggedIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the service back to not ready, so no case inherits the values of the one before.
        analytics::GameAnalytics::Reset();
        if (c.ready) {
            analytics::GameAnalytics::Initialize();
            // An unrelated value, so that the service has a configuration even in the row without
            // a start hint.
            analytics::GameAnalytics::SetRemoteConfig("other", "x");
            if (c.value) analytics::GameAnalytics::SetRemoteConfig("start_hint", c.value);
        }
        ASSERT_EQ(analytics::GameAnalytics::IsRemoteConfigsReady(), c.ready);
        rec.calls.clear();
        // An empty result is what an account without any game data gives.
        d->session->OnDataReceived(backend::GetUserDataResult{});
        // The whole list is compared: the hints are set before the upload is asked for, and
        // nothing is applied, stored or refreshed besides.
        EXPECT_EQ(rec.calls, (std::vector<std::string>{"hints " + std::to_string(c.hints), "save"}));
    }
}

TEST_F(ProgressTest, UnreadableRecordsChangeNothing) {
    auto d = loggedIn();
    backend::GetUserDataResult reply;
    // Text that does not parse at all; the live record must stay unset instead of being filled
    // with defaults.
    reply.data["GameData"].value = "{not json";
    d->session->OnDataReceived(reply);
    EXPECT_FALSE(rec.record.has_value());
    EXPECT_FALSE(rec.has("apply"));
}

TEST_F(ProgressTest, AMistypedOrOutOfRangeRecordIsRefusedWhole) {
    // Each text is valid JSON with something the record does not allow: a wrong type, a negative
    // number, a fraction for a whole number, or a list in place of an object. 3000000000 is above
    // 2147483647 and does not fit a 32-bit int. One bad field is enough to refuse the rest, even
    // where the level itself is fine.
    const char* refused[] = {
        R"({"LevelReached":"x","Coin":-99999999999})",
        R"({"LevelReached":0,"Coin":-1})",
        R"({"LevelReached":0,"Coin":3000000000})",
        R"({"LevelReached":0,"Hint":1.5})",
        R"({"LevelReached":-3})",
        R"({"LevelReached":0,"LvlChestCount":-2})",
        R"({"LevelReached":0,"UnlimitedLifeString":5})",
        R"({"LevelReached":0,"boardingData":[]})",
        R"([1,2])",
    };
    auto d = loggedIn();
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        rec.calls.clear();
        // Emptied each time, so a record found afterwards can only come from the current text.
        rec.record.reset();
        engine::LogCapture log;
        backend::GetUserDataResult reply;
        reply.data["GameData"].value = text;
        d->session->OnDataReceived(reply);
        EXPECT_FALSE(rec.record.has_value());
        EXPECT_FALSE(rec.has("apply"));
        EXPECT_TRUE(log.contains("is refused")) << "no log line";
    }
    // A sound record with big but valid numbers is taken.
    rec.calls.clear();
    // 2147483647 is the largest 32-bit int and still allowed, and LvlChestCount may be a fraction.
    // Fields that are left out, such as the hints, do not make the record invalid.
    backend::GetUserDataResult reply;
    reply.data["GameData"].value = R"({"LevelReached":2,"Coin":2147483647,"LvlChestCount":0.5})";
    d->session->OnDataReceived(reply);
    ASSERT_TRUE(rec.record.has_value());
    EXPECT_EQ(rec.record->Coin, 2147483647);
}

// ---- the member record ----

TEST_F(ProgressTest, MemberRecordWithoutChatSwitchTurnsChatOnAndFeedsTheLevelDisplay) {
    auto d = loggedIn();
    // Replaces the server's answer with a fixed one that says nothing about chat.
    srv->registerFunction("GetUserReadOnlyData", [](server::FunctionContext&, const engine::Json&) {
        return server::FunctionResult::text(R"({"ID":"abc","Level":3,"Experience":16,"RequiredExperience":64})");
    });
    // Switched off first, so finding it on afterwards proves that handling the reply turned it on.
    d->session->currentMember.setChatEnabled(false);
    d->session->GetUserReadOnlyData();
    ASSERT_TRUE(d->settle([&] { return d->session->currentMember.GetLevelInt() == 3; }));
    EXPECT_TRUE(d->session->currentMember.getChatEnabled());
    EXPECT_TRUE(rec.has("energyLevel 3"));
    EXPECT_EQ(d->ui->LevelText->text, "Level: 3");
    EXPECT_EQ(d->ui->requiredExpText->text, "16/64");
}

TEST_F(ProgressTest, LevelDisplayTexts) {
    // The bar's fill is experience over required experience: 16 / 64 = 0.25.
    struct Case {
        const char* level;
        int exp, required;
        const char* levelText;
        const char* expText;
        const char* requiredText;
        float fill;
    } cases[] = {
        {"3", 16, 64, "Level: 3", "Exp: 16", "16/64", 0.25f},
        {"1", 0, 64, "Level: 1", "Exp: 0", "0/64", 0.0f},
        {"9", 5, 0, "Level: 9", "Exp: 5", "5/0", 0.0f},  // no required experience: no division by zero
    };
    Device d(srv);
    d.install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        d.ui->UpdateLevelSystemUI(c.level, c.exp, c.required);
        EXPECT_EQ(d.ui->LevelText->text, c.levelText);
        EXPECT_EQ(d.ui->ExpText->text, c.expText);
        EXPECT_EQ(d.ui->requiredExpText->text, c.requiredText);
        EXPECT_FLOAT_EQ(d.ui->ExpBar->fillAmount(), c.fill);
    }
}

TEST_F(ProgressTest, ChatSwitchUploadsOnlyWhatThePlayerMaySet) {
    auto d = loggedIn();
    std::string id = d->session->PlayFabUserId;
    // The chat switch is to change an existing record, so the test first waits until the server
    // has one for this player.
    ASSERT_TRUE(d->settle([&] { return !readOnlyMember(*srv, id).empty(); }));
    // A device that claims a high level and many stars changes only its chat switch.
    d->session->currentMember.setLevel(40);
    d->session->currentMember.MemberPersonalData->Stars = 999;
    d->session->DisableChat();
    // The stored text is polled because the change arrives there only after the upload has been
    // handled.
    ASSERT_TRUE(d->settle([&] { return readOnlyMember(*srv, id).find("\"ChatEnabled\":false") != std::string::npos; }));
    auto stored = engine::fromJsonText<MemberData>(readOnlyMember(*srv, id));
    ASSERT_TRUE(stored);
    // The device's 40 and 999 were not taken over; the server keeps its own level and stars and
    // accepts the switch alone.
    EXPECT_EQ(stored->Level, 1);
    EXPECT_EQ(stored->Stars, 0);
    EXPECT_FALSE(stored->ChatEnabled);
    EXPECT_TRUE(rec.has("chatOff"));
    // The reply of the upload refreshes the level display from the device's copy.
    EXPECT_EQ(d->ui->LevelText->text, "Level: 40");

    // Switching back on shows that the upload works in both directions and that each has its own
    // hook.
    d->session->EnableChat();
    ASSERT_TRUE(d->settle([&] { return readOnlyMember(*srv, id).find("\"ChatEnabled\":true") != std::string::npos; }));
    EXPECT_TRUE(rec.has("chatOn"));
}

TEST_F(ProgressTest, WinRoundAndIncreaseStarsTakeTheServersRecord) {
    auto d = loggedIn();
    const std::string id = d->session->PlayFabUserId;
    for (int i = 0; i < 4; ++i) {  // 4 x 16 = 64: the next level; each a round the server knows of
        roundtest::playedRound(*srv, id);
        d->session->WinRound();
        // Each request is finished before the next round is recorded, so the four wins are counted
        // one after another.
        d->transport->waitIdle();
    }
    ASSERT_TRUE(d->settle([&] { return d->session->currentMember.GetLevelInt() == 2; }));
    // The 64 points are used up by the new level, so counting starts again at 0, now towards 96.
    EXPECT_EQ(d->session->currentMember.MemberPersonalData->Experience, 0);
    EXPECT_EQ(d->session->currentMember.MemberPersonalData->RequiredExperience, 96);
    EXPECT_EQ(d->ui->LevelText->text, "Level: 2");
    EXPECT_TRUE(rec.has("energyLevel 2"));

    // The stars need a round of their own; the four before have been used for the wins.
    roundtest::playedRound(*srv, id);
    d->session->IncreaseStars(3);
    ASSERT_TRUE(d->settle([&] { return d->session->currentMember.getStars() == 3; }));

    engine::LogCapture log;
    // A round is recorded here too, so the refusal below comes from the number of stars and not
    // from a missing round.
    roundtest::playedRound(*srv, id);
    d->session->IncreaseStars(50);  // refused by the server: no result
    d->settle([] { return false; }, 5);
    EXPECT_TRUE(log.contains("Unexpected Output"));
    // Without a result the session keeps the last stars the server confirmed, and does not add the
    // 50 on its own.
    EXPECT_EQ(d->session->currentMember.getStars(), 3);
}

}  // namespace
