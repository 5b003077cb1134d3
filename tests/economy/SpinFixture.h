/*
 * Builds the economy scene for the spin tests and answers the balances the wheel asks for. SetUp
 * scripts the balances before the build and steps one frame before it takes the spin manager and
 * its wheel. The field spinsLeft feeds each later balances reply, while setSpins also replaces the
 * balances already held, so changing the field alone shows after the next reply. table and
 * eightPrizes make wheel tables, and sent, sectorText and shown read back what the device did.
 */
#pragma once
// The economy's scene with the online screens' controller (for the mailbox),
// over a scripted back-end whose balances answer the spins left that the test
// sets, and a manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/backend/PlayPabUiController.h"
#include "game/economy/InboxSystemController.h"
#include "game/economy/Install.h"
#include "game/economy/SpinManagerU.h"
#include "game/economy/TradeSystemController.h"
#include "game/economy/WheelController.h"
#include "game/play/GameManager.h"
#include "game/play/Install.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "tests/economy/ScriptedBackend.h"

class SpinFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0));
        backend = std::make_unique<ScriptedBackend>(e);
        backend->transport->answers["loadVirtualCurrency"] = [this](const engine::Json&) {
            return std::optional<engine::Json>(balancesJson(spinsLeft));
        };
        engine::Settings settings(engine::Json{{"GameManager", {{"isDebugEnabled", true}}}}, "test");
        e.build([&](engine::Scene& s) {
            InstallPlay(s, settings);
            s.CreateObject("PlayPabUiController")->AddComponent<PlayPabUiController>();
            InstallEconomy(s, settings);
        });
        e.step(1.0f / 60);
        spin = SpinManagerU::Instance;
        ASSERT_NE(spin, nullptr);
        wheel = spin->wc.get();
        ASSERT_NE(wheel, nullptr);
    }
    void TearDown() override { engine::DeviceClock::reset(); }

    static engine::Json balancesJson(int sw) {
        return engine::Json{{"response",
                             {{"CO", "200"}, {"LF", "5"}, {"EN", "10"}, {"HT", "3"}, {"SW", std::to_string(sw)},
                              {"TM", "0"}, {"B1", "0"}, {"B2", "0"}, {"B3", "0"}, {"DT", "0"}}}};
    }
    // The spins left that the balances say, now and in every later balances reply.
    void setSpins(int sw) {
        spinsLeft = sw;
        CurrencyResponse r;
        // The values are positional, in the order of the keys in balancesJson, with the spins left
        // in fifth place.
        r.response = CurrencyBalances{"200", "5", "10", "3", std::to_string(sw), "0", "0", "0", "0", "0"};
        TradeSystemController::Instance->currencyResponse = r;
    }
    static SpinManagerU::SpinWheel table(const std::string& id, const std::vector<std::string>& prizes) {
        SpinManagerU::SpinWheel t;
        t.TableId = id;
        // Created even for an empty prize list: a table without Nodes stands for one that has not
        // arrived.
        t.Nodes.emplace();
        for (const auto& p : prizes) t.Nodes->push_back({"ItemId", p, 10});
        return t;
    }
    // One text for each of the wheel's eight sectors, as amount, kind and suffix. SetSpinData
    // refuses another count.
    static std::vector<std::string> eightPrizes() {
        return {"5_coins_SpinWheel", "1_hint_SpinWheel",  "20_coins_SpinWheel", "1_timer_SpinWheel",
                "50_coins_SpinWheel", "2_dart_SpinWheel", "100_coins_SpinWheel", "3_hint_SpinWheel"};
    }
    std::string sectorText(int i) const { return wheel->sectors[static_cast<std::size_t>(i)]->coins; }
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        // A call without arguments is listed by its bare name, with no blank after it.
        for (const auto& [name, args] : backend->functions()) out.push_back(args.empty() ? name : name + " " + args);
        return out;
    }
    // Needs all parents active too, so parts of the wheel read as hidden while the popup is
    // closed.
    static bool shown(engine::GameObject* g) { return g && g->activeInHierarchy(); }
    template <class T>
    static bool shown(const engine::Handle<T>& h) {
        // A game object is tested itself, while a component is tested through the object it sits
        // on. The choice is made at compile time because the two handles need different calls.
        if constexpr (std::is_same_v<T, engine::GameObject>) return shown(h.get());
        else return h && shown(h->gameObject());
    }

    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    SpinManagerU* spin = nullptr;
    Ketharo::WheelController* wheel = nullptr;
    int spinsLeft = 5;
};
