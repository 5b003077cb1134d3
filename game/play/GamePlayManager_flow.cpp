// The play round from the start popup to the countdown, the retry and close
// of the level-failed screen, and the reset of the board between picture sets.
#include <stdexcept>

#include "game/common/LevelText.h"
#include "game/economy/LifeManager.h"
#include "game/play/AiModeManager.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/SelectModeManager.h"
#include "game/rankings/MatchmakingSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

using engine::Log;
using engine::PlayerPrefs;

GamePlayManager::GamePlayManager() = default;
GamePlayManager::~GamePlayManager() = default;

// ---- mode texts ----

int GamePlayManager::ModeIdOf(const LvlCreator& level) {
    // Tested before the picture sets, so a hidden level with an empty subAi still gets mode 1
    // instead of throwing.
    if (level.IsHidden) return 1;
    if (level.ModeAI.subAi.empty()) throw std::out_of_range("level has no picture sets");
    // Only the first picture set decides the mode of the level: an ImgUpModeTyp of 0 gives 5 and 3
    // gives 8. A result outside the ids handled below yields empty texts.
    return 5 + level.ModeAI.subAi.front().ImgUpModeTyp;
}

// An empty result stands for an unknown id; OpenStarScreen then leaves the label with the text it
// already had.
std::string GamePlayManager::StartPopupName(int modeId) {
    switch (modeId) {
        case 1: return "Hidden objects";
        case 5: return " Differences";
        case 6: return "Differences - Night";
        case 7: return "Differences - Turn";
        case 8: return "Differences - Gray";
        default: return "";
    }
}

// Mode 5 has no case because OnPlay sends it to ConfirmToplayScreen, while these titles are
// written to the InfoMode popup by SubModeInfo.
std::string GamePlayManager::InfoTitle(int modeId) {
    switch (modeId) {
        case 1: return "Hidden Object";
        case 6: return "Differences - Night";
        case 7: return "Differences - Turn";
        case 8: return "Differences - Gray";
        default: return "";
    }
}

// Covers the same ids as InfoTitle. SubModeInfo writes both texts together, so a new mode needs a
// case in both functions and in the switch there.
std::string GamePlayManager::InfoText(int modeId) {
    switch (modeId) {
        case 1: return "Find Hidden Objects quickly to beat your opponent";
        case 6: return "Oops! It\u2019s night time! Find the differences in the shadows with a circling spotlight.";
        case 7: return "Quite a mind trick! Make sure to find differences between two reversed images.";
        case 8: return "It\u2019s the classic! Look for differences in gray scale to beat the level.";
        default: return "";
    }
}

// ---- small helpers ----

namespace {
// A label whose handle yields null is skipped silently, so callers need not check that the scene
// has it.
void setText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->text = text;
}
// The key belongs to a mode, not to a level: id 6 gives "Info6". A stored 1 makes OnPlay skip the
// popup; 0 or no entry shows it.
std::string infoKey(int id) { return "Info" + std::to_string(id); }
}  // namespace

// With an animation callback the panel pointer is passed on untested, so the callback can receive
// null. Without one the panel is just switched on or off, and x and y have no effect.
void GamePlayManager::showPanel(const engine::Handle<engine::GameObject>& panel, bool show, float x, float y) {
    if (neighbours.PanelAnimation) {
        neighbours.PanelAnimation(panel.get(), show, x, y);
    } else if (auto* g = panel.get()) {
        g->SetActive(show);
    }
}

engine::Routine GamePlayManager::DelayPanelHide(float seconds, engine::GameObject* panel, bool show) {
    // The raw pointer is turned into a handle before the wait, because the panel may be destroyed
    // meanwhile; the handle is asked again afterwards. Despite the method's name, show decides
    // whether the panel goes on or off.
    engine::Handle<engine::GameObject> target(panel);
    co_await engine::wait_seconds(seconds);
    if (auto* g = target.get()) g->SetActive(show);
}

// Fills one name slot: 0 for the start popup, 3 for the confirm popup. A missing slot throws, and
// both callers catch it; a missing manager just leaves the labels as they are.
void GamePlayManager::writeOpponentLabels(int entry) {
    AiModeManager* ai = AiModeManager::Instance;
    GameManager* gm = GameManager::Instance;
    if (!ai || !gm) return;
    if (entry < 0 || entry >= static_cast<int>(ai->AiComponentData.size()))
        throw std::out_of_range("name slot " + std::to_string(entry) + " missing");
    std::string player = neighbours.PlayerName ? neighbours.PlayerName() : std::string();
    setText(ai->AiComponentData[entry].PlayerName, player.empty() ? "You" : player);
    std::string opponent = gm->opponentName;
    // The placeholder is used for the label only and is not stored in opponentName. It is looked
    // up by the index that FailRetryResetOpponentData saves; an index outside the list leaves the
    // label empty.
    if (opponent.empty() && neighbours.PlaceholderNames) {
        auto names = neighbours.PlaceholderNames();
        int i = MatchmakingSystem::Instance ? MatchmakingSystem::Instance->currentRandomInt : 0;
        if (i >= 0 && i < static_cast<int>(names.size())) opponent = names[i];
    }
    setText(ai->AiComponentData[entry].ClientName, opponent);
}

// ---- start popup ----

void GamePlayManager::OpenStarScreen() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (neighbours.ClearGiftHintUse) neighbours.ClearGiftHintUse();
    // Queued before the duel setup, so this object is switched on 0.1 seconds later even when that
    // setup fails and the method returns early.
    StartCoroutine(DelayPanelHide(0.1f, gameObject(), true));

    // The mode id is worked out only in duel mode; otherwise id keeps its earlier value, which
    // OnPlay and the popups then read.
    if (SelectModeManager::ModeIndex == SelectModeManager::DuelModeIndex) {
        try {
            int level = gm->LevelReached();
            // The level reached is a zero-based index: with 60 levels, 59 is the last valid value
            // and 60 ends in the catch below.
            if (level < 0 || level >= static_cast<int>(gm->levels.size()))
                throw std::out_of_range("level index " + std::to_string(level) + " is outside the catalogue");
            if (AiModeManager* ai = AiModeManager::Instance) {
                setText(ai->FindByOther, "0");
                setText(ai->FindByYou, "0");
            }
            writeOpponentLabels(0);
            const LvlCreator& lvl = gm->levels[level];
            id = ModeIdOf(lvl);
            if (!lvl.IsHidden) Log::info("Id........" + std::to_string(id));
            std::string name = StartPopupName(id);
            if (!name.empty() && AiModeManager::Instance) setText(AiModeManager::Instance->CheckWithText, name);
        } catch (const std::exception& e) {
            // A scene fault: the round is not started.
            Log::error(std::string("OpenStarScreen: ") + e.what());
            return;
        }
    }

    // The first level has index 0 and goes straight to its own matching callback, without the
    // start popup.
    if (gm->LevelReached() <= 0) {
        if (neighbours.DefualtMatchingForFirstLevel) neighbours.DefualtMatchingForFirstLevel();
    } else {
        showPanel(StarScreen, true, 0, 0);
        if (neighbours.OnMatchingStart) neighbours.OnMatchingStart();
    }
    LvlStarUpdate();
}

void GamePlayManager::LvlStarUpdate() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    int current = neighbours.CurrentLvl ? neighbours.CurrentLvl() : gm->LevelReached();
    // Labels count from one, so index 4 is shown as level 5.
    setText(CurrentLvl_Txt, LevelText::LevelLabel(current + 1));
    setText(PlayerCurrentLvl, LevelText::LevelLabel(current + 1));
    // The opponent's level is drawn anew on each call and is never below the player's: for index 4
    // the player sees 5 and the opponent gets 5 to 8.
    setText(AiCurrentLvl, LevelText::LevelLabel(current + engine::Random::RangeInclusive(1, 4)));
    int best = PlayerPrefs::GetInt("Lv" + std::to_string(gm->LevelReached()), 0);
    if (neighbours.SetPreviousLvlStar) neighbours.SetPreviousLvlStar(best);
    // With best at 2 and three images, the first two get the star sprite and the third the gray
    // one. The loop is bounded by the images, so a larger best cannot run past them.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (auto* img = stars[i].get()) img->sprite = static_cast<int>(i) < best ? gm->starSprite : gm->GraySprite;
}

void GamePlayManager::StarScreenClose() {
    if (neighbours.BtnSound) neighbours.BtnSound();
    if (neighbours.SetIsLevelInfo) neighbours.SetIsLevelInfo(true);
    if (neighbours.MatchingDisable) neighbours.MatchingDisable();
    showPanel(StarScreen, false, 0, 1900);
    StartCoroutine(DelayPanelHide(0.1f, gameObject(), false));
}

void GamePlayManager::OnOpenTutorialPage() {
    if (neighbours.SetIsLevelInfo) neighbours.SetIsLevelInfo(true);
    showPanel(StarScreen, false, 0, 1900);
    // Must come before OnPlay: clearing the stored flag makes OnPlay show the popup again, even
    // for a mode the player has already accepted.
    PlayerPrefs::SetInt(infoKey(id), 0);
    OnPlay();
}

// ---- OnPlay and the mode popups ----

void GamePlayManager::OnPlay() {
    // Picks the route by id: an accepted mode goes straight to the countdown, mode 5 opens
    // ConfirmToplayScreen and the others open InfoMode. After a popup, the round waits for
    // OnStartToPlay, except on the first level, which continues by itself at the end.
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (neighbours.BtnSound) neighbours.BtnSound();
    int chosen = neighbours.CurrentLvl ? neighbours.CurrentLvl() : gm->LevelReached();
    // Checked before the index is stored, so a bad choice leaves the saved level untouched and
    // opens nothing.
    if (chosen < 0 || chosen >= static_cast<int>(gm->levels.size())) {
        Log::error("OnPlay: level index " + std::to_string(chosen) + " is outside the catalogue");
        return;
    }
    // Stores the choice as the level reached, since DelayCounterScreen and ClearAllData read the
    // level from there.
    gm->LevelReached(chosen);
    if (neighbours.CorrectAnswerPlay) neighbours.CorrectAnswerPlay(true, false);

    // This route returns early, so the unlock grants and SaveUserData further down run only when a
    // popup was due.
    if (PlayerPrefs::GetInt(infoKey(id), 0) == 1) {
        if (neighbours.SetMainScreenActive) neighbours.SetMainScreenActive(false);
        if (auto* g = GameplayScreen.get()) g->SetActive(true);
        DelayCounterScreen();
        return;
    }

    const int level = gm->LevelReached();
    try {
        if (id == 5) {
            AiModeManager* ai = AiModeManager::Instance;
            // Slot 3 is filled below, so at least four entries must exist. Testing this before
            // showPanel keeps a popup with missing names from opening.
            if (ai && ai->AiComponentData.size() < 4)
                throw std::out_of_range("the confirm popup needs four name slots");
            showPanel(ConfirmToplayScreen, true, 0, 0);
            writeOpponentLabels(3);
            if (ai) setText(ai->InfoLvlNumb, LevelText::LevelLabel(level + 1));
        } else {
            const LvlCreator& lvl = gm->levels[level];
            int set = AiModeManager::Instance ? AiModeManager::Instance->imgNum : 0;
            const auto& sets = lvl.ModeAI.subAi;
            // Hidden levels come through here too, so they also need a picture set with a main
            // image. The size test on MainImg guards the [0] access below.
            if (set < 0 || set >= static_cast<int>(sets.size()) || sets[set].MainImg.empty())
                throw std::out_of_range("level " + std::to_string(level) + " has no picture set " +
                                        std::to_string(set));
            showPanel(InfoMode, true, 0, 0);
            if (auto* img = CurrentLvlImg.get()) {
                if (neighbours.GetSprite) img->sprite = neighbours.GetSprite(lvl.folderName + "/" + sets[set].MainImg[0]);
                // Undoes what SubModeInfo may have left from an earlier popup: mode 8 turns
                // blending on and mode 7 makes the x scale negative. Without this reset, and the
                // one of ModeObject below, the next mode would inherit those effects.
                img->blendEffect = false;
                img->gameObject()->transform.localScale.x = 1.43f;
            }
            if (auto* g = ModeObject.get()) g->SetActive(false);
            SubModeInfo();
        }
    } catch (const std::exception& e) {
        Log::error(std::string("OnPlay: ") + e.what());
        return;
    }

    if (neighbours.BoardingIsObject && !neighbours.BoardingIsObject() && level != 0 && neighbours.ResetClassData)
        neighbours.ResetClassData(true);

    // Index 42 is the 43rd level. Nothing here remembers the grant: it happens once only if
    // IsLockTimer returns true after GrantTimerUnlock, otherwise each pass adds 3 more. The dart
    // block below works the same way from index 62.
    if (neighbours.IsLockTimer && !neighbours.IsLockTimer() && level >= 42) {
        GameManager::TotalTimer(GameManager::TotalTimer() + 3);
        if (neighbours.GrantTimerUnlock) neighbours.GrantTimerUnlock();
    }
    if (neighbours.IsLockDart && !neighbours.IsLockDart() && level >= 62) {
        GameManager::TotalDirt(GameManager::TotalDirt() + 3);
        if (neighbours.GrantDartUnlock) neighbours.GrantDartUnlock();
    }
    gm->SaveUserData();
    // On the first level the popup opened above is closed again at once and play begins without a
    // tap.
    if (level <= 0) SetAndPlayDefualtFirstLevel();
}

// Applies only what differs per mode and relies on OnPlay having reset the picture and ModeObject
// just before.
void GamePlayManager::SubModeInfo() {
    // Restores the default tint first, because mode 8 sets it to white and the colour would
    // otherwise stay for later modes.
    if (auto* img = modeInfoPopupImg.get()) img->color = whitePopupColor;
    switch (id) {
        case 1: break;
        case 6:
            if (auto* g = ModeObject.get()) g->SetActive(true);
            break;
        case 7:
            // A negative x scale mirrors the picture while its size stays the same.
            if (auto* img = CurrentLvlImg.get()) img->gameObject()->transform.localScale.x = -1.43f;
            break;
        case 8:
            if (auto* img = modeInfoPopupImg.get()) img->color = engine::Color::white();
            if (auto* img = CurrentLvlImg.get()) {
                img->blendEffect = true;
                img->blendMode = engine::BlendMode::Luminosity;
            }
            break;
        // Leaves before the texts are written, so for mode 5 or an unknown id the labels keep
        // their old content.
        default: return;
    }
    setText(Title_Txt_Mode, InfoTitle(id));
    setText(Information_Txt, InfoText(id));
}

void GamePlayManager::OnStartToPlay() {
    // Remembers the acceptance, so the next OnPlay in this mode skips the popup until
    // OnOpenTutorialPage writes 0 again.
    PlayerPrefs::SetInt(infoKey(id), 1);
    if (neighbours.BtnSound) neighbours.BtnSound();
    if (id == 5) {
        if (auto* g = ConfirmToplayScreen.get()) g->SetActive(false);
    } else {
        if (auto* g = ModeObject.get()) g->SetActive(false);
        if (auto* g = InfoMode.get()) g->SetActive(false);
    }
    // In this case the countdown is not started here; what follows is left to the callback.
    if (neighbours.IsLevelInfo && neighbours.IsLevelInfo()) {
        if (neighbours.AfterCloseTheInfoPopup3SecondFalseMatchingScreen)
            neighbours.AfterCloseTheInfoPopup3SecondFalseMatchingScreen();
        return;
    }
    if (neighbours.SetMainScreenActive) neighbours.SetMainScreenActive(false);
    if (auto* g = GameplayScreen.get()) g->SetActive(true);
    DelayCounterScreen();
}

// Takes the same steps as OnStartToPlay but without the IsLevelInfo branch, so it goes on to the
// countdown whatever that flag says.
void GamePlayManager::SetAndPlayDefualtFirstLevel() {
    PlayerPrefs::SetInt(infoKey(id), 1);
    if (neighbours.BtnSound) neighbours.BtnSound();
    if (id == 5) {
        if (auto* g = ConfirmToplayScreen.get()) g->SetActive(false);
    } else {
        if (auto* g = ModeObject.get()) g->SetActive(false);
        if (auto* g = InfoMode.get()) g->SetActive(false);
    }
    if (neighbours.SetMainScreenActive) neighbours.SetMainScreenActive(false);
    if (auto* g = GameplayScreen.get()) g->SetActive(true);
    DelayCounterScreen();
}

// Going back does not write the Info key, so the same popup appears on the next OnPlay.
void GamePlayManager::OnConfirmtoplayBack() {
    if (neighbours.BtnSound) neighbours.BtnSound();
    showPanel(StarScreen, true, 0, 0);
    showPanel(id == 5 ? ConfirmToplayScreen : InfoMode, false, 1900, 0);
}

// ---- countdown hand-off ----

void GamePlayManager::startCountdown(int from) {
    // Shared last step of a first start and of both retries. Without a CountDown the error is
    // logged and the round stays where it is.
    CountDown* cd = CountDown::Instance;
    if (!cd) {
        Log::error("no countdown in the scene: the round cannot start");
        return;
    }
    // Set before the coroutine is started, so the routine finds the new starting number and not
    // the rest of an earlier count.
    cd->CountDowntInt = from;
    cd->CancelInvokeForNotFindDifference();
    StartCoroutine(cd->GameplayCountDown());
    if (neighbours.ClearCountDownTimerTxt) neighbours.ClearCountDownTimerTxt();
}

void GamePlayManager::DelayCounterScreen() {
    if (auto* g = ConfirmToplayScreen.get()) g->SetActive(false);
    GameManager* gm = GameManager::Instance;
    // The first level starts from 0, so it has no 3-2-1 wait; later levels, or a missing
    // GameManager, start from 3.
    startCountdown(gm && gm->LevelReached() <= 0 ? 0 : 3);
    if (neighbours.LvlDataShow) neighbours.LvlDataShow();
}

// ---- level failed: retry and close ----

void GamePlayManager::LvlFailScreenRetry() {
    // The new opponent is drawn before the ad is requested. The failed screen stays open here and
    // is hidden in CloseAdAfterCallForRetryButtonClick; unlike lvlFailRetryClose, this path does
    // not call LifeReduce.
    FailRetryResetOpponentData();
    if (neighbours.BtnSound) neighbours.BtnSound();
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    // A retry never goes home, whatever an earlier close of this screen left behind.
    gm->isDirection.clear();
    // This and isDirection are set before the ad call, so whatever runs when the ad ends finds the
    // right manager and direction.
    gm->currentGamePlayManager = this;
    gm->ShowIntrestitialAd();
}

void GamePlayManager::FailRetryResetOpponentData() {
    GameManager* gm = GameManager::Instance;
    if (!gm || !neighbours.PlaceholderNames) return;
    std::vector<std::string> names = neighbours.PlaceholderNames();
    // With no names to draw from, the previous opponent is kept.
    if (names.empty()) {
        Log::error("FailRetryResetOpponentData: no placeholder opponents in the scene");
        return;
    }
    // Draw among the names that differ from the player's; with none, any will do.
    std::string player = neighbours.PlayerName ? neighbours.PlayerName() : std::string();
    // Holds indexes into names, not the names themselves. For names Ann, Bob, Ann and player Ann
    // it becomes {1}, so the pick is 1, Bob. If Ann is the only name the list stays empty and the
    // draw is made over all names.
    std::vector<int> differing;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        if (names[i] != player) differing.push_back(i);
    int pick = differing.empty() ? engine::Random::Range(0, static_cast<int>(names.size()))
                                 : engine::Random::pick(differing);
    // The index and the name are updated together, because writeOpponentLabels falls back to this
    // index when opponentName is empty.
    if (MatchmakingSystem::Instance) MatchmakingSystem::Instance->currentRandomInt = pick;
    gm->opponentName = names[pick];
    if (AiModeManager* ai = AiModeManager::Instance)
        for (auto& slot : ai->AiComponentData) setText(slot.ClientName, gm->opponentName);
    if (neighbours.SetRandomOpponentImage) neighbours.SetRandomOpponentImage();
}

void GamePlayManager::lvlFailRetryClose() {
    if (neighbours.BtnSound) neighbours.BtnSound();
    showPanel(LvlFailScreen, false, 0, 1900);
    // Closing costs a life, and this runs before the GameManager check, so it does not depend on
    // one being present.
    if (LifeManager::Instance) LifeManager::Instance->LifeReduce();
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    // The mark stays set until a retry clears it, which is why both the failed-screen and the
    // pause retry empty isDirection.
    gm->isDirection = "FailClose";
    gm->currentGamePlayManager = this;
    gm->ShowIntrestitialAd();
}

void GamePlayManager::CloseAdAfterCallForRetryButtonClick() {
    showPanel(LvlFailScreen, false, 0, 1900);
    if (neighbours.RetryGame) neighbours.RetryGame();
    // Counts from 3 on every level, whereas DelayCounterScreen starts the first level from 0.
    // RetryGame runs first, so the count begins after the game's own restart call.
    startCountdown(3);
}

void GamePlayManager::CloseAdAfterCallForPauseRetryButtonClick() {
    if (neighbours.HidePauseScreens) neighbours.HidePauseScreens();
    // Clears a "FailClose" left by lvlFailRetryClose, so that it does not outlast this retry.
    if (GameManager::Instance) GameManager::Instance->isDirection.clear();
    if (neighbours.CountFirstTimeWinRetry) neighbours.CountFirstTimeWinRetry();
    if (neighbours.RetryGame) neighbours.RetryGame();
    startCountdown(3);
}

// ---- board reset ----

void GamePlayManager::ClearAllData(bool isCheckBoxAllReadyCreated) {
    // With the argument true, the containers of the difference marks and their counters are kept
    // for reuse and only hidden objects are cleared. With false everything is destroyed and
    // counted from zero again.
    GameManager* gm = GameManager::Instance;
    AiModeManager* ai = AiModeManager::Instance;
    if (!gm) return;
    const int level = gm->LevelReached();
    // The range is tested before the catalogue is indexed. An invalid level counts as not hidden,
    // and the cleanup still goes on.
    const bool hidden = level >= 0 && level < static_cast<int>(gm->levels.size()) && gm->levels[level].IsHidden;
    const int set = ai ? ai->imgNum : 0;
    auto& scene = engine().scene();
    // Empties a container but keeps the parent itself, so it can be filled again; a null parent is
    // skipped.
    auto destroyChildren = [&scene](const engine::Handle<engine::GameObject>& parent) {
        if (auto* p = parent.get())
            for (auto* child : p->children()) scene.Destroy(child);
    };

    // Pictures are released only once a first image has been found. A hidden level has one picture
    // per set, a difference level has a pair.
    if (ai && ai->IsFirstImgFound) {
        if (hidden) {
            if (set >= 0 && set < static_cast<int>(ai->Hidden.size()))
                if (auto* img = ai->Hidden[set].Image1.get()) img->texture.reset();
        } else if (set >= 0 && set < static_cast<int>(ai->Ai.size())) {
            if (auto* img = ai->Ai[set].Image1.get()) img->texture.reset();
            if (auto* img = ai->Ai[set].Image2.get()) img->texture.reset();
        }
    }
    if (ai) {
        ai->ResetModeVFX(set);
        ai->resetPos();
    }
    if (auto* g = HintObject1.get()) g->SetActive(false);
    if (auto* g = HintObject2.get()) g->SetActive(false);
    DirtEventCount = 0;
    DirtEventHint = 0;
    // The hint flag is cleared half a second later, not at once. The lambda holds this object's
    // raw pointer, so the pending call must not outlive the object.
    Invoke("IsHintUseFalse", 0.5, [this] { IsHintUseFalse(); });
    gm->HintObjectListAdd.clear();
    gm->HintUsedList.clear();
    gm->hintRemainList.clear();
    Log::info(std::string("GamePlayManager ClearAllData isCheckBoxAllReadyCreated:") +
              (isCheckBoxAllReadyCreated ? "True" : "False"));

    if (isCheckBoxAllReadyCreated) {
        if (hidden) {
            destroyChildren(HiddenParentObj);
            InGamManagerHiddenFindObject.clear();
        }
    } else {
        destroyChildren(FindObjParent);
        destroyChildren(FindObjParent1);
        destroyChildren(FindObjParentAI);
        destroyChildren(FindObjParentAI1);
        destroyChildren(HiddenParentObj);
        // Emptied together with the destroyed children, so the lists do not go on referring to
        // objects that are gone.
        InGamManagerFindObject.clear();
        InGamManagerHiddenFindObject.clear();
        InGamManagerFindObjectAI.clear();
        gm->findObjectCheckMarkCount = 0;
        if (ai) {
            // The flag and the counters must fall with the marks; otherwise they would describe
            // check boxes that no longer exist.
            ai->isCheckBoxAllReadyCreated = false;
            ai->noOfFindObject = 0;
            ai->aiFindObjectList1.clear();
            ai->aiFindObjectList2.clear();
        }
    }

    if (ai) {
        for (auto& panel : ai->ModePAnel)
            if (auto* g = panel.get()) g->SetActive(false);
        // Hidden and difference sets live in separate arrays that share the index set, so each
        // branch checks the size of its own array.
        if (hidden) {
            if (set >= 0 && set < static_cast<int>(ai->Hidden.size())) destroyChildren(ai->Hidden[set].HiddeParent1);
        } else if (set >= 0 && set < static_cast<int>(ai->Ai.size())) {
            destroyChildren(ai->Ai[set].HiddeParent1);
            destroyChildren(ai->Ai[set].HiddeParent2);
        }
    }
    // Only the inner lists are emptied; the outer one keeps its length, so its indexes stay valid
    // for the next set.
    for (auto& list : HiddenObjectList) list.HiddenObject.clear();
    ResetFindCheckMark();
    if (CountDown::Instance) CountDown::Instance->ResetStars();
    if (neighbours.SetBoosterButtons) neighbours.SetBoosterButtons();
}

void GamePlayManager::ResetFindCheckMark() {
    // Resets the found count alone; findObjectCheckMarkCount is zeroed in ClearAllData, and only
    // when the marks are destroyed.
    if (GameManager::Instance) GameManager::Instance->Find_Object = 0;
}

// Runs from the delayed Invoke in ClearAllData and does nothing when no callback is set.
void GamePlayManager::IsHintUseFalse() {
    if (neighbours.ClearHintUse) neighbours.ClearHintUse();
}

// ---- the butterfly bonus pauses while a mode object is on ----

void GamePlayManager::OnEnable() {
    if (neighbours.ButterflyPause) neighbours.ButterflyPause();
}

// Counterpart of OnEnable: without this call a bonus paused there would not get its restart from
// here.
void GamePlayManager::OnDisable() {
    if (neighbours.ButterflyRestart) neighbours.ButterflyRestart();
}
