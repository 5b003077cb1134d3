#pragma once
// Holds the shared connection tester; callers use
// InternetCheckingManager::Instance->_connectionTester->TestInternet(cb).
// The first instance wins.
#include <string>

#include "game/backend/ConnectionTester.h"
#include "platform/engine/Object.h"
#include "platform/engine/Settings.h"

class InternetCheckingManager : public engine::Behaviour {
public:
    static InternetCheckingManager* Instance;

    ConnectionTester* _connectionTester = nullptr;
    std::string probeHost = "example.com";

    // Section "InternetCheckingManager": "INTERNET_TEST_PING_IP" (the probe
    // host) and "simulateNoNetwork" (the device reports no network, so the
    // offline paths can be tried).
    void applySettings(const engine::Settings& section);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
