#pragma once
// The key chest: a row of closed boxes and three keys. Each tap on a box uses
// a key; a closed box opens and pays the coins dealt to it. The amounts are
// dealt at random, each once, at every opening. Nothing in the game opens it
// yet. The first instance wins.
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class CoinAndKeyManager : public engine::Behaviour {
public:
    static CoinAndKeyManager* Instance;

    engine::Handle<engine::GameObject> keyOpenRewardScreen;
    // The boxes: child 0 the closed cover, child 1 the open content whose child 1 shows the amount.
    std::vector<engine::Handle<engine::Button>> keyOpenRewardAllOfferBtn;
    std::vector<int> lootBoxCoinsLits;  // at least one amount per box (checked at install)
    engine::Handle<engine::Text> keyOpenRewardTopCoinText;
    std::vector<engine::Handle<engine::Image>> keyOpenButtomAllKey;
    engine::Handle<engine::GameObject> keyBackGroundObj;
    engine::Handle<engine::Button> getKeyWatchVideoBtn;
    engine::Handle<engine::Button> noThenksOpenRewardBtn;
    engine::Handle<engine::GameObject> vfxParticle;
    engine::Handle<engine::GameObject> unlockItemRewardPopup;

    int keyUsedCount = 3;
    int totalOpenLootBoxItemCount = 0;
    bool isLastTimerStart = false;
    int watchVideoBtnTimer = 0;

    void ShowKeyOpenRewardScreen();
    void KeyOpenRewardBtnClick(int index);
    void CloseGetKeyRewardScreen();
    void SetKeyEnable();
    void WatchVideoForGetKeyReward();
    void UnlockItemOkBtnClick();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Text* amountText(int index) const;
};
