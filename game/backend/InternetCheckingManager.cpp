/*
 * Keeps the first live instance reachable through a static pointer and gives it a connection
 * tester aimed at the probe host, which settings must set before Awake to take effect there.
 */
#include "game/backend/InternetCheckingManager.h"

#include "platform/device/Connectivity.h"

InternetCheckingManager* InternetCheckingManager::Instance = nullptr;

void InternetCheckingManager::applySettings(const engine::Settings& section) {
    probeHost = section.getString("INTERNET_TEST_PING_IP", probeHost);
    if (section.getBool("simulateNoNetwork", false)) device::Connectivity::setState(device::NetworkState::None);
}

void InternetCheckingManager::Awake() {
    if (!Instance) Instance = this;
    // Callers may test as soon as the scene is built, before Start has run.
    _connectionTester = ConnectionTester::GetInstance(gameObject())->ipToTest(probeHost);
}

void InternetCheckingManager::Start() { _connectionTester = ConnectionTester::GetInstance(gameObject())->ipToTest(probeHost); }

void InternetCheckingManager::OnDestroy() {
    // A later duplicate being destroyed leaves the first instance's pointer in place.
    if (Instance == this) Instance = nullptr;
}
