#pragma once
// Lives between team mates: the 4-hour wait between asks, one row of an open
// request with its help button, and one row of a received life with its
// claim button. The rows are drawn by the online screens' controller
// (game/teams/PlayPabUiController_lives.cpp).
#include <optional>
#include <string>

#include "game/economy/EconomyRecords.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class AskLifeHouresCheck : public engine::Behaviour {
public:
    static AskLifeHouresCheck* instance;
    static constexpr const char* kStampKey = "LastPurchaseFor4Hours";
    static constexpr double kWaitHours = 4.0;

    bool is4HoursTimerStart = false;
    engine::Handle<engine::Button> askLifeGreenButton;
    engine::Handle<engine::GameObject> askLifeGrayButton;
    engine::Handle<engine::Text> askLifeTimerText;

    static std::string LastPurchaseFor4Hours();
    static void LastPurchaseFor4Hours(const std::string& value);

    // True (and the time stamped) when 4 hours have passed since the last ask.
    bool CanUserPurchase4Hours();
    // The same test without a stamp.
    bool mayAsk() const;
    // The ask went through: stamp now and show the wait.
    void StartWait();
    void ClearData();
    // "3h 59mins": the hours and minutes of a wait.
    static std::string WaitText(double secondsLeft);
    void updateWait();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static std::optional<engine::DateTime> stamp();
};

// One open request in the chat feed.
class RequestingToLifeItem : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(RequestingToLifeItem)
    static constexpr int kLivesPerRequest = 5;
    engine::Handle<engine::Text> userNameText;
    engine::Handle<engine::Slider> lifeSlider;
    engine::Handle<engine::Text> scoreText;
    engine::Handle<engine::Button> helpButton;
    LifeRequestItem lifeRequestItem;

    // Shows the item; help stays offered only while the request is open and
    // the player may give to it.
    void show(const LifeRequestItem& item, const std::string& myPlayerId);
    void HelpButtonClick();

protected:
    bool wantsUpdate() const override { return false; }
};

// One received life in the lives screen.
class GetEnergyItemScript : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(GetEnergyItemScript)
    static constexpr int kFullLives = 5;
    engine::Handle<engine::Text> senderText;
    InventoryMessageItem inventoryMessageItem;
    void GetEnergyButtonClick();

protected:
    bool wantsUpdate() const override { return false; }
};
