#pragma once
// The matching screen before a duel level: the player's picture, a reel of
// opponent pictures that spins while the opponent search runs and slows down
// once it answers, the settled opponent's picture and name, and the hand-over
// to play one second later. The first level skips the screen and meets one
// fixed placeholder opponent. The first instance stays.
#include <string>
#include <vector>

#include "game/rankings/RankingsRecords.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class GamePlayManager;

class MatchingScreenManager : public engine::Behaviour {
public:
    static MatchingScreenManager* instance;

    ~MatchingScreenManager() override;

    bool isLevelInfo = false;  // the end of matching does not start play
    engine::Handle<engine::GameObject> MatchinScreen;
    std::vector<engine::Handle<engine::Image>> PlayerMainImg;
    std::vector<engine::Handle<engine::Image>> OtherPlayerMainImg;
    engine::Handle<engine::Image> mainOpponentImage;
    std::vector<engine::Handle<engine::GameObject>> imagesforMatching;  // the reel strips (0 and 1)
    bool isMatching = false;
    bool ismatched = false;
    float matchingSpeed = 3000;
    float mainImgSpeed = 2500;
    engine::Handle<engine::Text> opponentText;
    engine::Handle<engine::GameObject> handHintImg;
    engine::SpritePtr currentOpponentSprite;
    engine::Handle<GamePlayManager> gamePlayManager;  // the duel mode's
    engine::Handle<engine::Button> cancelButton;
    engine::Handle<engine::Outline> popupOutline;
    engine::Handle<engine::GameObject> hardSuperLevelObj;  // carries an Image
    engine::Handle<engine::Text> hardSuperLevelText;
    engine::Color hardLevelColor{1.0f, 0.55f, 0.0f, 1.0f};
    engine::Color superHardLevelColor{0.85f, 0.1f, 0.1f, 1.0f};
    std::vector<DummyOpponentData> doData;  // the placeholder opponents

    static constexpr int kFirstLevelPlaceholder = 16;
    static constexpr float kStartSpeed = 3000;
    static constexpr float kMainImgSpeed = 2500;

    void OnMatchingStart();
    void Matched(engine::SpritePtr img, const std::string& opponentName);
    void NextScreenEnable();
    void AfterCloseTheInfoPopup3SecondFalseMatchingScreen();
    void Disable();
    void SetRandomOpponentImage();
    void DefualtMatchingForFirstLevel();
    void StartMatching();

    // The names of doData, in order.
    std::vector<std::string> PlaceholderNames() const;
    // The name of doData[MatchmakingSystem.currentRandomInt], or empty.
    std::string CurrentPlaceholderName() const;
    // The player's holdings valued in coins (a hint or a timer 100, a dart 300).
    static int PossessedCoinValue(int hints, int timers, int darts, int coins);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void SetPlayerPictures(bool onlyWhenUnset);
    void ShowOpponentPicture(const engine::SpritePtr& sprite);
    void SetOpponentName(const std::string& name);
    // Writes the round's opponent into the name slot of every screen of the round.
    void NameTheOpponentEverywhere();
    void Settle();
    const DummyOpponentData* Placeholder(int index) const;
    bool settled_ = false;
};
