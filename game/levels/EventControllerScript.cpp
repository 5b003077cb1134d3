/*
 * Sends the four daily event requests and turns their replies into panel updates and, for a paid
 * claim, coins. The public request methods go through send, which tags each reply with its
 * function name so that OnFunctionReply can branch on it. The end time is a bare number and is
 * handled apart; the other three answer with an Objective that replaces the stored one and
 * refreshes the panel. A claim then goes on to claimAnswered, which records the payment on the
 * device.
 */
#include "game/levels/EventControllerScript.h"

#include <charconv>

#include "game/backend/PlayPabUiController.h"
#include "game/common/ServerFunction.h"
#include "game/levels/DailyChallengeMechanicManager.h"
#include "game/play/GameManager.h"
#include "platform/engine/Log.h"

using engine::Log;

EventControllerScript* EventControllerScript::Instance = nullptr;

EventControllerScript::~EventControllerScript() {
    if (Instance == this) Instance = nullptr;
}

void EventControllerScript::Awake() { Instance = this; }

void EventControllerScript::OnDestroy() {
    // An older instance destroyed after a newer one has woken must not clear the newer one's
    // pointer.
    if (Instance == this) Instance = nullptr;
}

void EventControllerScript::GetDailyEventEndTime() { send("GetDailyEventEndTime", false); }
void EventControllerScript::GetTodayEventDetails() { send("GetTodayEventDetails", true); }
void EventControllerScript::CompletedSingleObjective() { send("CompletedSingleObjective", true); }
void EventControllerScript::CompletedAllObjectives() { send("CompletedAllObjectives", true); }

void EventControllerScript::send(const std::string& name, bool playStreamEvent) {
    // A reply can arrive after this object is gone, so the callbacks hold a handle and drop the
    // reply when it no longer resolves.
    engine::Handle<EventControllerScript> self(this);
    ServerFunction::Entity(
        name, std::nullopt,
        [self, name](const backend::FunctionReply& reply) {
            if (auto* me = self.get()) me->OnFunctionReply(name, reply);
        },
        [self, name](const backend::Error& e) {
            if (auto* me = self.get()) me->OnFunctionError(name, e);
        },
        playStreamEvent);
}

namespace {
void hideLoader() {
    if (auto* ui = PlayPabUiController::Instance) setActiveIf(ui->dailyEventPopupLoaderObj, false);
}
}  // namespace

void EventControllerScript::OnFunctionReply(const std::string& name, const backend::FunctionReply& reply) {
    Log::info(name + " : " + ServerFunction::ResultText(reply));
    auto* ui = PlayPabUiController::Instance;
    // Hidden before the reply is parsed, so an unreadable answer does not leave the loader on the
    // panel.
    if (name == "GetTodayEventDetails" || name == "CompletedSingleObjective") hideLoader();

    if (name == "GetDailyEventEndTime") {
        auto text = reply.resultText();
        if (!text) return;
        int seconds = 0;
        auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), seconds);
        // The whole text has to be one integer: "3600" is taken, while "3600s" and "12.5" stop
        // early and are rejected. The stored time changes only after this test.
        if (ec != std::errc() || end != text->data() + text->size()) {
            Log::warning("GetDailyEventEndTime: not a number of seconds: " + *text);
            return;
        }
        dailyEventEndTimeInSeconds = seconds;
        if (ui) {
            ui->totalSecondOfDailyEvent = seconds;
            ui->GetDailyEventTime();
        }
        return;
    }

    if (name == "CompletedAllObjectives") {
        hideLoader();
        // Returning from this branch keeps a refused claim away from claimAnswered, so no coins or
        // claimed marker are written for it there.
        if (!reply.hasResult()) {
            // Refused: nothing is credited. Already paid today: the device marks it claimed.
            Log::warning("CompletedAllObjectives refused: " + reply.errorMessage);
            if (reply.errorMessage == kAlreadyClaimed && ui) ui->DailyEventMarkClaimed();
            return;
        }
    }

    auto parsed = ServerFunction::Parse<Objective>(reply, name);
    // A reply that does not parse leaves the last good objective and the panel's task texts in
    // place.
    if (!parsed) return;
    objective = *parsed;
    if (ui)
        ui->UpdateDailyEventUI(objective.Id, std::to_string(objective.totalTasks), std::to_string(objective.completedTasks),
                               objective.Title, objective.Desc, objective.objectiveId);
    if (name == "CompletedAllObjectives") claimAnswered(objective);
}

void EventControllerScript::claimAnswered(const Objective& paid) {
    auto* ui = PlayPabUiController::Instance;
    const std::string marker = PlayPabUiController::DailyEventMarker(paid.Id, paid.objectiveId);
    // The marker travels in the same write list as the coins, so that the prize and the note that
    // it was paid are stored together. With 500 coins and 50 granted, the path without the effect
    // writes 550 and the marker in one SetAll; with nothing granted, the marker is written alone.
    engine::Preferences::Writes claimed = {{PlayPabUiController::kTodayTaskIdKey, marker}};
    if (paid.coinsGranted > 0 && neighbours.PlayCoinParticle) {
        neighbours.PlayCoinParticle(paid.coinsGranted, claimed);
    } else {
        // Without the effect the coins go straight into the total, with the marker.
        if (paid.coinsGranted > 0) claimed.emplace_back("TotalCoin", GameManager::TotalCoin() + paid.coinsGranted);
        engine::PlayerPrefs::SetAll(claimed);
    }
    if (ui) ui->DailyEventClaimed();
}

void EventControllerScript::OnFunctionError(const std::string& name, const backend::Error& error) {
    Log::error(name + " failed: " + std::to_string(error.code));
    // A claim that did not get through leaves its button for another try.
    if (name == "CompletedAllObjectives") hideLoader();
}
