#include "game/rankings/TournamentSystem.h"

#include <algorithm>
#include <cstdlib>

#include "game/common/ServerFunction.h"
#include "platform/engine/Log.h"

using engine::Log;

TournamentSystem* TournamentSystem::Instace = nullptr;

void TournamentSystem::Awake() { Instace = this; }

void TournamentSystem::OnDestroy() {
    if (Instace == this) Instace = nullptr;
}

void TournamentSystem::send(const std::string& name, std::optional<engine::Json> args) {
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
    if (neighbours.ShowLeaderboardLoader) neighbours.ShowLeaderboardLoader(false);
    std::string group = neighbours.MyGroupId ? neighbours.MyGroupId() : "";
    if (group.empty()) return;
    send("GetTeamEvent", engine::Json(TeamEventArgs{group}));
}

void TournamentSystem::CloudScriptSuccess(const backend::FunctionReply& result) {
    const std::string& name = result.functionName;
    Log::info(name + " " + ServerFunction::ResultText(result));
    if (name == "GetPersonalTournamentEndTime") {
        auto text = result.resultText();
        if (!text) return;
        char* end = nullptr;
        long seconds = std::strtol(text->c_str(), &end, 10);
        if (text->empty() || *end != '\0') {
            Log::error("GetPersonalTournamentEndTime: \"" + *text + "\" is not a number of seconds");
            return;
        }
        personalTournamentEndTimeInSeconds = static_cast<int>(seconds);
        if (neighbours.StartTournamentCountdown) neighbours.StartTournamentCountdown(personalTournamentEndTimeInSeconds);
    } else if (name == "GetPersonalMiniTournamentForPlayer") {
        if (auto table = ServerFunction::Parse<Tournament>(result, name)) {
            personalTournament.singlePlayerData = table->singlePlayerData;
            std::stable_sort(personalTournament.singlePlayerData.begin(), personalTournament.singlePlayerData.end(),
                             [](const SinglePlayerData& a, const SinglePlayerData& b) { return a.Value > b.Value; });
            if (neighbours.RedrawTournament) neighbours.RedrawTournament();
        }
    } else if (name == "addValueToPersonalTournament") {
        getPersonalTournament();
    } else if (name == "GetTeamEvent") {
        if (auto event = ServerFunction::Parse<TeamEvent>(result, name)) {
            teamEvent = *event;
            if (neighbours.RedrawTeamEvent) neighbours.RedrawTeamEvent();
        }
    }
}

void TournamentSystem::CloudScriptFailure(const backend::Error& error) {
    Log::error("TournamentSystem request failed: " + error.report());
}
