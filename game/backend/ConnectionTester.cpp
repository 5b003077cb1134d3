/*
 * Answers whether the internet can be reached, through a callback and without blocking the game
 * while a ping runs. TestInternet starts CheckInternet as a coroutine, which either asks the
 * Android service and answers at once or hands over to a second coroutine that checks reachability
 * and then polls a ping. The probe host and time limit are fields of the shared component, so a
 * changed host applies to later tests too.
 */
#include "game/backend/ConnectionTester.h"

#include <memory>

#include "platform/device/Connectivity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

ConnectionTester* ConnectionTester::instance = nullptr;

namespace {
// Calls the callback once at most, whatever path the test takes.
ConnectionTester::Callback once(ConnectionTester::Callback cb) {
    // The flag is shared between copies of the returned function, since std::function may be
    // copied on its way through the coroutines; a plain captured bool would let each copy fire
    // once.
    auto fired = std::make_shared<bool>(false);
    return [cb = std::move(cb), fired](bool ok) {
        if (*fired) return;
        *fired = true;
        if (cb) cb(ok);
    };
}
}  // namespace

// An existing tester wins and `object` is then ignored. With neither a tester nor an object the
// result is null.
ConnectionTester* ConnectionTester::GetInstance(engine::GameObject* object) {
    if (!instance && object) instance = object->AddComponent<ConnectionTester>();
    return instance;
}

// Called on a component other than the shared one, this still changes the shared one, so use the
// returned pointer for the test that follows.
ConnectionTester* ConnectionTester::ipToTest(const std::string& host) {
    ConnectionTester* target = instance ? instance : this;
    target->INTERNET_TEST_PING_IP = host;
    return target;
}

// Only the registered tester clears the pointer; afterwards GetInstance can add a new one.
void ConnectionTester::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ConnectionTester::TestInternet(Callback callback) { StartCoroutine(CheckInternet(once(std::move(callback)))); }

engine::Routine ConnectionTester::CheckInternet(Callback callback) {
    // Wrapped again because this coroutine is public and may be started without TestInternet; the
    // extra layer does no harm.
    callback = once(std::move(callback));
    engine::Log::info("CheckInternet");
    if (device::Connectivity::isAndroid()) {
        engine::Log::info("CheckInternet: Testing connection for Android.");
        bool ok = AndroidInternetConnectionTester::IsInternetConnected();
        engine::Log::info(std::string("CheckInternet: internet available: ") + (ok ? "True" : "False"));
        callback(ok);
        co_return;
    }
    engine::Log::info("CheckInternet: default connection testing.");
    // The second coroutine is started, not awaited, so the end of this one does not mean that the
    // answer has come.
    StartCoroutine(CheckInternetConnectionDefault(std::move(callback)));
}

engine::Routine ConnectionTester::CheckInternetConnectionDefault(Callback callback) {
    callback = once(std::move(callback));
    auto reach = device::Connectivity::reachability();
    engine::Log::info(std::string("CheckInternet: reachability ") + device::reachabilityName(reach));
    if (reach == device::Reachability::NotReachable) {
        engine::Log::info("CheckInternet: internet not available");
        callback(false);
        co_return;
    }
    engine::Log::info("CheckInternet: ping ip: " + INTERNET_TEST_PING_IP);
    auto ping = device::Connectivity::ping(INTERNET_TEST_PING_IP);
    // Unscaled time: a paused game (time scale 0) must not hold the test open.
    double sentAt = engine::Time::unscaledTime();
    // Checks for a reply every 0.05 s. With the default limit of 5 s, the wait can overrun by
    // about one poll or frame.
    while (!ping->isDone() && engine::Time::unscaledTime() - sentAt <= INTERNET_TEST_PING_TIME_MAX)
        co_await engine::wait_seconds_realtime(kPollSeconds);
    // Asks the ping again instead of the clock, so a reply that came during the last wait still
    // counts as success.
    if (ping->isDone()) {
        engine::Log::info("CheckInternet: internet available");
        callback(true);
    } else {
        engine::Log::info("CheckInternet: internet unavailable");
        callback(false);
    }
}

bool AndroidInternetConnectionTester::IsInternetConnected() {
    engine::Log::info("IsInternetConnected");
    try {
        auto manager = device::Connectivity::getSystemService(CONNECTIVITY_SERVICE);
        if (!manager) {
            engine::Log::info(
                "IsInternetConnected: couldn't get ConnectionManager. Cannot test for internet connectivity.'");
            return false;
        }
        engine::Log::info("IsInternetConnected: got ConnectionManager");
        auto info = manager->getActiveNetworkInfo();
        if (!info) return false;
        return info->isConnectedOrConnecting();
    } catch (const device::BridgeError& e) {
        engine::Log::warning(std::string(TAG) + ": the connectivity bridge failed: " + e.what());
        return false;
    }
}
