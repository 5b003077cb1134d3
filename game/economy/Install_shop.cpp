// The shop's scene: the shop page (opened by the home ShopBtn), the shop
// popup, the tile templates, the grant popup, the fixed-product controller and
// the app store's product list. Scene values come from the "StoreManagerU"
// and "AppStore" sections of the settings.
#include "game/economy/Install_shop.h"

#include <cstdio>

#include "game/common/SceneKit.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/StoreSystemController.h"
#include "platform/appstore/AppStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"

using scenekit::button;
using scenekit::label;
using scenekit::node;
using scenekit::textLabel;

namespace {

// Wraps an action on the store as a click handler. The store is looked up at each click instead of
// being captured, so without a store the click does nothing.
template <class F>
std::function<void()> onStore(F f) {
    return [f] {
        if (auto* s = StoreManagerU::Instance) f(*s);
    };
}

// Finds a list in a settings section. A missing or null entry counts as an empty list, so callers
// simply loop zero times, while a value of another type throws with the entry's place in the
// message.
const engine::Json& field(const engine::Settings& s, const char* name) {
    // The function returns a reference, not a copy, so the empty case needs an array that still
    // exists after the return.
    static const engine::Json empty = engine::Json::array();
    auto it = s.raw().find(name);
    if (it == s.raw().end() || it->is_null()) return empty;
    if (!it->is_array()) throw engine::SettingsError(s.where(name) + ": a list is expected");
    return *it;
}

// Reads a list of points in the order given: [120, 80] becomes {120, 80}. One bad entry rejects
// the whole list.
std::vector<engine::Vector2> vectors(const engine::Settings& s, const char* name) {
    std::vector<engine::Vector2> out;
    for (const auto& v : field(s, name)) {
        // The order of these tests matters: the entry must be known to be an array of exactly two
        // before its elements are looked at.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            throw engine::SettingsError(s.where(name) + ": each entry is [x, y]");
        out.push_back({v[0].get<float>(), v[1].get<float>()});
    }
    return out;
}

// Turns "#RRGGBB" into an opaque colour: "#FF8000" is read as 255, 128 and 0 and gives about 1,
// 0.5 and 0. The section and name serve only to say in the error where the bad text stands.
engine::Color colour(const engine::Settings& s, const char* name, const std::string& hex) {
    unsigned r = 0, g = 0, b = 0;
    // The length is tested first, so the '#' and the six characters after it are there before they
    // are read; each %2x takes at most two of them.
    if (hex.size() != 7 || hex[0] != '#' || std::sscanf(hex.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3)
        throw engine::SettingsError(s.where(name) + ": colours are \"#RRGGBB\"");
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

engine::Image* picture(engine::Scene& scene, engine::GameObject* parent, const char* name, engine::Vector2 at,
                       engine::Vector2 size) {
    return node(scene, parent, name, true, at, size)->AddComponent<engine::Image>();
}

// A content icon: hidden, its picture in `colour`, with its amount on a dark
// plate "number" along its foot.
void icon(engine::Scene& scene, engine::GameObject* row, const char* name, engine::Vector2 at, engine::Color colour) {
    engine::GameObject* g = node(scene, row, name, false, at, {90, 90});
    g->AddComponent<engine::Image>()->color = colour;
    // The icon is 90 high and the plate 40, so a plate centred 25 lower ends exactly at the icon's
    // lower edge: 25 + 20 = 45, half of 90.
    const engine::Vector2 foot = at + engine::Vector2{0, -25};
    engine::GameObject* number = node(scene, g, "number", true, foot, {90, 40});
    scenekit::fill(number, {0.05f, 0.06f, 0.15f, 0.85f});
    label(scene, number, std::string(name) + "Amount", foot, {88, 40})->fontSize = 30;
}

// The coin tile: coin amount, price and the buy button (named by product id when made).
engine::GameObject* coinTemplate(engine::Scene& scene, engine::GameObject* parent, const char* name, engine::Vector2 at) {
    engine::GameObject* tile = node(scene, parent, name, false, at, {320, 220});
    tile->AddComponent<engine::Image>()->color = {0.95f, 0.85f, 0.35f, 1};
    tile->AddComponent<StoreItem>();
    // Offsets are measured from the middle of a tile 220 high. The amount covers 44 to 100, the
    // price -3 to 43 and the button -100 to -10, so the three do not overlap; a taller text box
    // needs the others moved.
    label(scene, tile, "coinText", at + engine::Vector2{0, 72}, {300, 56})->color = scenekit::kDarkInk;
    label(scene, tile, "costText", at + engine::Vector2{0, 20}, {300, 46})->color = scenekit::kDarkInk;
    button(scene, tile, "purchaseBtn", at + engine::Vector2{0, -55}, nullptr, {280, 90});
    return tile;
}

// The bundle tile: background (first child of first child of the first
// child), picture, tag, title, icon row, price and the buy button. The store
// sets the icon row's place by the number of icons, from `iconArea`: the
// point of the tile the row's places are measured from.
engine::GameObject* bundleTemplate(engine::Scene& scene, engine::GameObject* parent, const char* name, engine::Vector2 at,
                                   engine::Vector2 iconArea) {
    // The tile is hidden, as a template should be, and its buy button gets no click action here.
    engine::GameObject* tile = node(scene, parent, name, false, at, {1000, 230});
    tile->AddComponent<StoreItem>();
    // Back must be the tile's first child, with Frame and BgImage as the first children below it,
    // since the background is reached by position and not by name. Add new parts after this chain.
    engine::GameObject* back = node(scene, tile, "Back", true, at, {1000, 230});
    engine::GameObject* frame = node(scene, back, "Frame", true, at, {1000, 230});
    picture(scene, frame, "BgImage", at, {1000, 230});
    picture(scene, tile, "bundleImage", at + engine::Vector2{-380, 0}, {200, 200});
    picture(scene, tile, "tagImage", at + engine::Vector2{440, 80}, {100, 60});
    label(scene, tile, "titleText", at + engine::Vector2{-80, 80}, {500, 60});
    // The icon area has no size because it is only a reference point. The page's and the popup's
    // templates differ in this offset alone, 150 or 100 below the tile's middle.
    engine::GameObject* area = node(scene, tile, "IconArea", true, at + iconArea, {0, 0});
    engine::GameObject* row = node(scene, area, "IconRow", true, at + engine::Vector2{-80, -20}, {500, 100});
    auto* grid = row->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {90, 90};
    // One fixed row keeps the icons in a single line however many of them are shown.
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    const std::pair<const char*, engine::Color> icons[] = {{"storeDarts", {0.85f, 0.25f, 0.25f, 1}},
                                                           {"storeCoin", {0.95f, 0.78f, 0.20f, 1}},
                                                           {"storeLife", {0.90f, 0.30f, 0.55f, 1}},
                                                           {"storeTimer", {0.35f, 0.80f, 0.40f, 1}},
                                                           {"storeHint", {0.30f, 0.75f, 0.90f, 1}}};
    // The five icons start at -200, -100, 0, 100 and 200 around the row's middle, which itself
    // lies 80 left of the tile's middle. At 90 wide each, they fit the row's 500.
    float x = -200;
    for (const auto& [i, colour] : icons) {
        // Inside this loop `i` is the icon's object name, not a number, and `colour` hides the
        // function of that name.
        icon(scene, row, i, at + engine::Vector2{-80 + x, -20}, colour);
        x += 100;
    }
    label(scene, tile, "costText", at + engine::Vector2{330, 20}, {260, 50});
    button(scene, tile, "purchaseBtn", at + engine::Vector2{330, -62}, nullptr, {280, 90});
    return tile;
}

// The page's or the popup's list: the bundle tiles, then the coin tiles in a grid.
std::pair<engine::GameObject*, engine::GameObject*> containers(engine::Scene& scene, engine::GameObject* parent,
                                                               const std::string& big, const std::string& small) {
    engine::GameObject* bigContainer = node(scene, parent, big, true, {540, 1000}, {1000, 1500});
    auto* list = bigContainer->AddComponent<engine::VerticalLayoutGroup>();
    list->spacing = 15;
    // The coin grid is itself a child of the vertical list, so it takes its place there as one
    // more item beside the bundle tiles. Clearing all children of the big container would remove
    // the grid too.
    engine::GameObject* smallContainer = node(scene, bigContainer, small, true, {540, 400}, {1000, 460});
    auto* grid = smallContainer->AddComponent<engine::GridLayoutGroup>();
    // Three cells of 320 and two gaps of 20 fill the container's width of 1000 exactly. Two rows
    // of 220 with one gap make its height of 460.
    grid->cellSize = {320, 220};
    grid->spacing = {20, 20};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    return {bigContainer, smallContainer};
}

// Copies the bundle look from the settings into the store. Names and sprites are appended while
// the point lists are replaced, so this should run once per store: a second run would double only
// the first two.
void readLook(StoreManagerU& store, const engine::Settings& s) {
    for (const auto& n : field(s, "bundleNames")) {
        if (!n.is_string()) throw engine::SettingsError(s.where("bundleNames") + ": names are texts");
        store.bundleNames.push_back(n.get<std::string>());
    }
    int i = 0;
    for (const auto& c : field(s, "bundleSprites")) {
        if (!c.is_string()) throw engine::SettingsError(s.where("bundleSprites") + ": colours are \"#RRGGBB\"");
        // The running number gives every sprite its own name, bundle0, bundle1 and so on, in the
        // order of the colours.
        store.bundleSprites.push_back(
            scenekit::solidSprite("bundle" + std::to_string(i++), colour(s, "bundleSprites", c.get<std::string>())));
    }
    store.bundleSize = vectors(s, "bundleSize");
    store.bundlePosition = vectors(s, "bundlePosition");
    store.bundleSizePopup = vectors(s, "bundleSizePopup");
    store.bundlePositionPopup = vectors(s, "bundlePositionPopup");
    // The tags and the blue background have fixed colours here; the settings cannot change them.
    store.saleTag = scenekit::solidSprite("saleTag", {0.9f, 0.2f, 0.2f, 1});
    store.mostPopularTag = scenekit::solidSprite("mostPopularTag", {0.9f, 0.5f, 0.1f, 1});
    store.bestPriseTag = scenekit::solidSprite("bestPriseTag", {0.2f, 0.7f, 0.3f, 1});
    store.BlueBgStore = scenekit::solidSprite("BlueBgStore", {0.2f, 0.4f, 0.9f, 1});
}

// Builds the product list for the app store, keeping the settings' order. One incomplete entry
// throws, so the list is either whole or not made at all.
std::vector<appstore::Product> products(const engine::Settings& s) {
    std::vector<appstore::Product> out;
    for (const auto& p : field(s, "products")) {
        // Each key is tested with contains before it is looked up, since a lookup on a const
        // object cannot add a missing key. The price may be a whole number or a fraction.
        if (!p.is_object() || !p.contains("id") || !p["id"].is_string() || !p.contains("localizedPrice") ||
            !p["localizedPrice"].is_number() || !p.contains("isoCurrencyCode") || !p["isoCurrencyCode"].is_string())
            throw engine::SettingsError(s.where("products") +
                                        ": each product is {\"id\", \"localizedPrice\", \"isoCurrencyCode\"}");
        out.push_back({p["id"].get<std::string>(), p["localizedPrice"].get<double>(), p["isoCurrencyCode"].get<std::string>()});
    }
    return out;
}

}  // namespace

void InstallShop(engine::Scene& scene, const engine::Settings& settings, StoreManagerU& store) {
    engine::GameObject* root = store.gameObject();
    // Reading the look first means that a bad StoreManagerU section throws before any shop object
    // is made. The AppStore section is read only at the very end.
    readLook(store, settings.section("StoreManagerU"));

    // Templates, never shown themselves.
    engine::GameObject* templates = node(scene, root, "StoreTemplates", false);
    // The page and the popup each get their own pair of templates, so the size of a tile can be
    // changed for one without touching the other.
    store.storeSmallItem = coinTemplate(scene, templates, "StoreSmallItem", {540, 960});
    store.storeBigItem = bundleTemplate(scene, templates, "StoreBigItem", {540, 960}, {-120, -150});
    store.storeSmallItemPopup = coinTemplate(scene, templates, "StoreSmallItemPopup", {540, 960});
    store.storeBigItemPopup = bundleTemplate(scene, templates, "StoreBigItemPopup", {540, 960}, {-120, -100});

    // The shop page, opened from the home screen.
    engine::GameObject* page = scenekit::page(scene, root, "ShopPage");
    textLabel(scene, page, "ShopTitle", "Shop", {540, 1840});
    auto [big, small] = containers(scene, page, "bigStoreContainer", "smallStoreContainer");
    store.bigStoreContainer = big;
    store.smallStoreContainer = small;
    // The open and close buttons capture a handle and test it on each click, so they do not rely
    // on the page still being there.
    engine::Handle<engine::GameObject> pageHandle(page);
    button(scene, page, "ShopPageClose", {540, 110}, [pageHandle] {
        if (auto* p = pageHandle.get()) p->SetActive(false);
    });
    engine::GameObject* column = scenekit::homePlace(scene, scenekit::kHomeLeftColumn);
    // Without a left column on the home screen the button hangs directly under the store's object,
    // so the shop can still be opened.
    button(scene, column ? column : root, "ShopBtn", {140, 1300}, [pageHandle] {
        if (auto* p = pageHandle.get()) p->SetActive(true);
    }, scenekit::kHomeCell);

    // The shop popup over the play round and the lives panel.
    engine::GameObject* shop = scenekit::page(scene, root, "ShopPopup");
    store.ShopPopup = shop;
    textLabel(scene, shop, "ShopPopupTitle", "Shop", {540, 1840});
    auto [bigPopup, smallPopup] = containers(scene, shop, "bigStoreContainerPopup", "smallStoreContainerPopup");
    // Only the popup's list gets a fitter: its height follows its content, while the page's list
    // has none and starts from the fixed 1500.
    auto* fitter = bigPopup->AddComponent<engine::ContentSizeFitter>();
    fitter->verticalFit = engine::ContentSizeFitter::Fit::PreferredSize;
    store.bigStoreContainerPopup = bigPopup;
    store.smallStoreContainerPopup = smallPopup;
    // The popup closes through the store manager, unlike the page above, which is merely hidden.
    // Hiding the popup directly would skip whatever CloseShopPopup does.
    button(scene, shop, "ShopPopupClose", {540, 110}, onStore([](StoreManagerU& s) { s.CloseShopPopup(); }));

    // The grant popup.
    engine::GameObject* granted = scenekit::popup(scene, root, "purchaseSuccessPopup");
    store.purchaseSuccessPopup = granted;
    scenekit::card(scene, granted, "PurchaseSuccessCard", {540, 960}, {800, 600});
    textLabel(scene, granted, "PurchaseSuccessText", "Purchase successful!", {540, 1100});
    // The continue button also goes through the store manager, so the popup does not close itself
    // here.
    button(scene, granted, "PurchaseSuccessContinue", {540, 800},
           onStore([](StoreManagerU& s) { s.PurchaseSuccessContinueButtonClick(); }));

    // The fixed-product controller, with its VIP claim button (shown by the VIP record).
    engine::GameObject* controllerObj = scene.CreateObject("StoreSystemController");
    auto* controller = controllerObj->AddComponent<StoreSystemController>();
    // The controller keeps the button's game object, not the button component, since showing and
    // hiding works on the object.
    controller->claimbutton = button(scene, controllerObj, "VipClaimButton", {540, 300}, [] {
        if (auto* c = StoreSystemController::Instance) c->consumeVip();
    }, {400, 120}, false)->gameObject();

    // The app store's product list: ready a frame after it opens.
    scene.engine().system<appstore::AppStore>().Initialize(products(settings.section("AppStore")));
}
