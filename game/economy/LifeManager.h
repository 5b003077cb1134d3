#pragma once
// Lives: the loss of a life for a failed or abandoned level, the refill panels,
// the video life and the home screen's life display. Sits on one object with
// DayAndHoursCheck, which regenerates lives against the server time. The first
// instance wins.
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class LifeManager : public engine::Behaviour {
public:
    static LifeManager* Instance;

    bool IsFull = false;
    int currentDay = 0;

    // ---- scene references ----
    engine::Handle<engine::Text> MS_totalLife;
    engine::Handle<engine::Image> LifeIcon;
    engine::SpritePtr lifeInfinite;
    engine::SpritePtr lifeNormal;
    engine::Handle<engine::GameObject> LifeFullNotification;
    engine::Handle<engine::GameObject> MS_RefilLifePanel;
    engine::Handle<engine::Text> NOMoreLife_TotalLife;
    engine::Handle<engine::Text> NOMoreLife_Timertxt;
    engine::Handle<engine::GameObject> watchAdBtn;
    engine::Handle<engine::GameObject> AddLIfe;
    engine::Handle<engine::Text> TotalLife;
    engine::Handle<engine::Text> Timertxt;
    engine::Handle<engine::GameObject> adLifeWatchAdBtn;

    // "closeData": the time text of the last heartbeat while a level was in play.
    static std::string closeData();
    static void closeData(const std::string& value);
    // "LastShowDate1": the day of the month the video life was last asked for.
    static int LastShowDate1();
    static void LastShowDate1(int value);

    void LifeReduce();
    void OpenPanel();
    void StartCheckUserCloseWhilePlaying();
    void UpdateLife();
    void GetRewardForNoMoreLife();
    void GetRewardForBuyMoreLife();
    void WatchToAddForNoMoreLifeBtnClick();
    void WatchToAddForBuyMoreLifeBtnClick();

    // Calls into managers of other subsystems; their installers set them.
    struct Neighbours {
        std::function<void(engine::GameObject*, bool, float, float)> PanelAnimation;  // UiManager.PanelAnimation
        std::function<void()> SaveDataAll;                          // DataHandler.SaveDataAll
        std::function<void(const std::string&)> ShowNotification;   // NotificationHandler.ShowNotification
        std::function<void(const std::string&)> ShowRewardVideo;    // IronSourceAdManager.ShowRewardVideo
        std::function<void()> RefreshHome;                          // MainScreenManager.OnManiScreenDataUpdate
        std::function<void()> ClearLevelLock;                       // UiManager.isLevelLockedAfterWinning := false
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void showPanel(const engine::Handle<engine::GameObject>& panel, bool show);
    void watchForLife(const std::string& rewardKey);
    static int today();
};
