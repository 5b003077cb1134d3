// Welcome screen, the automatic first level, the tap and lives tutorials, the
// player-name screen and the level start.
#include <algorithm>
#include <cstdlib>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/economy/SpinManagerU.h"
#include "game/economy/TradeSystemController.h"
#include "game/levels/BoardingSystem.h"
#include "game/levels/LvlCreatorManager.h"
#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/SelectModeManager.h"
#include "game/shell/NotificationHandler.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/teams/BadWordFinderManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Tween.h"

using engine::Log;
using engine::PlayerPrefs;

// Holds the first hub to wake, and null when none is registered. OnDestroy and the destructor
// clear it only for the object that holds it, so a second hub going away leaves the first one
// reachable.
UiManager* UiManager::Instance = nullptr;

UiManager::~UiManager() {
    if (Instance == this) Instance = nullptr;
}

void UiManager::Awake() {
    if (!Instance) Instance = this;
}

void UiManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UiManager::Start() {
    if (auto* field = UserNameInputField.get()) {
        field->onValidateInput = [](const std::string&, int index, char32_t c) { return nameValidation(c, index); };
    }
    if (GameManager::Instance && !GameManager::Instance->isCheatingObjectEnable) HideCheatingObject();
}

// Reads 0 until OnWelcomeConfirm stores 1. The flag lives in the preferences, so a confirmed
// player does not meet the welcome screen again at the next start.
int UiManager::IsWelcomeScreen() { return PlayerPrefs::GetInt("IsWelcomeScreen", 0); }
void UiManager::IsWelcomeScreen(int value) { PlayerPrefs::SetInt("IsWelcomeScreen", value); }
int UiManager::IsLifeScreenTutorial() const { return PlayerPrefs::GetInt("IsLifeScreenTutorial", 0); }
void UiManager::IsLifeScreenTutorial(int value) { PlayerPrefs::SetInt("IsLifeScreenTutorial", value); }

namespace {
// A zero-based index: 0 means level 1 is still to play. With no GameManager it also reads as 0, so
// callers take the new player's path.
int levelReached() { return GameManager::Instance ? GameManager::Instance->LevelReached() : 0; }

void clickSound() {
    if (auto* s = SoundManager::Instance) s->SoundManage(s->BtnSound);
}

void toast(const std::string& text) {
    if (auto* n = NotificationHandler::Instance) n->ShowNotification(text);
}
}  // namespace

// An unconfirmed player gets the welcome screen and nothing else; OnWelcomeConfirm then repeats
// the level choice made here. Once confirmed, index 0 starts the first level on its own, index 1
// shows the tap hint, and 2 or more does nothing.
void UiManager::ShowWelcomeScreen() {
    if (IsWelcomeScreen() == 0) {
        if (auto* w = welcomScreen.get()) w->SetActive(true);
        return;
    }
    if (levelReached() <= 0) {
        Invoke("AfterCloseWalcomeWaitAndFadeOfSplashScreen", 0.5,
               [this] { AfterCloseWalcomeWaitAndFadeOfSplashScreen(); });
        return;
    }
    if (levelReached() <= 1) ShowLevelTapTutoialLessThen3Level();
}

void UiManager::OnWelcomeConfirm() {
    IsWelcomeScreen(1);
    // The wheel stays shut while the push reward screen is up. The welcome test is switched off,
    // as the flag has just been stored.
    SpinFirstShowCheck(true, false);
    clickSound();
    if (auto* w = welcomScreen.get()) w->SetActive(false);
    if (levelReached() <= 0) {
        Invoke("AfterCloseWalcomeWaitAndFadeOfSplashScreen", 0.5,
               [this] { AfterCloseWalcomeWaitAndFadeOfSplashScreen(); });
        return;
    }
    if (levelReached() <= 1) ShowLevelTapTutoialLessThen3Level();
}

void UiManager::OnWelcomeTermsAndCondition() { engine::Application::OpenURL(termsOfServicesUrl); }
void UiManager::OnWelcomePrivacyPolicy() { engine::Application::OpenURL(privacyPolicyUrl); }

// The first level starts at once, while the cover is still fading. SpleshScreenDisable is timed to
// the fade's 1.5 seconds, so change both together.
void UiManager::AfterCloseWalcomeWaitAndFadeOfSplashScreen() {
    if (auto* cover = splaceLoadingScreen.get()) {
        if (auto* group = cover->GetComponent<engine::CanvasGroup>()) engine::tween::fade(group, 0.0f, 1.5f);
    }
    Invoke("SpleshScreenDisable", 1.5, [this] { SpleshScreenDisable(); });
    PlayFirstLevelDefualt();
}

void UiManager::SpleshScreenDisable() {
    if (auto* cover = splaceLoadingScreen.get(); cover && cover->activeSelf()) cover->SetActive(false);
}

void UiManager::PlayFirstLevelDefualt() {
    if (auto* l = LvlCreatorManager::Instance) l->OnPlayLevelClick();
}

void UiManager::ShowLevelTapTutoialLessThen3Level() {
    // Index 1 gives the text "Level 2"; from index 2 on there is no hint.
    if (levelReached() > 1) return;
    if (auto* t = TapPanelLevelText.get()) t->text = "Level " + std::to_string(levelReached() + 1);
    if (auto* b = BoardingSystem::Instance)
        if (auto* tap = b->Istap.get()) tap->SetActive(true);
}

void UiManager::ShowLifeTutorialPanel() {
    auto* gm = GameManager::Instance;
    if (!gm || gm->comingSoonTeamLifeAndLeaderboard) return;
    if (gm->LevelReached() >= gm->TeamFeaturesEnableAfterCompleteLevel && IsLifeScreenTutorial() == 0) {
        // Stored before the panel opens, so later calls from the level-end steps find 1 and do not
        // show it again.
        IsLifeScreenTutorial(1);
        if (auto* p = lifeTutorialPanel.get()) p->SetActive(true);
        gm->SaveUserData();
    }
}

void UiManager::LifeTutorialDisable() {
    if (auto* p = lifeTutorialPanel.get()) p->SetActive(false);
}

// Opens the spin wheel unasked, at most once per raised isFirstCall. The early returns leave that
// flag as it is, so a later call can still succeed once the level, the reward screen or the
// balance allows it.
void UiManager::SpinFirstShowCheck(bool requireNoPushRewardScreen, bool requireWelcomeConfirmed) {
    if (requireWelcomeConfirmed && IsWelcomeScreen() == 0) return;
    if (levelReached() < 20) return;
    if (requireNoPushRewardScreen) {
        if (auto* s = OneSignalNotificationRewardScreen.get(); s && s->activeSelf()) return;
    }
    auto* spin = SpinManagerU::Instance;
    if (!spin || !spin->isFirstCall) return;
    // Before the first balances reply there is no "SW" balance: it reads as 0.
    int spins = 0;
    if (auto* trade = TradeSystemController::Instance; trade && trade->currencyResponse.response) {
        const std::string& text = trade->currencyResponse.response->SW;
        char* end = nullptr;
        long v = std::strtol(text.c_str(), &end, 10);
        // Only text that is a number to its end counts: "7" gives 7, while "7x" leaves 0. The
        // clamp comes before the cast, so a value too large for int becomes 1000000 rather than
        // wrapping.
        if (!text.empty() && end && *end == '\0') spins = static_cast<int>(std::clamp<long>(v, -1, 1000000));
    }
    if (spins <= 4) return;
    // Lowered before the click, so a check reached from inside the click handler stops at the
    // guard above.
    spin->isFirstCall = false;
    spin->SpinButtonClick();
}

void UiManager::UserNameGetScreen() {
    std::string name = PlayFabManager::Instance ? PlayFabManager::Instance->username : std::string();
    Log::info("UserNameGetScreen usename:" + name);
    if (name.empty()) {
        if (auto* s = GetUserNameScreen.get()) s->SetActive(true);
    } else {
        OnSHowStarScreen();
    }
}

// Accepts ASCII letters only, so a digit, a space or an accented letter brings the message and 0.
char32_t UiManager::nameValidation(char32_t c, int /*index*/) {
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return c;
    toast("This Charecter are not supported");
    return 0;
}

void UiManager::UserNameGetContinueBtn() {
    std::string typed = UserNameInputField ? UserNameInputField->text() : std::string();
    // The word check sees the text as typed, before leading spaces go, and a hit ends the click
    // without a message from here.
    if (auto* bad = BadWordFinderManager::instance; bad && bad->GetBadWords(typed, "")) return;
    // For "  Ann" the search gives 2 and the name is "Ann". With nothing but spaces it gives npos,
    // which min turns into the size, so substr returns an empty string instead of throwing.
    // Trailing spaces stay.
    std::string name = typed.substr(std::min(typed.find_first_not_of(' '), typed.size()));
    if (name.empty()) {
        Log::info("small username");
        toast("enter user name");
        return;
    }
    if (auto* ui = PlayPabUiController::Instance; ui && ui->CheckSpecialCharAndSymbolsInString(name)) {
        toast("Username name '" + name + "' is not Alphabet");
        return;
    }
    Log::info("set user name:" + name);
    // The display name is sent as typed; the variant without a name would also
    // repeat the guest fan-out on its reply.
    if (auto* pf = PlayFabManager::Instance) {
        pf->SetUserNameOnPlayFab(name);
        pf->setUsername(name);
    }
    if (GameManager::Instance) GameManager::Instance->SaveUserData();
    OnSHowStarScreen();
    if (auto* s = GetUserNameScreen.get()) s->SetActive(false);
}

// Brings the shared ModeIndex in line with the current level and returns it. Once the last level
// is won the index equals the catalogue size, so the out-of-range branch is reached in normal
// play; the previous mode and its objects then stay as they are.
int UiManager::ReturnModeId() {
    auto* gm = GameManager::Instance;
    if (!gm) return SelectModeManager::ModeIndex;
    int level = gm->LevelReached();
    if (level < 0 || level >= static_cast<int>(gm->levels.size())) {
        Log::error("ReturnModeId: level index " + std::to_string(level) + " is outside the catalogue of " +
                   std::to_string(gm->levels.size()) + " levels");
        return SelectModeManager::ModeIndex;
    }
    SelectModeManager::ModeIndex = gm->levels[static_cast<std::size_t>(level)].ModeID;
    for (std::size_t i = 0; i < gm->ModeList.size(); ++i)
        if (auto* mode = gm->ModeList[i].get()) mode->SetActive(static_cast<int>(i) == SelectModeManager::ModeIndex);
    return SelectModeManager::ModeIndex;
}

// Null means no manager, an index outside ModeList, an empty slot or a mode object without the
// component, so callers must test for it.
GamePlayManager* UiManager::currentModeGamePlayManager() const {
    auto* gm = GameManager::Instance;
    if (!gm) return nullptr;
    int index = SelectModeManager::ModeIndex;
    if (index < 0 || index >= static_cast<int>(gm->ModeList.size())) return nullptr;
    auto* mode = gm->ModeList[static_cast<std::size_t>(index)].get();
    return mode ? mode->GetComponent<GamePlayManager>() : nullptr;
}

void UiManager::OnSHowStarScreen() {
    // Must come first: currentModeGamePlayManager below looks up the mode by the index set here.
    ReturnModeId();
    if (auto* ai = AiModeManager::Instance) {
        bool infoDone = BoardingSystem::Instance && BoardingSystem::Instance->_boardingData.IfInfoComplete;
        // Hidden only at level index 0 while the onboarding's info step is not known to be
        // complete.
        if (auto* pause = ai->pauseBtn.get()) pause->SetActive(infoDone || levelReached() != 0);
    }
    if (auto* gpm = currentModeGamePlayManager()) gpm->OpenStarScreen();
    else Log::error("OnSHowStarScreen: no play manager on mode object " + std::to_string(SelectModeManager::ModeIndex));
}

void UiManager::LvlDataShow() {
    auto* gm = GameManager::Instance;
    auto* ai = AiModeManager::Instance;
    if (!ai) return;
    if (SelectModeManager::ModeIndex == SelectModeManager::DuelModeIndex && gm && gm->isWinStreakEnable &&
        gm->consicutiveWinInt() > 0)
        ai->isConsicutiveWin = true;
    ai->LoadDataOnGamePlay();
}

void UiManager::NextlvlInfoPanel() {
    if (auto* gpm = currentModeGamePlayManager())
        if (auto* screen = gpm->GameplayScreen.get()) screen->SetActive(true);
    LvlDataShow();
}

void UiManager::ScreenResolution() {
    auto* img = HomeSplaceBGImge.get();
    if (!img) return;
    img->gameObject()->SetActive(true);
    // A height of 1920 over a width of 1080 gives 1.78 and the first picture; 2048 over 1536 gives
    // 1.33 and the second. The max keeps a width of 0 from becoming the divisor.
    float ratio = static_cast<float>(engine::Screen::height()) / static_cast<float>(std::max(1, engine::Screen::width()));
    img->sprite = ratio >= 1.5f ? androidSplaceSP : ipadSplaceSP;
}

void UiManager::SplashPlay() {
    clickSound();
    if (auto* img = HomeSplaceBGImge.get()) img->gameObject()->SetActive(false);
    ShowWelcomeScreen();
}
