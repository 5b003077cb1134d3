#pragma once
// The daily spin wheel's popup: loads the three prize tables, lays the table
// of the player's level tier out on the wheel, sends each spin to the
// back-end (which draws the prize and takes one of the day's five spins),
// turns the wheel to the won sector, and shows when the spins refill. The
// first spin of a day is free, each further one needs a rewarded video. The
// first instance wins.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/economy/EconomyRecords.h"
#include "game/economy/WheelController.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class SpinManagerU : public engine::Behaviour {
public:
    using SpinWheel = CloudResponse::SpinWheel::SpinWheel;
    using TimerClass = CloudResponse::SpinWheel::TimerClass;

    static SpinManagerU* Instance;

    engine::Handle<Ketharo::WheelController> wc;
    SpinWheel spinWheel1, spinWheel2, spinWheel3;  // no node list until their replies arrive
    SpinWheel spinWheel;                           // each table reply also lands here
    TimerClass timeData;
    bool isSpinLoadedSuccess = false;
    bool isFirstCall = true;  // the openers that open the popup by themselves clear it
    bool isFireNotificationAfterRefill = false;
    bool isFreeSpinAvailable = false;
    bool isSpinnerRotating = false;  // new spins and closing are refused
    bool isInvokeStarted = false;
    std::string str;               // the last countdown text
    std::vector<int> myIndexes;    // for wheel position i, the table node shown there

    // ---- scene settings ----
    engine::Handle<engine::GameObject> spinWheelPopup;  // child 0: the wheel once loaded; child 1: always shown
    engine::Handle<engine::GameObject> loadingScreen;
    engine::Handle<engine::Image> routleBg;
    engine::SpritePtr r1, r2, r3;
    engine::SpritePtr coin5, coin20, coin50, coin100, hint1, hint3, hint5, dart1, timer1;
    engine::Handle<engine::GameObject> claimPopUp;
    engine::Handle<engine::Image> claimImage;
    engine::Handle<engine::Text> claimText;
    engine::Handle<engine::Button> TurnButton;
    engine::Color turnBtnColor{1, 1, 1, 1};
    engine::Handle<engine::Button> videoButton;
    engine::Handle<engine::Image> videoIconImg;
    std::vector<engine::SpritePtr> videoIconSp;    // 0 while spins are left, 1 when none is
    std::vector<engine::Color> videoButtonColor;   // likewise
    engine::Handle<engine::Text> remainText;
    engine::Handle<engine::Text> RefillText;
    std::vector<engine::Handle<engine::Text>> allTextOfSpinItem;

    // The table of a level index: "SpinWheel1" below 120, "SpinWheel2" to 219, then "SpinWheel3".
    static int TierForLevel(int levelIndex);
    static std::string TableForLevel(int levelIndex);
    // A countdown as "hh:mm:ss" in whole hours ("24:00:04").
    static std::string TimeText(int seconds);

    void LoadSpinWheelTable(const std::string& spinWheelName);
    void EvaluateSpinWheel(const std::string& spinWheelName);
    void LoadTimerForSpinWheel();
    void SpinButtonClick();
    // Lays table 1, 2 or 3 out on the wheel; false (logged) when it is not laid out.
    bool SetSpinData(int index);
    void SpeenWheel();
    void ShowVideoAdForSpin();
    void GiveReward();
    void CheckForSpin();
    void StartTimer();
    void DeductTimer();
    void StopInvoke();
    void DisableSpinnerBool();
    void CloseSpinWheelPopupButtonClick();
    void CloseClaimPopUp();
    void CheckForInternet();
    void SetPopulateSpinWheelItems();

    // The wheel position that shows a won prize text on the table laid out,
    // or -1 when none does.
    int TargetFor(const std::string& resultItem) const;
    // The table laid out on the wheel (empty until one is).
    const SpinWheel& shownTable() const { return shown_; }

    // A won prize text ("50_coins_SpinWheel") as the wheel's sectors read it:
    // its kind and amount; nullopt for a text that grants nothing.
    struct Prize {
        SpinRewardType kind;
        int amount;
    };
    static std::optional<Prize> PrizeOf(const std::string& resultItem);
    // Each spin is kept in the store from its request until its prize is on
    // the device. The wheel's result check calls this in the store transaction
    // that grants the prize of the spin it turned to.
    void SpinGranted();
    // Grants the session's player's spins that a kill or a failed call left
    // open: a won prize at once, a spin without an answer once asked again.
    void ResumeSpins();

    struct Neighbours {
        std::function<void(std::function<void(bool)>)> TestInternet;  // the shared connection test
        std::function<void(const std::string&)> ShowRewardVideo;       // IronSourceAdManager.ShowRewardVideo
        std::function<void(const std::string&)> ShowNotification;      // the toast banner
        // OneSignalNotificationManagerScript.SendNotificationForGivenTime(seconds, title, message, type)
        std::function<void(double, const std::string&, const std::string&, const std::string&)>
            SendNotificationForGivenTime;
    } neighbours;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int spinsLeft() const;
    int levelIndex() const;
    void requestSpin();
    void onTableReply(const backend::FunctionReply& reply);
    void sendSpin(const std::string& table, const std::string& spinId, bool turn);
    void onEvaluateReply(const std::string& spinId, const backend::FunctionReply& reply);
    void onResumedSpin(const std::string& spinId, const backend::FunctionReply& reply);
    void grantOpenSpin(const std::string& spinId, const std::string& prize);
    void onTimerReply(const backend::FunctionReply& reply);
    void spinFailed(const std::string& why);
    void enterRefilled();
    void hideCover();
    void reloadBalances();
    engine::Routine UnlockAfter(float seconds);

    SpinWheel shown_;
    std::string turningSpin_;                 // the open spin the wheel turns to
    std::set<std::string> resumesInFlight_;   // open spins asked again, not answered yet
};
