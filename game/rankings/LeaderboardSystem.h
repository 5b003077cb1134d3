#pragma once
// The client of the three ranking boards (everyone's top 100, the player's
// country board and its team mates on it). It keeps each last reply; the
// first instance stays across scene loads and a later one removes itself.
#include <functional>
#include <string>

#include "game/rankings/RankingsRecords.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

class LeaderboardSystem : public engine::Behaviour {
public:
    static LeaderboardSystem* Instance;

    LeaderboardData localLeaderboardData;
    LeaderboardData globalLeaderboardData;
    LeaderboardData friendsLeaderboardData;

    void GetLeaderboardTop100();
    void GetLocalLeaderboard();
    void GetLeaderboardOfFriends();
    void ClearData() {}

    void CloudScriptSuccess(const backend::FunctionReply& result);
    void CloudScriptFailure(const backend::Error& error);

    struct Neighbours {
        std::function<std::string()> CountryLevel;  // PlayFabManager.PlayerCountry.CountryLevel
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void send(const std::string& name, std::optional<engine::Json> args);
};
