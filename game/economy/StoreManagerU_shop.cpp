// The shop: the catalogue from the back-end, the tiles of the shop page and
// of the shop popup, their prices, and the popup itself.
#include <charconv>
#include <cstdio>

#include "game/common/ServerFunction.h"
#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/LimitedOfferProductU.h"
#include "game/economy/SeasonalOfferScript.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

using engine::Log;

namespace {

// Null when no engine is running, so callers must test the result before they use the store.
appstore::AppStore* appStore() {
    auto* e = engine::Engine::currentOrNull();
    return e ? &e->system<appstore::AppStore>() : nullptr;
}

// Destroys each child of parent but keep; with keep null, every child goes. Children already
// marked for destruction are skipped, so none is destroyed twice, and a null parent is simply
// ignored.
void removeChildrenExcept(engine::GameObject* parent, engine::GameObject* keep) {
    if (!parent) return;
    for (auto* child : parent->children())
        if (child != keep && !child->pendingDestroy()) engine::Engine::current().scene().Destroy(child);
}

// Accepts null, so a failed lookup can be passed straight in and comes out as a null text.
engine::Text* textOf(engine::GameObject* g) { return g ? g->GetComponent<engine::Text>() : nullptr; }

// The amount text of a content icon: the first child of its child "number".
engine::Text* amountText(engine::GameObject* icon) {
    // Each step may find nothing; an icon without this structure yields null and the caller leaves
    // its text alone.
    engine::GameObject* number = icon ? icon->Find("number") : nullptr;
    return number ? textOf(number->GetChild(0)) : nullptr;
}

// The handle is resolved at the moment of writing, so a text that is missing or gone by then is
// quietly skipped.
void setText(const engine::Handle<engine::Text>& t, const std::string& value) {
    if (auto* p = t.get()) p->text = value;
}

template <class T>
const T* at(const std::vector<T>& list, int index) {
    // Null for an index outside the list, negative ones included. The result points into the
    // vector, so it holds only as long as the list is not changed.
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the tile

void StoreItem::FindParts() {
    // Looks the parts up by object name anywhere below the tile, so the names in the template must
    // match these strings. A missing text gives an empty handle, which setText tolerates.
    engine::GameObject* g = gameObject();
    auto text = [g](const char* name) { return engine::Handle<engine::Text>(textOf(g->FindDeep(name))); };
    coinText = text("coinText");
    titleText = text("titleText");
    costText = text("costText");
    // The button and the two images are assigned only if their object is found; otherwise the
    // handle keeps what it had. That matters because the fill methods rename the button to the
    // product id, after which a second call no longer finds it under this name.
    if (auto* b = g->FindDeep("purchaseBtn")) purchaseBtn = b->GetComponent<engine::Button>();
    storeCoin = g->FindDeep("storeCoin");
    storeLife = g->FindDeep("storeLife");
    storeDarts = g->FindDeep("storeDarts");
    storeTimer = g->FindDeep("storeTimer");
    storeHint = g->FindDeep("storeHint");
    if (auto* b = g->FindDeep("bundleImage")) bundleImage = b->GetComponent<engine::Image>();
    if (auto* t = g->FindDeep("tagImage")) tagImage = t->GetComponent<engine::Image>();
}

// Replaces the provisional cent price with the app store's localized one, then arranges the
// content icons by how many are showing. The fill methods start it last, once productId is set and
// the icons are switched on, as it depends on both.
engine::Routine StoreItem::ResetPrice() {
    // Runs on the store's object (the tile may sit on a page that is hidden
    // now); a tile removed meanwhile ends it.
    engine::Handle<StoreItem> self(this);
    // Waits without a time limit: until Start's ready callback sets the flag, the tile goes on
    // showing the price it was filled with.
    ENGINE_WAIT_UNTIL([] { return StoreManagerU::Instance && StoreManagerU::Instance->isInitializedSuccess; });
    if (!self.get()) co_return;
    if (auto* store = StoreManagerU::Instance) {
        std::string price = store->GetPrice(productId);
        Log::info("price " + productId + " " + price);
        setText(costText, price);
    }
    // The hint icon serves only to reach the row holding the icons, so it is needed even when the
    // bundle has no hints. A tile without it, or whose hint has no parent, ends here with just its
    // price updated.
    engine::GameObject* hint = storeHint.get();
    engine::GameObject* row = hint ? hint->parent() : nullptr;
    if (!row) co_return;
    int n = 0;
    // Counts active children only, so the icons fillBundleTile left hidden do not take part. A
    // bundle whose row shows coins, hints and darts gives n = 3.
    for (auto* child : row->children())
        if (child->activeSelf()) ++n;
    // The object's own name tells the popup's tile from the page's. If the template is renamed,
    // popup tiles get the page's positions.
    const bool popup = gameObject()->name == "StoreBigItemPopup(Clone)";
    row->transform.setAnchoredPosition(popup ? engine::Vector2{100, 80} : engine::Vector2{100, 140});
    engine::GameObject* coin = storeCoin.get();
    // Four icons need the grid's constraint set to 2 and a position of their own. With one icon,
    // or more than four, the default position set above stands.
    if (n == 4) {
        if (auto* grid = row->GetComponent<engine::GridLayoutGroup>()) grid->constraintCount = 2;
        row->transform.setAnchoredPosition(popup ? engine::Vector2{67, 35} : engine::Vector2{40, 75});
    } else if (n == 3 || n == 2) {
        // For two or three icons the coin icon is also placed by hand; the row's position then
        // depends on the exact count.
        if (coin) coin->transform.setAnchoredPosition(popup ? engine::Vector2{262, -185} : engine::Vector2{295, -220});
        if (n == 3)
            row->transform.setAnchoredPosition(popup ? engine::Vector2{80, 50} : engine::Vector2{100, 115});
        else
            row->transform.setAnchoredPosition(popup ? engine::Vector2{65, 50} : engine::Vector2{40, 115});
    }
}

// ---------------------------------------------------------------- catalogue

void StoreManagerU::Start() {
    CheckForUnlimitedLife();  // an expired unlimited-life stamp goes before anything reads it
    engine::Handle<StoreManagerU> self(this);
    // Without an app store the flag is never set here, and the tiles keep their cent prices.
    if (auto* store = appStore())
        store->OnReady([self] {
            auto* s = self.get();
            if (!s) return;
            // The flag comes first because it releases the ResetPrice routines, which wait for it
            // before they ask for localized prices.
            s->isInitializedSuccess = true;
            s->OnDiscountProductsFetched();
            s->OnProductsFetched();
        });
}

void StoreManagerU::getIAPItems() {
    // The neighbours hooks are optional functions, so each is tested before it is called.
    if (neighbours.LoadLimitedOfferItems) neighbours.LoadLimitedOfferItems();
    // The reply can arrive after this object is destroyed, so the callbacks hold a handle and do
    // nothing once it no longer resolves.
    engine::Handle<StoreManagerU> self(this);
    ServerFunction::Legacy(
        "getStoreItems", std::nullopt,
        [self](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->OnSuccessfulResponse(r);
        },
        [self](const backend::Error& e) {
            if (auto* s = self.get()) s->OnFailedResponse(e);
        });
}

void StoreManagerU::OnSuccessfulResponse(const backend::FunctionReply& result) {
    Log::info(result.functionName + " " + ServerFunction::ResultText(result));
    // One handler serves several server functions and picks the branch by the name carried in the
    // reply. A name not listed here is logged and otherwise ignored.
    const std::string& name = result.functionName;
    if (name == "getStoreItems") {
        onStoreItems(result);
    } else if (name == "CheckIfExpired" || name == "ExpireBonusLife") {
        bonusLifeReply(name, result);
    } else if (name == "deductLife") {
        // The deduction changes the player's balance on the server, so the trade controller is
        // asked to load the currency again.
        if (auto* trade = TradeSystemController::Instance) trade->LoadVirtualCurrency();
    } else if (name == "purchase150Coins") {
        Log::info("purchase150Coins " + ServerFunction::ResultText(result));
    }
}

void StoreManagerU::OnFailedResponse(const backend::Error& error) {
    // Only logs: the catalogue and the tiles already built stay as they are, and nothing is
    // retried.
    Log::error("store: back-end call failed: " + std::to_string(error.code));
}

void StoreManagerU::onStoreItems(const backend::FunctionReply& reply) {
    auto catalogue = ServerFunction::Parse<StoreSystem::StoreResponse>(reply, "getStoreItems");
    if (!catalogue) return;  // the previous catalogue stays
    // Must be stored before GetContainers, which takes the catalogue version from it and later
    // writes names into it. The seasonal request below does not depend on the catalogue items'
    // reply.
    storeResponse = std::move(*catalogue);
    GetContainers();
    if (auto* seasonal = SeasonalOfferScript::Instance) seasonal->getSeasonalItems();
}

// Fetches the back-end's catalogue items for the stored version, copies their display names into
// the store entries by item id and then builds the tiles. CreateUI sorts entries by display name,
// so it has to follow this step.
void StoreManagerU::GetContainers() {
    auto* client = backend::Client::currentOrNull();
    if (!client) return;
    backend::GetCatalogItemsRequest req;
    req.catalogVersion = storeResponse.CatalogVersion;
    engine::Handle<StoreManagerU> self(this);
    client->getCatalogItems(
        req,
        [self](const backend::GetCatalogItemsResult& r) {
            auto* s = self.get();
            // An empty catalogue changes nothing, so tiles from an earlier reply remain.
            if (!s || r.catalog.empty()) return;
            if (s->storeResponse.Store)
                for (auto& entry : *s->storeResponse.Store)
                    for (const auto& item : r.catalog)
                        if (item.itemId == entry.ItemId) {
                            // The first item with a matching id wins. An entry without a match
                            // keeps the name the store reply gave it.
                            entry.DisplayName = item.displayName;
                            break;
                        }
            s->CreateUI();
            // Runs after every successful, non-empty catalogue reply, when names and tiles are in
            // place.
            s->GrantUnfinishedPurchases();
        },
        [self](const backend::Error& e) {
            if (auto* s = self.get()) s->OnFailedResponse(e);
        });
}

std::string StoreManagerU::CentPriceText(int cents) {
    // Single precision, general format with at most seven significant digits,
    // in the invariant culture whatever the device's.
    const float amount = static_cast<float>(cents) / 100.0f;
    char buf[32];
    // The general format drops trailing zeros: 499 cents gives "$4.99", 1250 gives "$12.5" and 500
    // gives "$5".
    auto res = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::general, 7);
    return "$" + std::string(buf, res.ptr);
}

const CultureInfo* StoreManagerU::GetCultureInfoFromISOCurrencyCode(const std::string& code) {
    // Several cultures can share one currency, as with EUR; the first in the list decides how the
    // price is written.
    for (const auto& culture : appstore::SpecificCultures())
        if (culture.isoCurrencySymbol == code) return &culture;
    return nullptr;
}

// Prefers the app store's localized price, written in the style of a culture that uses its
// currency. Otherwise it falls back to the catalogue's cents, and to an empty string when neither
// source knows the product.
std::string StoreManagerU::GetPrice(const std::string& productID) {
    auto* store = appStore();
    auto product = store ? store->product(productID) : std::nullopt;
    if (!product) {
        // Not in the app store's list: the catalogue's cent price.
        if (storeResponse.Store)
            for (const auto& entry : *storeResponse.Store)
                if (entry.ItemId == productID) return CentPriceText(entry.VirtualCurrencyPrices.RM);
        return "";
    }
    if (const CultureInfo* culture = GetCultureInfoFromISOCurrencyCode(product->isoCurrencyCode))
        return culture->formatCurrency(product->localizedPrice);
    // No culture uses this currency code, so the bare number is returned without a currency sign.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, product->localizedPrice);
    return std::string(buf, res.ptr);
}

void StoreManagerU::fillCoinTile(engine::GameObject* tile, const StoreSystem::Store& entry) {
    auto* item = tile->GetComponent<StoreItem>();
    if (!item) return;
    tile->SetActive(true);  // the templates are kept hidden
    item->FindParts();
    std::string coins = entry.DisplayName;
    const std::string cut = " Coins Store";
    // Leaves just the amount for the tile: "500 Coins Store" becomes "500". The cut text begins
    // with a space, so that goes too.
    for (auto pos = coins.find(cut); pos != std::string::npos; pos = coins.find(cut)) coins.erase(pos, cut.size());
    setText(item->coinText, coins);
    item->productId = entry.ItemId;
    // A provisional price, shown until ResetPrice has the app store's.
    setText(item->costText, CentPriceText(entry.VirtualCurrencyPrices.RM));
    if (auto* b = item->purchaseBtn.get()) {
        b->gameObject()->name = entry.ItemId;
        // The click handler keeps its own copy of the id and looks the store up when clicked, so
        // it relies neither on the catalogue entry, which a new reply replaces, nor on this
        // object.
        const std::string id = entry.ItemId;
        b->onClick.add([id] {
            if (auto* s = StoreManagerU::Instance) s->RequestProduct(id);
        });
    }
    // Started on the store rather than the tile, so a tile on a hidden page still gets its price.
    StartCoroutine(item->ResetPrice());
}

void StoreManagerU::fillBundleTile(engine::GameObject* tile, const StoreSystem::Store& entry, int index, bool popup) {
    auto* item = tile->GetComponent<StoreItem>();
    if (!item) return;
    tile->SetActive(true);  // the templates are kept hidden
    item->FindParts();
    // Contents: a later line of the same name replaces an earlier one.
    std::string coins, hint, darts, timer, life;
    for (const auto& line : entry.CustomData.items) {
        if (line.itemName == "Coins") coins = std::to_string(line.number);
        else if (line.itemName == "Hint") hint = std::to_string(line.number);
        else if (line.itemName == "Darts") darts = std::to_string(line.number);
        else if (line.itemName == "Timer") timer = std::to_string(line.number);
        else if (line.itemName == "Life") {
            // Life shows a duration taken from itemId, not from number. An id outside L1 to L4
            // leaves the value as it was, so on its own it does not switch the icon on.
            if (line.itemId == "L1") life = "2h";
            else if (line.itemId == "L2") life = "6h";
            else if (line.itemId == "L3") life = "12h";
            else if (line.itemId == "L4") life = "24h";
        }
    }
    const std::pair<engine::GameObject*, const std::string*> icons[] = {
        {item->storeDarts.get(), &darts}, {item->storeCoin.get(), &coins}, {item->storeLife.get(), &life},
        {item->storeTimer.get(), &timer}, {item->storeHint.get(), &hint}};
    for (auto [icon, value] : icons) {
        // An empty value means the bundle has no such content, and the icon stays as the template
        // has it. A line with number 0 gives "0", which is not empty and is shown.
        if (!icon || value->empty()) continue;
        icon->SetActive(true);
        if (auto* t = amountText(icon)) t->text = *value;
    }

    // These lists run parallel: one index picks name, picture, size and position. Page and popup
    // share names and pictures but have their own sizes and positions.
    const std::string* name = at(bundleNames, index);
    const engine::SpritePtr* sprite = at(bundleSprites, index);
    const engine::Vector2* size = at(popup ? bundleSizePopup : bundleSize, index);
    const engine::Vector2* position = at(popup ? bundlePositionPopup : bundlePosition, index);
    // Only a warning: each missing piece is skipped separately further down, and the tile still
    // gets its contents, price and working button.
    if (!name || !sprite || !size || !position)
        Log::warning("store: no bundle look for index " + std::to_string(index) + " (" + entry.ItemId +
                     "): the tile keeps its template's look");

    // Background: the image on the first child of the first child of the tile's first child.
    engine::GameObject* bg = tile->GetChild(0);
    // Every step down checks for null, so a template with fewer levels just keeps its background.
    bg = bg ? bg->GetChild(0) : nullptr;
    bg = bg ? bg->GetChild(0) : nullptr;
    if (auto* image = bg ? bg->GetComponent<engine::Image>() : nullptr) image->sprite = BlueBgStore;
    if (auto* tag = item->tagImage.get()) {
        // The tag follows the bundle's name from bundleNames, not its product id. Any other name,
        // or none, gives no picture, and the tag is then disabled instead of showing the
        // template's.
        const std::string look = name ? *name : std::string();
        engine::SpritePtr picture = look == "Beginner's Pack" ? saleTag
                                    : look == "Mega Pack"     ? mostPopularTag
                                    : look == "Ultimate Pack" ? bestPriseTag
                                                              : nullptr;
        if (picture) tag->sprite = picture;
        tag->setEnabled(picture != nullptr);
    }

    item->productId = entry.ItemId;
    if (auto* image = item->bundleImage.get()) {
        if (sprite) image->sprite = *sprite;
        if (size) image->gameObject()->transform.sizeDelta = *size;
        if (position) image->gameObject()->transform.setAnchoredPosition(*position);
    }
    if (name) setText(item->titleText, *name);
    setText(item->costText, CentPriceText(entry.VirtualCurrencyPrices.RM));
    if (auto* b = item->purchaseBtn.get()) {
        // FindParts must already have run, since it looks for this button under its template name.
        b->gameObject()->name = entry.ItemId;
        const std::string id = entry.ItemId;
        b->onClick.add([id] {
            if (auto* s = StoreManagerU::Instance) s->RequestProduct(id);
        });
    }
    StartCoroutine(item->ResetPrice());
}

// Rebuilds the page and the popup from the stored catalogue. Old tiles are removed first, so
// repeated calls do not pile up duplicates; without a Store list both are left empty.
void StoreManagerU::CreateUI() {
    engine::Scene& scene = engine::Engine::current().scene();
    // The small container is spared because it may sit inside the big one and is used again; its
    // own tiles are cleared separately below.
    removeChildrenExcept(bigStoreContainer.get(), smallStoreContainer.get());
    removeChildrenExcept(bigStoreContainerPopup.get(), smallStoreContainerPopup.get());
    removeChildrenExcept(smallStoreContainer.get(), nullptr);
    removeChildrenExcept(smallStoreContainerPopup.get(), nullptr);
    if (!storeResponse.Store) return;

    int bundleIndex = -1;
    for (const auto& entry : *storeResponse.Store) {
        // The display name decides the kind of tile: "Coins Store" is tested first, then a plus
        // sign marks a bundle. An entry with neither gets no tile.
        if (entry.DisplayName.find("Coins Store") != std::string::npos) {
            if (auto* t = storeSmallItem.get(); t && smallStoreContainer)
                fillCoinTile(scene.Instantiate(*t, smallStoreContainer.get()), entry);
            if (auto* t = storeSmallItemPopup.get(); t && smallStoreContainerPopup)
                fillCoinTile(scene.Instantiate(*t, smallStoreContainerPopup.get()), entry);
        } else if (entry.DisplayName.find('+') != std::string::npos) {
            // Known bundles have a fixed look wherever they stand in the list. Any other takes the
            // index after the previous bundle's: following bundle2 (1) it gets 2, and as the very
            // first it gets 0.
            if (entry.ItemId == "com.mirevale.bundle1") bundleIndex = 0;
            else if (entry.ItemId == "com.mirevale.bundle2") bundleIndex = 1;
            else if (entry.ItemId == "com.mirevale.bundle3") bundleIndex = 2;
            else if (entry.ItemId == "com.mirevale.bundle4") bundleIndex = 3;
            else bundleIndex += 1;
            if (auto* t = storeBigItem.get(); t && bigStoreContainer)
                fillBundleTile(scene.Instantiate(*t, bigStoreContainer.get()), entry, bundleIndex, false);
            if (auto* t = storeBigItemPopup.get(); t && bigStoreContainerPopup)
                fillBundleTile(scene.Instantiate(*t, bigStoreContainerPopup.get()), entry, bundleIndex, true);
        }
    }
    // New bundle tiles were added after the small container, so it is moved back to the end,
    // behind them.
    if (auto* g = smallStoreContainer.get()) g->SetAsLastSibling();
    if (auto* g = smallStoreContainerPopup.get()) g->SetAsLastSibling();
}

// ---------------------------------------------------------------- the popup

void StoreManagerU::OpenShopPopup() {
    if (auto* g = ShopPopup.get()) g->SetActive(true);
    if (auto* g = bigStoreContainerPopup.get())
        if (auto* fitter = g->GetComponent<engine::ContentSizeFitter>()) {
            // Off and on again a moment later, so the list lays itself out anew.
            fitter->setEnabled(false);
            StartCoroutine(EnableFitterAfterSeconds());
        }
    if (neighbours.StopModeMusic) neighbours.StopModeMusic();
    Log::info("IsShopPanelOpen");
    if (GameManager::Instance) GameManager::Instance->IsPanelShow = true;
    if (neighbours.SetIsOpenShop) neighbours.SetIsOpenShop(true);
}

engine::Routine StoreManagerU::EnableFitterAfterSeconds() {
    co_await engine::wait_seconds(0.2);
    // The container is looked up again after the wait, as it may have been destroyed in the
    // meantime.
    if (auto* g = bigStoreContainerPopup.get())
        if (auto* fitter = g->GetComponent<engine::ContentSizeFitter>()) fitter->setEnabled(true);
}

void StoreManagerU::CloseShopPopup() {
    if (auto* g = ShopPopup.get()) g->SetActive(false);
    // The music restarts only if the game-area hook answers yes. It is asked before the clearing
    // hook is called, so the answer is the one from before the clearing.
    if (neighbours.IsGamePLayArea && neighbours.IsGamePLayArea()) {
        if (neighbours.ClearGamePLayArea) neighbours.ClearGamePLayArea();
        if (neighbours.PlayModeMusic) neighbours.PlayModeMusic();
    }
    if (neighbours.SetIsOpenShop) neighbours.SetIsOpenShop(false);
    if (GameManager::Instance) GameManager::Instance->IsPanelShow = false;
}

void StoreManagerU::OnDiscountProductsFetched() {
    // Called once the app store is ready, so the offer cards can show localized prices. Empty
    // slots and cards without the component are passed over.
    if (auto* offers = DiscountedProductsManagerU::Instance)
        for (auto& card : offers->limitedOfferList)
            if (auto* c = card ? card->GetComponent<LimitedOfferProductU>() : nullptr) c->SetLocalizePrise();
}

// Nothing is needed here for the shop's tiles: each waits for isInitializedSuccess in ResetPrice
// and then sets its own price.
void StoreManagerU::OnProductsFetched() {}
