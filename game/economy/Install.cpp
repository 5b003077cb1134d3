#include "game/economy/Install.h"

#include "game/economy/CurrencyController.h"
#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/EnergySystem.h"
#include "game/economy/InboxSystemController.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/Install_offers.h"
#include "game/economy/LimitedOfferProductU.h"
#include "game/economy/SeasonalOfferScript.h"
#include "game/economy/Install_shop.h"
#include "game/economy/LifeManager.h"
#include "game/economy/SpinManagerU.h"
#include "game/economy/SpinWheelController.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/TradeSystemController.h"
#include "platform/engine/UI.h"

namespace {
// `at` and `size` in screen pixels.
void place(engine::GameObject* g, engine::Vector2 at, engine::Vector2 size) {
    engine::GameObject* parent = g->parent();
    g->transform.setAnchoredPosition(parent ? at - parent->position().xy() : at);
    g->transform.sizeDelta = size;
}
engine::Text* text(engine::Scene& scene, engine::GameObject* parent, const char* name,
                   engine::Vector2 at = {540, 960}, engine::Vector2 size = {600, 80}) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    place(g, at, size);
    return g->AddComponent<engine::Text>();
}
engine::GameObject* hidden(engine::Scene& scene, engine::GameObject* parent, const char* name) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    place(g, {540, 960}, {1080, 1920});
    g->SetActive(false);
    return g;
}
engine::Button* button(engine::Scene& scene, engine::GameObject* parent, const char* name, engine::Vector2 at,
                       std::function<void()> onClick) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    place(g, at, {400, 120});
    g->AddComponent<engine::Image>()->color = {0.2f, 0.5f, 0.9f, 1};
    auto* b = g->AddComponent<engine::Button>();
    if (onClick) b->onClick.add(std::move(onClick));
    return b;
}
template <class F>
std::function<void()> onLife(F f) {
    return [f] {
        if (auto* l = LifeManager::Instance) f(*l);
    };
}
}  // namespace

void InstallEconomy(engine::Scene& scene, const engine::Settings& settings) {
    // Lives: LifeManager and its clock share one object. The home life button
    // carries the count, the icon and the countdown.
    engine::GameObject* lives = scene.CreateObject("LifeManager");
    auto* life = lives->AddComponent<LifeManager>();
    auto* clock = lives->AddComponent<DayAndHoursCheck>();
    clock->lifeAddAfterMinutes = settings.section("DayAndHoursCheck").getInt("lifeAddAfterMinutes", 30);
    engine::GameObject* homeLife = button(scene, lives, "HomeLifeBtn", {540, 1850}, onLife([](LifeManager& l) {
                                       l.OnHomeLife();
                                   }))->gameObject();
    clock->lifeTimer = text(scene, homeLife, "lifeTimer", {600, 1850}, {200, 60});
    life->MS_totalLife = text(scene, homeLife, "MS_totalLife", {460, 1850}, {80, 60});
    life->LifeIcon = scene.CreateObject("LifeIcon", homeLife)->AddComponent<engine::Image>();
    place(life->LifeIcon->gameObject(), {460, 1850}, {80, 80});
    life->LifeFullNotification = hidden(scene, homeLife, "LifeFullNotification");
    place(life->LifeFullNotification.get(), {540, 1760}, {300, 80});
    text(scene, life->LifeFullNotification.get(), "LifeFullText", {540, 1760}, {300, 80})->text = "Lives are full";

    // The no-more-lives panel.
    engine::GameObject* refill = hidden(scene, lives, "MS_RefilLifePanel");
    life->MS_RefilLifePanel = refill;
    text(scene, refill, "NoMoreLifeTitle", {540, 1400})->text = "No more lives";
    life->NOMoreLife_TotalLife = text(scene, refill, "NOMoreLife_TotalLife", {540, 1250});
    life->NOMoreLife_Timertxt = text(scene, refill, "NOMoreLife_Timertxt", {540, 1150});
    clock->NoMoreLifeTimer = text(scene, refill, "NoMoreLifeTimer", {540, 1080});
    button(scene, refill, "PurchessByAountLife", {540, 900}, onLife([](LifeManager& l) { l.PurchessByAountLife(); }));
    life->watchAdBtn = button(scene, refill, "watchAdBtn", {540, 740}, onLife([](LifeManager& l) {
                           l.WatchToAddForNoMoreLifeBtnClick();
                       }))->gameObject();
    button(scene, refill, "UseLife", {540, 580}, onLife([](LifeManager& l) { l.UseLife(); }));
    button(scene, refill, "Close", {540, 420}, onLife([](LifeManager& l) { l.Close(); }));

    // The add-lives panel of the home life button, with the infinite-life tokens.
    engine::GameObject* add = hidden(scene, lives, "AddLIfe");
    life->AddLIfe = add;
    text(scene, add, "AddLifeTitle", {540, 1400})->text = "Lives";
    life->TotalLife = text(scene, add, "TotalLife", {540, 1250});
    life->Timertxt = text(scene, add, "Timertxt", {540, 1150});
    button(scene, add, "AddLIfePurchess", {540, 1000}, onLife([](LifeManager& l) { l.AddLIfePurchess(); }));
    life->adLifeWatchAdBtn = button(scene, add, "adLifeWatchAdBtn", {540, 850}, onLife([](LifeManager& l) {
                                 l.WatchToAddForBuyMoreLifeBtnClick();
                             }))->gameObject();
    button(scene, add, "AddLifeClose", {540, 250}, onLife([](LifeManager& l) { l.CloseAddLife(); }));

    auto* infinite = scene.CreateObject("InfiniteLivesController")->AddComponent<InfiniteLivesController>();
    infinite->checkRetries = settings.section("InfiniteLivesController").getInt("checkRetries", 3);
    engine::GameObject* tokens = scene.CreateObject("InfiniteLiveParentPanel", add);
    place(tokens, {540, 550}, {1000, 400});
    infinite->InfiniteLiveParentPanel = tokens;
    // The token button template: copied under the token panel for each kind held.
    engine::GameObject* tokenTemplate = hidden(scene, infinite->gameObject(), "InfiniteLifeButton");
    place(tokenTemplate, {540, 550}, {900, 120});
    tokenTemplate->AddComponent<engine::Image>()->color = {0.3f, 0.6f, 0.3f, 1};
    tokenTemplate->AddComponent<engine::Button>();
    text(scene, tokenTemplate, "InfiniteLifeText", {540, 550}, {900, 120});
    infinite->InfiniteLifeButton = tokenTemplate;
    engine::GameObject* badge = hidden(scene, homeLife, "InfiniteImage");
    place(badge, {400, 1850}, {60, 60});
    infinite->InfiniteImage = badge;

    engine::GameObject* store = scene.CreateObject("StoreManagerU");
    auto* storeManager = store->AddComponent<StoreManagerU>();
    InstallShop(scene, settings, *storeManager);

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
    InstallOffers(scene, settings);
    // The store reaches the offers, which live beside it in this subsystem.
    auto& n = storeManager->neighbours;
    n.LoadLimitedOfferItems = [] {
        if (auto* o = DiscountedProductsManagerU::Instance) o->GetLimitedOfferItems();
    };
    n.SeasonalCatalogue = []() -> const StoreSystem::StoreResponse* {
        return SeasonalOfferScript::Instance ? &SeasonalOfferScript::Instance->storeResponse : nullptr;
    };
    n.DestroyLimitedOffer = [](engine::GameObject* card) {
        if (auto* c = card ? card->GetComponent<LimitedOfferProductU>() : nullptr) c->DestroyObjects();
    };
}
