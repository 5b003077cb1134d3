/*
 * Keeps the player's progress as single values in PlayerPrefs and moves it between there and
 * userData, the record that is sent out through a hook. SetUserData spreads the record over the
 * stored values and refreshes what depends on them; SaveUserData gathers them again and sends the
 * record, but only with a login. Beside this stand the settings, the gate that decides whether a
 * retry shows an interstitial, and the handling of pause and resume. The functions in neighbours
 * are optional and are tested before each call, so a scene may leave them unset.
 */
#include "game/play/GameManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "game/common/DebugKeys.h"
#include "game/common/LevelText.h"
#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/LifeManager.h"
#include "game/economy/StoreManagerU.h"
#include "game/play/GamePlayManager.h"
#include "game/play/SelectModeManager.h"
#include "game/rankings/TournamentSystem.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/EditProfileScript.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;
using engine::PlayerPrefs;

GameManager* GameManager::Instance = nullptr;

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

// ---- device state ----

int GameManager::LevelReached() const {
    // The test level bypasses both storage and the range check, so code that indexes the catalogue
    // with the result must test the bounds itself, as CountDown does.
    if (istestLevel) return testLevelNumber;
    return StoredLevelReached();
}

// Reads without repairing: a damaged value stays in storage. With 40 levels, 0 to 39 name a level,
// 40 lies just past the last and is still accepted, and 41 or -1 reads as 0.
int GameManager::StoredLevelReached() const {
    const int stored = PlayerPrefs::GetInt(kLevelReachedKey, 0);
    // With an empty catalogue there is no upper bound to test, so only negative values are raised
    // to 0.
    if (levels.empty()) return std::max(stored, 0);
    const int last = static_cast<int>(levels.size());
    if (stored >= 0 && stored <= last) return stored;
    // Remembers the last bad value, so that repeated reads of it log one warning and not one per
    // call.
    if (loggedOutOfRangeLevel_ != stored) {
        loggedOutOfRangeLevel_ = stored;
        Log::warning("The stored level index " + std::to_string(stored) + " is outside 0 to " + std::to_string(last) +
                     "; it is damaged and reads as absent (0)");
    }
    return 0;
}
void GameManager::LevelReached(int value) { PlayerPrefs::SetInt(kLevelReachedKey, value); }

// Makes a getter and a setter of the same name, told apart by the argument. The key text is where
// the value lives on the device: change it, and a value saved earlier reads as the default.
#define GM_STATIC_INT(Name, KeyText, Default)                                  \
    int GameManager::Name() { return PlayerPrefs::GetInt(KeyText, Default); } \
    void GameManager::Name(int value) { PlayerPrefs::SetInt(KeyText, value); }
#define GM_INT(Name, KeyText, Default)                                               \
    int GameManager::Name() const { return PlayerPrefs::GetInt(KeyText, Default); } \
    void GameManager::Name(int value) { PlayerPrefs::SetInt(KeyText, value); }
#define GM_STRING(Name, KeyText)                                                           \
    std::string GameManager::Name() const { return PlayerPrefs::GetString(KeyText, ""); } \
    void GameManager::Name(const std::string& value) { PlayerPrefs::SetString(KeyText, value); }

// A default holds only while nothing is stored, and reading it does not store it. A fresh device
// thus reads 200 coins, 3 hints and 5 lives until the first write.
GM_STATIC_INT(TotalCoin, "TotalCoin", 200)
GM_STATIC_INT(TotalHint, "TotalHint", 3)
GM_STATIC_INT(TotalDirt, "TotalDirt", 0)
GM_STATIC_INT(TotalTimer, "TotalTimer", 0)
GM_STATIC_INT(TotalLife, "TotalLife", 5)
GM_STATIC_INT(TotalKey, "TotalKey", 0)
GM_STATIC_INT(TotalStar, "TotalStar", 0)
GM_STATIC_INT(LvlChest, "LvlChest", 1)
GM_STATIC_INT(IsStoreDartPurchase, "IsStoreDartPurchase", 0)
GM_STATIC_INT(IsStoreTimerPurchased, "IsStoreTimerPurchased", 0)
GM_STATIC_INT(Curentlvl, "Curentlvl", 0)
GM_STATIC_INT(LvlGap, "LvlGap", 1)
GM_STATIC_INT(Lvl, "Lvl", 1)
GM_INT(consicutiveWinInt, "consicutiveWinInt", 0)
GM_INT(noOfHintUseInLevel, "noOfHintUseInLevel", 0)
GM_INT(noOfTimerUseInLeve, "noOfTimerUseInLeve", 0)
GM_INT(NoOfDartUseInLevel, "NoOfDartUseInLevel", 0)
GM_INT(NumberOfBoostersUsedInLevel, "NumberOfBoostersUsedInLevel", 0)
GM_INT(CustomDimentionForGA, "CustomDimentionForGA", -1)
GM_STRING(LastLifeUsedTime, "LastLifeUsedTime")
GM_STRING(PushNotificationOnLifeFull, "PushNotificationOnLifeFull")
GM_STRING(ShowInterstitialAdForDay, "ShowInterstitialAdForDay")

float GameManager::LvlChestCount() { return PlayerPrefs::GetFloat("LvlChestCount", 0.0f); }
void GameManager::LvlChestCount(float value) { PlayerPrefs::SetFloat("LvlChestCount", value); }

// ---- settings ----

void GameManager::applySettings(const engine::Settings& s) {
    // Each fallback is the field's present value, so the settings need to name only what they
    // change.
    isDebugEnabled = s.getBool("isDebugEnabled", isDebugEnabled);
    istestLevel = s.getBool("istestLevel", istestLevel);
    testLevelNumber = s.getInt("testLevelNumber", testLevelNumber);
    TotalLevel = s.getInt("TotalLevel", TotalLevel);
    AllLevelCompleteMsgShow = s.getString("AllLevelCompleteMsgShow", AllLevelCompleteMsgShow);
    Score = s.getInt("Score", Score);
    isWinStreakEnable = s.getBool("isWinStreakEnable", isWinStreakEnable);
    winStreakEnableAfterLevel = s.getInt("winStreakEnableAfterLevel", winStreakEnableAfterLevel);
    butterflyEnableAfterLevel = s.getInt("butterflyEnableAfterLevel", butterflyEnableAfterLevel);
    enableSpinAfterLevel = s.getInt("enableSpinAfterLevel", enableSpinAfterLevel);
    isStarTurnamentEnable = s.getBool("isStarTurnamentEnable", isStarTurnamentEnable);
    starTournamentEnableAfterLevel = s.getInt("starTournamentEnableAfterLevel", starTournamentEnableAfterLevel);
    isCheatingObjectEnable = s.getBool("isCheatingObjectEnable", isCheatingObjectEnable);
    ChapterDisplayCount = s.getInt("ChapterDisplayCount", ChapterDisplayCount);
    comingSoonTeamLifeAndLeaderboard = s.getBool("comingSoonTeamLifeAndLeaderboard", comingSoonTeamLifeAndLeaderboard);
    TeamFeaturesEnableAfterCompleteLevel =
        s.getInt("TeamFeaturesEnableAfterCompleteLevel", TeamFeaturesEnableAfterCompleteLevel);
    isDailyEventEnabled = s.getBool("isDailyEventEnabled", isDailyEventEnabled);
    levelStars = s.get<std::vector<int>>("levelStars", levelStars);
    IntrestitialAdShowAfterReachLevel =
        s.getInt("IntrestitialAdShowAfterReachLevel", IntrestitialAdShowAfterReachLevel);
    isTestIntrestitialAD = s.getBool("isTestIntrestitialAD", isTestIntrestitialAD);
    rndGA = s.getInt("rndGA", rndGA);
}

// ---- lifecycle ----

void GameManager::Awake() {
    // Only the first instance registers itself and asks for the storage permission; a duplicate
    // still reaches the log switch below.
    if (!Instance) {
        Instance = this;
        if (!IsStoragePermitGranted() && neighbours.RequestPermission) neighbours.RequestPermission(kStoragePermission);
    }
    // The log takes the flag at this point; applySettings changes the field alone and does not
    // pass it on.
    Log::setEnabled(isDebugEnabled);
}

void GameManager::OnEnable() {
    // An object can be enabled many times, but this one starts the analytics once.
    if (analyticsStarted_) return;
    analyticsStarted_ = true;
    analytics::GameAnalytics::Initialize();
}

void GameManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameManager::Update() {
    // Time spent behind a panel does not count towards clearing the level.
    if (IsGamplay && !IsPanelShow && neighbours.AddTimeToClearThisLevel)
        neighbours.AddTimeToClearThisLevel(engine::Time::deltaTime());
    if (debugkeys::down(engine::KeyCode::Delete)) ResetMyData();
}

void GameManager::OnApplicationPause(bool paused) { savePauseData(paused); }

bool GameManager::IsStoragePermitGranted() const {
    // With no permission hook the answer is yes, so Awake requests nothing.
    if (!neighbours.PermissionGranted) return true;
    return neighbours.PermissionGranted(kStoragePermission);
}

GamePlayManager* GameManager::activeGamePlayManager() const {
    int i = SelectModeManager::ModeIndex;
    // The mode index is static and the list belongs to this object, so the index may not fit or
    // the entry may be empty. Callers have to accept null, as CountDown::ResetStars does.
    if (i < 0 || i >= static_cast<int>(ModeList.size()) || !ModeList[i]) return nullptr;
    return ModeList[i]->GetComponent<GamePlayManager>();
}

// ---- saved progress ----

namespace {
// An unlimited-lives text without "=" carries no period and is dropped.
std::string cleanUnlimitedLife(const std::string& text) {
    return text.find('=') == std::string::npos ? std::string() : text;
}
}  // namespace

// Overwrites the device's values with the record's, without comparing or merging: 50 coins in the
// record replace 300 on the device. Without a record nothing changes.
void GameManager::SetUserData() {
    if (!userData) return;
    const UserGameData& d = *userData;
    LevelReached(d.LevelReached);
    TotalCoin(d.Coin);
    TotalDirt(d.Dart);
    TotalHint(d.Hint);
    TotalKey(d.TotalKeys);
    TotalLife(d.Lifes);
    TotalStar(d.TotalStars);
    TotalTimer(d.Timer);
    LvlChestCount(d.LvlChestCount);
    LvlChest(d.LvlChest);
    consicutiveWinInt(d.consicutiveWinInt);

    // Stored as received, then cleaned in place. CheckForUnlimitedLife runs after this and after
    // LastLifeUsedTime, when both already hold the record's values.
    StoreManagerU::UnlimitedLifeString(d.UnlimitedLifeString);
    StoreManagerU::UnlimitedLifeString(cleanUnlimitedLife(StoreManagerU::UnlimitedLifeString()));

    LastLifeUsedTime(d.LastLifeUsedTime);
    if (StoreManagerU::Instance) StoreManagerU::Instance->CheckForUnlimitedLife();

    if (neighbours.SetBoardingData) neighbours.SetBoardingData(d.boardingData);

    // Level, coins, boosters and lives are stored by now, so a refresh that reads them gets the
    // record's values. Keep new values of that kind above this call.
    if (neighbours.UpdateAllDataScreen) neighbours.UpdateAllDataScreen();
    if (DayAndHoursCheck::instance) DayAndHoursCheck::instance->StartStep();
    if (neighbours.GenerateLevelUi) neighbours.GenerateLevelUi();

    EditProfileScript::ProfileIndex(d.profileIndex);
    PlayPabUiController::IsStarTournamnetStarted(d.IsStarTournamnetStarted);
    IsStoreDartPurchase(d.IsStoreDartPurchase);
    IsStoreTimerPurchased(d.IsStoreTimerPurchased);
    if (neighbours.SetIsLifeScreenTutorial) neighbours.SetIsLifeScreenTutorial(d.IsLifeScreenTutorial);

    int flag = PlayPabUiController::IsStarTournamnetStarted();
    Log::info("istartournamnet Started:" + std::to_string(flag));
    // Any value but 0 counts as started; the same test is made on resume in savePauseData.
    if (flag != 0 && TournamentSystem::Instace) TournamentSystem::Instace->GetPersonalTournamentEndTime();

    PushNotificationOnLifeFull(d.pushNotificationOnLifeFull);
}

void GameManager::SaveUserData() {
    bool hasLogin = PlayerPrefs::HasKey("Login_Type");
    Log::info(std::string("saveuser data :") + (hasLogin ? "True" : "False"));
    // Without a record or a login nothing is gathered or sent, and the values on the device stay
    // as they are.
    if (!userData || !hasLogin) return;
    UserGameData& d = *userData;
    d.LevelReached = LevelReached();
    d.Coin = TotalCoin();
    d.Dart = TotalDirt();
    d.Hint = TotalHint();
    d.TotalKeys = TotalKey();
    d.Lifes = TotalLife();
    d.TotalStars = TotalStar();
    d.Timer = TotalTimer();
    d.LvlChestCount = LvlChestCount();
    d.LvlChest = LvlChest();
    d.consicutiveWinInt = consicutiveWinInt();

    // The boarding data is copied into the record before the encode hook is called; without the
    // getter the record keeps what it had.
    if (neighbours.GetBoardingData) d.boardingData = neighbours.GetBoardingData();
    if (neighbours.EncodeBoardingData) neighbours.EncodeBoardingData();

    // Cleaned in storage first and then copied, so that device and record hold the same text.
    StoreManagerU::UnlimitedLifeString(cleanUnlimitedLife(StoreManagerU::UnlimitedLifeString()));
    d.UnlimitedLifeString = StoreManagerU::UnlimitedLifeString();

    d.LastLifeUsedTime = LastLifeUsedTime();
    d.profileIndex = EditProfileScript::ProfileIndex();
    d.IsStarTournamnetStarted = PlayPabUiController::IsStarTournamnetStarted();
    d.IsStoreDartPurchase = IsStoreDartPurchase();
    d.IsStoreTimerPurchased = IsStoreTimerPurchased();
    if (neighbours.GetIsLifeScreenTutorial) d.IsLifeScreenTutorial = neighbours.GetIsLifeScreenTutorial();
    d.pushNotificationOnLifeFull = PushNotificationOnLifeFull();

    // Sent last, when the fields above have been filled from the device.
    if (neighbours.SendGameData) neighbours.SendGameData();
}

// Resets the record and, on the device, only the two store flags. The other stored values keep
// their state here; SetUserData is what copies a record over them.
void GameManager::ResetMyData() {
    userData = UserGameData{};
    // The record has already been replaced by a blank one at this point; without a login it is
    // neither given the starting amounts nor sent.
    if (!PlayerPrefs::HasKey("Login_Type")) return;
    UserGameData& d = *userData;
    d.LevelReached = 0;
    d.Coin = 200;
    d.Dart = 0;
    // rndGA 0 starts with 10 hints, any other value with 5. The accessor's default of 3 is
    // separate and applies when no hint count is stored.
    d.Hint = rndGA == 0 ? 10 : 5;
    d.TotalKeys = 0;
    d.Lifes = 5;
    d.TotalStars = 0;
    d.Timer = 0;
    d.levelStars.clear();
    d.LvlChestCount = 0.0f;
    d.LvlChest = 1;
    d.boardingData = BoardingData{};
    d.profileIndex = 0;
    d.IsStarTournamnetStarted = 0;
    d.IsLifeScreenTutorial = 0;
    IsStoreDartPurchase(0);
    IsStoreTimerPurchased(0);
    if (neighbours.SendGameData) neighbours.SendGameData();
}

// ---- retry interstitial gate ----

void GameManager::ShowIntrestitialAd() {
    // In test mode the level limit and the daily list are both skipped, and the list is not
    // written.
    if (!isTestIntrestitialAD) {
        int level = LevelReached();
        // The limit itself is still free of ads: with a limit of 5, level 5 goes straight on and
        // level 6 is the first to reach the daily list.
        if (level <= IntrestitialAdShowAfterReachLevel) {
            CloseAdAfterCallForTryAgain();
            return;
        }
        engine::DateTime now = engine::DeviceClock::nowLocal();
        // Built from the date alone, so the text is the same at any hour and can be compared with
        // the stored day.
        std::string today = engine::DateTime::fromCivil(now.year(), now.month(), now.day()).text();
        std::string key = ShowInterstitialAdForDay();
        bool show = true;
        std::size_t eq = key.find('=');
        // The value reads day=level,level. On a new day the list starts over with this level. On
        // the same day, "5" and a retry of level 7 give "5,7" and an ad; the next retry of level 7
        // finds its number and gets none.
        if (key.empty() || key.substr(0, eq) != today) {
            key = today + "=" + std::to_string(level);
        } else {
            // A number that does not read (a hand-edited or damaged value) is skipped.
            std::stringstream list(eq == std::string::npos ? std::string() : key.substr(eq + 1));
            std::string item;
            while (std::getline(list, item, ',')) {
                char* end = nullptr;
                long n = std::strtol(item.c_str(), &end, 10);
                // When no digit is read, strtol returns 0 and leaves end at the start; without the
                // first test such an item would match level 0.
                if (end != item.c_str() && n == level) {
                    show = false;
                    break;
                }
            }
            if (show) key += "," + std::to_string(level);
        }
        // Written before the ad is requested, so the level counts for today whatever becomes of
        // the ad.
        ShowInterstitialAdForDay(key);
        Log::info(std::string("interstitial ") + (show ? "True" : "False") + "   " + key);
        if (!show) {
            CloseAdAfterCallForTryAgain();
            return;
        }
    }
    IdForShowIntrestitialAd = "TryAgain";
    if (neighbours.ShowInterstitial)
        neighbours.ShowInterstitial();
    else
        CloseAdAfterCallForTryAgain();  // no advertising in this scene: go on as after a failed ad
}

void GameManager::CloseAdAfterCallForTryAgain() {
    // With no current play manager nothing happens, not even the way home.
    GamePlayManager* gpm = currentGamePlayManager.get();
    if (!gpm) return;
    // isDirection says where the retry came from. "Pause" and "FailClose" have their own ways on;
    // any other text, the empty one included, is an ordinary retry.
    if (isDirection == "Pause") {
        gpm->CloseAdAfterCallForPauseRetryButtonClick();
    } else if (isDirection == "FailClose") {
        // Consumed here, so that a later retry of the same level does not go home.
        isDirection.clear();
        if (neighbours.GoHomeEvent) neighbours.GoHomeEvent();
    } else {
        gpm->CloseAdAfterCallForRetryButtonClick();
    }
}

// ---- heartbeat, pause and resume ----

void GameManager::StartInvokeAfterLogin() {
    // Cancelled by name first, so that a second login does not leave two heartbeats running.
    CancelInvoke("LifeReduceDataSaveWhilePlaying");
    InvokeRepeating("LifeReduceDataSaveWhilePlaying", 3, 3, [this] { LifeReduceDataSaveWhilePlaying(); });
}

void GameManager::LifeReduceDataSaveWhilePlaying() {
    // Passes the current time while a round is on and an empty text otherwise, every three
    // seconds. Only IsGamplay is asked, so a round behind a panel still passes a time.
    LifeManager::closeData(IsGamplay ? engine::DeviceClock::nowLocal().text() : std::string());
}

// Clears the three counters kept per booster; NumberOfBoostersUsedInLevel is stored separately and
// is not touched.
void GameManager::ResetBoosterUsedInLevel() {
    noOfHintUseInLevel(0);
    noOfTimerUseInLeve(0);
    NoOfDartUseInLevel(0);
}

void GameManager::savePauseData(bool isPause) {
    if (isPause) {
        pauseTimeSave = engine::DeviceClock::nowLocal().text();
        return;
    }
    // A resume with no pause before it has nothing to measure.
    if (pauseTimeSave.empty()) return;
    auto paused = engine::DateTime::parse(pauseTimeSave);
    if (!paused) {
        Log::warning("pause time does not read: " + pauseTimeSave);
        return;
    }
    // Both times come from the device's local clock, so setting that clock changes the result; set
    // back, it gives a negative time and counts as a short pause.
    double away = engine::secondsBetween(engine::DeviceClock::nowLocal(), *paused);
    // Two hours is 7200 s: at 7200 the scene is loaded anew, at 7199 play goes on and only the
    // tournament end and the bonus lives are checked.
    if (away >= 2.0 * 3600.0) {
        if (neighbours.ReloadScene)
            neighbours.ReloadScene();
        else
            engine().loadScene(engine().sceneName());
        return;
    }
    if (PlayPabUiController::IsStarTournamnetStarted() != 0 && TournamentSystem::Instace)
        TournamentSystem::Instace->GetPersonalTournamentEndTime();
    if (InfiniteLivesController::Instance) InfiniteLivesController::Instance->CheckIfBonusLifeExpired();
}

std::string GameManager::GetLevelString(int levelNumber) const {
    std::string s = LevelText::FiveDigits(levelNumber);
    Log::info("Level string : " + s);
    return s;
}
