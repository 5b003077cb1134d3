#pragma once
// Infinite-life periods: asks the back-end whether a bonus-life period runs,
// consumes the infinite-life tokens, keeps the period record that the lives
// rules read and counts the period down on the home life countdown. The first
// instance wins.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "game/economy/EconomyRecords.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

// Holder of the infinite-life token kinds.
class InfiniteLife {
public:
    enum class InfiniteLifeType { B1 = 0, B2 = 1, B3 = 2, B4 = 3 };
};

class InfiniteLivesController : public engine::Behaviour {
public:
    static InfiniteLivesController* Instance;

    // Absent until the first period record arrives; the lives rules wait for it.
    std::optional<::BonusLifeTimer> bonusLifeTimer;
    std::int64_t timeDifference = 0;  // seconds left in the running period
    std::int64_t secondDiff = 1;      // the countdown's step
    std::string timeToDisplay = "00:00";
    int BonusLife1 = 0, BonusLife2 = 0, BonusLife3 = 0, BonusLife4 = 0;
    bool isUsingInfiniteLives = false;

    // ---- scene references ----
    engine::Handle<engine::GameObject> InfiniteLiveParentPanel;
    engine::Handle<engine::GameObject> InfiniteLifeButton;  // template: a button with a text among its children
    engine::Handle<engine::GameObject> InfiniteImage;       // the badge; optional

    // Labels of the token buttons, followed by the count of that kind.
    static const char* const TokenLabels[4];
    // A failed "CheckIfExpired" is asked again this many times, this far apart.
    int checkRetries = 3;
    float checkRetryDelay = 5.0f;

    void CheckIfBonusLifeExpired();
    void ExpireBonusLife();
    void ConumeInfiniteLife(InfiniteLife::InfiniteLifeType LifeType);
    void ConsumeB1();
    void ConsumeB2();
    void ConsumeB3();
    void ConsumeB4();
    // A purchase's "Life" line owes one token of its kind, named by `grant`.
    // Call it in the store transaction that applies the purchase; the debt
    // stays until the server has answered its "ConsumeB1" to "ConsumeB4"
    // (which, naming the grant, takes the token once however often it goes).
    static void OweInfiniteLife(InfiniteLife::InfiniteLifeType type, const std::string& grant);
    // Sends the session's player's owed tokens that are not on their way.
    void ConsumeOwedInfiniteLives();
    void OnSuccessfulResponse(const backend::FunctionReply& result);
    void OnFailedResponse(const backend::Error& error);
    void Bonus_Life_timer_init();
    void BonusLifeTimer();
    void SetInfiniteLivesOnUi();
    void SetInfiniteLivesOnUi(bool enable);
    void SetUpInfiniteLives(int b1, int b2, int b3, int b4);
    void SetUpButtonsForInfiniteLives();
    void DestroyAllChildern(engine::GameObject* parent);
    void DecreaseTimeAfterBackToPause(double pauseTime);

    // True while a period record says a bonus life runs.
    bool BonusRunning() const { return bonusLifeTimer && bonusLifeTimer->useBonusLife; }

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void send(const std::string& name, std::optional<engine::Json> args = std::nullopt);
    void onPeriod(const std::string& name, const backend::FunctionReply& reply);
    void storeRecord(const ::BonusLifeTimer& record);
    int retriesLeft_ = -1;  // -1: not counting
    std::set<std::string> owedInFlight_;  // owed tokens sent and not answered yet
};
