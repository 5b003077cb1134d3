#pragma once
// The battle test scene ("SampleBattleScene"): the duel context's two players
// on cards, a win or a loss reported to the back-end ("OnPVPFinish"), and
// either player put on the other's revenge list. The new rating goes onto the
// player's record and the lobby's player card.
#include <string>
#include <vector>

#include "game/common/MemberData.h"
#include "game/rankings/UIPlayerInfoCard.h"
#include "platform/engine/Object.h"

class UIBattleScene : public engine::Behaviour {
public:
    engine::Handle<UIPlayerInfoCard> playerInfo;
    engine::Handle<UIPlayerInfoCard> enemyInfo;
    std::string masterLeaderboardName;
    std::string categoryLeaderboardName;
    // The countries and their boards (a scene setting, as the session's);
    // the player's own is asked of the back-end when the scene starts.
    std::vector<CountryClass> AvailableCountries;

    void Init();
    void SetupPlayerViews();
    void HidePlayerViews();
    void OnRegularWinTapped();
    void OnRegularLoseTapped();
    void OnAddPlayerToOpponentRevenge();
    void OnAddOpponentToPlayerRevenge();

protected:
    void Start() override { Init(); }
    bool wantsUpdate() const override { return false; }

private:
    void Report(const std::string& result);
    void AskCountry();
};
