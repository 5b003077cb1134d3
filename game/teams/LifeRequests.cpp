/*
 * Runs the wait between two asks for lives and the buttons on the request and received-life rows.
 * The wait rests on one stored time stamp: StartWait writes it, Update works out the time left
 * from it while the flag is up, and ClearData empties it. Because the stamp is kept in the
 * preferences, Start can resume a wait after the game was closed. The row buttons check their
 * controllers first and then leave the transfer to TradeSystemController.
 */
#include "game/teams/LifeRequests.h"

#include <cmath>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "game/shell/NotificationHandler.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;

AskLifeHouresCheck* AskLifeHouresCheck::instance = nullptr;

void AskLifeHouresCheck::Awake() {
    // The first instance keeps the pointer until it is destroyed; a later one does not replace it.
    if (!instance) instance = this;
}

void AskLifeHouresCheck::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::string AskLifeHouresCheck::LastPurchaseFor4Hours() { return engine::PlayerPrefs::GetString(kStampKey, ""); }

void AskLifeHouresCheck::LastPurchaseFor4Hours(const std::string& value) {
    engine::PlayerPrefs::SetString(kStampKey, value);
}

// A stamp that does not read back as a time counts as none.
std::optional<engine::DateTime> AskLifeHouresCheck::stamp() {
    const std::string text = LastPurchaseFor4Hours();
    if (text.empty()) return std::nullopt;
    return engine::DateTime::parse(text);
}

bool AskLifeHouresCheck::mayAsk() const {
    auto last = stamp();
    if (!last) return true;
    const double since = engine::secondsBetween(engine::DeviceClock::nowLocal(), *last);
    // Exactly 4 hours still refuses: 14400 s / 3600 is 4.0, which is not above the limit, while
    // 14401 s passes.
    if (since / 3600.0 <= kWaitHours) {
        Log::info("life ask refused: " + std::to_string(static_cast<long long>(since)) + " s since the last one");
        return false;
    }
    return true;
}

bool AskLifeHouresCheck::CanUserPurchase4Hours() {
    if (!mayAsk()) return false;
    LastPurchaseFor4Hours(engine::DeviceClock::nowLocal().text());
    return true;
}

void AskLifeHouresCheck::StartWait() {
    LastPurchaseFor4Hours(engine::DeviceClock::nowLocal().text());
    is4HoursTimerStart = true;
    // Drawn at once, so the grey button does not have to wait for the next Update.
    updateWait();
}

void AskLifeHouresCheck::ClearData() {
    is4HoursTimerStart = false;
    if (auto* g = askLifeGrayButton.get()) g->SetActive(false);
    if (auto* b = askLifeGreenButton.get()) b->gameObject()->SetActive(true);
    LastPurchaseFor4Hours("");
}

void AskLifeHouresCheck::Start() {
    // An expired stamp raises the flag too; the first updateWait then finds no time left and
    // lowers it.
    if (stamp()) is4HoursTimerStart = true;
}

void AskLifeHouresCheck::Update() {
    if (is4HoursTimerStart) updateWait();
}

std::string AskLifeHouresCheck::WaitText(double secondsLeft) {
    // Seconds are cut off, not rounded: 14399.9 becomes 14399, which reads "3h 59mins". A negative
    // rest reads "0h 0mins".
    const long long s = std::max(0LL, static_cast<long long>(secondsLeft));
    return std::to_string(s / 3600) + "h " + std::to_string(s / 60 % 60) + "mins";
}

void AskLifeHouresCheck::updateWait() {
    auto last = stamp();
    // Taken from the stamp at each call instead of a running count, so time spent outside the game
    // counts too. No stamp gives 0, which ends the wait.
    double left = last ? kWaitHours * 3600 - engine::secondsBetween(engine::DeviceClock::nowLocal(), *last) : 0;
    if (auto* t = askLifeTimerText.get()) t->text = WaitText(left);
    // A last fraction such as 0.4 s already counts as over.
    const bool waiting = std::floor(left) > 0;
    if (!waiting) is4HoursTimerStart = false;
    if (auto* g = askLifeGrayButton.get()) g->SetActive(waiting);
    if (auto* b = askLifeGreenButton.get()) b->gameObject()->SetActive(!waiting);
}

void RequestingToLifeItem::show(const LifeRequestItem& item, const std::string& myPlayerId) {
    lifeRequestItem = item;
    if (auto* t = scoreText.get()) t->text = std::to_string(item.lifeReceived) + "/" + std::to_string(kLivesPerRequest);
    if (auto* s = lifeSlider.get()) s->value(static_cast<float>(item.lifeReceived));
    if (auto* t = userNameText.get()) t->text = item.name;
    bool barred = false;
    for (const auto& id : item.unallowedMembers) barred = barred || id == myPlayerId;
    // Once closed to the player a request's help never opens again.
    if ((item.lifeReceived >= kLivesPerRequest || barred))
        if (auto* b = helpButton.get()) b->interactable = false;
}

void RequestingToLifeItem::HelpButtonClick() {
    auto* trade = TradeSystemController::Instance;
    auto* ui = PlayPabUiController::Instance;
    auto* pf = PlayFabManager::Instance;
    if (!trade || !ui || !pf) return;
    const std::string group = ui->lifeGroupId();
    trade->AwardLifeContainer(lifeRequestItem.playfabID, pf->currentMember.GetGroupUsername(), group);
    // The list is asked for again after the gift so that the row's count can follow;
    // showAllRequestsOnPanelOpen later takes the loader down.
    trade->GetLifeRequests(group);
    setActiveIf(ui->teamCommanLoaderObj, true);
}

void GetEnergyItemScript::GetEnergyButtonClick() {
    // With 4 lives a claim still fits; with 5 or more it is refused and the message stays
    // unclaimed.
    if (GameManager::TotalLife() > kFullLives - 1) {
        if (auto* n = NotificationHandler::Instance) n->ShowNotification("Your life is full");
        return;
    }
    auto* trade = TradeSystemController::Instance;
    // One claim at a time: messageNumber is a single field on the controller, and a second tap
    // must not overwrite it while a claim is under way.
    if (!trade || trade->claimInFlight()) return;
    // The claim names its message before it goes.
    trade->messageNumber = inventoryMessageItem.messageNumber;
    trade->ConsumeLife();
    if (!trade->claimInFlight()) return;  // claimed a moment ago
    if (auto* ui = PlayPabUiController::Instance) setActiveIf(ui->energyComanLoaderObj, true);
}
