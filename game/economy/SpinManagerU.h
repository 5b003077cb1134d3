#pragma once
// The daily spin wheel's manager: loads the wheel tables by player level band,
// opens the wheel, turns it for a free spin or after a rewarded video, and
// posts the daily-spin push. The first instance wins.
#include <functional>
#include <map>
#include <string>

#include "game/economy/EconomyRecords.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class SpinManagerU : public engine::Behaviour {
public:
    static SpinManagerU* Instance;

    bool isFirstCall = true;            // the wheel opens by itself at most once per load of the scene
    bool isFreeSpinAvailable = false;
    bool isSpinning = false;            // the wheel turns
    bool notifyAfterRefill = false;     // post the daily-spin push once the timer restarts
    int secondsToRecharge = 0;
    bool isTimerStarted = false;

    engine::Handle<engine::GameObject> spinPopup;
    engine::Handle<engine::GameObject> loadingOverlay;
    engine::Handle<engine::GameObject> wheel;
    engine::Handle<engine::Image> wheelBackground;
    std::vector<engine::SpritePtr> wheelBackgrounds;  // one per table: 1, 2, 3
    engine::Handle<engine::Text> remainingText;

    std::map<std::string, SpinWheel> tables;  // by table name, once loaded
    std::string shownTable;                   // the table of the open wheel

    // The table of a level band: "SpinWheel1" below 120, "SpinWheel3" from 220, else "SpinWheel2".
    static std::string TableForLevel(int levelIndex);

    void SpinButtonClick();
    void LoadSpinWheelTable(const std::string& spinWheelName);
    void StopInvoke();
    void GiveReward();
    void ShowVideoAdForSpin();
    void StartTimer();
    void DeductTimer();

    struct Neighbours {
        std::function<void(std::function<void(bool)>)> TestInternet;  // the shared connection test
        std::function<void(const std::string&)> ShowRewardVideo;       // IronSourceAdManager.ShowRewardVideo
        std::function<void(const std::string&)> ShowNotification;      // the toast banner
        std::function<void(bool)> ShowLoadingScreen;
        std::function<void(double, const std::string&, const std::string&, const std::string&)>
            SendNotificationForGivenTime;
        std::function<void(const std::string&)> OnWheelResult;         // the won node's ResultItem
        std::function<void()> LoadSpinTimer;                           // the spin refill timer
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void spin();
    int spinsLeft() const;
};
