/*
 * Maps a row's rank number to a reward text and writes it to the coin label, if that label still
 * exists.
 */
#include "game/rankings/RankRow.h"

std::string RankRow::RewardOf(int rank) {
    switch (rank) {
        case 1: return "500";
        case 2: return "200";
        case 3: return "100";
        case 4:
        case 5: return "X 1";
        default: return "";
    }
}

void RankRow::StarTournamentItemSetData() {
    const std::string reward = RewardOf(rankNumber);
    if (reward.empty()) return;
    if (auto* t = tournamentCoinText.get()) t->text = reward;
}
