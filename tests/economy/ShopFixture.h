/*
 * Gives the shop tests a built scene, a scripted back-end and helpers that take a catalogue from
 * reply to tiles. SetUp fixes the device clock, holds the product list back, builds the play and
 * economy objects from shopSettings and then takes StoreManagerU::Instance, which the build
 * creates. load scripts both replies before it calls getIAPItems, then steps three frames, after
 * which tiles and text read what was built. The shop's loading-screen and notification calls land
 * in loading and toasts, which keep their content until a test resets them.
 */
#pragma once
// The economy's scene with the shop's scene values, over a scripted back-end
// and the app-store stand-in (its product list held back until a test marks
// it ready). A catalogue is loaded the way a login loads it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/economy/Install.h"
#include "game/economy/StoreManagerU.h"
#include "game/play/GameManager.h"
#include "game/play/Install.h"
#include "platform/appstore/AppStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "tests/economy/ScriptedBackend.h"

namespace shoptest {

struct Line {
    std::string itemId, itemName;
    int number;
};

// One catalogue entry as "getStoreItems" sends it.
inline engine::Json entry(const std::string& id, const std::string& name, int cents, std::vector<Line> lines = {}) {
    // Made as an array up front so that an entry without lines sends an empty list and not null.
    engine::Json items = engine::Json::array();
    for (const auto& l : lines) items.push_back({{"itemId", l.itemId}, {"itemName", l.itemName}, {"number", l.number}});
    return {{"ItemId", id}, {"VirtualCurrencyPrices", {{"RM", cents}}}, {"DisplayName", name},
            {"CustomData", {{"items", items}}}};
}

// Entry i of the lists gives size 200 + i on the page and 180 + i in the popup, so a tile's width
// tells which index it was given. Index 4 and above have no entry.
inline engine::Json shopSettings() {
    return {{"GameManager", {{"isDebugEnabled", true}}},
            {"StoreManagerU",
             {{"bundleNames", {"Beginner's Pack", "Mega Pack", "Ultimate Pack", "Royal Pack"}},
              {"bundleSprites", {"#00FF00", "#FF8800", "#8800FF", "#FF0000"}},
              {"bundleSize", {{200, 200}, {201, 201}, {202, 202}, {203, 203}}},
              {"bundlePosition", {{-380, 0}, {-381, 0}, {-382, 0}, {-383, 0}}},
              {"bundleSizePopup", {{180, 180}, {181, 181}, {182, 182}, {183, 183}}},
              {"bundlePositionPopup", {{-390, 0}, {-391, 0}, {-392, 0}, {-393, 0}}}}},
            {"AppStore",
             {{"products",
               {{{"id", "com.mirevale.coins500"}, {"localizedPrice", 4.99}, {"isoCurrencyCode", "EUR"}},
                {{"id", "com.mirevale.coins1000"}, {"localizedPrice", 1250}, {"isoCurrencyCode", "JPY"}},
                {{"id", "com.mirevale.bundle1"}, {"localizedPrice", 1.99}, {"isoCurrencyCode", "XYZ"}},
                {{"id", "com.mirevale.bundle2"}, {"localizedPrice", 9.99}, {"isoCurrencyCode", "USD"}},
                {{"id", "com.mirevale.coins150"}, {"localizedPrice", 0.99}, {"isoCurrencyCode", "USD"}},
                {{"id", "com.mirevale.vip"}, {"localizedPrice", 6.99}, {"isoCurrencyCode", "USD"}}}}}}};
}

class ShopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0));
        backend = std::make_unique<ScriptedBackend>(e);
        // Set before the build, so the first frames already run without a ready product list.
        // MarkReady releases it.
        appStore().script().holdReady = true;
        engine::Settings settings(shopSettings(), "test");
        e.build([&](engine::Scene& s) {
            InstallPlay(s, settings);
            InstallEconomy(s, settings);
        });
        shop = StoreManagerU::Instance;
        auto& n = shop->neighbours;
        n.ShowLoadingScreen = [this](bool on) { loading = on; };
        n.ShowNotification = [this](const std::string& t) { toasts.push_back(t); };
        frames();
    }
    // The clock is static and would carry the fixed date into the next test.
    void TearDown() override { engine::DeviceClock::reset(); }

    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) e.step(1.0f / 60);
    }
    appstore::AppStore& appStore() { return e.system<appstore::AppStore>(); }

    // "getStoreItems" answers these entries and the catalog read lists each id
    // under the entry's own name; then the store loads as after a login.
    void load(const std::vector<engine::Json>& entries) {
        engine::Json list = engine::Json::array(), catalog = engine::Json::array();
        for (const auto& en : entries) {
            list.push_back(en);
            catalog.push_back({{"itemId", en["ItemId"]}, {"displayName", en["DisplayName"]}});
        }
        backend->transport->results["getStoreItems"] = {{"Store", list}, {"StoreId", "Shop"}, {"CatalogVersion", "Main"}};
        backend->transport->apiReplies["GetCatalogItems"] = {{"catalog", catalog}};
        shop->getIAPItems();
        frames();
    }

    // The tiles under a container, in order (the ones being removed left out).
    static std::vector<StoreItem*> tiles(const engine::Handle<engine::GameObject>& container) {
        std::vector<StoreItem*> out;
        // The big container also holds the small one as a child, so a child counts as a tile when
        // it carries a StoreItem.
        for (auto* child : container->children())
            if (!child->pendingDestroy())
                if (auto* item = child->GetComponent<StoreItem>()) out.push_back(item);
        return out;
    }
    // A null handle gives a marker text, so a missing label fails the comparison instead of being
    // dereferenced.
    static std::string text(const engine::Handle<engine::Text>& t) { return t ? t->text : "<none>"; }

    // Declared ahead of the back-end built on it: members are destroyed in reverse order, so the
    // engine goes last.
    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    StoreManagerU* shop = nullptr;
    bool loading = false;
    std::vector<std::string> toasts;
};

}  // namespace shoptest
