#pragma once
// Builds the player's own matchmaking record from the master rating
// leaderboard after each login. The first instance to wake takes Instance and
// is kept across scene loads; a later copy never becomes the instance.
#include <functional>
#include <optional>
#include <string>

#include "game/rankings/RankingsRecords.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class FakePlayerHandler : public engine::Behaviour {
public:
    static FakePlayerHandler* Instance;

    std::string playerId;
    // The player's own record; none until the first successful read.
    std::optional<PlayerMatchmakerData> PlayerData;
    engine::Handle<engine::Behaviour> bootstrapper;  // looked up when the handler wakes; never called

    // Run by the caller on its own component.
    engine::Routine GetLeaderboard();
    std::string GetFakePlayerId() const { return playerId; }

    struct Neighbours {
        std::function<std::string()> PlayFabUserId;   // the session's back-end id
        std::function<void()> InitBattleLobby;        // UIBattleLobby.Instance.Init
        std::function<engine::Behaviour*(engine::GameObject*)> FindBootstrapper;  // PlayfabBootstrapper on the object
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
