#pragma once
// The daily event's link to the back-end: today's task with the caller's
// progress, the seconds left of the event, one step done and the claim. All
// four replies reach one handler that fills the daily panel
// (PlayPabUiController). The claim's coins come only from the back-end's
// answer and are credited through the coin effect; the newest instance wins.
#include <functional>
#include <string>

#include "platform/backend/Client.h"
#include "platform/engine/Json.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"

// The back-end's daily task record.
struct Objective {
    std::string Image;
    std::string Id;
    int totalTasks = 0;
    int completedTasks = 0;
    int objectiveId = 0;  // the event day: a new day has a new one
    std::string Title;
    std::string Desc;
    int coinsGranted = 0;  // only in the answer of a paid claim
};
ENGINE_JSON_RECORD(Objective, Image, Id, totalTasks, completedTasks, objectiveId, Title, Desc, coinsGranted)

class EventControllerScript : public engine::Behaviour {
public:
    static EventControllerScript* Instance;

    EventControllerScript() = default;
    ~EventControllerScript() override;

    Objective objective;                 // the last reply
    int dailyEventEndTimeInSeconds = 0;  // the last end-time reply

    void GetDailyEventEndTime();
    void GetTodayEventDetails();
    void CompletedSingleObjective();
    void CompletedAllObjectives();

    // The one handler of the four functions' replies.
    void OnFunctionReply(const std::string& functionName, const backend::FunctionReply& reply);
    void OnFunctionError(const std::string& functionName, const backend::Error& error);

    // The error message of a claim refused because today's prize was paid already.
    static constexpr const char* kAlreadyClaimed = "AlreadyClaimed";

    struct Neighbours {
        // VFXManager.PlayCoinParticle: credits the coins in the count-up, in
        // one store write with `alongWith`.
        std::function<void(int coins, const engine::Preferences::Writes& alongWith)> PlayCoinParticle;
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void send(const std::string& name, bool playStreamEvent);
    void claimAnswered(const Objective& paid);
};
