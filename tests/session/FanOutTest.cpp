/*
 * Runs the session's login follow-ups against a test server and checks which neighbour hooks they
 * call and in what order. The hooks, recorded through rec, append one text each to rec.calls, so a
 * whole fan-out can be compared as a list. Tests make a Device over the shared server srv, install
 * the session, attach the recorder and then call the method under test directly. Where a real
 * login comes first, its own fan-out and delayed server-time request must finish before the record
 * is cleared, or they would mix with the calls being checked. The later tests cover the
 * server-time reply, the bonus-life countdown, balance parsing, the inbox poll and the chat token.
 */
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "game/economy/InboxSystemController.h"
#include "platform/engine/Log.h"

using namespace sessiontest;
using namespace progresstest;
using engine::PlayerPrefs;

namespace {

class FanOutTest : public PlatformTest {
protected:
    // The server clock is pinned to noon on 1 March 2024, which is why the tests can expect the
    // exact text "03/01/2024 12:00:00", month first.
    void SetUp() override {
        PlatformTest::SetUp();
        srv = makeSessionServer();
        srv->clock().set(engine::DateTime::fromCivil(2024, 3, 1, 12, 0, 0));
    }
    std::shared_ptr<server::Server> srv;
    Recorder rec;
};

// The stretch shared by the device and user-name fan-outs, in call order. They differ in what
// comes before it. The guest-name fan-out orders these calls differently, so its test spells out
// the full list.
const std::vector<std::string> kMiddle = {"balances",  "spin:SpinWheel1", "infiniteLives", "store",
                                          "bonusLife", "vip",             "loginStamp",    "todayEvent",
                                          "eventEnd",  "tournament",      "energyLevels",  "energyTimer",
                                          "inbox",     "opponents"};

// Takes the first list by value, so appending to it leaves the caller's list and the shared
// kMiddle as they were.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Without a tournament the fan-out gives 16 entries: "team", the 14 of kMiddle and "splash". A
// joined tournament adds "tournamentEnd" right after "team", which makes 17.
TEST_F(FanOutTest, DeviceLoginStartsTheLoadsInOrderThenTheSplashFlagThenServerTime) {
    for (bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "tournament joined" : "no tournament");
        Device d(srv);
        d.install();
        rec = Recorder{};
        rec.attach(*d.session);
        // The country request goes out between the inbox and the opponent list.
        bool countryBeforeOpponents = false;
        std::size_t sentBefore = 0;
        // Replaces the hook the recorder attached, so it has to push "opponents" itself or the
        // entry would be lacking from the order. sentBefore is captured by reference, so each call
        // scans from its value at that moment.
        d.session->neighbours.RunOpponentList = [&](engine::Behaviour* host) {
            rec.calls.push_back("opponents");
            EXPECT_EQ(host, d.session);
            auto sent = d.transport->sentRequests();
            for (std::size_t i = sentBefore; i < sent.size(); ++i)
                countryBeforeOpponents |= sent[i].functionName == "GetPlayerCountry";
        };
        ASSERT_TRUE(loginDevice(d));
        d.engine.advance(5.0);  // the login's own fan-out and server time are done
        // A condition that is never true makes settle run to its limit, which turns it into a
        // plain wait for late replies.
        d.settle([] { return false; }, 5);
        rec.calls.clear();
        // Set only after the login has finished, so the flag affects just the fan-out started
        // below.
        if (joined) PlayerPrefs::SetInt("IsStarTournamnetStarted", 1);
        sentBefore = d.transport->sentRequests().size();
        d.session->DeviceLoginCalls();

        std::vector<std::string> expected = {"team"};
        if (joined) expected.push_back("tournamentEnd");
        expected = concat(expected, kMiddle);
        expected.push_back("splash");
        // Compared straight after the call with no settling, so the hooks have to run inside
        // DeviceLoginCalls itself and not in a later frame.
        EXPECT_EQ(rec.calls, expected);
        EXPECT_TRUE(countryBeforeOpponents);
        EXPECT_EQ(PlayPabUiController::DeviceLoginFirstTime(), 1);

        // The server time comes 4 s later and starts the lives check.
        auto timeAsked = [&] {
            // Looks only at requests from sentBefore on, because the login has already asked for
            // the server time once.
            auto sent = d.transport->sentRequests();
            for (std::size_t i = sentBefore; i < sent.size(); ++i)
                if (sent[i].api == "GetTime") return true;
            return false;
        };
        // Stops just short of the 4 s delay, at 3.9 s; the next step of 0.2 s crosses it at 4.1 s.
        // Waiting for the transport to go idle first makes a request sent too early show up.
        d.engine.advance(3.9);
        d.transport->waitIdle();
        EXPECT_FALSE(timeAsked());
        d.engine.advance(0.2);
        // The reply adds an entry after the ones in expected, so a longer record means that the
        // time has arrived and been handled.
        ASSERT_TRUE(d.settle([&] { return rec.calls.size() > expected.size(); }));
        EXPECT_TRUE(timeAsked());
        EXPECT_EQ(rec.calls.back(), "lifeCheck 03/01/2024 12:00:00");
    }
}

// With IsEditorOrNot set, the device fan-out leaves the panel, the first-login flag and the splash
// alone, while the loads still run, as the "opponents" entry shows.
TEST_F(FanOutTest, LoginPanelModeKeepsThePanelTheFirstLoginFlagAndTheSplash) {
    Device d(srv);
    d.install(engine::Settings(engine::Json{{"PlayPabUiController", {{"IsEditorOrNot", true}}}}, "test"));
    rec.attach(*d.session);
    d.settle([] { return false; }, 2);
    // Read after the start-up wait, so a change made while starting is not mistaken for one made
    // by DeviceLoginCalls.
    bool panelBefore = d.ui->loginPanel->activeSelf();
    d.session->DeviceLoginCalls();
    EXPECT_EQ(d.ui->loginPanel->activeSelf(), panelBefore);
    EXPECT_FALSE(PlayerPrefs::HasKey("DeviceLoginFirstTime"));
    EXPECT_FALSE(rec.has("splash"));
    EXPECT_TRUE(rec.has("opponents"));
}

// No login is made here: the fan-outs are called directly and only their hook calls are compared.
// The tournament flag stays set throughout, so "tournamentEnd" appears in both expected lists.
TEST_F(FanOutTest, UserNameLoginAndGuestNameFanOutsKeepTheirOrder) {
    Device d(srv);
    d.install();
    rec.attach(*d.session);
    PlayerPrefs::SetInt("IsStarTournamnetStarted", 1);

    d.session->OnLoginCalls();
    EXPECT_EQ(rec.calls, concat({"tournamentEnd", "team", "spinStop"}, concat(kMiddle, {"splash"})));

    struct Case {
        const char* kind;
        bool runs;
    } kinds[] = {{"Guest", true}, {"Facebook", false}, {"LoginWithPlayfab", false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // The record grows over the whole test, so it is emptied per case; otherwise the
        // "Facebook" case would still see the entries of "Guest".
        rec.calls.clear();
        PlayerPrefs::SetString("Login_Type", k.kind);
        d.session->NameStoredCalls("Ann");
        if (!k.runs) {
            EXPECT_TRUE(rec.calls.empty());
            continue;
        }
        // The order differs from kMiddle: "tournamentEnd" comes after the spin wheel, and
        // "namePanelOff" stands between "eventEnd" and "tournament".
        EXPECT_EQ(rec.calls,
                  (std::vector<std::string>{"team", "balances", "spin:SpinWheel1", "tournamentEnd", "infiniteLives",
                                            "store", "bonusLife", "vip", "loginStamp", "todayEvent", "eventEnd",
                                            "namePanelOff", "tournament", "energyLevels", "energyTimer", "inbox",
                                            "opponents", "splash"}));
    }
}

// The kind passed to GetTime decides what is done with the reply, not whether the request is sent.
// An unknown kind still sends one request and then calls no hook. For "DeductLifeTime" the order
// matters: the time of use is set first, then the lives are checked, then the state is saved.
TEST_F(FanOutTest, ServerTimeKinds) {
    struct Case {
        const char* kind;
        std::vector<std::string> calls;
    } cases[] = {
        {"StartCheck", {"lifeCheck 03/01/2024 12:00:00"}},
        {"DeductLifeTime", {"lastLifeUsed 03/01/2024 12:00:00", "lifeCheck 03/01/2024 12:00:00", "save"}},
        {"SaveLastAddLifeTime", {"lastLifeUsed 03/01/2024 12:00:00"}},
        {"SomethingElse", {}},
    };
    Device d(srv);
    d.install();
    rec.attach(*d.session);
    ASSERT_TRUE(loginDevice(d));
    d.engine.advance(5.0);  // the login's own server time is done
    d.settle([] { return false; }, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        rec.calls.clear();
        // Used both as a count and as an index: exactly one new request may appear, and it is
        // found at sent[before].
        std::size_t before = d.transport->sentRequests().size();
        auto h = d.session->StartCoroutine(d.session->GetTime(c.kind, 0));
        d.settle([] { return false; }, 5);
        auto sent = d.transport->sentRequests();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent[before].api, "GetTime");
        EXPECT_EQ(rec.calls, c.calls);
        (void)h;
    }

    engine::LogCapture log;
    rec.calls.clear();
    // The second argument is how many requests get the error, so just the next GetTime fails. The
    // failure is logged and no hook runs, so no life is checked against a missing time.
    d.transport->setFault("GetTime", backend::Fault::error(1123, 1));
    d.session->StartCoroutine(d.session->GetTime("StartCheck", 0));
    d.settle([] { return false; }, 5);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_TRUE(log.contains("error:"));
}

TEST_F(FanOutTest, BonusLifeCountdown) {
    Device d(srv);
    d.install();
    rec.attach(*d.session);
    PlayFabManager& pf = *d.session;
    // The two texts are 90 s apart, so one second later 89 s remain, shown as "00:01:29". Both lie
    // before the server's noon, so the countdown comes from the distance between them and not from
    // the current time.
    pf.bonusLifeTimer = {"03/01/2024 10:00:00", "03/01/2024 10:01:30", true};
    pf.Bonus_Life_timer_init();
    d.engine.advance(1.0);
    EXPECT_EQ(pf.timeToDisplay, "00:01:29");

    // A second record in a row restarts the one countdown instead of adding one.
    pf.Bonus_Life_timer_init();
    // The restart goes back to 90 s, so one second gives 89 again. Ten more seconds leave 79,
    // "00:01:19"; two countdowns running side by side would have taken off 20 and shown
    // "00:01:09".
    d.engine.advance(1.0);
    EXPECT_EQ(pf.timeToDisplay, "00:01:29");
    d.engine.advance(10.0);
    EXPECT_EQ(pf.timeToDisplay, "00:01:19");

    // Runs well past the 79 s left. The expiry must be reported once and the repeating call
    // stopped, or it would go on below zero.
    d.engine.advance(100.0);
    EXPECT_EQ(rec.count("expire"), 1);
    EXPECT_FALSE(pf.IsInvoking("BonusLifeTimer"));

    // An unused bonus life shows the shorter "00:00", not the "00:00:00" that timeSpanText gives
    // for zero.
    pf.bonusLifeTimer.useBonusLife = false;
    pf.Bonus_Life_timer_init();
    EXPECT_EQ(pf.timeToDisplay, "00:00");
}

// A day part appears only when needed: 90061 s is 86400 + 3600 + 60 + 1, hence "1.01:01:01". A
// fraction is written with seven digits, and a negative span gets one leading minus.
TEST_F(FanOutTest, TimeSpanText) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{89, "00:01:29"}, {0, "00:00:00"}, {90061, "1.01:01:01"}, {-5, "-00:00:05"}, {1.5, "00:00:01.5000000"}};
    for (const auto& c : cases) EXPECT_EQ(PlayFabManager::timeSpanText(c.seconds), c.text) << c.seconds;
}

TEST_F(FanOutTest, SetCurrencySetsEveryMirrorOrNone) {
    Device d(srv);
    d.install();
    PlayFabManager& pf = *d.session;
    // Ten different values, so two balances swapped on the way to their mirrors would be noticed.
    CurrencyBalances b{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};  // CO LF EN HT SW TM B1 B2 B3 DT
    ASSERT_TRUE(pf.setCurrency(b));
    // The getters run while this table is built, so it has to come after setCurrency.
    struct Mirror {
        const char* code;
        int value;
    } expected[] = {{"LF", pf.getLives()},      {"TM", pf.getTimer()},      {"HT", pf.getHint()},
                    {"SW", pf.getSpinWheels()}, {"CO", pf.getCoins()},      {"B1", pf.getBonusLife1()},
                    {"B2", pf.getBonusLife2()}, {"B3", pf.getBonusLife3()}, {"EN", pf.getEnergies()},
                    {"DT", pf.getDarts()}};
    int want[] = {2, 6, 4, 5, 1, 7, 8, 9, 3, 10};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(expected[i].value, want[i]) << expected[i].code;

    for (const char* bad : {"", "1.5", "12a", "x"}) {
        SCOPED_TRACE(bad);
        engine::LogCapture log;
        // The other nine texts are valid and differ from the values already held, so a partly
        // applied set would show up as 50.
        CurrencyBalances broken{"50", "50", "50", "50", "50", bad, "50", "50", "50", "50"};  // TM is bad
        EXPECT_FALSE(pf.setCurrency(broken));
        EXPECT_TRUE(log.contains("TM"));
        EXPECT_EQ(pf.getLives(), 2);   // set before TM in the order, still unchanged
        EXPECT_EQ(pf.getCoins(), 1);
        EXPECT_EQ(pf.getDarts(), 10);
    }
}

// The inbox is signed in three times in all, yet one poll may go out in the 6 s window; a timer
// per sign-in would give three.
TEST_F(FanOutTest, RepeatedSignInKeepsOneInboxPoll) {
    Device d(srv);
    d.install();
    // Built before the login, so that the login's fan-out already finds a controller to sign in.
    d.engine.build([](engine::Scene& s) { s.CreateObject("InboxSystemController")->AddComponent<InboxSystemController>(); });
    ASSERT_TRUE(InboxSystemController::Instance);
    ASSERT_TRUE(loginDevice(d));  // the login's fan-out signs the inbox in once
    d.session->neighbours.InboxOnSignin();  // a second login's fan-out, twice
    d.session->neighbours.InboxOnSignin();
    std::size_t before = d.transport->sentFunctions().size();
    d.engine.advance(6.0);
    d.transport->waitIdle();
    auto sent = d.transport->sentFunctions();
    int polls = 0;
    for (std::size_t i = before; i < sent.size(); ++i) polls += sent[i].functionName == "CheckForCoinsGift";
    EXPECT_EQ(polls, 1);
}

TEST_F(FanOutTest, ChatTokenIsKeptAndHandedOnButNeverLogged) {
    Device d(srv);
    d.install();
    ASSERT_TRUE(loginDevice(d));
    std::string handed;
    d.session->neighbours.AuthenticateWithPlayfab = [&](const std::string& t) { handed = t; };
    d.session->PhotonAppId = "chat-app";
    engine::LogCapture log;
    d.session->GetPhotonDetails();
    // Has to be an assertion: each text contains the empty text, so the log check below would mean
    // nothing without a token.
    ASSERT_TRUE(d.settle([&] { return !handed.empty(); }));
    EXPECT_EQ(handed, d.session->chatToken);
    EXPECT_TRUE(log.contains("Starting Chat"));
    EXPECT_FALSE(log.contains(handed));
}

}  // namespace
