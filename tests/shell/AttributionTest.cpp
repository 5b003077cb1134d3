// Attribution events for the chapter announcements, the attribution service's
// reports, and the deep-link session over the scene the installers build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/services/AdjustSdkManagerScript.h"
#include "platform/attribution/Attribution.h"
#include "platform/deeplink/DeepLink.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"
#include "tests/shell/ShellScene.h"

namespace {

// Checks what the attribution manager sends to a scripted attribution service and what it does
// with the reports that come back. SetUp builds the scene with its levels and runs one frame,
// after which the service and the deep-link session are expected to have started. Tests of
// outgoing events read the service's list of tracked events straight after the call. Tests of
// incoming reports open a log capture first, make a service report, let frames pass and then
// search the log, since log lines are the only effect they look for.
class Attribution : public shelltest::ShellScene {
protected:
    void SetUp() override {
        ShellScene::SetUp();
        buildScene({.levels = true});
        adjust = AdjustSdkManagerScript::Instance;
        ASSERT_TRUE(adjust);
        e.step(1.0f / 60);
    }
    attribution::AttributionService& service() { return attribution::AttributionService::instance(); }
    deeplink::DeepLinkService& links() { return deeplink::DeepLinkService::instance(); }
    // Lets reports that are delivered on a later frame arrive before a test reads the log.
    void frames() {
        e.step(1.0f / 60);
        e.step(1.0f / 60);
    }

    AdjustSdkManagerScript* adjust = nullptr;
};

TEST_F(Attribution, StartsWithTheScenesConfigurationAndAllSixHandlers) {
    // The expected token comes from the settings section, so the test follows the configuration
    // and holds no copy of the token.
    const engine::Settings s = settings.section("AdjustSdkManagerScript");
    ASSERT_TRUE(service().started());
    EXPECT_TRUE(service().startedWith(s.getString("appTokenAndroid", "")));
    // Dereferencing relies on the assertion above that the service has started.
    const attribution::Config& c = *service().config();
    EXPECT_EQ(c.environment, attribution::Environment::Sandbox);
    EXPECT_EQ(c.logLevel, attribution::LogLevel::Verbose);
    EXPECT_TRUE(c.allowSuppressLogLevel);
    EXPECT_FALSE(c.sendInBackground);
    EXPECT_FALSE(c.eventBuffering);
    EXPECT_TRUE(c.launchDeferredDeeplink);
    // Six report handlers plus the log delegate, seven in all.
    EXPECT_TRUE(c.logDelegate && c.eventSuccessDelegate && c.eventFailureDelegate && c.sessionSuccessDelegate &&
                c.sessionFailureDelegate && c.deferredDeeplinkDelegate && c.attributionChangedDelegate);
}

// The chapter popup passes LevelReached / 10 - 1.
TEST_F(Attribution, AChapterAnnouncementSendsTheTokenOfItsChapter) {
    // Five tokens give the valid indexes 0 to 4; the cases below also go one past each end.
    adjust->simpleEventToken = {"t0", "t1", "t2", "t3", "t4"};
    struct Case {
        int level;
        const char* token;  // nullptr: nothing sent
    } cases[] = {{10, "t0"}, {19, "t0"}, {20, "t1"}, {59, "t4"}, {60, nullptr}, {9, nullptr}, {0, nullptr}};
    for (auto& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        // The list grows from case to case, so each one is judged by the change in size.
        const std::size_t before = service().tracked().size();
        // Integer division groups levels by ten: 19 gives 0 and "t0", 59 gives 4 and "t4". Level
        // 60 gives 5, past the last token, and 9 or 0 gives -1; both must send nothing and not
        // index outside the list.
        adjust->TrackSimpleEvent(c.level / 10 - 1);
        ASSERT_EQ(service().tracked().size(), before + (c.token ? 1 : 0));
        if (c.token) {
            EXPECT_EQ(service().tracked().back().eventToken, c.token);
            EXPECT_TRUE(service().tracked().back().callbackParameters.empty());
        }
    }
}

TEST_F(Attribution, CallbackAndPartnerEventsCarryTheirTwoParameters) {
    adjust->TrackCallbackEvent();
    adjust->TrackPartnerEvent();
    ASSERT_EQ(service().tracked().size(), 2u);
    using P = std::vector<std::pair<std::string, std::string>>;
    // Kept as a list of pairs, so the comparison also fixes the order of the two parameters.
    const P two = {{"key", "value"}, {"foo", "bar"}};
    EXPECT_EQ(service().tracked()[0].callbackParameters, two);
    EXPECT_TRUE(service().tracked()[0].partnerParameters.empty());
    EXPECT_EQ(service().tracked()[1].partnerParameters, two);
    // Checks only the length of the tokens, which leaves their values free to change.
    for (auto& ev : service().tracked()) EXPECT_EQ(ev.eventToken.size(), 6u);
}

TEST_F(Attribution, TheServicesReportsAreOnlyLogged) {
    engine::LogCapture log;
    adjust->simpleEventToken = {"t0"};
    adjust->TrackSimpleEvent(0);
    // Set between two identical calls, so the same event is reported once as tracked and once as
    // failed.
    service().failNextEvent = true;
    adjust->TrackSimpleEvent(0);
    service().reportSession(false);
    service().reportDeferredDeeplink("");
    // Filled by position; the first field is the tracker name that the log is searched for.
    service().reportAttribution({"organic", "abc", "net", "", "", "", "", ""});
    frames();
    for (const char* line : {"Event tracked successfully!", "EventToken: t0", "Event tracking failed!", "WillRetry: True",
                             "Session tracking failed!", "Deferred deeplink reported!", "Deeplink URL is null!",
                             "Attribution changed!", "TrackerName: organic"})
        EXPECT_TRUE(log.contains(line)) << line << "\n" << log.all();
    EXPECT_FALSE(log.contains("Campaign:")) << "an absent field is not written";
}

TEST_F(Attribution, ADeepLinkSessionIsOnlyLoggedAndOnlyWithControlParameters) {
    ASSERT_TRUE(links().sessionStarted());
    engine::LogCapture log;
    deeplink::UniversalObject u;
    u.canonicalIdentifier = "level/7";
    deeplink::LinkProperties plain;
    plain.channel = "mail";
    // This link has a channel but no control parameters, and that is enough for nothing to be
    // logged.
    links().answer(u, plain);
    frames();
    EXPECT_FALSE(log.contains("Branch")) << log.all();

    // Outside text: a line break and bytes that are not UTF-8 stay on one log line.
    deeplink::LinkProperties p;
    // The value mixes a line break with two bytes that cannot occur in UTF-8, so both kinds of bad
    // text pass through the same log line.
    p.controlParams["$deeplink_path"] = "open\n../../etc \xff\xfe";
    links().answer(u, p);
    frames();
    ASSERT_TRUE(log.contains("Branch params: ")) << log.all();
    for (auto& l : log.lines())
        if (l.find("Branch params") != std::string::npos) {
            EXPECT_EQ(l.find('\n'), std::string::npos);
            // The identifier must stand on the same line as the parameters, which shows that the
            // link was logged as one entry.
            EXPECT_NE(l.find("level/7"), std::string::npos);
        }

    log.clear();
    links().fail("link expired\nforged line");
    frames();
    // The line break is dropped and not replaced, which is why "expired" and "forged" run
    // together. Outside text thus cannot start a log line of its own.
    EXPECT_TRUE(log.contains("Branch error: link expiredforged line")) << log.all();
}

}  // namespace
