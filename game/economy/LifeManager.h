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
    // "LastShowDate1": the device date the video life was last asked for, as
    // yyyymmdd (an older day-of-the-month value 1 to 31 reads as another day).
    static int LastShowDate1();
    static void LastShowDate1(int value);
    // "PendingLifeLoss": losses that came before a bonus-life record could say
    // whether they cost a life; settled when the record comes.
    static int PendingLifeLoss();
    static void PendingLifeLoss(int value);

    void LifeReduce();
    void OpenPanel();
    void StartCheckUserCloseWhilePlaying();
    void UpdateLife();
    void GetRewardForNoMoreLife();
    void GetRewardForBuyMoreLife();
    void WatchToAddForNoMoreLifeBtnClick();
    void WatchToAddForBuyMoreLifeBtnClick();
    void SettlePendingLifeLoss();

    // ---- buttons ----
    void OnHomeLife();
    void AddLivesOpenPanel();
    void PurchessByAountLife();
    void AddLIfePurchess();
    void AddLife();
    void Close();
    void CloseAddLife();
    void UseLife();
    void LifeAddOnResumeWhileGamePlay();
    bool CanCheckDayNow() const;
    void deleteprogress();
    void AddCoin();

    static constexpr int kRefillPrice = 100;

    // Calls into managers of other subsystems; their installers set them.
    struct Neighbours {
        std::function<void(engine::GameObject*, bool, float, float)> PanelAnimation;  // UiManager.PanelAnimation
        std::function<void()> SaveDataAll;                          // DataHandler.SaveDataAll
        std::function<void(const std::string&)> ShowNotification;   // NotificationHandler.ShowNotification
        std::function<void(const std::string&)> ShowRewardVideo;    // IronSourceAdManager.ShowRewardVideo
        std::function<void()> RefreshHome;                          // MainScreenManager.OnManiScreenDataUpdate
        std::function<void()> ClearLevelLock;                       // UiManager.isLevelLockedAfterWinning := false
        std::function<void()> PlayButtonSound;                      // SoundManager.SoundManage(BtnSound)
        std::function<void()> LvlDataShow;                          // UiManager.LvlDataShow
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void showPanel(const engine::Handle<engine::GameObject>& panel, bool show);
    void watchForLife(const std::string& rewardKey);
    void videoLife();
    bool payRefill();
    static int today();
};
