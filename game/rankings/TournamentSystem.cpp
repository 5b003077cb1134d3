/*
 * Requests tournament and team event data from the server, keeps the latest answers and passes
 * them on to the screens through optional callbacks. Each public request goes through one sender,
 * whose replies all land in a single handler that branches on the function name. Two of those
 * branches send a further request: added stars cause the matching table or event to be read again,
 * so the stored state comes from the server and not from local sums.
 */
#include "game/rankings/TournamentSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "game/common/ServerFunction.h"
#include "platform/engine/Log.h"

using engine::Log;

TournamentSystem* TournamentSystem::Instace = nullptr;

void TournamentSystem::Awake() { Instace = this; }

void TournamentSystem::OnDestroy() {
    // With two instances, the newer has already taken the pointer by the time the older is
    // destroyed; the check keeps the older from clearing it.
    if (Instace == this) Instace = nullptr;
}

void TournamentSystem::send(const std::string& name, std::optional<engine::Json> args) {
    // The callbacks hold a handle instead of a raw pointer, since the reply may come after this
    // object is destroyed; the handle then gives null and the reply is dropped.
    engine::Handle<TournamentSystem> self(this);
    ServerFunction::Entity(
        name, std::move(args),
        [self](const backend::FunctionReply& r) {
            if (auto* t = self.get()) t->CloudScriptSuccess(r);
        },
        [self](const backend::Error& e) {
            if (auto* t = self.get()) t->CloudScriptFailure(e);
        });
}

void TournamentSystem::GetPersonalTournamentEndTime() { send("GetPersonalTournamentEndTime", std::nullopt); }
void TournamentSystem::getPersonalTournament() { send("GetPersonalMiniTournamentForPlayer", std::nullopt); }

void TournamentSystem::AddValueToPersonalTournament(int starsToAdd) {
    send("addValueToPersonalTournament", engine::Json(StarsToAddArgs{starsToAdd}));
}

void TournamentSystem::GetTeamEvent() {
    // Done before the group check, so a player without a team, for whom no request is sent, does
    // not keep the loader.
    if (neighbours.ShowLeaderboardLoader) neighbours.ShowLeaderboardLoader(false);
    std::string group = neighbours.MyGroupId ? neighbours.MyGroupId() : "";
    if (group.empty()) return;
    send("GetTeamEvent", engine::Json(TeamEventArgs{group}));
}

void TournamentSystem::ClaimTeamEventChest() {
    std::string group = neighbours.MyGroupId ? neighbours.MyGroupId() : "";
    if (group.empty()) return;
    send("ClaimTeamEventChest", engine::Json(TeamEventArgs{group}));
}

void TournamentSystem::AddScoreToTeamEventAndPlyer(int StarsToAdd) {
    std::string group = neighbours.MyGroupId ? neighbours.MyGroupId() : "";
    send("AddScoreToTeamEventAndPlyer", engine::Json(AddScoreToTeamEventAndPlyerArgs{group, StarsToAdd}));
}

void TournamentSystem::GetTeamEventStartTime() { send("GetTeamEventStartTime", std::nullopt); }
void TournamentSystem::GetTeamEventEndTime() { send("GetTeamEventEndTime", std::nullopt); }

void TournamentSystem::SetThisPlayer() {
    // Cleared first so that an event without the player's row leaves no row from an earlier event
    // behind.
    thisPlayerInstanceInGroupTournament.reset();
    for (const PlayerStat& p : teamEvent.PlayerStats)
        if (p.isCurrentPlayer) {
            thisPlayerInstanceInGroupTournament = p;
            return;
        }
}

namespace {
// A reply's text as a whole number of seconds; none when it is not one.
std::optional<int> wholeSeconds(const backend::FunctionReply& result) {
    auto text = result.resultText();
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    long seconds = std::strtol(text->c_str(), &end, 10);
    // The whole text must be consumed: "90" passes, while "90s" stops at the "s" and is refused.
    // The int limits matter where long is wider than int, because strtol then accepts values the
    // cast could not hold.
    if (*end != '\0' || errno == ERANGE || seconds < INT_MIN || seconds > INT_MAX) {
        Log::error(result.functionName + ": \"" + *text + "\" is not a number of seconds");
        return std::nullopt;
    }
    return static_cast<int>(seconds);
}
}  // namespace

void TournamentSystem::CloudScriptSuccess(const backend::FunctionReply& result) {
    const std::string& name = result.functionName;
    Log::info(name + " " + ServerFunction::ResultText(result));
    // These names must match the strings given to the sender exactly, including case; a reply with
    // another name is only logged.
    if (name == "GetPersonalTournamentEndTime") {
        auto seconds = wholeSeconds(result);
        if (!seconds) return;
        personalTournamentEndTimeInSeconds = *seconds;
        if (neighbours.StartTournamentCountdown) neighbours.StartTournamentCountdown(personalTournamentEndTimeInSeconds);
    } else if (name == "GetPersonalMiniTournamentForPlayer") {
        if (neighbours.HideTournamentLoaders) neighbours.HideTournamentLoaders();
        // A reply without text keeps the stored table but still redraws it, unlike an unreadable
        // one, which returns before the redraw.
        if (result.resultText()) {
            auto table = ServerFunction::Parse<Tournament>(result, name);
            if (!table) return;  // unreadable: the previous table stays
            personalTournament.singlePlayerData = table->singlePlayerData;
            // Highest value first; the stable sort keeps the server's order among ties, so values
            // 5, 9, 5 become 9, then the two fives as they came.
            std::stable_sort(personalTournament.singlePlayerData.begin(), personalTournament.singlePlayerData.end(),
                             [](const SinglePlayerData& a, const SinglePlayerData& b) { return a.Value > b.Value; });
        }
        if (neighbours.RedrawTournament) neighbours.RedrawTournament();
    } else if (name == "addValueToPersonalTournament") {
        getPersonalTournament();
    } else if (name == "GetTeamEvent") {
        if (neighbours.ShowLeaderboardLoader) neighbours.ShowLeaderboardLoader(false);
        // The team tab's loader goes with any reply, a day off too.
        if (neighbours.HideTournamentLoaders) neighbours.HideTournamentLoaders();
        // This plain sentence is a normal answer, not an event record, so it is caught before
        // parsing; the stored event and the claim button stay as they were.
        if (auto text = result.resultText(); text && *text == "Not Available Today") return;
        if (auto event = ServerFunction::Parse<TeamEvent>(result, name)) {
            teamEvent = *event;
            if (neighbours.RedrawTeamEvent) neighbours.RedrawTeamEvent();
            SetThisPlayer();
            // Needs the row set just above: the goal must be reached and the player's own row
            // present and not yet claimed. Without such a row the button callback gets false.
            const bool claimable = teamEvent.GoalAchieved && thisPlayerInstanceInGroupTournament &&
                                   !thisPlayerInstanceInGroupTournament->Claimed;
            if (neighbours.TeamEventClaimButton) neighbours.TeamEventClaimButton(claimable);
        }
    } else if (name == "ClaimTeamEventChest") {
        if (neighbours.LoadVirtualCurrency) neighbours.LoadVirtualCurrency();
    } else if (name == "AddScoreToTeamEventAndPlyer") {
        GetTeamEvent();
    } else if (name == "GetTeamEventStartTime") {
        // Text that is not a number leaves the previous time in place.
        if (auto seconds = wholeSeconds(result)) TeamEventStartTimeInSeconds = *seconds;
    } else if (name == "GetTeamEventEndTime") {
        if (auto seconds = wholeSeconds(result)) TeamEventEndTimeInSeconds = *seconds;
    }
}

void TournamentSystem::CloudScriptFailure(const backend::Error& error) {
    Log::error("TournamentSystem request failed: " + error.report());
}
