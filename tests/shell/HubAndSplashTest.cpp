// The start-up splash and the home screen hub in the assembled scene: the
// loading bar and its hand-over, the offline start, the welcome paths, the
// player-name screen, the level captions, the splash background, the push hint
// reward, the spin wheel's first show, the store return and the retry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/economy/LifeManager.h"
#include "game/economy/SpinManagerU.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/TradeSystemController.h"
#include "game/levels/BoardingSystem.h"
#include "game/levels/LevelDownloadManager.h"
#include "game/levels/LvlCreatorManager.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/SelectModeManager.h"
#include "game/shell/NotificationHandler.h"
#include "game/shell/SoundManager.h"
#include "game/shell/SplashManager.h"
#include "game/shell/UiManager.h"
#include "game/teams/BadWordFinderManager.h"
#include "platform/device/Connectivity.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"
#include "tests/shell/ShellScene.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

// Starts the assembled scene from chosen preferences and network state and follows it from the
// splash to the home screen. build() writes the preferences, installs the scene, puts level
// folders on disk and replaces the login with a stub. The splash then reports its stages as log
// lines, which the tests wait for, and runToHandOver() takes a test to just after the splash lets
// go. From there the tests call UiManager or tap the screen and look at active objects, captions,
// toasts and stored counts. Tests that loop over whole starts call freshEngine() first, as the
// managers are reached through static instances.
constexpr float kFrame = 1.0f / 60.0f;

struct Start {
    bool online = true;
    int level = 0;    // "LEVELREACHED" when the scene starts
    int welcome = 0;  // "IsWelcomeScreen" when the scene starts
};

// The assembled game scene with the first level packs on the device; the
// back-end login is a stub that records its start and answers when told.
class HubTest : public ::testing::Test {
protected:
    engine::LogCapture logs;
    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
    int logins = 0;
    // When true, the stub sets isAllDataLoadedSuccess inside the login call itself. When false,
    // the splash keeps waiting until the test sets that flag.
    bool answerAtLoginStart = false;
    // Taken at the moment the level's start screen is asked for, so a test can tell both when a
    // level began and how much of the splash cover was still visible.
    struct LevelStart {
        double at;
        float coverAlpha;
    };
    std::vector<LevelStart> levelStarts;

    // Connectivity and the audio log are static and outlive an engine, so what an earlier test
    // left there has to be cleared before the scene is built.
    void SetUp() override {
        device::Connectivity::reset();
        engine::AudioLog::clear();
    }
    void TearDown() override {
        engine::Input::reset();
        device::Connectivity::reset();
    }
    engine::Engine& e() { return *engine_; }
    // A new engine and data folder for the next case: a fresh install.
    void freshEngine() {
        engine::Input::reset();
        // The old engine is destroyed before the new one is made. A plain assignment would
        // construct the new one first and have two alive at the same moment.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        device::Connectivity::reset();
        engine::AudioLog::clear();
        logs.clear();
        levelStarts.clear();
        logins = 0;
        answerAtLoginStart = false;
    }

    void build(Start start = {}) {
        // The network state and the preferences are set ahead of the scene, whose objects read
        // them as they start. Online is the state that reset() leaves, so it needs no call here.
        if (!start.online) device::Connectivity::setState(device::NetworkState::None);
        PlayerPrefs::SetInt("LEVELREACHED", start.level);
        PlayerPrefs::SetInt("IsWelcomeScreen", start.welcome);
        const auto settings = shelltest::gameSettings();
        e().build([&](engine::Scene& s) {
            shelltest::installScene(s, settings, {.levels = true, .backend = true, .economy = true});
            auto* words = s.CreateObject("BadWordFinderManager")->AddComponent<BadWordFinderManager>();
            words->filter.addWords({"darn"});
            words->warningPopup = s.CreateObject("BadWordPopup");
            words->warningPopup->SetActive(false);
            if (!s.FindObjectOfType<BoardingSystem>(true)) {
                auto* boarding = s.CreateObject("BoardingSystem")->AddComponent<BoardingSystem>();
                boarding->Istap = s.CreateObject("Istap", boarding->gameObject());
                boarding->Istap->SetActive(false);
            }
        });
        // The first pack and the first levels' folders are on the device.
        const std::string root = LevelDownloadManager::AllLevelImagePath();
        // The splash's pack check looks for these on disk. Folders and one small file that is not
        // a real picture are enough; the loop also stops at the end of the level list if it has
        // fewer than 25 entries.
        fs::create_directories(root + "Level/1");
        std::ofstream(root + "Level/1/10.png") << "sign";
        for (std::size_t i = 0; i < 25 && i < gm().levels.size(); ++i) fs::create_directories(root + gm().levels[i].folderName);

        PlayPabUiController::Instance->specialAndSymbolCharacterList = {"!", "@", "#", "$", "%", "&", "*"};
        auto& load = LevelDownloadManager::Instance->neighbours;
        // Takes the place of the real login, so no test talks to a server. The count shows whether
        // the splash got as far as logging in.
        load.SessionManagement = [this] {
            ++logins;
            if (answerAtLoginStart) splash().isAllDataLoadedSuccess = true;
        };
        auto& play = LvlCreatorManager::Instance->neighbours;
        // The handler the installer set is kept and called after the record is made, so the screen
        // still opens and the alpha is the one from before it did.
        auto open = play.OnSHowStarScreen;
        play.OnSHowStarScreen = [this, open] {
            levelStarts.push_back({engine::Time::time(), coverAlpha()});
            if (open) open();
        };
    }

    static GameManager& gm() { return *GameManager::Instance; }
    static UiManager& ui() { return *UiManager::Instance; }
    static SplashManager& splash() { return *SplashManager::Instance; }
    // An unset handle counts as not active. It reads the object's own switch, so a true result
    // does not say that the parents are active too.
    static bool active(const engine::Handle<engine::GameObject>& g) { return g && g->activeSelf(); }
    static engine::GameObject& cover() { return *ui().splaceLoadingScreen; }
    static float coverAlpha() { return cover().GetComponent<engine::CanvasGroup>()->alpha; }
    static std::string toastText() { return NotificationHandler::Instance->text->text; }
    // Clears the flag along with the text, so that a toast from an earlier case is neither still
    // running nor mistaken for a new one.
    static void clearToast() {
        NotificationHandler::Instance->text->text.clear();
        NotificationHandler::Instance->isShowing = false;
    }
    // Compares whole lines: "StartLoadingHerer" does not count "StartLoadingHerer 2" or
    // "StartLoadingHerer 3", which mark later stages.
    int count(const std::string& line) const {
        return static_cast<int>(std::count(logs.lines().begin(), logs.lines().end(), line));
    }
    // Runs frames until `line` is logged; the time it was seen, or nullopt.
    std::optional<double> runUntilLogged(const std::string& line, double maxSeconds) {
        // The whole captured log is searched, so a line logged before the call satisfies it as
        // well. Clear the log or use a new engine when the line has to be a new one.
        if (!e().advanceUntil([&] { return count(line) > 0; }, maxSeconds)) return std::nullopt;
        return engine::Time::time();
    }
    // The splash with a login that has answered: until just after the hand-over.
    void runToHandOver() {
        // The third log line marks the login as seen; the splash then holds for 4 s, and three
        // more frames take the clock past the hand-over. The ASSERT leaves only this function,
        // which is why the looping tests wrap the call in ASSERT_NO_FATAL_FAILURE.
        answerAtLoginStart = true;
        ASSERT_TRUE(runUntilLogged("StartLoadingHerer 3", 5));
        e().advance(4 + 3 * kFrame);
    }
    // With nullopt the response stays empty, as it is before the server has answered. That differs
    // from a reply whose balance is zero or unreadable.
    void setSpins(const std::optional<std::string>& sw) {
        auto& reply = TradeSystemController::Instance->currencyResponse;
        reply.response.reset();
        if (sw) {
            CurrencyBalances balances;
            balances.SW = *sw;
            reply.response = balances;
        }
    }
};

// ---------------------------------------------------------------- splash

enum class LoginAnswers { AtLoginStart, WhileBarRises, AfterTheBar };

class SplashLoadingTest : public HubTest, public ::testing::WithParamInterface<LoginAnswers> {};

// The three moments cover a login that answers before, during and after the bar's rise. The bar
// must look the same in each, and only the start of the four-second hold may differ.
TEST_P(SplashLoadingTest, BarRisesToTheStopAndTheHandOverWaitsFourSecondsAfterTheLogin) {
    const LoginAnswers when = GetParam();
    answerAtLoginStart = when == LoginAnswers::AtLoginStart;
    build();

    auto loadingStart = runUntilLogged("StartLoadingHerer", 2);
    ASSERT_TRUE(loadingStart);
    EXPECT_GE(*loadingStart, 0.5);  // the first wait comes before the connection test
    EXPECT_EQ(engine::AudioLog::count("splashSound"), 1);
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(active(splash().loadingObj));

    if (when == LoginAnswers::WhileBarRises) {
        e().advance(0.5);
        EXPECT_NEAR(splash().loadingFillImage->fillAmount(), 0.4f, 0.03f);  // 0.8 of the bar per second
        EXPECT_EQ(count("StartLoadingHerer 2"), 0);
        splash().isAllDataLoadedSuccess = true;
    }

    auto barDone = runUntilLogged("StartLoadingHerer 2", 3);
    ASSERT_TRUE(barDone);
    // The bar stops at 0.95 and fills 0.8 a second, so the rise takes 0.95 / 0.8 = 1.1875 s.
    EXPECT_NEAR(*barDone - *loadingStart, 0.95 / 0.8, 0.05);
    const float fill = splash().loadingFillImage->fillAmount();
    EXPECT_GE(fill, 0.95f);
    // One frame adds 0.8 / 60, about 0.0133, so the stop can overshoot to roughly 0.963 but no
    // further.
    EXPECT_LT(fill, 0.95f + 0.8f * kFrame + 1e-4f);  // the first value at or above 0.95, never 1

    // The hold counts from whichever comes later, the end of the bar or the login. This starts as
    // the bar's end and is moved when the login is the later one.
    double loginSeen = *barDone;
    if (when == LoginAnswers::AfterTheBar) {
        e().advance(3);
        EXPECT_EQ(count("StartLoadingHerer 3"), 0);  // polls without a limit
        EXPECT_FALSE(active(ui().welcomScreen));
        EXPECT_NEAR(splash().loadingFillImage->fillAmount(), fill, 1e-6f);
        splash().isAllDataLoadedSuccess = true;
        auto seen = runUntilLogged("StartLoadingHerer 3", 0.2);
        ASSERT_TRUE(seen);
        loginSeen = *seen;
    } else {
        EXPECT_EQ(count("StartLoadingHerer 3"), 1);  // seen in the frame the bar stopped
    }

    // Goes to two frames before the hold ends, where nothing may have changed yet, and then four
    // frames on, two past the end. Together the checks pin the hand-over to a few frames around 4
    // s.
    e().advance(4 - (engine::Time::time() - loginSeen) - 2 * kFrame);
    EXPECT_FALSE(active(ui().welcomScreen));
    EXPECT_TRUE(active(splash().loadingObj));
    e().advance(4 * kFrame);
    // First run: the welcome screen over the splash cover, the loading group gone.
    EXPECT_TRUE(active(ui().welcomScreen));
    EXPECT_FALSE(active(splash().loadingObj));
    EXPECT_TRUE(cover().activeSelf());
    EXPECT_TRUE(levelStarts.empty());
    EXPECT_TRUE(SpinManagerU::Instance->isFirstCall);
}

INSTANTIATE_TEST_SUITE_P(LoginMoments, SplashLoadingTest,
                         ::testing::Values(LoginAnswers::AtLoginStart, LoginAnswers::WhileBarRises,
                                           LoginAnswers::AfterTheBar));

TEST_F(HubTest, OfflineStartShowsTheErrorAndTheRestartButtonAndGoesNoFurther) {
    build({.online = false});
    // Half a second is the splash's first wait, before it tests the connection; the two extra
    // frames let the result show.
    e().advance(0.5 + 2 * kFrame);
    EXPECT_EQ(count("Has internet connection: False"), 1);
    EXPECT_EQ(toastText(), "Network Connection Error!");
    ASSERT_TRUE(active(splash().restartBtn));
    e().advance(0.6);
    EXPECT_NEAR(splash().restartBtn->transform.anchoredPosition().y, 250, 0.5f);

    // Ten seconds is far longer than an online start needs to reach the hand-over, so a login or a
    // loading bar that was merely late would show up here.
    e().advance(10);
    EXPECT_EQ(logins, 0);  // no pack check, so no login
    EXPECT_EQ(count("StartLoadingHerer"), 0);
    EXPECT_FALSE(active(splash().loadingObj));
    EXPECT_FALSE(active(LevelDownloadManager::Instance->CanvasObj));
    EXPECT_FALSE(active(ui().welcomScreen));
    EXPECT_TRUE(cover().activeSelf());
}

TEST_F(HubTest, ReturningPlayerHandOverTakesTheSplashCoverAway) {
    build({.level = 5, .welcome = 1});
    runToHandOver();
    EXPECT_FALSE(cover().activeSelf());
    EXPECT_FALSE(active(ui().welcomScreen));
    EXPECT_TRUE(levelStarts.empty());
}

// ---------------------------------------------------------------- spin first show

struct SpinCase {
    const char* what;
    int level;
    int welcome;
    std::optional<std::string> sw;  // nullopt: no balances reply yet
    bool pushRewardWaiting;
    bool opens;
};

TEST_F(HubTest, SpinWheelOpensByItselfOnlyForAQualifiedReturningPlayer) {
    // The first case meets each condition and the others break one apiece: at least 5 spins, a
    // readable reply, level 20 or more, the welcome confirmed and no push reward pending. Keep the
    // one-difference pattern when adding a condition, or a failing row will not say which rule
    // broke.
    const SpinCase cases[] = {
        {"level 20, five spins", 20, 1, "5", false, true},
        {"four spins", 20, 1, "4", false, false},
        {"no balances reply yet", 20, 1, std::nullopt, false, false},
        {"a balance that is not a number", 20, 1, "lots", false, false},
        {"level 19", 19, 1, "5", false, false},
        {"welcome not confirmed", 20, 0, "5", false, false},
        {"a push reward waits", 20, 1, "5", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();  // each case a fresh install and scene load
        build({.level = c.level, .welcome = c.welcome});
        // The balance has to be in place before the hand-over, because the check for the wheel is
        // made there.
        setSpins(c.sw);
        if (c.pushRewardWaiting) ui().SetTheNoOfHintOfOneSignalNotification(2, "spin-case");
        ASSERT_NO_FATAL_FAILURE(runToHandOver());
        EXPECT_EQ(active(SpinManagerU::Instance->spinWheelPopup), c.opens);
        // isFirstCall is used up only by an actual opening. The second call below meets the same
        // conditions with the popup closed, and the flag alone keeps the wheel shut.
        EXPECT_EQ(SpinManagerU::Instance->isFirstCall, !c.opens);
        if (c.opens) {  // at most once per scene load
            SpinManagerU::Instance->spinWheelPopup->SetActive(false);
            ui().SpinFirstShowCheck(false, false);
            EXPECT_FALSE(active(SpinManagerU::Instance->spinWheelPopup));
        }
    }
}

// ---------------------------------------------------------------- welcome paths

TEST_F(HubTest, FirstRunConfirmStartsTheFirstLevelHalfASecondLaterUnderTheFadingCover) {
    build();
    runToHandOver();
    ASSERT_TRUE(active(ui().welcomScreen));
    e().advance(2);
    // The two idle seconds show that the welcome screen has no timeout: without the confirm no
    // level starts.
    EXPECT_TRUE(levelStarts.empty());  // waits for the player's confirm

    const double confirmed = engine::Time::time();
    ui().OnWelcomeConfirm();
    EXPECT_EQ(UiManager::IsWelcomeScreen(), 1);
    EXPECT_FALSE(active(ui().welcomScreen));
    ASSERT_TRUE(e().advanceUntil([&] { return !levelStarts.empty(); }, 1));
    EXPECT_NEAR(levelStarts[0].at - confirmed, 0.5, 2 * kFrame);
    EXPECT_GT(levelStarts[0].coverAlpha, 0.95f);  // the cover has only begun to fade
    // The mode comes from the first level's own data, so the test still holds if that level is
    // moved to another mode.
    const int mode = gm().levels[0].ModeID;
    EXPECT_EQ(SelectModeManager::ModeIndex, mode);
    EXPECT_TRUE(gm().ModeList[static_cast<std::size_t>(mode)]->activeSelf());

    e().advance(0.75);
    EXPECT_GT(coverAlpha(), 0.0f);  // halfway through the 1.5 s fade
    EXPECT_LT(coverAlpha(), 0.9f);
    EXPECT_TRUE(cover().activeSelf());
    // With the 0.75 s above this makes the full 1.5 s of the fade, plus two frames for the cover
    // to be switched off. The level must still have started just once.
    e().advance(0.75 + 2 * kFrame);
    EXPECT_FALSE(cover().activeSelf());
    EXPECT_EQ(levelStarts.size(), 1u);
}

struct WelcomeCase {
    const char* what;
    int welcome;
    int level;
    bool welcomeShown;
    bool levelStarts;        // the first level starts by itself
    const char* tapCaption;  // the tap tutorial's caption, "" when not shown
    bool homeShows;          // the splash cover is gone and the home screen is up
};

TEST_F(HubTest, HandOverPathsByWelcomeAndLevel) {
    const WelcomeCase cases[] = {
        {"first run", 0, 0, true, false, "", false},
        {"welcome confirmed, level 0", 1, 0, false, true, "", false},  // the cover is still fading
        {"welcome confirmed, level 1", 1, 1, false, false, "Level 2", true},
        {"welcome confirmed, level 2", 1, 2, false, false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        build({.level = c.level, .welcome = c.welcome});
        ASSERT_NO_FATAL_FAILURE(runToHandOver());
        const double handOver = engine::Time::time();
        // 0.6 s falls after the half-second delay of the automatic level start and before the 1.5
        // s fade ends. That is why the level 0 row has a running level and a home screen that does
        // not show yet.
        e().advance(0.6);
        EXPECT_EQ(active(ui().welcomScreen), c.welcomeShown);
        EXPECT_EQ(!levelStarts.empty(), c.levelStarts);
        if (c.levelStarts && !levelStarts.empty()) {
            // runToHandOver has already run three frames past the hand-over, so from here the half
            // second has about 0.45 s left.
            EXPECT_NEAR(levelStarts[0].at - handOver, 0.5 - 3 * kFrame, 0.05);
        }
        EXPECT_EQ(ui().TapPanelLevelText->text, c.tapCaption);
        // The hint object and its caption go together: an empty caption means that the hint is
        // off.
        EXPECT_EQ(active(BoardingSystem::Instance->Istap), std::string(c.tapCaption) != "");
        EXPECT_EQ(!cover().activeSelf() && active(ui().mainscreen), c.homeShows);
    }
}

TEST_F(HubTest, ConfirmingTheWelcomeAtLevelOneShowsTheTapTutorial) {
    build({.level = 1});
    // Opened directly, as the hand-over is not under test. The confirm then has to choose by
    // level: level 0 would start a level, while level 1 gets the tap hint and nothing starts.
    ui().ShowWelcomeScreen();
    ASSERT_TRUE(active(ui().welcomScreen));
    ui().OnWelcomeConfirm();
    EXPECT_EQ(ui().TapPanelLevelText->text, "Level 2");
    EXPECT_TRUE(active(BoardingSystem::Instance->Istap));
    e().advance(1);
    EXPECT_TRUE(levelStarts.empty());
}

// ---------------------------------------------------------------- player name

TEST_F(HubTest, NameFieldRefusesEveryCharacterButLettersWithAToast) {
    build({.level = 1});
    engine::InputField& field = *ui().UserNameInputField;
    e().step(kFrame);  // UiManager's Start hooks the filter
    ui().UserNameGetScreen();
    ASSERT_TRUE(active(ui().GetUserNameScreen));
    const struct {
        const char* typed;
        bool refused;
    } keys[] = {{"A", false}, {"n", false}, {"a", false}, {" ", true}, {"1", true}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.typed);
        clearToast();
        // type() sends the character through the field's filter, as a key press would. The refused
        // space and digit leave the text alone, so the three letters add up to "Ana".
        field.type(k.typed);
        EXPECT_EQ(toastText(), k.refused ? "This Charecter are not supported" : "");
    }
    EXPECT_EQ(field.text(), "Ana");
}

struct NameCase {
    const char* what;
    const char* typed;
    const char* toast;  // "" when none
    bool badWordPopup;
    bool stored;
};

TEST_F(HubTest, NameContinueChecksInOrderAndStoresOnlyAGoodName) {
    build({.level = 1});
    e().step(kFrame);
    // The rows follow the order of the checks: bad word, then empty, then letters only. "darn!"
    // would fail the last check too, yet brings up just the popup. Leading spaces are cut before
    // the checks and before storing. The good name has to stay last, because it opens the start
    // popup, which the loop does not close and the other rows expect to be closed.
    const NameCase cases[] = {
        {"a bad word wins over the other checks", "  darn!", "", true, false},
        {"spaces only", "   ", "enter user name", false, false},
        {"empty", "", "enter user name", false, false},
        {"special characters", "  Ana#", "Username name 'Ana#' is not Alphabet", false, false},
        {"a good name", "  Ana", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An account that has a name skips the screen, so the name is emptied for each row.
        PlayFabManager::Instance->username.clear();
        BadWordFinderManager::instance->warningPopup->SetActive(false);
        clearToast();
        ui().UserNameGetScreen();
        ASSERT_TRUE(active(ui().GetUserNameScreen));
        // Sets the text directly, past the key filter; typed in, the spaces and signs would be
        // refused and would not reach the checks behind the button.
        ui().UserNameInputField->text(c.typed);
        ui().UserNameGetContinueBtn();
        e().step(kFrame);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(BadWordFinderManager::instance->warningPopup->activeSelf(), c.badWordPopup);
        EXPECT_EQ(active(ui().GetUserNameScreen), !c.stored);
        EXPECT_EQ(PlayFabManager::Instance->username, c.stored ? "Ana" : "");
        GamePlayManager* play = ui().currentModeGamePlayManager();
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(active(play->StarScreen), c.stored);
        if (c.stored) {
            EXPECT_EQ(count("set user name:Ana"), 1);
        } else if (std::string(c.toast) == "enter user name") {
            // At least one and not exactly one, since both empty-name rows log this line and the
            // log is not cleared between them.
            EXPECT_GE(count("small username"), 1);
        }
    }
}

TEST_F(HubTest, AnAccountWithANameGoesStraightToTheStartPopup) {
    build({.level = 1});
    PlayFabManager::Instance->username = "Bea";
    ui().UserNameGetScreen();
    e().step(kFrame);
    EXPECT_FALSE(active(ui().GetUserNameScreen));
    ASSERT_NE(ui().currentModeGamePlayManager(), nullptr);
    EXPECT_TRUE(active(ui().currentModeGamePlayManager()->StarScreen));
}

// ---------------------------------------------------------------- captions and background

TEST_F(HubTest, LevelButtonCaptionsFollowTheLevelReached) {
    build();
    // With level n reached, the play button names n + 1, the previous button n and the next button
    // n + 2: for 7 that is 8, 7 and 9.
    const struct {
        int level;
        const char *play, *prev, *next;
    } cases[] = {{0, "Level 1", "Level 0", "Level 2"}, {7, "Level 8", "Level 7", "Level 9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        gm().LevelReached(c.level);
        ui().UpdateLevelButtonText();
        EXPECT_EQ(ui().levelBtnText->text, c.play);
        EXPECT_EQ(ui().PrevBtnText->text, c.prev);
        EXPECT_EQ(ui().NextBtnText->text, c.next);
    }
}

// The first levels' tap hint names the level the play button starts: after
// the win of level 1 it names level 2, after the win of level 2 it goes.
TEST_F(HubTest, TheTapHintFollowsTheWinsAndGoesAfterTheFirstLevels) {
    build({.level = 0});
    ui().ShowLevelTapTutoialLessThen3Level();
    ASSERT_EQ(ui().TapPanelLevelText->text, "Level 1");
    const struct {
        int reached;
        const char* caption;
        bool shown;
    } wins[] = {{1, "Level 2", true}, {2, "", false}, {3, "", false}};
    for (const auto& c : wins) {
        SCOPED_TRACE(c.reached);
        gm().LevelReached(c.reached);
        // The hint is not asked for again after the win: refreshing the button captions is enough
        // to move it on or take it away.
        ui().UpdateLevelButtonText();
        EXPECT_EQ(ui().TapPanelLevelText->text, c.caption);
        EXPECT_EQ(active(BoardingSystem::Instance->Istap), c.shown);
    }
}

TEST_F(HubTest, SplashBackgroundByScreenShape) {
    build();
    // Height over width decides. 1620 / 1080 = 1.5 and 1920 / 1080 = 1.78 take the tall picture,
    // 2048 / 1536 = 1.33 the other, so the limit lies between 1.33 and 1.5.
    const struct {
        int width, height;
        bool tall;
    } cases[] = {{1080, 1620, true}, {1536, 2048, false}, {1080, 1920, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::setSize(c.width, c.height);
        // Switched off first, so that the next check proves ScreenResolution turns the picture on
        // as well as choosing it.
        ui().HomeSplaceBGImge->gameObject()->SetActive(false);
        ui().ScreenResolution();
        EXPECT_TRUE(ui().HomeSplaceBGImge->gameObject()->activeSelf());
        // If both shapes shared one sprite, the comparison below would pass whatever was chosen.
        ASSERT_NE(ui().androidSplaceSP, ui().ipadSplaceSP);
        EXPECT_EQ(ui().HomeSplaceBGImge->sprite, c.tall ? ui().androidSplaceSP : ui().ipadSplaceSP);
    }
}

// ---------------------------------------------------------------- push hint reward

class PushRewardTest : public HubTest {
protected:
    engine::GameObject* claim() { return ui().oneSignalNotificationRewardPopup->Find("GetHintRewardClaim"); }
    // Claims by a tap at a screen position rather than by calling the handler, so the tap also has
    // to find the button. A popup that is closed or covered then pays nothing. The three frames
    // let the press and release be handled.
    void tapClaim() {
        auto* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        // Off the centre, where a finger lands on a button's face.
        engine::Vector3 face = claim()->position();
        // 0.3 of the size to the side and down stays on the button, whose edges lie 0.5 from its
        // centre.
        face.x += claim()->transform.sizeDelta.x * 0.3f;
        face.y -= claim()->transform.sizeDelta.y * 0.3f;
        engine::Vector3 at = cam->WorldToScreenPoint(face);
        engine::Input::tap({at.x, at.y});
        e().advance(3 * kFrame);
    }
};

TEST_F(PushRewardTest, RewardDuringTheSplashWaitsAndTheClaimPaysOnce) {
    build({.level = 3, .welcome = 1});
    GameManager::TotalHint(2);
    // Still inside the splash's first half second, so the reward arrives before loading has begun.
    e().advance(0.2);
    ui().SetTheNoOfHintOfOneSignalNotification(3, "push-1");
    EXPECT_TRUE(active(ui().OneSignalNotificationRewardScreen));
    EXPECT_EQ(ui().oneSignalNoOfHintGet->text, "x3 HINTS");
    EXPECT_FALSE(active(ui().oneSignalNotificationRewardPopup));  // the splash is still up

    runToHandOver();
    ASSERT_TRUE(active(ui().oneSignalNotificationRewardPopup));
    ASSERT_NE(claim(), nullptr);
    // 2 hints in hand and 3 from the push make 5. The checks that follow keep expecting 5 after a
    // second tap, a direct claim and the same push id again.
    tapClaim();
    EXPECT_EQ(GameManager::TotalHint(), 5);
    EXPECT_FALSE(active(ui().OneSignalNotificationRewardScreen));
    EXPECT_FALSE(active(ui().oneSignalNotificationRewardPopup));

    tapClaim();  // the claim is gone with its popup
    ui().OneSignalNotificationRewardClaimBtnClick();  // and a stray claim has nothing to pay
    EXPECT_EQ(GameManager::TotalHint(), 5);

    ui().SetTheNoOfHintOfOneSignalNotification(3, "push-1");  // the same push opened again
    EXPECT_FALSE(active(ui().OneSignalNotificationRewardScreen));
    ui().OneSignalNotificationRewardClaimBtnClick();
    EXPECT_EQ(GameManager::TotalHint(), 5);
}

TEST_F(PushRewardTest, OnlyAWholeRewardWithinTheCapOpensTheScreen) {
    build({.level = 3, .welcome = 1});
    runToHandOver();
    // A reward of 1 to 10 hints is accepted; 0, a negative number and 11 are turned down without
    // opening anything.
    const struct {
        int hints;
        bool paid;
    } cases[] = {{0, false}, {-2, false}, {11, false}, {1, true}, {10, true}};
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hints);
        GameManager::TotalHint(0);
        // A new id for each row, so that a refusal comes from the amount and not from the list of
        // pushes already paid.
        ui().SetTheNoOfHintOfOneSignalNotification(c.hints, "push-cap-" + std::to_string(++id));
        EXPECT_EQ(active(ui().OneSignalNotificationRewardScreen), c.paid);
        EXPECT_EQ(active(ui().oneSignalNotificationRewardPopup), c.paid);  // the splash is gone: at once
        if (c.paid) tapClaim();
        EXPECT_EQ(GameManager::TotalHint(), c.paid ? c.hints : 0);
    }
}

TEST_F(PushRewardTest, APushOpenedTwiceWhileWaitingOrAfterItsClaimPaysOnce) {
    build({.level = 3, .welcome = 1});
    runToHandOver();
    GameManager::TotalHint(0);
    ui().SetTheNoOfHintOfOneSignalNotification(4, "push-old");
    ui().OneSignalNotificationRewardClaimBtnClick();
    ASSERT_EQ(GameManager::TotalHint(), 4);

    // The same push opened twice before its claim: one reward.
    ui().SetTheNoOfHintOfOneSignalNotification(2, "push-new");
    // The waiting push is matched by its id, so its amount is not added twice: 4 + 2 = 6, not 8.
    ui().SetTheNoOfHintOfOneSignalNotification(2, "push-new");
    ui().OneSignalNotificationRewardClaimBtnClick();
    EXPECT_EQ(GameManager::TotalHint(), 6);

    // A paid push is remembered in the device's preferences.
    ui().rewardNoOfHints = 0;
    // Another push has been paid in between, so this shows that the device keeps a list and not
    // just the latest id. The amount was set to 0 above, so a refused push that still left hints
    // to claim would be noticed.
    ui().SetTheNoOfHintOfOneSignalNotification(4, "push-old");
    EXPECT_FALSE(active(ui().OneSignalNotificationRewardScreen));
    EXPECT_EQ(ui().rewardNoOfHints, 0);
}

// The device remembers the last 100 paid pushes: past that the oldest is
// forgotten first, and every newer one stays paid.
TEST_F(PushRewardTest, ThePaidPushListForgetsItsOldestEntriesFirst) {
    build({.level = 3, .welcome = 1});
    runToHandOver();
    const int before = GameManager::TotalHint();
    // Opens a push, notes whether its screen came up, and claims at once so that the next call
    // starts with nothing pending. For a refused push the claim has nothing to pay.
    auto opened = [&](int n) {
        ui().SetTheNoOfHintOfOneSignalNotification(1, "push-" + std::to_string(n));
        const bool shown = active(ui().OneSignalNotificationRewardScreen);
        ui().OneSignalNotificationRewardClaimBtnClick();
        return shown;
    };
    // 0 to 100 is 101 pushes, one more than the list holds, so paying push 100 drops push 0.
    for (int n = 0; n <= 100; ++n) ASSERT_TRUE(opened(n)) << n;
    EXPECT_EQ(GameManager::TotalHint(), before + 101);
    // This has to come before push 0 is opened again. Refused pushes leave the list as it is, but
    // paying push 0 a second time adds an entry and would push out number 1.
    for (int n : {100, 50, 1}) EXPECT_FALSE(opened(n)) << n;  // still remembered
    EXPECT_TRUE(opened(0));                                    // the oldest went first
    EXPECT_EQ(GameManager::TotalHint(), before + 102);
}

// ---------------------------------------------------------------- store return and retry

TEST_F(HubTest, StoreReturnClearsTheFlagsOnlyWhenTheStoreIsOpen) {
    build({.level = 3, .welcome = 1});
    e().step(kFrame);
    const struct {
        // With the store open, the return closes it and clears the flags, and the music starts if
        // the player came from play. With it closed, the popup, the panel flag and the play flag
        // stay as they were.
        bool open, fromPlay;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + std::to_string(c.fromPlay));
        engine::GameObject& shop = *StoreManagerU::Instance->ShopPopup;
        engine::AudioSource& music = *SoundManager::Instance->bGAndModeBgSoundAS;
        // The popup is shown, the music stopped and the panel flag set before each call, so each
        // change that is checked can only come from the call and not from the row before.
        shop.SetActive(true);
        music.Stop();
        ui().IsOpenShop = c.open;
        ui().IsGamePLayArea = c.fromPlay;
        gm().IsPanelShow = true;
        ui().BackTolvlGetOnlyCoin();
        EXPECT_EQ(shop.activeSelf(), !c.open);
        EXPECT_EQ(gm().IsPanelShow, !c.open);
        EXPECT_FALSE(ui().IsOpenShop);
        EXPECT_EQ(ui().IsGamePLayArea, c.fromPlay && !c.open);
        EXPECT_EQ(music.isPlaying(), c.open && c.fromPlay);
    }
}

TEST_F(HubTest, RetryWithoutLivesOpensTheLivesPanel) {
    build({.level = 3, .welcome = 1});
    e().step(kFrame);
    engine::GameObject& panel = *LifeManager::Instance->MS_RefilLifePanel;
    // Closed by hand first, so that the panel can only be open at the end because the retry opened
    // it with no lives left.
    panel.SetActive(false);
    GameManager::TotalLife(0);
    ui().PauseScreenRetry();
    e().step(kFrame);
    EXPECT_TRUE(panel.activeSelf());
}

}  // namespace
