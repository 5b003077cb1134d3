// The offers' scene: the home buttons' parent and templates, the offer card
// template of the limited-time and the seasonal offers, and the key chest's
// screen (hidden: nothing in the game opens it yet).
#include "game/economy/Install_offers.h"

#include "game/common/SceneKit.h"
#include "game/economy/CoinAndKeyManager.h"
#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/LimitedOfferProductU.h"
#include "game/economy/SeasonalOfferScript.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"

using scenekit::button;
using scenekit::label;
using scenekit::node;

namespace {

// A home button whose first child's first child is its countdown, under its caption.
engine::GameObject* homeTemplate(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                 const std::string& caption) {
    // The button, its timer and its caption all take positions in the same space as the parent: a
    // child repeats `at` and adds its offset. Moving the button therefore means moving `at`, never
    // one child alone.
    const engine::Vector2 at{540, 1150};
    engine::GameObject* b = button(scene, parent, name, at, nullptr, scenekit::kHomeCell, false)->gameObject();
    scenekit::fill(b, {0.62f, 0.12f, 0.42f, 1});
    // The timer node has to be made before the caption, because the countdown is found by child
    // order: first child Timer, and inside it the label. Anything added to the button ahead of
    // this line would take the countdown's place.
    engine::GameObject* timer = node(scene, b, "Timer", true, at + engine::Vector2{0, -25}, {220, 50});
    label(scene, timer, name + "Timer", at + engine::Vector2{0, -25}, {220, 50});
    scenekit::textLabel(scene, b, name + "Caption", caption, at + engine::Vector2{0, 28}, {220, 48})->fontSize = 30;
    return b;
}

// The offer card: its first child is the popup the home button shows.
engine::GameObject* cardTemplate(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                 const std::string& prefix) {
    // The card is made hidden and carries the offer component itself, while the visible parts all
    // sit one level down in the popup. Nothing may be added to the card before the popup, or the
    // popup stops being its first child.
    engine::GameObject* card = node(scene, parent, name, false);
    card->AddComponent<LimitedOfferProductU>();
    engine::GameObject* popup = scenekit::popup(scene, card, "mainPopup");
    scenekit::fill(node(scene, popup, "bgImage", true, {540, 950}, {900, 1120}), scenekit::kCardColour);
    // The tag's picture comes from the offer's address; red until it does.
    node(scene, popup, "discountTagImage", true, {850, 1400}, {150, 150})->AddComponent<engine::Image>()->sprite =
        scenekit::solidSprite("discountTag", {0.85f, 0.15f, 0.2f, 1}, 4);
    // Each pair is a label's object name and its height. They share x = 540 and run downwards from
    // 1400 to 740, above the buy button at 600 and the close button at 440.
    const std::pair<const char*, float> texts[] = {{"titleText", 1400},          {"coinRewardText", 1250},
                                                   {"hintRewardText", 1170},     {"timerRewardTextText", 1090},
                                                   {"infiniteLifeRewardText", 1010}, {"OriginalPrice", 900},
                                                   {"DiscountedPrice", 820},     {"timeLeftText", 740}};
    for (auto [n, y] : texts) label(scene, popup, n, {540, y});
    // Both buttons are made without a click action here, so a copy of the card does nothing on a
    // tap until an action is attached to it.
    button(scene, popup, "LimitedOfferBuy", {540, 600}, nullptr);
    button(scene, popup, "LimitedOfferClose", {540, 440}, nullptr);
    (void)prefix;
    return card;
}

}  // namespace

void InstallOffers(engine::Scene& scene, const engine::Settings& settings) {
    engine::GameObject* root = scene.CreateObject("OffersRoot");
    // The offers' home buttons go into the home screen's offer grid.
    engine::GameObject* homeParent = scenekit::homePlace(scene, scenekit::kHomeOfferGrid);
    // The place found is used only when it really bears the grid's name. With no place, or with
    // some other one, the offers get a row of their own under OffersRoot, 600 wide with gaps of
    // 20.
    if (!homeParent || homeParent->name != scenekit::kHomeOfferGrid) {
        homeParent = node(scene, root, "homeLimitedOfferParent", true, {540, 1150}, {600, 150});
        homeParent->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 20;
    }

    auto* offers = scene.CreateObject("DiscountedProductsManagerU")->AddComponent<DiscountedProductsManagerU>();
    // This parent is inactive, so whatever is built under it stays out of sight, even a home
    // button template that is itself active.
    engine::GameObject* templates = node(scene, root, "OfferTemplates", false);
    offers->homeLimitedOfferParent = homeParent;
    offers->homeLimitedOfferTemplate = homeTemplate(scene, templates, "LimitedItemOffer", "Offer");
    offers->LimitedTimerOfferProductPopUp = cardTemplate(scene, templates, "LimitedOfferPopUp", "Limited");

    auto* seasonal = scene.CreateObject("SeasonalOfferScript")->AddComponent<SeasonalOfferScript>();
    // The seasonal offers get the same parent as the limited ones, so both kinds of home button
    // share one row or grid.
    seasonal->limitedOfferParent = homeParent;
    seasonal->homeLimitedOfferTemplate = homeTemplate(scene, templates, "SeasonalLimitedTimeOffer", "Season");
    seasonal->SeasonalOfferProductButton = cardTemplate(scene, templates, "SeasonalLimitedPopUp", "Seasonal");

    // The key chest.
    const engine::Settings chestSettings = settings.section("CoinAndKeyManager");
    engine::GameObject* chestObj = scene.CreateObject("CoinAndKeyManager");
    auto* chest = chestObj->AddComponent<CoinAndKeyManager>();
    engine::GameObject* screen = scenekit::popup(scene, chestObj, "keyOpenRewardScreen");
    chest->keyOpenRewardScreen = screen;
    scenekit::card(scene, screen, "KeyChestCard", {540, 1000}, {1040, 1560});
    chest->keyOpenRewardTopCoinText = label(scene, screen, "keyOpenRewardTopCoinText", {540, 1700});
    // The number of boxes also sets the least number of amounts accepted at the end of this
    // function, and the default list there holds exactly four.
    const int boxes = 4;
    for (int i = 0; i < boxes; ++i) {
        // The centres are 180, 420, 660 and 900. With boxes 200 wide that leaves gaps of 40 and
        // keeps the row centred on 540.
        const float x = 180.0f + 240.0f * static_cast<float>(i);
        // The click keeps its own copy of the box number and looks the manager up when tapped, so
        // a tap without a manager does nothing.
        engine::Button* box = button(scene, screen, "KeyBox" + std::to_string(i), {x, 1100}, [i] {
            if (auto* c = CoinAndKeyManager::Instance) c->KeyOpenRewardBtnClick(i);
        }, {200, 200});
        node(scene, box->gameObject(), "Cover", true, {x, 1100}, {200, 200});
        // The cover starts visible and the content hidden at the same spot. The coin picture and
        // the amount are children of the content, so one switch shows or hides both.
        engine::GameObject* content = node(scene, box->gameObject(), "Content", false, {x, 1100}, {200, 200});
        node(scene, content, "Coin", true, {x, 1130}, {100, 100})->AddComponent<engine::Image>();
        label(scene, content, "KeyBoxAmount" + std::to_string(i), {x, 1050}, {200, 50});
        // Boxes are added in loop order, so a box's index in this list equals the number its click
        // passes on.
        chest->keyOpenRewardAllOfferBtn.push_back(box);
    }
    engine::GameObject* strip = node(scene, screen, "keyBackGroundObj", true, {540, 800}, {600, 120});
    chest->keyBackGroundObj = strip;
    // The three keys stand at x = 400, 540 and 680, centred on the strip, and enter the list from
    // left to right.
    for (int k = 0; k < 3; ++k)
        chest->keyOpenButtomAllKey.push_back(
            node(scene, strip, "Key" + std::to_string(k), true, {400.0f + 140.0f * k, 800}, {100, 100})
                ->AddComponent<engine::Image>());
    engine::Button* video = button(scene, screen, "getKeyWatchVideoBtn", {540, 650}, [] {
        if (auto* c = CoinAndKeyManager::Instance) c->WatchVideoForGetKeyReward();
    }, {400, 120}, false);
    // The video button has two looks of the same size and place: Countdown, active at first, and
    // Expired, hidden at first.
    engine::GameObject* videoLook = node(scene, video->gameObject(), "Countdown", true, {540, 650}, {400, 120});
    node(scene, videoLook, "CountdownIcon", true, {440, 650}, {60, 60});
    label(scene, videoLook, "CountdownText", {540, 650}, {200, 60});
    node(scene, video->gameObject(), "Expired", false, {540, 650}, {400, 120});
    chest->getKeyWatchVideoBtn = video;
    // This button and CloseKeyChest below both end in CloseGetKeyRewardScreen, so a change there
    // affects both ways out.
    chest->noThenksOpenRewardBtn = button(scene, screen, "noThenksOpenRewardBtn", {540, 480}, [] {
        if (auto* c = CoinAndKeyManager::Instance) c->CloseGetKeyRewardScreen();
    }, {400, 120}, false);
    chest->vfxParticle = node(scene, screen, "vfxParticle", false, {540, 1100}, {600, 600});
    chest->unlockItemRewardPopup = node(scene, screen, "unlockItemRewardPopup", false);
    button(scene, screen, "CloseKeyChest", {540, 300}, [] {
        if (auto* c = CoinAndKeyManager::Instance) c->CloseGetKeyRewardScreen();
    });

    // Amounts: one per box at least, else the chest would deal past its list.
    auto it = chestSettings.raw().find("lootBoxCoinsLits");
    // Only a missing key selects the default amounts. A key that is present must hold a list, so
    // even an explicit null is refused, and an empty list fails the count check below.
    if (it != chestSettings.raw().end()) {
        if (!it->is_array()) throw engine::SettingsError(chestSettings.where("lootBoxCoinsLits") + ": a list is expected");
        for (const auto& v : *it) {
            if (!v.is_number_integer()) throw engine::SettingsError(chestSettings.where("lootBoxCoinsLits") + ": whole numbers");
            chest->lootBoxCoinsLits.push_back(v.get<int>());
        }
    } else {
        chest->lootBoxCoinsLits = {10, 20, 50, 100};
    }
    // This runs last because it compares with the buttons made above. Three amounts for four boxes
    // stop the install with an error, while five amounts pass.
    if (chest->lootBoxCoinsLits.size() < chest->keyOpenRewardAllOfferBtn.size())
        throw engine::SettingsError(chestSettings.where("lootBoxCoinsLits") + ": " +
                                    std::to_string(chest->keyOpenRewardAllOfferBtn.size()) + " boxes need as many amounts");
}
