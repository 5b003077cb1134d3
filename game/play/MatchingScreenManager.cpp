/*
 * Runs the opponent search screen, from the spinning reel to the start of play. OnMatchingStart
 * resets the screen and asks for an opponent, Update turns the reel, and Matched takes the result
 * and lets the reel slow down. Once the opponent's picture reaches the centre or the reel stops,
 * Settle shows the name and queues NextScreenEnable, which starts play and then resets the search
 * through Disable. The flags isMatching, ismatched and settled_ carry the stage between these
 * calls, so Matched has to come after OnMatchingStart, which clears them. The first level skips
 * the search and goes straight to play with a fixed placeholder.
 */
#include "game/play/MatchingScreenManager.h"

#include <algorithm>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/teams/EditProfileScript.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

using engine::Log;
using engine::Vector2;

MatchingScreenManager* MatchingScreenManager::instance = nullptr;

namespace {

// The target lies beyond the wrap height, so a strip heading for it is put back below before it
// can come to rest there, and the reel runs on for as long as it has speed.
constexpr Vector2 kReelTarget{0, 500};
constexpr float kReelWrapAbove = 250;
constexpr float kReelWrapBy = 2920;

// Returns the target itself once the step covers the distance, which lets Update compare the
// position with 0 exactly. From -400 towards 0, a step of 100 gives -300 and a step of 400 or more
// gives 0. The zero test avoids a division by zero.
Vector2 moveTowards(Vector2 from, Vector2 to, float step) {
    const Vector2 d = to - from;
    const float dist = d.magnitude();
    if (dist <= step || dist == 0) return to;
    return from + d * (step / dist);
}

void setAnchored(engine::GameObject* g, Vector2 p) {
    if (g) g->transform.setAnchoredPosition(p);
}

// Returns a writable entry because SetOpponentName stores the name in it. Null without a manager
// or when the reached level is outside the list.
LvlCreator* currentLevel() {
    auto* gm = GameManager::Instance;
    if (!gm) return nullptr;
    const int i = gm->LevelReached();
    if (i < 0 || i >= static_cast<int>(gm->levels.size())) return nullptr;
    return &gm->levels[static_cast<std::size_t>(i)];
}

// Empty without the online manager; any placeholder with a name then counts as different from the
// player.
std::string playerName() { return PlayFabManager::Instance ? PlayFabManager::Instance->username : std::string(); }

}  // namespace

// Clears the pointer here as well as in OnDestroy, so it cannot outlive the object whichever way
// that ends. Another object's registration is left alone.
MatchingScreenManager::~MatchingScreenManager() {
    if (instance == this) instance = nullptr;
}

// The first instance stays registered; a later one does not replace it.
void MatchingScreenManager::Awake() {
    if (!instance) instance = this;
}

void MatchingScreenManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Values the player's stock in coins: 2 hints, 1 timer, 3 darts and 50 coins give 300 + 50 + 900 =
// 1250.
int MatchingScreenManager::PossessedCoinValue(int hints, int timers, int darts, int coins) {
    return (hints + timers) * 100 + coins + darts * 300;
}

// Keeps the order of doData, so a position in the result is also a valid index for Placeholder.
std::vector<std::string> MatchingScreenManager::PlaceholderNames() const {
    std::vector<std::string> names;
    names.reserve(doData.size());
    for (const auto& d : doData) names.push_back(d.name);
    return names;
}

// Null for an index outside the list. The pointer leads into doData and holds only while that list
// is unchanged.
const DummyOpponentData* MatchingScreenManager::Placeholder(int index) const {
    if (index < 0 || index >= static_cast<int>(doData.size())) return nullptr;
    return &doData[static_cast<std::size_t>(index)];
}

std::string MatchingScreenManager::CurrentPlaceholderName() const {
    const int i = MatchmakingSystem::Instance ? MatchmakingSystem::Instance->currentRandomInt : 0;
    const DummyOpponentData* d = Placeholder(i);
    return d ? d->name : std::string();
}

// ---- pictures and names ----

void MatchingScreenManager::SetPlayerPictures(bool onlyWhenUnset) {
    // The first call picks the avatar by the profile index and remembers it in selectedProfileSp;
    // later calls show the remembered one, or do nothing at all with onlyWhenUnset.
    EditProfileScript* profile = EditProfileScript::Instance;
    if (!profile) return;
    if (profile->selectedProfileSp == nullptr) {
        const int index = EditProfileScript::ProfileIndex();
        Log::info("EditProfileScript profileindex:" + std::to_string(index));
        engine::SpritePtr avatar;
        if (index >= 0 && index < static_cast<int>(profile->profileSpList.size()))
            avatar = profile->profileSpList[static_cast<std::size_t>(index)];
        else
            Log::error("avatar " + std::to_string(index) + " is not in the avatar list");
        for (auto& img : PlayerMainImg)
            if (img) img->sprite = avatar;
        // If the index was not in the list this stores null, so the next call tries to pick again.
        if (!PlayerMainImg.empty() && PlayerMainImg.front()) profile->selectedProfileSp = PlayerMainImg.front()->sprite;
    } else if (onlyWhenUnset) {
        return;
    } else {
        for (auto& img : PlayerMainImg)
            if (img) img->sprite = profile->selectedProfileSp;
    }
    // Stock avatars are shown mirrored, facing the opponent.
    for (auto& img : PlayerMainImg) {
        if (!img) continue;
        // The null test matters: without it an image with no sprite would equal an unset fbPicSp
        // and be taken for a social picture.
        const bool social = profile->fbPicSp != nullptr && img->sprite == profile->fbPicSp;
        img->gameObject()->transform.localScale.x = social ? 1.0f : -1.0f;
    }
}

void MatchingScreenManager::ShowOpponentPicture(const engine::SpritePtr& sprite) {
    currentOpponentSprite = sprite;
    for (auto& img : OtherPlayerMainImg)
        if (img) img->sprite = sprite;
    if (mainOpponentImage) mainOpponentImage->sprite = sprite;
}

void MatchingScreenManager::SetOpponentName(const std::string& name) {
    // The name goes to GameManager first because NameTheOpponentEverywhere reads it from there.
    if (auto* gm = GameManager::Instance) gm->opponentName = name;
    if (LvlCreator* level = currentLevel()) level->ModeAI.YourName = name;
    NameTheOpponentEverywhere();
}

void MatchingScreenManager::NameTheOpponentEverywhere() {
    auto* gm = GameManager::Instance;
    auto* ai = AiModeManager::Instance;
    if (!gm || !ai) return;
    for (auto& slot : ai->AiComponentData)
        if (auto* t = slot.ClientName.get()) t->text = gm->opponentName;
}

// ---- the search ----

void MatchingScreenManager::StartMatching() {
    // Only restarts the reel. Positions, ismatched and settled_ keep their values; OnMatchingStart
    // does the full reset.
    matchingSpeed = kStartSpeed;
    isMatching = true;
}

void MatchingScreenManager::OnMatchingStart() {
    // Ends any earlier search and cancels its pending hand-over, which could otherwise start play
    // in the middle of the new search.
    Disable();
    isLevelInfo = false;
    settled_ = false;

    // The difficulty badge.
    const LvlCreator* level = currentLevel();
    // Without a level the variant is 0, which shows no badge.
    const int variant = level ? level->ModeAI.variantId : 0;
    const bool hard = variant == 4 || variant == 5;
    const bool superHard = variant == 6;
    if (hard || superHard) {
        const engine::Color c = hard ? hardLevelColor : superHardLevelColor;
        if (hardSuperLevelText) hardSuperLevelText->text = hard ? "Hard Level" : "Super Hard Level";
        if (popupOutline) {
            popupOutline->effectColor = c;
            popupOutline->setEnabled(true);
        }
        if (hardSuperLevelObj) {
            if (auto* img = hardSuperLevelObj->GetComponent<engine::Image>()) img->color = c;
            hardSuperLevelObj->SetActive(true);
        }
    } else {
        // Has to be undone explicitly, as the badge of an earlier hard level would otherwise
        // remain.
        if (popupOutline) popupOutline->setEnabled(false);
        if (hardSuperLevelObj) hardSuperLevelObj->SetActive(false);
    }

    SetPlayerPictures(false);

    // The reel.
    if (MatchinScreen) MatchinScreen->SetActive(true);
    // Both strips start below the wrap height, the second 1483 under the first, so one follows the
    // other up the screen.
    if (!imagesforMatching.empty()) setAnchored(imagesforMatching[0].get(), {0, -1365});
    if (imagesforMatching.size() > 1) setAnchored(imagesforMatching[1].get(), {0, -2848});
    matchingSpeed = kStartSpeed;
    isMatching = true;
    // Cleared before the search is started below, so that a result is not wiped out by the reset.
    ismatched = false;
    for (auto& strip : imagesforMatching)
        if (strip) strip->SetActive(true);
    if (mainOpponentImage) setAnchored(mainOpponentImage->gameObject(), {0, -400});

    if (PlayPabUiController::Instance)
        PlayPabUiController::Instance->SearchForPlayers();
    else
        Log::error("no online controller in the scene: the opponent search cannot start");
    if (opponentText) {
        opponentText->richText = false;
        opponentText->text = "Matching...";
    }
    if (cancelButton) cancelButton->gameObject()->SetActive(true);
}

void MatchingScreenManager::Update() {
    if (!isMatching) return;
    // Also used as a blending factor, so it must not pass 1: after a 2 s frame the speed drops to
    // 0 instead of turning negative.
    const float t = std::clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
    // Until a match the speed is constant. Afterwards each frame takes off a share of what is
    // left: 1000 with a 0.02 s frame becomes 980.
    if (ismatched) matchingSpeed = matchingSpeed + (0 - matchingSpeed) * t;

    for (std::size_t i = 0; i < imagesforMatching.size() && i < 2; ++i) {
        engine::GameObject* strip = imagesforMatching[i].get();
        if (!strip) continue;
        Vector2 p = moveTowards(strip->transform.anchoredPosition(), kReelTarget, matchingSpeed * t);
        // A strip that reaches 260 continues from -2660.
        if (p.y > kReelWrapAbove) p.y -= kReelWrapBy;
        strip->transform.setAnchoredPosition(p);
    }

    // The opponent's picture waits until the reel has slowed below kMainImgSpeed, then rises to
    // the centre while losing speed in the same way.
    if (matchingSpeed < kMainImgSpeed && !settled_ && mainOpponentImage) {
        engine::GameObject* main = mainOpponentImage->gameObject();
        main->transform.setAnchoredPosition(moveTowards(main->transform.anchoredPosition(), {0, 0}, mainImgSpeed * t));
        mainImgSpeed = mainImgSpeed + (0 - mainImgSpeed) * t;
        if (main->transform.anchoredPosition().y == 0) Settle();
    }

    // The speed shrinks towards 0 without normally reaching it, so a small threshold stands for a
    // stopped reel.
    if (matchingSpeed < 0.1f) {
        isMatching = false;
        // The reel has stopped. A picture that has not arrived yet (a long
        // frame) settles now, so play always follows a finished search.
        if (!settled_ && ismatched) Settle();
    }
}

void MatchingScreenManager::Settle() {
    // Marks the stage as done, so Update does not settle the same search twice. Clearing
    // isMatching below also ends the reel's movement, and cancelling first keeps a single
    // hand-over pending. The name stays on screen for a second.
    settled_ = true;
    if (mainOpponentImage) setAnchored(mainOpponentImage->gameObject(), {0, 0});
    if (opponentText) {
        opponentText->richText = false;  // a player's name shows as typed
        opponentText->text = GameManager::Instance ? GameManager::Instance->opponentName : std::string();
    }
    isMatching = false;
    CancelInvoke("NextScreenEnable");
    Invoke("NextScreenEnable", 1, [this] { NextScreenEnable(); });
}

void MatchingScreenManager::Matched(engine::SpritePtr img, const std::string& opponentName) {
    auto* gm = GameManager::Instance;
    auto* ai = AiModeManager::Instance;
    // Cleared for each result and set again below only when a placeholder is shown.
    if (ai) ai->isOpponentProfileImageScaleChange = false;
    Log::info("match hear success");
    if (cancelButton) cancelButton->gameObject()->SetActive(false);

    if (gm) {
        const int value = PossessedCoinValue(GameManager::TotalHint(), GameManager::TotalTimer(),
                                             GameManager::TotalDirt(), GameManager::TotalCoin());
        const std::string level = gm->GetLevelString(gm->LevelReached());
        Log::info("player have  " + std::to_string(value) + " coins in level " + level);
        analytics::GameAnalytics::NewDesignEvent("Level" + level + " Possessed coin value ", static_cast<float>(value));
        gm->opponentSprite = img;
    }
    // The previous search let this speed run down, so it must be restored for the picture to rise
    // again.
    mainImgSpeed = kMainImgSpeed;
    const bool stripBelow = std::any_of(imagesforMatching.begin(), imagesforMatching.end(), [](const auto& s) {
        return s && s->transform.anchoredPosition().y < 0;
    });
    // Moves the picture well below the centre so that it comes up behind the reel. If no strip is
    // under 0, it starts from where it already is.
    if (stripBelow && mainOpponentImage) setAnchored(mainOpponentImage->gameObject(), {0, -1500});

    // A result lacking either the picture or the name is replaced as a whole, so a real name is
    // never paired with a placeholder's picture.
    if (!img || opponentName.empty()) {
        // A placeholder whose name differs from the player's; with none that
        // differs, any placeholder (the draw always ends).
        const std::string player = playerName();
        // With placeholders A, B and C and a player called B, this holds 0 and 2, and the draw is
        // made between those.
        std::vector<int> differing;
        for (int i = 0; i < static_cast<int>(doData.size()); ++i)
            if (doData[static_cast<std::size_t>(i)].name != player) differing.push_back(i);
        if (doData.empty()) {
            Log::error("no placeholder opponents in the scene");
        } else {
            const int pick = differing.empty() ? engine::Random::RangeInclusive(0, static_cast<int>(doData.size()) - 1)
                                               : engine::Random::pick(differing);
            // Keeps the drawn index so that CurrentPlaceholderName and SetRandomOpponentImage
            // refer to the same opponent.
            if (MatchmakingSystem::Instance) MatchmakingSystem::Instance->currentRandomInt = pick;
            const DummyOpponentData& d = doData[static_cast<std::size_t>(pick)];
            SetOpponentName(d.name);
            Log::info("matchmakin CurrentRandom: " + std::to_string(pick) + ":Opponent name:" + d.name);
            ShowOpponentPicture(d.img);
            if (ai) ai->isOpponentProfileImageScaleChange = true;
        }
    } else {
        ShowOpponentPicture(img);
        if (gm) gm->opponentName = opponentName;
    }
    // One opponent for the round: the start popup, already open during the
    // search, and every later screen of the round name the one just met.
    NameTheOpponentEverywhere();
    // From here Update slows the reel. It is set even when no placeholder could be found, so the
    // search still comes to an end.
    ismatched = true;
}

// ---- the end of the screen ----

void MatchingScreenManager::NextScreenEnable() {
    Log::info("NextScreenEnable for matchingscreen manager..................");
    // While isLevelInfo is set, the screen stays up and play does not start;
    // AfterCloseTheInfoPopup3SecondFalseMatchingScreen clears it and queues this method again. The
    // delayed Disable is scheduled in both cases.
    if (!isLevelInfo) {
        if (MatchinScreen) MatchinScreen->SetActive(false);
        for (auto& strip : imagesforMatching)
            if (strip) strip->SetActive(false);
        if (auto* play = gamePlayManager.get())
            play->OnPlay();
        else
            Log::error("the matching screen has no play manager to start");
    }
    CancelInvoke("Disable");
    Invoke("Disable", 0.1, [this] { Disable(); });
}

void MatchingScreenManager::AfterCloseTheInfoPopup3SecondFalseMatchingScreen() {
    // Resumes a hand-over that isLevelInfo held back, two seconds from now. Cancelling the earlier
    // NextScreenEnable keeps OnPlay from being called twice.
    if (MatchinScreen) MatchinScreen->SetActive(true);
    isLevelInfo = false;
    // A reset still pending from the earlier end of the screen would cancel this hand-over.
    CancelInvoke("Disable");
    CancelInvoke("NextScreenEnable");
    Invoke("NextScreenEnable", 2, [this] { NextScreenEnable(); });
}

// Used both before a search and after one. It stops the search, the pending hand-over and the
// reel, but does not hide the screen or touch settled_.
void MatchingScreenManager::Disable() {
    if (PlayPabUiController::Instance) PlayPabUiController::Instance->StopMatchingFindCorutine();
    CancelInvoke("NextScreenEnable");
    isMatching = false;
    ismatched = false;
}

// ---- placeholders ----

void MatchingScreenManager::SetRandomOpponentImage() {
    // Without the matchmaking system the first placeholder is used.
    const int i = MatchmakingSystem::Instance ? MatchmakingSystem::Instance->currentRandomInt : 0;
    const DummyOpponentData* d = Placeholder(i);
    if (!d) {
        Log::error("placeholder opponent " + std::to_string(i) + " is not in the list");
        return;
    }
    ShowOpponentPicture(d->img);
}

void MatchingScreenManager::DefualtMatchingForFirstLevel() {
    // Keeps an avatar that was already chosen. No reel runs here, so play starts in the same call,
    // and a missing placeholder is logged without holding play back.
    SetPlayerPictures(true);
    const DummyOpponentData* d = Placeholder(kFirstLevelPlaceholder);
    if (!d) {
        Log::error("the placeholder list has no entry " + std::to_string(kFirstLevelPlaceholder) +
                   " for the first level");
    } else {
        SetOpponentName(d->name);
        const int current = MatchmakingSystem::Instance ? MatchmakingSystem::Instance->currentRandomInt : 0;
        Log::info("matchmakin CurrentRandom: " + std::to_string(current) + ":Opponent name:" + d->name);
        ShowOpponentPicture(d->img);
        if (auto* ai = AiModeManager::Instance) ai->isOpponentProfileImageScaleChange = true;
    }
    if (auto* play = gamePlayManager.get())
        play->OnPlay();
    else
        Log::error("the matching screen has no play manager to start");
}
