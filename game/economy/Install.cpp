#include "game/economy/Install.h"

#include "game/economy/CurrencyController.h"
#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/EnergySystem.h"
#include "game/economy/InboxSystemController.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/LifeManager.h"
#include "game/economy/SpinManagerU.h"
#include "game/economy/SpinWheelController.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/TradeSystemController.h"
#include "platform/engine/UI.h"

namespace {
engine::Text* text(engine::Scene& scene, engine::GameObject* parent, const char* name) {
    return scene.CreateObject(name, parent)->AddComponent<engine::Text>();
}
engine::GameObject* hidden(engine::Scene& scene, engine::GameObject* parent, const char* name) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    g->SetActive(false);
    return g;
}
}  // namespace

void InstallEconomy(engine::Scene& scene, const engine::Settings& settings) {
    // Lives: LifeManager and its clock share one object.
    engine::GameObject* lives = scene.CreateObject("LifeManager");
    auto* life = lives->AddComponent<LifeManager>();
    auto* clock = lives->AddComponent<DayAndHoursCheck>();
    clock->lifeAddAfterMinutes = settings.section("DayAndHoursCheck").getInt("lifeAddAfterMinutes", 30);
    clock->lifeTimer = text(scene, lives, "lifeTimer");
    clock->NoMoreLifeTimer = text(scene, lives, "NoMoreLifeTimer");
    life->MS_totalLife = text(scene, lives, "MS_totalLife");
    life->LifeIcon = scene.CreateObject("LifeIcon", lives)->AddComponent<engine::Image>();
    life->LifeFullNotification = hidden(scene, lives, "LifeFullNotification");
    engine::GameObject* refill = hidden(scene, lives, "MS_RefilLifePanel");
    life->MS_RefilLifePanel = refill;
    life->NOMoreLife_TotalLife = text(scene, refill, "NOMoreLife_TotalLife");
    life->NOMoreLife_Timertxt = text(scene, refill, "NOMoreLife_Timertxt");
    life->watchAdBtn = scene.CreateObject("watchAdBtn", refill);
    engine::GameObject* add = hidden(scene, lives, "AddLIfe");
    life->AddLIfe = add;
    life->TotalLife = text(scene, add, "TotalLife");
    life->Timertxt = text(scene, add, "Timertxt");
    life->adLifeWatchAdBtn = scene.CreateObject("adLifeWatchAdBtn", add);

    scene.CreateObject("InfiniteLivesController")->AddComponent<InfiniteLivesController>();

    engine::GameObject* store = scene.CreateObject("StoreManagerU");
    auto* storeManager = store->AddComponent<StoreManagerU>();
    engine::GameObject* shop = hidden(scene, store, "ShopPopup");
    storeManager->ShopPopup = shop;
    engine::GameObject* container = scene.CreateObject("bigStoreContainer", shop);
    container->AddComponent<engine::ContentSizeFitter>();
    storeManager->bigStoreContainer = container;

    scene.CreateObject("TradeSystemController")->AddComponent<TradeSystemController>();
    scene.CreateObject("CurrencyController")->AddComponent<CurrencyController>();

    engine::GameObject* spinRoot = scene.CreateObject("SpinManagerU");
    auto* spin = spinRoot->AddComponent<SpinManagerU>();
    engine::GameObject* popup = hidden(scene, spinRoot, "spinPopup");
    spin->spinPopup = popup;
    spin->loadingOverlay = hidden(scene, popup, "loadingOverlay");
    spin->wheel = scene.CreateObject("wheel", popup);
    spin->wheelBackground = scene.CreateObject("wheelBackground", popup)->AddComponent<engine::Image>();
    spin->remainingText = text(scene, popup, "remainingText");
    scene.CreateObject("SpinWheelController")->AddComponent<SpinWheelController>();

    scene.CreateObject("EnergySystem")->AddComponent<EnergySystem>();
    scene.CreateObject("InboxSystemController")->AddComponent<InboxSystemController>();
    scene.CreateObject("DiscountedProductsManagerU")->AddComponent<DiscountedProductsManagerU>();
}
