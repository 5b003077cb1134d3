/*
 * Deals a random set of coin amounts into closed boxes and pays out the ones the player uncovers.
 * The amount is held in the box's own label: dealing writes it there as "X 50" and a tap reads it
 * back from that text, so both sides must keep to the same format. keyUsedCount carries the state
 * from tap to tap and runs down to zero, when the key row gives way to the video button and, after
 * a delay, to the button for declining.
 */
#include "game/economy/CoinAndKeyManager.h"

#include <cstdlib>

#include "game/play/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/UI.h"

using engine::Log;

CoinAndKeyManager* CoinAndKeyManager::Instance = nullptr;

void CoinAndKeyManager::Awake() {
    if (!Instance) Instance = this;
}

void CoinAndKeyManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

namespace {
void show(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

// Checks each link of the path for null but does not check index, which the callers keep within
// the list.
engine::Text* CoinAndKeyManager::amountText(int index) const {
    auto* box = keyOpenRewardAllOfferBtn[static_cast<size_t>(index)].get();
    engine::GameObject* content = box ? box->gameObject()->GetChild(1) : nullptr;
    engine::GameObject* label = content ? content->GetChild(1) : nullptr;
    return label ? label->GetComponent<engine::Text>() : nullptr;
}

void CoinAndKeyManager::ShowKeyOpenRewardScreen() {
    show(keyOpenRewardScreen.get(), true);
    if (auto* t = keyOpenRewardTopCoinText.get()) t->text = std::to_string(GameManager::TotalCoin());
    if (auto* b = getKeyWatchVideoBtn.get()) show(b->gameObject(), false);
    if (auto* b = noThenksOpenRewardBtn.get()) show(b->gameObject(), false);
    show(keyBackGroundObj.get(), true);
    // Amounts are drawn from a copy and erased once dealt, so no entry is dealt twice: from 10, 20
    // and 50 a pick of 1 writes "X 20" and leaves 10 and 50. An empty box handle uses up no
    // amount.
    std::vector<int> left = lootBoxCoinsLits;
    for (size_t i = 0; i < keyOpenRewardAllOfferBtn.size() && !left.empty(); ++i) {
        const int pick = engine::Random::Range(0, static_cast<int>(left.size()));
        auto* box = keyOpenRewardAllOfferBtn[i].get();
        if (!box) continue;
        show(box->gameObject()->GetChild(0), true);
        show(box->gameObject()->GetChild(1), false);
        if (auto* t = amountText(static_cast<int>(i))) t->text = "X " + std::to_string(left[static_cast<size_t>(pick)]);
        left.erase(left.begin() + pick);
    }
    // SetKeyEnable resets the look of the keys but not this count, so a new round needs both.
    keyUsedCount = 3;
    totalOpenLootBoxItemCount = 0;
    SetKeyEnable();
}

void CoinAndKeyManager::SetKeyEnable() {
    show(keyBackGroundObj.get(), true);
    if (auto* b = getKeyWatchVideoBtn.get()) {
        show(b->gameObject(), false);
        b->interactable = true;
    }
    if (auto* b = noThenksOpenRewardBtn.get()) show(b->gameObject(), false);
    for (auto& key : keyOpenButtomAllKey)
        if (auto* k = key.get()) k->color = {1, 1, 1, 1};
}

void CoinAndKeyManager::KeyOpenRewardBtnClick(int index) {
    if (keyUsedCount <= 0) return;
    if (index < 0 || index >= static_cast<int>(keyOpenRewardAllOfferBtn.size())) {
        Log::warning("key chest: no box " + std::to_string(index));
        return;
    }
    auto* box = keyOpenRewardAllOfferBtn[static_cast<size_t>(index)].get();
    if (!box) return;
    ++totalOpenLootBoxItemCount;
    engine::GameObject* cover = box->gameObject()->GetChild(0);
    if (cover && cover->activeSelf()) {
        // The amount is the part after the first blank ("X 50"); a box text without a number pays nothing.
        engine::Text* t = amountText(index);
        const std::string text = t ? t->text : "";
        const auto blank = text.find(' ');
        char* end = nullptr;
        const std::string number = blank == std::string::npos ? "" : text.substr(blank + 1);
        const long amount = std::strtol(number.c_str(), &end, 10);
        // The whole rest of the text must be a number: "X 50" gives 50, while "X 50a" is refused
        // because strtol stops at the letter. The empty case needs its own test, since strtol
        // would leave end on the terminator there and let it pass as 0. Returning here comes
        // before the countdown of keys, so such a tap costs no key.
        if (number.empty() || *end != '\0') {
            Log::warning("key chest: box " + std::to_string(index) + " holds no amount: \"" + text + "\"");
            return;
        }
        show(cover, false);
        show(box->gameObject()->GetChild(1), true);
        GameManager::TotalCoin(GameManager::TotalCoin() + static_cast<int>(amount));
        if (auto* top = keyOpenRewardTopCoinText.get()) top->text = std::to_string(GameManager::TotalCoin());
        if (amount == 100) {
            show(vfxParticle.get(), true);
            engine::Handle<engine::GameObject> fx = vfxParticle;
            Invoke("VFXParticleDisable", 2, [fx] { show(fx.get(), false); });
        }
    }
    // Keys dim from the end of the list: with 3 left it is index 2, then 1, then 0.
    const int key = keyUsedCount - 1;
    if (key >= 0 && key < static_cast<int>(keyOpenButtomAllKey.size()))
        if (auto* k = keyOpenButtomAllKey[static_cast<size_t>(key)].get()) k->color = {1, 1, 1, 0.6f};
    --keyUsedCount;
    if (keyUsedCount <= 0) {
        Invoke("NothanksBtnEnable", 3, [this] {
            // SetKeyEnable may have shown the key row again during the three seconds; the button
            // then stays hidden.
            if (keyBackGroundObj && keyBackGroundObj->activeSelf()) return;
            if (auto* b = noThenksOpenRewardBtn.get()) show(b->gameObject(), true);
        });
        if (auto* b = getKeyWatchVideoBtn.get()) show(b->gameObject(), true);
        show(keyBackGroundObj.get(), false);
    }
}

void CoinAndKeyManager::CloseGetKeyRewardScreen() {
    show(keyOpenRewardScreen.get(), false);
    GameManager::TotalKey(0);
}

void CoinAndKeyManager::WatchVideoForGetKeyReward() {
    // No video or key here yet: only the countdown stops.
    isLastTimerStart = true;
}

void CoinAndKeyManager::UnlockItemOkBtnClick() { show(unlockItemRewardPopup.get(), false); }
