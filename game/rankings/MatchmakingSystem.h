#pragma once
// The opponent search's matchmaker. The first instance to wake takes Instance
// and is kept across scene loads; a later copy never becomes the instance.
#include <string>

#include "platform/engine/Object.h"

class MatchmakingSystem : public engine::Behaviour {
public:
    static MatchmakingSystem* Instance;

    // Index into MatchingScreenManager.doData of the placeholder opponent in use.
    int currentRandomInt = 0;
    // The master rating leaderboard (a scene setting).
    std::string masterLeaderboardName = "ArenaMMR";

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
