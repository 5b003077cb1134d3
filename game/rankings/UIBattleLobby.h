#pragma once
// The battle lobby: the player's and the opponent's cards, and the steps of a
// search around the matchmaker (connection test, last-opponent record, the
// search, "SetPVPData", the opponent's picture, the matching screen's answer
// and the delayed hand-over of both records). A search hands over one
// opponent at most; StopSearch drops whatever of it is still pending; a
// search that fails at any step answers with a placeholder (GiveUpSearch). The
// first instance to wake takes Instance; it is not kept across scene loads.
#include <cstdint>
#include <optional>
#include <string>

#include "game/rankings/RankingsRecords.h"
#include "game/rankings/UIPlayerInfoCard.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class MatchingScreenManager;

class UIBattleLobby : public engine::Behaviour {
public:
    static UIBattleLobby* Instance;

    engine::Handle<UIPlayerInfoCard> playerView;
    engine::Handle<UIPlayerInfoCard> opponentView;
    engine::Handle<PlayerInGameCard> inGamePlayerView;
    engine::Handle<PlayerInGameCard> inGameOpponentView;
    bool isDestroyed = false;
    std::optional<PlayerMatchmakerData> playerData;
    std::optional<PlayerMatchmakerData> opponentData;
    float MatchStartDelay = 0.5f;  // a scene setting
    // Seconds a search may take before the matching screen gets a
    // placeholder opponent (a scene setting).
    float SearchTimeout = 20;
    engine::Handle<MatchingScreenManager> myMatchingScript;  // the scene's matching screen when unset
    engine::SpritePtr PlayerSprite;
    engine::SpritePtr EnemySprite;
    PvPUserData pvpUserData;

    // ---- the search ----
    engine::Routine Search();
    void CheckForInternet();
    void CheckForPreviousEnemyID();
    void BeginMatchFind();
    void OnOpponentFound(std::optional<PlayerMatchmakerData> record);
    engine::Routine LoadOpponentImage(PlayerMatchmakerData record);
    engine::Routine GameInitializeAfterDelay();
    // Ends the running search: its replies still pending are dropped.
    void StopSearch();
    // A search that cannot find or record an opponent (an error, no reply in
    // time, nobody found) ends and answers the matching screen with no
    // opponent, which then plays a placeholder, as without a connection.
    // Nothing happens when `search` is not the running one or it answered.
    void GiveUpSearch(std::uint64_t search, const std::string& why);

    // ---- start-up and buttons ----
    void Init();
    engine::Routine WaitForData();
    void SetPlayerSprite(engine::SpritePtr s) { PlayerSprite = std::move(s); }
    void SetEnemySprite(engine::SpritePtr s) { EnemySprite = std::move(s); }
    engine::SpritePtr GetPlayerSprite() const { return PlayerSprite; }
    engine::SpritePtr GetEnemySprite() const { return EnemySprite; }
    void PopulateIndividualCard(PlayerInGameCard* card, const PlayerMatchmakerData& record);
    void PopulateInGameUI(const PlayerMatchmakerData& player, const PlayerMatchmakerData& opponent);
    // Copies both records into GameDataManager and opens "SampleBattleScene".
    void Battle();
    void OnAIFound(std::optional<PlayerMatchmakerData> record);
    engine::Routine FakePlayerWait();

    struct Neighbours {
        // PlayFabManager.PlayerAvatar is there / PlayFabManager.avatarUrl.
        std::function<bool()> HasPlayerAvatar;
        std::function<std::string()> PlayerAvatarUrl;
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void AnswerMatchingScreen(engine::SpritePtr picture, const std::string& name);
    std::uint64_t search_ = 0;  // the running search; replies of another are dropped
    bool handedOver_ = false;   // the running search has answered the matching screen or found its opponent
    bool answered_ = false;     // the running search has answered the matching screen
};
