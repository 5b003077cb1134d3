/*
 * Fetches the seasonal catalogue and turns each product with time left into a home button and an
 * offer card. getSeasonalItems stores the reply, rebuilds both sets through
 * CreateButtonsForSeasonalProducts and then lets the store finish waiting purchases. LimitedPopups
 * links the two halves: a home button carries an index into it, and OpenLimitedPopUp uses that
 * index to show the card. Each card then runs its own countdown and removes itself and its button.
 */
#include "game/economy/SeasonalOfferScript.h"

#include "game/common/ServerFunction.h"
#include "game/economy/LimitedOfferProductU.h"
#include "game/economy/StoreManagerU.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

using engine::Log;

SeasonalOfferScript* SeasonalOfferScript::Instance = nullptr;

void SeasonalOfferScript::Awake() {
    if (!Instance) Instance = this;
}

// Only the registered instance clears the pointer, so destroying a later duplicate leaves the
// first one reachable.
void SeasonalOfferScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The reply may arrive after this object is gone, so it is reached through a handle. A reply that
// can't be parsed leaves the former catalogue and its cards in place.
void SeasonalOfferScript::getSeasonalItems() {
    engine::Handle<SeasonalOfferScript> self(this);
    ServerFunction::Legacy(
        "getSeasonalItems", std::nullopt,
        [self](const backend::FunctionReply& r) {
            auto* s = self.get();
            if (!s) return;
            auto catalogue = ServerFunction::Parse<StoreSystem::StoreResponse>(r, "getSeasonalItems");
            if (!catalogue) return;
            Log::info("getSeasonalItems " + ServerFunction::ResultText(r));
            s->storeResponse = std::move(*catalogue);
            s->CreateButtonsForSeasonalProducts();
            // A receipt of a seasonal product may be waiting for this catalogue.
            if (auto* store = StoreManagerU::Instance) store->GrantUnfinishedPurchases();
        },
        ServerFunction::LogFailure("getSeasonalItems"));
}

void SeasonalOfferScript::CreateButtonsForSeasonalProducts() {
    auto& scene = engine::Engine::current().scene();
    // Matches on part of the name because home buttons carry a number at the end. Objects already
    // waiting to be destroyed are passed over.
    auto removeNamed = [&](engine::GameObject* parent, const std::string& part) {
        if (!parent) return;
        for (auto* child : parent->children())
            if (child->name.find(part) != std::string::npos && !child->pendingDestroy()) scene.Destroy(child);
    };
    removeNamed(gameObject(), "SeasonalLimitedPopUp");
    removeNamed(limitedOfferParent.get(), "SeasonalLimitedTimeOffer");
    // Emptied before the early return below, so even when nothing is rebuilt no index leads to a
    // card of the previous round.
    LimitedPopups.clear();
    auto* homeTemplate = homeLimitedOfferTemplate.get();
    auto* cardTemplate = SeasonalOfferProductButton.get();
    if (!storeResponse.Store || !homeTemplate || !cardTemplate || !limitedOfferParent) return;
    for (const auto& entry : *storeResponse.Store) {
        const StoreSystem::CustomData& data = entry.CustomData;
        if (data.timer <= 0) continue;
        // Home button k opens its own card, at 2k of the list.
        const int index = static_cast<int>(LimitedPopups.size());
        // The index is the list's size before this pair is added: 0, 2, 4 for the first three
        // offers, whose buttons are named with 0, 1 and 2. Skipped products use up no number.
        engine::GameObject* home = scene.Instantiate(*homeTemplate, limitedOfferParent.get());
        home->SetActive(true);
        home->name = "SeasonalLimitedTimeOffer" + std::to_string(index / 2);
        if (auto* b = home->GetComponent<engine::Button>())
            b->onClick.add([index] {
                if (auto* s = SeasonalOfferScript::Instance) s->OpenLimitedPopUp(index);
            });
        engine::GameObject* cardObj = scene.Instantiate(*cardTemplate, gameObject());
        cardObj->SetActive(true);
        cardObj->setPosition(cardTemplate->position());  // where the template lies: the whole screen
        // Added twice to keep the step of two that the indexes rely on, and before the script
        // check below, so a card without the script does not shift those after it.
        LimitedPopups.push_back(cardObj);
        LimitedPopups.push_back(cardObj);
        Log::info("Discount popup instantiated");
        auto* card = cardObj->GetComponent<LimitedOfferProductU>();
        if (!card) continue;
        // Must precede the title, SetUi and StartTimer, which write to the labels found here.
        card->FindParts();
        card->StartDownloadTag(data.discountImage);
        if (auto* t = card->titleText.get()) t->text = data.offerTitle;
        // The time label is the first grandchild of the home button. The card later climbs the
        // same two levels from it to find the button to remove, so the depth must match on both
        // sides.
        engine::GameObject* label = home->GetChild(0) ? home->GetChild(0)->GetChild(0) : nullptr;
        card->timerHome = label ? label->GetComponent<engine::Text>() : nullptr;
        card->SetUi(data.items, data.originalPrice, data.offerPrice, data.PercentageOff);
        card->productId = entry.ItemId;
        // The empty text makes the card take the seconds from data.timer, which is above zero
        // here.
        card->StartTimer("", data.timer);
    }
}

// Index 2 opens the second offer's card. An index outside the list, or a card already removed
// after its countdown, does nothing. Only the card's first child is switched on, as the card
// itself was made active when created.
void SeasonalOfferScript::OpenLimitedPopUp(int index) {
    Log::info("seasonal offer " + std::to_string(index));
    if (index < 0 || index >= static_cast<int>(LimitedPopups.size())) return;
    if (auto* card = LimitedPopups[static_cast<size_t>(index)].get())
        if (auto* first = card->GetChild(0)) first->SetActive(true);
}
