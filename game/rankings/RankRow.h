#pragma once
// One row of the tournament and leaderboard lists: name, stars, rank badge
// and, in the tournament popup, the reward of its rank. The team screens'
// row component may take its place once both live on one branch; the lists
// only use the parts below.
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

class RankRow : public engine::Behaviour {
public:
    engine::Handle<engine::Text> GroupName;
    engine::Handle<engine::Text> levelText;           // the stars in leaderboard rows
    engine::Handle<engine::Text> tournamentStarText;  // the stars in tournament rows
    engine::Handle<engine::Text> rankText;
    engine::Handle<engine::Image> rankImg;
    engine::Handle<engine::Image> mainBGImg;
    engine::Handle<engine::Text> tournamentCoinText;  // the reward of the rank
    engine::Color mySelectedColor{1.0f, 0.82f, 0.0f, 1.0f};
    bool outlined = false;                            // the highlight of the player's own row
    int rankNumber = 0;

    // The reward of rankNumber: "500", "200", "100" coins, "X 1" hint for 4 and 5; others keep theirs.
    void StarTournamentItemSetData();
    // The reward text of a rank, empty for ranks without one.
    static std::string RewardOf(int rank);

protected:
    bool wantsUpdate() const override { return false; }
};
