#pragma once
// The tournament client: the personal star tournament's end time and table,
// the star additions and the team event. The newest instance wins (static
// field spelled Instace).
#include <functional>
#include <optional>
#include <string>

#include "game/rankings/RankingsRecords.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

class TournamentSystem : public engine::Behaviour {
public:
    static TournamentSystem* Instace;

    int personalTournamentEndTimeInSeconds = 0;
    int TeamEventEndTimeInSeconds = 0;
    int TeamEventStartTimeInSeconds = 0;
    Tournament personalTournament;
    TeamEvent teamEvent;
    std::optional<PlayerStat> thisPlayerInstanceInGroupTournament;  // the player's own row of the team event

    void GetPersonalTournamentEndTime();
    void getPersonalTournament();
    void AddValueToPersonalTournament(int starsToAdd);
    void GetTeamEvent();
    void ClaimTeamEventChest();
    void AddScoreToTeamEventAndPlyer(int StarsToAdd);
    void GetTeamEventStartTime();
    void GetTeamEventEndTime();
    void SetThisPlayer();

    void CloudScriptSuccess(const backend::FunctionReply& result);
    void CloudScriptFailure(const backend::Error& error);

    struct Neighbours {
        std::function<void(int)> StartTournamentCountdown;  // the countdown of the tournament screens
        std::function<void()> RedrawTournament;             // the personal table's list
        std::function<void(bool)> ShowLeaderboardLoader;
        std::function<std::string()> MyGroupId;             // the player's team id, empty without a team
        std::function<void()> RedrawTeamEvent;
        std::function<void()> HideTournamentLoaders;   // the table's and the team event's replies, read or not
        std::function<void(bool)> TeamEventClaimButton;
        std::function<void()> LoadVirtualCurrency;     // TradeSystemController.LoadVirtualCurrency
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void send(const std::string& name, std::optional<engine::Json> args);
};
