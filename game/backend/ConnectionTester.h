#pragma once
// The shared connection test. On Android the answer comes at once from the
// system's connectivity service; elsewhere the engine's reachability flag is
// read and then a probe host is pinged for at most INTERNET_TEST_PING_TIME_MAX
// seconds. Every test ends in exactly one call of its callback.
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class ConnectionTester : public engine::Behaviour {
public:
    using Callback = std::function<void(bool)>;

    static ConnectionTester* instance;

    std::string INTERNET_TEST_PING_IP = "example.com";
    float INTERNET_TEST_PING_TIME_MAX = 5.0f;
    static constexpr float kPollSeconds = 0.05f;

    // The one tester, added to `object` first when there is none.
    static ConnectionTester* GetInstance(engine::GameObject* object);
    // Sets the probe host of the one tester and returns it.
    ConnectionTester* ipToTest(const std::string& host);

    void TestInternet(Callback callback);
    engine::Routine CheckInternet(Callback callback);
    engine::Routine CheckInternetConnectionDefault(Callback callback);

protected:
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};

// The Android side: the system's connectivity service, reached through the
// engine's bridge to the system classes.
class AndroidInternetConnectionTester {
public:
    static constexpr const char* TAG = "AndroidInternetChecker";
    static constexpr const char* CONNECTIVITY_SERVICE = "connectivity";

    // True when the active network is connected or connecting. A failing
    // bridge answers false instead of ending the test without an answer.
    static bool IsInternetConnected();
};
