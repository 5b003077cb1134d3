/*
 * Tests one pending application against the device clock on every Update and turns the two button
 * clicks into calls on the clan controller. Both clicks record this row in the UI controller and
 * show the loader before calling, and do nothing unless both controllers exist.
 */
#include "game/teams/RequestingToJoinItem.h"

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Clock.h"

bool RequestingToJoinItem::Expired() const {
    // An expireTime that does not parse yields no value, so such a row never counts as expired.
    const auto expires = engine::DateTime::parse(expireTime);
    return expires && *expires <= engine::DeviceClock::nowLocal();
}

void RequestingToJoinItem::Update() {
    if (!Expired()) return;
    if (auto* ui = PlayPabUiController::Instance) ui->RemoveApplicationRow(*this);
}

void RequestingToJoinItem::AcceptButtonClick() {
    auto* ui = PlayPabUiController::Instance;
    auto* clan = ClanSystemController::Instance;
    if (!ui || !clan) return;
    // Set on acceptance only; NoRejectButtonClick leaves the flag as it is.
    ui->isPromoteCheck = true;
    ui->requestingToJoinItemScript = this;
    setActiveIf(ui->teamCommanLoaderObj, true);
    clan->AcceptGroupApplication(groupId, playerId);
    const Key* me = PlayFabManager::Instance ? &PlayFabManager::Instance->currentMember : nullptr;
    clan->AddMemberToSharedGroupObject(me && me->MemberGroup ? me->MemberGroup->Id : std::string(), masterPlayerAccountId);
    if (auto* chat = ChatManager::Instance) chat->GroupUpdate(userNameStr, GroupUpdateType::UpdateType::Joined);
}

void RequestingToJoinItem::NoRejectButtonClick() {
    auto* ui = PlayPabUiController::Instance;
    auto* clan = ClanSystemController::Instance;
    if (!ui || !clan) return;
    setActiveIf(ui->teamCommanLoaderObj, true);
    ui->requestingToJoinItemScript = this;
    clan->RejectGroupApplication(groupId, playerId);
}
