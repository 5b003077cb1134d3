/*
 * Runs one team row: it finds its widgets, asks the back end about its team and shows the answers.
 * The row's three requests share one pair of handlers, CloudScriptSuccess and CloudScriptFailure,
 * and the function name in the reply decides what is updated. A timer repeats two of the requests,
 * and a failed answer leaves the last good data in place. Tapping join selects the row and passes
 * the loading of members and details to the clan controller.
 */
#include "game/teams/TeamItemManager.h"

#include <exception>

#include "game/backend/PlayPabUiController.h"
#include "game/common/ServerFunction.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

using engine::Log;

namespace {
// Looks a child up by name below the row. If it is missing the handle is empty, which the methods
// here test for before writing to a part.
template <class T>
engine::Handle<T> part(const engine::GameObject& row, const char* name) {
    engine::GameObject* g = row.FindDeep(name);
    return g ? engine::Handle<T>(g->GetComponent<T>()) : engine::Handle<T>();
}

Key* currentMember() {
    auto* c = ClanSystemController::Instance;
    return c && c->neighbours.CurrentMember ? c->neighbours.CurrentMember() : nullptr;
}
}  // namespace

// The names in teamrow must match the objects in the row's hierarchy, as a mismatch leaves an
// empty handle without any message. GameObject parts are wrapped directly, because part() fetches
// a component.
void TeamItemManager::BindParts() {
    const engine::GameObject& row = *gameObject();
    GroupName = part<engine::Text>(row, teamrow::kGroupName);
    rankImg = part<engine::Image>(row, teamrow::kBadge);
    rankText = part<engine::Text>(row, teamrow::kRankText);
    memberCount = part<engine::Text>(row, teamrow::kMemberCount);
    levelText = part<engine::Text>(row, teamrow::kLevelText);
    mainBGImg = part<engine::Image>(row, teamrow::kMainBg);
    tournamentStarText = part<engine::Text>(row, teamrow::kTournamentStars);
    joinButton = part<engine::Button>(row, teamrow::kJoinButton);
    tournamentCoinObj = engine::Handle<engine::GameObject>(row.FindDeep(teamrow::kTournamentCoin));
    tournamentCoinText = part<engine::Text>(row, teamrow::kTournamentCoinText);
    coinIconImg = part<engine::Image>(row, teamrow::kCoinIcon);
    leaderTextObj = engine::Handle<engine::GameObject>(row.FindDeep(teamrow::kLeaderText));
    helpObj = engine::Handle<engine::GameObject>(row.FindDeep(teamrow::kHelpObj));
    helpText = part<engine::Text>(row, teamrow::kHelpText);
    myTeamButtonObj = part<engine::Button>(row, teamrow::kMemberTap);
}

// ---- the row's requests ----

void TeamItemManager::GetGroupInformation(const std::string& id) {
    // The reply may come after the row is destroyed, so the callbacks hold a handle and drop the
    // answer if it no longer resolves; a captured this would dangle.
    engine::Handle<TeamItemManager> self(this);
    ServerFunction::Entity(
        "GetGroupInformation", engine::Json(GroupIdArgs{id}),
        [self](const backend::FunctionReply& r) {
            if (auto* row = self.get()) row->CloudScriptSuccess(r);
        },
        [self](const backend::Error& e) {
            if (auto* row = self.get()) row->CloudScriptFailure(e);
        },
        true);
}

// The return value is the flag as it stood before the request, not the answer. The answer reaches
// isplayerBlockedForThisGroup through CloudScriptSuccess, so a caller who needs it must read the
// field after the reply.
bool TeamItemManager::IsPlayerBlockedFromThisGroup(const std::string& id) {
    const bool before = isplayerBlockedForThisGroup;
    engine::Handle<TeamItemManager> self(this);
    ServerFunction::Entity(
        "IsPlayerBlockedFromThisGroup", engine::Json(GroupIdArgs{id}),
        [self](const backend::FunctionReply& r) {
            if (auto* row = self.get()) row->CloudScriptSuccess(r);
        },
        [self](const backend::Error& e) {
            if (auto* row = self.get()) row->CloudScriptFailure(e);
        },
        true);
    return before;
}

void TeamItemManager::ListApplicationsForThisGroup(const std::string& id) {
    engine::Handle<TeamItemManager> self(this);
    ServerFunction::Entity(
        "ListApplicationsForThisGroup", engine::Json(GroupIdArgs{id}),
        [self](const backend::FunctionReply& r) {
            if (auto* row = self.get()) row->CloudScriptSuccess(r);
        },
        [self](const backend::Error& e) {
            if (auto* row = self.get()) row->CloudScriptFailure(e);
        },
        true);
}

void TeamItemManager::CloudScriptSuccess(const backend::FunctionReply& result) {
    const std::string& name = result.functionName;
    const auto text = result.resultText();
    if (name == "GetGroupInformation") {
        if (!text || text->find("Wrong Input") != std::string::npos) return;
        auto info = engine::fromJsonText<NewGroupInformation>(*text);
        if (!info) {
            Log::warning("team row: the team information does not read: " + *text);
            return;
        }
        groupInfo = *info;
        SetGroupInfoUi();
    } else if (name == "ListApplicationsForThisGroup") {
        // An unreadable list leaves the former applications in place, and the check below then
        // runs on those.
        if (text) {
            if (auto apps = engine::fromJsonText<GroupApplications>(*text)) listOfGroupApplications = *apps;
        }
        CheckRequestStatusPamdingOrNot();
    } else if (name == "IsPlayerBlockedFromThisGroup") {
        // Only the exact texts "True" and "False" change the flag; an absent or different answer
        // keeps the last known state.
        const std::string answer = text.value_or("");
        if (answer == "True")
            isplayerBlockedForThisGroup = true;
        else if (answer == "False")
            isplayerBlockedForThisGroup = false;
    }
}

void TeamItemManager::CloudScriptFailure(const backend::Error& error) {
    Log::error("team row request failed: " + std::to_string(error.code));
}

// ---- refresh ----

void TeamItemManager::RefereshDataEvery10Secound() {
    // Cancelling first keeps repeated calls from stacking timers. The first refresh comes one full
    // interval after the call, not at once.
    CancelInvoke("RefereshDataOfThisItem");
    InvokeRepeating("RefereshDataOfThisItem", kRefreshSeconds, kRefreshSeconds, [this] { RefereshDataOfThisItem(); });
}

void TeamItemManager::RefereshDataOfThisItem() {
    if (groupId.empty()) return;
    GetGroupInformation(groupId);
    IsPlayerBlockedFromThisGroup(groupId);
}

// A badge that is not an index into AllIcon leaves the row's badge as it was.
void TeamItemManager::SetGroupInfoUi() {
    if (!groupInfo) return;
    if (auto* img = rankImg.get()) {
        const auto* ui = PlayPabUiController::Instance;
        try {
            // std::stoi stops at the first character that does not fit, so used is compared with
            // the whole length: "12" uses 2 of 2 characters and passes, "12a" uses 2 of 3 and is
            // refused. Text without a leading number, or a number too large for int, throws and is
            // caught below.
            std::size_t used = 0;
            const int index = std::stoi(groupInfo->ImageId, &used);
            if (ui && used == groupInfo->ImageId.size() && index >= 0 && index < static_cast<int>(ui->AllIcon.size()))
                img->sprite = ui->AllIcon[static_cast<std::size_t>(index)];
            else
                Log::warning("team row: badge \"" + groupInfo->ImageId + "\" is not in the badge list");
        } catch (const std::exception&) {
            Log::warning("team row: badge \"" + groupInfo->ImageId + "\" is not a number");
        }
    }
    if (auto* count = memberCount.get()) {
        if (auto* holder = count->gameObject()->parent()) holder->SetActive(true);
        count->text = std::to_string(groupInfo->MemberCount) + "/" + std::to_string(kFullTeam);
    }
}

// The button is only disabled here; finding no matching application does not enable it again.
// SearchManager::showResult reads the disabled state as pending.
void TeamItemManager::CheckRequestStatusPamdingOrNot() {
    engine::Button* b = joinButton.get();
    const Key* me = currentMember();
    if (!b || !me) return;
    for (const auto& a : listOfGroupApplications.Applications) {
        if (a.Entity.Key.Id != me->Id) continue;
        b->interactable = false;
        if (auto* label = b->gameObject()->GetChild(0))
            if (auto* t = label->GetComponent<engine::Text>()) t->text = "Pending";
    }
}

// ---- buttons ----

void TeamItemManager::JoinButtonClicck() {
    auto* ui = PlayPabUiController::Instance;
    if (!ui) return;
    // This refusal and the next use the last answers received. While groupInfo is empty the
    // full-team test is skipped; a count equal to kFullTeam is already refused.
    if (isplayerBlockedForThisGroup) {
        ui->ShowAnyMsgWithText("You can't join this group");
        return;
    }
    if (groupInfo && groupInfo->MemberCount > kFullTeam - 1) {
        ui->ShowAnyMsgWithText("This group are already full");
        return;
    }
    ui->currentSelectenTeamItemController = this;
    if (ui->teams.ShowTeamInfo) ui->teams.ShowTeamInfo(*this);
    setActiveIf(ui->teamInfoScreen, true);
    auto* clan = ClanSystemController::Instance;
    if (!clan) return;
    clan->ListGroupMembers(getGroup);
    clan->GetListGroupMembers(groupId);
    isLoadGroupeInfo = true;
    clan->GetGroupInformation(groupId);
}

void TeamItemManager::GetInfo() {
    if (auto* clan = ClanSystemController::Instance) clan->GetSpecifiedDataObjectForTheGroup(groupId, "GroupInformation");
}

void TeamItemManager::AllListOfApplicationForThisGroup() {
    // Goes through the clan controller, unlike the row's own ListApplicationsForThisGroup, whose
    // reply comes back to this row.
    if (auto* clan = ClanSystemController::Instance) clan->ListApplicationsForThisGroup(groupId);
}

// Pairs a text with an index into coinAndHintIconList: rank 2 gives "200" with icon 0, rank 4
// gives "X 1" with icon 1. Ranks outside 1 to 5 give no value.
std::optional<TeamItemManager::TournamentReward> TeamItemManager::TournamentRewardOf(int rank) {
    switch (rank) {
        case 1: return TournamentReward{"500", 0};
        case 2: return TournamentReward{"200", 0};
        case 3: return TournamentReward{"100", 0};
        case 4:
        case 5: return TournamentReward{"X 1", 1};
        default: return std::nullopt;
    }
}

void TeamItemManager::StarTournamentItemSetData() {
    const auto reward = TournamentRewardOf(rankNumber);
    // Without a reward the coin object is not touched, so its visibility stays as it was.
    if (!reward) return;
    if (auto* img = coinIconImg.get()) {
        // The index is checked against the list: with a single entry, rank 4 gets a null sprite
        // instead of a read past the end.
        img->sprite = reward->icon < coinAndHintIconList.size() ? coinAndHintIconList[reward->icon] : nullptr;
        if (reward->icon == 1) img->gameObject()->transform.sizeDelta = {kHintIconSide, kHintIconSide};
    }
    if (auto* t = tournamentCoinText.get()) t->text = reward->text;
    setActiveIf(tournamentCoinObj, true);
}
