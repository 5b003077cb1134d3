/*
 * Drives the internet test held by InternetCheckingManager against a simulated device and checks
 * both the answer and how often it comes. A test installs the manager in a fresh engine, sets the
 * device::Connectivity state, starts the check and moves engine time forward. Answers collect in
 * one vector owned by the fixture, so a missing, late or repeated answer shows in its size.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "SessionFixture.h"
#include "game/backend/InternetCheckingManager.h"

using namespace sessiontest;

namespace {

class ConnectivityTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        eng = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        // The engine goes before the base class tears down, the reverse of the order in SetUp.
        eng.reset();
        PlatformTest::TearDown();
    }
    void install(const engine::Settings& settings = {}) {
        eng->build([&](engine::Scene& s) {
            s.CreateObject("InternetCheckingManager")
                ->AddComponent<InternetCheckingManager>()
                ->applySettings(settings.section("InternetCheckingManager"));
        });
        // One frame runs before a test body reaches for InternetCheckingManager::Instance.
        eng->step(1.0f / 60.0f);
    }
    // Starts one test; returns every answer it gave.
    std::vector<bool>& test() {
        // The returned reference is to the member itself, so answers that arrive later, while the
        // engine advances, appear in it. The next call empties it again.
        answers.clear();
        InternetCheckingManager::Instance->_connectionTester->TestInternet([this](bool ok) { answers.push_back(ok); });
        return answers;
    }
    std::unique_ptr<engine::Engine> eng;
    std::vector<bool> answers;
};

struct Outcome {
    const char* name;
    bool android;
    device::NetworkState state;
    bool probeAnswers;
    bool expected;
    double answeredBy;     // seconds after the start at which the answer is there
    bool answeredAtOnce;   // before TestInternet returns
    int pings;
};

TEST_F(ConnectivityTest, EachTestEndsInExactlyOneAnswer) {
    using S = device::NetworkState;
    const Outcome cases[] = {
        {"android connected", true, S::Connected, true, true, 0, true, 0},
        {"android connecting", true, S::Connecting, true, true, 0, true, 0},
        {"android network off", true, S::None, true, false, 0, true, 0},
        {"android bridge fails", true, S::Failing, true, false, 0, true, 0},
        {"other platform, host answers", false, S::Connected, true, true, 0.2, false, 1},
        {"other platform, no network", false, S::None, true, false, 0.05, false, 0},
    };
    install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ping counts must start again for each row: the fifth row sends one ping and the sixth
        // expects none.
        device::Connectivity::reset();
        device::Connectivity::setAndroid(c.android);
        device::Connectivity::setState(c.state);
        device::Connectivity::setProbeAnswers(c.probeAnswers);
        auto& got = test();
        if (c.answeredAtOnce) {
            EXPECT_EQ(got.size(), 1u);
        }
        // The margin of 1/30 second lets the answering frame run; the row with 0.2 is read at
        // about 0.233 seconds.
        eng->advance(c.answeredBy + 1.0 / 30);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.expected);
        // Six more seconds pass the 5 second ping limit, so a time-out still running after the
        // answer would show as a second one.
        eng->advance(6.0);
        EXPECT_EQ(got.size(), 1u);
        EXPECT_EQ(device::Connectivity::pingsSent(), c.pings);
    }
}

TEST_F(ConnectivityTest, UnreachableProbeHostAnswersFalseAfterTheTimeLimit) {
    install();
    device::Connectivity::setAndroid(false);
    device::Connectivity::setProbeAnswers(false);
    auto& got = test();
    // The two advances bracket the limit of 5.0: no answer at 4.9 seconds, exactly one by 5.2.
    eng->advance(4.9);
    EXPECT_TRUE(got.empty());
    eng->advance(0.3);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]);
    EXPECT_EQ(InternetCheckingManager::Instance->_connectionTester->INTERNET_TEST_PING_TIME_MAX, 5.0f);
}

TEST_F(ConnectivityTest, MissingConnectivityServiceAnswersFalse) {
    install();
    device::Connectivity::setServiceAvailable(false);
    // No time is advanced here, so the answer has to come before TestInternet returns.
    auto& got = test();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]);
}

TEST_F(ConnectivityTest, SettingsChooseTheProbeHostAndCanSimulateNoNetwork) {
    engine::Settings settings(
        engine::Json{{"InternetCheckingManager", {{"INTERNET_TEST_PING_IP", "probe.test"}, {"simulateNoNetwork", true}}}},
        "test");
    install(settings);
    EXPECT_EQ(InternetCheckingManager::Instance->_connectionTester->INTERNET_TEST_PING_IP, "probe.test");
    auto& got = test();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]);
}

TEST_F(ConnectivityTest, OneTesterServesTheScene) {
    install();
    auto* first = InternetCheckingManager::Instance->_connectionTester;
    auto* other = eng->scene().CreateObject("Other");
    // Asking on behalf of another object must hand back the existing tester and add no component
    // to that object.
    EXPECT_EQ(ConnectionTester::GetInstance(other), first);
    EXPECT_EQ(other->GetComponent<ConnectionTester>(), nullptr);
    EXPECT_EQ(first->ipToTest("h.test"), first);
    EXPECT_EQ(first->INTERNET_TEST_PING_IP, "h.test");
}

}  // namespace
