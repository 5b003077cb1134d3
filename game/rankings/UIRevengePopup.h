#pragma once
// The revenge list as a popup of player cards: read when the popup starts,
// one card per listed player found on the master rating board, in list order.
// A card's fight button drops it from infoCards and marks the next duel as a
// revenge against that player.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/rankings/ArenaRecords.h"
#include "game/rankings/UIPlayerInfoCard.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class UIRevengePopup : public engine::Behaviour {
public:
    RevengeData revengeData;
    engine::Handle<engine::GameObject> spawnTransform;
    // Makes one card under the given parent (the scene's card layout).
    std::function<UIPlayerInfoCard*(engine::GameObject* parent)> cardTemplate;
    std::vector<engine::Handle<UIPlayerInfoCard>> infoCards;
    engine::RoutineHandle populateRoutine;

    void Populate();
    void OnTapped(const std::string& playerId);

protected:
    void Start() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine PopulateRoutine(RevengeData data);
    void AddCard(const PlayerMatchmakerData& record);
    bool lookupOpen_ = false;
};
