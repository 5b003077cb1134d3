#pragma once
// The home screen's counters (coins, stars, lives, the next chest level) and
// its two chests: the star chest, ready at 20 stars, pays a drawn coin prize;
// the level chest, due at the level indices 11, 21, 31 ..., gives boosters
// (and at some levels an hour of unlimited lives) by a table over the level.
// The first instance wins.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class MainScreenManager : public engine::Behaviour {
public:
    static MainScreenManager* Instance;
    ~MainScreenManager() override;

    engine::Color ChestOPenColor{1.0f, 0.85f, 0.3f, 1};
    bool isStarChest = false;       // the star chest is ready
    bool IsLevelChest = false;      // a level chest is waiting
    bool isLevelChestOpen = false;  // a chest became due at this level and is not granted yet
    int NO = 0;                     // the level last shown as the next chest level
    engine::Handle<engine::Image> StarChestBonus;
    engine::Handle<engine::Text> StarChestCoinAmount;
    std::vector<engine::Handle<engine::Image>> LevelChestBonus;   // slots 0 and 1
    std::vector<engine::Handle<engine::Text>> LevelChestBonustext;
    std::vector<engine::SpritePtr> BomusImg;  // 0 hint, 1 dart, 2 unlimited lives, 3 timer
    int randomRewardStarChest = 0;
    int randomRewardLevelChest = 0;
    int finalCoin = 0;
    engine::Handle<engine::GameObject> BoosetTimer;  // "new booster" panels
    engine::Handle<engine::GameObject> BoosetDart;
    int myLevelInt = 0;

    // "isLvlChestClaim": "NO" while a level chest waits, "YES" otherwise.
    static std::string isLvlChestClaim();
    static void isLvlChestClaim(const std::string& value);

    static constexpr int kStarChestStars = 20;
    // The star chest's coin prize for a draw of 1 to 100.
    static int StarChestPrize(int draw);
    // The level chest's reward at a level (the draw decides from level 110 on).
    struct LevelChestReward {
        int hints = 0, timers = 0, darts = 0, unlimitedHours = 0;
        int slots() const { return unlimitedHours > 0 ? 2 : 1; }
    };
    static LevelChestReward LevelChestRewardFor(int level, int draw);

    void OnManiScreenDataUpdate();
    std::string SetINt();
    void MainScreenUpdateEvents();
    void checkforLvlChest();
    void OnStarChestOPen();
    void OnStarChestClaim();
    void OnLvlChestOPen();
    void SetLevelChestRandom(bool issetimg);
    void OnLevelChestClaim();
    void resetBool();
    void ClaimNewBoosterLevel();
    void ClaimNewBoosterTimer();
    void OnSettingScreen();
    void CloseSettingScreen();
    engine::Routine EnableBtn(engine::Handle<engine::GameObject> btn, bool state);
    engine::Routine OpenBooster(engine::Handle<engine::GameObject> panel);
    void ClosePanel(engine::GameObject* panel);
    void EnableEpisodeUnlock();

    // The chest opening effects; an unset one is skipped.
    struct Neighbours {
        std::function<void(bool levelChest, int slots)> NeedToShowInt;  // starChestAnimScript / levelChestAnimScript
        std::function<void(bool levelChest)> SetToDefault;               // the chest button's reward effect
        std::function<void(bool levelChest)> HideRewardSlots;            // chestRewards scaled to zero
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void paintChest(bool star, bool ready);
    bool starChestOpened_ = false;   // the prize panel shows a drawn prize not yet claimed
    bool levelChestOpened_ = false;  // the level chest's panel shows a reward not yet claimed
};
