// Push notifications: the start-up calls, the posted records, the one
// pending lives-full push, and the hint reward of an opened push, over the
// scene the installers build with the push service's stand-in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/play/GameManager.h"
#include "game/play/PlayHooks.h"
#include "game/shell/UiManager.h"
#include "game/shell/services/OneSignalNotificationManagerScript.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"
#include "platform/push/Push.h"
#include "tests/shell/ShellScene.h"

namespace fs = std::filesystem;

namespace {

using Script = OneSignalNotificationManagerScript;

class Push : public ::testing::Test {
protected:
    // The clock is set before Start, so the scene is already built at the fixed time. mkdtemp
    // writes the folder's final name into the string it is given, hence the writable copy and the
    // six X at its end.
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "mv-push-XXXXXX").string();
        dir = mkdtemp(t.data());
        engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 12, 28, 10, 0, 0), 3600);
        Start();
    }
    // The engine goes first, while the hooks, the clock and the data folder it was built over are
    // still there.
    void TearDown() override {
        e.reset();
        PlayHooks::reset();
        engine::DeviceClock::reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A start of the game over the same data folder (a restart after the first).
    void Start() {
        // The old engine is destroyed before the new one is made; assigning the new one straight
        // to e would build it while the old one still lives.
        e.reset();
        PlayHooks::reset();
        engine::EngineConfig config;
        config.dataFolder = dir.string();
        e = std::make_unique<engine::Engine>(config);
        engine::Screen::setSize(1080, 1920);
        const engine::Settings settings = shelltest::gameSettings();
        appId = settings.section("OneSignalNotificationManagerScript").getString("OneSignalAppId", "");
        e->build([&](engine::Scene& s) { shelltest::installScene(s, settings, {.levels = true}); });
        // A restart builds new objects, so both pointers are taken again; one copied before
        // Start() would belong to the old scene.
        glue = Script::Instance;
        ui = UiManager::Instance;
        ASSERT_TRUE(glue && ui && GameManager::Instance);
        service().baseUrl = glue->pushServiceUrl;
        ui->splaceLoadingScreen->SetActive(false);
        e->step(1.0f / 60);
    }
    push::PushService& service() { return push::PushService::instance(); }
    // Two frames are enough for a post to go out, be answered and have its id kept. Checks made
    // right after a send, without stepping, would still see the old state.
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) e->step(1.0f / 60);
    }
    // The last argument, "Life", makes the script keep the push's id for a later deletion; a push
    // sent with "" there leaves CancelOldNotiID empty.
    void sendLife(double seconds) {
        glue->SendNotificationForGivenTime(seconds, Script::kLifeTitle, Script::kLifeMessage, "Life");
        frames();
    }
    std::vector<std::string> pendingIds() {
        std::vector<std::string> ids;
        for (auto& p : service().pending()) ids.push_back(p.id);
        return ids;
    }

    fs::path dir;
    std::unique_ptr<engine::Engine> e;
    std::string appId;
    Script* glue = nullptr;
    UiManager* ui = nullptr;
};

TEST_F(Push, StartsTheServiceInOrderWithItsAppIdAndHandlers) {
    const std::vector<std::string> expect = {"SetLogLevel",
                                             "SetRequiresUserPrivacyConsent",
                                             "StartInit",
                                             "InFocusDisplaying",
                                             "AddPermissionObserver",
                                             "AddSubscriptionObserver",
                                             "AddEmailSubscriptionObserver",
                                             "GetPermissionSubscriptionState"};
    EXPECT_EQ(service().calls(), expect);
    EXPECT_FALSE(appId.empty());
    EXPECT_TRUE(service().startedWith(appId));
    // SetRequiresUserPrivacyConsent is among the calls, yet the value passed must leave consent
    // not required.
    EXPECT_FALSE(service().privacyConsentRequired());
    EXPECT_EQ(service().inFocusDisplaying(), push::Display::Notification);
    EXPECT_EQ(service().logLevel(), push::LogLevel::Verbose);
    EXPECT_EQ(service().visualLogLevel(), push::LogLevel::None);
}

TEST_F(Push, APostedRecordGoesToThisDeviceAtTheDeviceClockPlusTheDelay) {
    glue->SendNotificationForGivenTime(1800, "Your daily spin is ready! \U0001F381", "Get an amazing reward", "");
    EXPECT_TRUE(service().posted().empty()) << "posted only once the ids are known";
    frames();
    ASSERT_EQ(service().posted().size(), 1u);
    const engine::Json& r = service().posted()[0].record;
    std::vector<std::string> keys;
    // The keys are compared in the order the record holds them, not sorted: headings comes before
    // contents.
    for (auto& [k, v] : r.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"headings", "contents", "include_player_ids", "send_after"}));
    EXPECT_EQ(r["headings"], (engine::Json{{"en", "Your daily spin is ready! \U0001F381"}}));
    EXPECT_EQ(r["contents"], (engine::Json{{"en", "Get an amazing reward"}}));
    EXPECT_EQ(r["include_player_ids"], engine::Json::array({service().deviceId}));
    // The device clock's UTC time (10:00; local 11:00) plus 1800 s.
    EXPECT_EQ(r["send_after"], "Monday, 28 December 2026 10:30:00");
    EXPECT_EQ(Script::CancelOldNotiID(), "") << "only a lives-full push is kept";
}

TEST_F(Push, AnUnregisteredDeviceOrAFailedPostLeavesOnlyAStatusLine) {
    service().registered = false;
    sendLife(1800);
    EXPECT_EQ(Script::extraMessage, "ERROR: Device is not registered.");
    EXPECT_TRUE(service().posted().empty());
    // The missing registration is noticed before the service is asked, so not even a failed
    // PostNotification is recorded.
    EXPECT_EQ(std::count(service().calls().begin(), service().calls().end(), "PostNotification"), 0);

    service().registered = true;
    service().failNextPost = true;
    sendLife(1800);
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // message and leaves the rest of the error open.
    EXPECT_EQ(Script::extraMessage.rfind("Notification failed to post:\n{\"errors\":", 0), 0u) << Script::extraMessage;
    EXPECT_TRUE(service().posted().empty());
    EXPECT_EQ(Script::CancelOldNotiID(), "");
}

TEST_F(Push, TheSendAfterTextNamesTheWeekdayAndPadsTheDay) {
    // The cases cover a one-digit day padded to 03, a leap day, the last second of a day on the
    // 24-hour clock, and a date given without a time, which reads as midnight.
    struct Case {
        engine::DateTime at;
        const char* text;
    } cases[] = {
        {engine::DateTime::fromCivil(2026, 12, 28, 10, 30, 0), "Monday, 28 December 2026 10:30:00"},
        {engine::DateTime::fromCivil(2027, 1, 3, 0, 0, 5), "Sunday, 03 January 2027 00:00:05"},
        {engine::DateTime::fromCivil(2024, 2, 29, 23, 59, 59), "Thursday, 29 February 2024 23:59:59"},
        {engine::DateTime::fromCivil(1970, 1, 1), "Thursday, 01 January 1970 00:00:00"},
    };
    for (auto& c : cases) EXPECT_EQ(Script::SendAfterText(c.at), c.text);
}

// At most one lives-full push is pending: it goes before a new one, at every
// life use that leaves 3 or fewer (whatever the preference), and after a
// restart; a deletion always names an id.
TEST_F(Push, AtMostOneLivesFullPushIsPending) {
    sendLife(1800);
    ASSERT_EQ(pendingIds(), std::vector<std::string>{"push-1"});
    EXPECT_EQ(Script::CancelOldNotiID(), "push-1");

    sendLife(3600);  // a new one replaces it
    EXPECT_EQ(pendingIds(), std::vector<std::string>{"push-2"});

    // Without the "YES" mark a cancel only deletes; with it, as further down, the cancel also
    // posts a new push for the seconds it is given.
    GameManager::Instance->PushNotificationOnLifeFull("");
    glue->CancelOlderSendPushNotification(4000);  // lives not full, nothing re-posted
    frames();
    EXPECT_TRUE(pendingIds().empty());
    EXPECT_EQ(Script::CancelOldNotiID(), "");
    const std::size_t deletes = service().deletes().size();
    glue->CancelOlderSendPushNotification(4000);  // nothing pending: no DELETE
    frames();
    EXPECT_EQ(service().deletes().size(), deletes);

    GameManager::Instance->PushNotificationOnLifeFull("YES");
    sendLife(1800);
    // 5400 s from 10:00:00 is 11:30:00, whereas the push being replaced was due at 10:30:00, so
    // the time checked below shows that the one left is the new post.
    glue->CancelOlderSendPushNotification(5400);
    frames();
    ASSERT_EQ(service().pending().size(), 1u);
    EXPECT_EQ(service().pending()[0].record["send_after"], "Monday, 28 December 2026 11:30:00");

    // A life used while a post is on its way: the post, once answered, is taken back.
    GameManager::Instance->PushNotificationOnLifeFull("");
    // sendLife would step frames and let the post be answered first. With both calls in the same
    // frame, the cancel comes while there is no id to delete yet; the four frames then leave room
    // for the answer and the deletion that follows it.
    glue->SendNotificationForGivenTime(1800, Script::kLifeTitle, Script::kLifeMessage, "Life");
    glue->CancelOlderSendPushNotification(4000);
    frames(4);
    EXPECT_TRUE(pendingIds().empty());
    EXPECT_EQ(Script::CancelOldNotiID(), "");
}

TEST_F(Push, ThePendingLivesFullPushIsStillDeletedAfterARestart) {
    sendLife(1800);
    ASSERT_EQ(Script::CancelOldNotiID(), "push-1");
    Start();
    ASSERT_EQ(Script::CancelOldNotiID(), "push-1");
    glue->CancelOlderSendPushNotification(4000);
    frames();
    ASSERT_EQ(service().deletes().size(), 1u);
    const push::DeleteRequest& d = service().deletes()[0];
    EXPECT_EQ(d.path, "/api/v1/notifications/push-1");
    EXPECT_EQ(d.query, "app_id=" + appId);
    // The path and the app id alone identify the deletion. A header named Authorization, or a
    // value containing "Basic", would mean that a credential is sent along.
    for (auto& [name, value] : d.headers) {
        SCOPED_TRACE(name);
        EXPECT_NE(name, "Authorization");
        EXPECT_EQ(value.find("Basic"), std::string::npos);
    }
    EXPECT_EQ(Script::CancelOldNotiID(), "");
}

TEST_F(Push, TheServiceTakesOnlyPushesToTheDeviceAndDeletionsOfItsOwn) {
    bool failed = false;
    // The record is addressed to another player id, so it is refused through the second callback.
    // The refusal uses up no id: the push sent later in this test is still push-1.
    service().PostNotification(
        engine::Json{{"contents", {{"en", "hi"}}}, {"include_player_ids", engine::Json::array({"someone-else"})}},
        [](const engine::Json&) {}, [&](const engine::Json&) { failed = true; });
    frames();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(service().posted().empty());
    int status = 0;
    service().Delete(service().baseUrl + "/api/v1/notifications/push-9?app_id=" + appId, {}, [&](int s) { status = s; });
    frames();
    EXPECT_EQ(status, 404);
    sendLife(1800);
    // push-1 exists by now, so the 400 comes from the wrong app id, and the push must stay
    // pending. The new code also shows that this callback ran, since status still held 404.
    service().Delete(service().baseUrl + "/api/v1/notifications/push-1?app_id=other", {}, [&](int s) { status = s; });
    frames();
    EXPECT_EQ(status, 400);
    EXPECT_EQ(pendingIds(), std::vector<std::string>{"push-1"});
}

TEST_F(Push, AnOpenedPushWithAWholeNumberOfHintsOpensTheHintReward) {
    // A whole number counts whether it comes as a number or as text; a fraction, a leading space,
    // empty text, another key or no data opens nothing.
    struct Case {
        engine::Json data;
        const char* label;  // nullptr: nothing opens
    } cases[] = {
        {engine::Json{{"Hints", "3"}}, "x3 HINTS"},
        {engine::Json{{"Hints", 3}}, "x3 HINTS"},
        {engine::Json{{"Hints", "3.5"}}, nullptr},
        {engine::Json{{"Hints", 3.5}}, nullptr},
        {engine::Json{{"Hints", " 3"}}, nullptr},
        {engine::Json{{"Hints", ""}}, nullptr},
        {engine::Json{{"Coins", "3"}}, nullptr},
        {engine::Json(), nullptr},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        // The cases share one scene, so a screen or label left by a case that opens would fail a
        // later one that should open nothing.
        ui->OneSignalNotificationRewardScreen->SetActive(false);
        ui->oneSignalNoOfHintGet->text.clear();
        push::OpenedResult r;
        r.notification.notificationId = "hint-push-" + std::to_string(++n);
        r.notification.body = "Your hints";
        r.notification.additionalData = c.data;
        service().open(r);
        frames();
        EXPECT_EQ(Script::extraMessage, "Notification opened with text: Your hints");
        EXPECT_EQ(ui->OneSignalNotificationRewardScreen->activeSelf(), c.label != nullptr);
        EXPECT_EQ(ui->oneSignalNoOfHintGet->text, c.label ? c.label : "");
    }
}

TEST_F(Push, ReceivedPushesActionButtonsAndMessageClicksOnlySetTheStatusLine) {
    push::OpenedResult r;
    r.notification.body = "b";
    r.actionID = "claim";
    service().open(r);
    frames();
    EXPECT_EQ(Script::extraMessage, "Pressed ButtonId: claim");
    push::Notification n;
    n.body = "arrived";
    // The hints are there on purpose: receiving a push must not give the reward, which needs the
    // push to be opened.
    n.additionalData = engine::Json{{"Hints", "2"}};
    service().deliver(n);
    frames();
    EXPECT_EQ(Script::extraMessage, "Notification received with text: arrived");
    EXPECT_FALSE(ui->OneSignalNotificationRewardScreen->activeSelf());
    service().clickInAppMessage({"open", "https://example.invalid", true, false});
    frames();
    EXPECT_NE(Script::extraMessage.find("click name open"), std::string::npos);
}

}  // namespace
