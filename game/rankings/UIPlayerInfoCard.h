#pragma once
// A lobby card of one player: name, rating line and avatar, with the objects
// shown while the card holds a player and those shown while it is empty, and
// the fight button's listeners.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/rankings/RankingsRecords.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class UIPlayerInfoCard : public engine::Behaviour {
public:
    engine::Handle<engine::Text> playerNameText;
    engine::Handle<engine::Text> playerMMRText;
    engine::Handle<engine::Image> playerAvatarImage;
    std::vector<engine::Handle<engine::GameObject>> hasEntryDataObject;
    std::vector<engine::Handle<engine::GameObject>> NoEntryDataObject;
    std::optional<PlayerMatchmakerData> playerData;
    std::vector<std::function<void(const std::string&)>> onTapped;

    void Initialize(const PlayerMatchmakerData& record, bool isPlayer1);
    // "MMR:" and the rating; player 1 shows the lobby's picture, any other
    // card downloads its avatar when the key is an absolute address.
    void Initialize(const std::string& playerName, const std::string& partyAttack, const std::string& playerMMR,
                    const std::string& playerCategory, const std::string& playerAvatarKey, bool isPlayer1);
    void Initialize(const std::string& playerName);
    engine::Routine GetAvatar(std::string avatarKey);
    void SetPlayer1Avatar();
    void ToggleView(bool hasData);
    void AddListener(std::function<void(const std::string&)> listener) { onTapped.push_back(std::move(listener)); }
    void OnFightClicked();
    std::string GetPlayerId() const { return playerData ? playerData->playFabId : std::string(); }

    // Whether a text is a well-formed absolute address (scheme "://" host or path).
    static bool IsAbsoluteAddress(const std::string& text);

protected:
    void OnDestroy() override { onTapped.clear(); }
    bool wantsUpdate() const override { return false; }
};

// The small in-game name card.
class PlayerInGameCard : public engine::Behaviour {
public:
    engine::Handle<engine::Text> PlayerName;
    void SetData(const std::string& name) {
        if (auto* t = PlayerName.get()) t->text = name;
    }

protected:
    bool wantsUpdate() const override { return false; }
};
