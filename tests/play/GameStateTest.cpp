/*
 * Checks how GameManager keeps the player's progress and guards what depends on it. Its values
 * live in the preferences store; saving copies them into the userData record and uploads it, and
 * applying a record writes them back to the store. Calls to other parts go through the neighbours
 * hooks, which the tests replace with counters or captures after the scene is built. The later
 * tests move the device clock to check the daily interstitial limit and the reload after a long
 * pause, and the engine's clock to check the counted play time.
 */
#include <string>
#include <vector>

#include "game/economy/StoreManagerU.h"
#include "game/play/GamePlayManager.h"
#include "platform/engine/Log.h"
#include "tests/play/GameStateFixture.h"

using engine::PlayerPrefs;

class GameStateDefaultsTest : public GameStateFixture {};

// Nothing has been stored yet, so each getter answers with its own default. These are not all
// zero: the chest level, Lvl and LvlGap begin at 1, and the analytics dimension at -1.
TEST_F(GameStateDefaultsTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(GameManager::TotalCoin(), 200);
    EXPECT_EQ(GameManager::TotalHint(), 3);
    EXPECT_EQ(GameManager::TotalDirt(), 0);
    EXPECT_EQ(GameManager::TotalTimer(), 0);
    EXPECT_EQ(GameManager::TotalLife(), 5);
    EXPECT_EQ(GameManager::TotalKey(), 0);
    EXPECT_EQ(GameManager::TotalStar(), 0);
    EXPECT_EQ(GameManager::LvlChest(), 1);
    EXPECT_FLOAT_EQ(GameManager::LvlChestCount(), 0.0f);
    EXPECT_EQ(gm->LevelReached(), 0);
    EXPECT_EQ(gm->CustomDimentionForGA(), -1);
    EXPECT_EQ(GameManager::LvlGap(), 1);
    EXPECT_EQ(GameManager::Lvl(), 1);
    EXPECT_EQ(gm->LastLifeUsedTime(), "");
    EXPECT_TRUE(gm->Isplay);
    EXPECT_FALSE(gm->IsGamplay);
    EXPECT_FALSE(gm->IsPanelShow);
}

TEST_F(GameStateDefaultsTest, WritesGoToTheStoreAtOnce) {
    GameManager::TotalCoin(77);
    gm->consicutiveWinInt(4);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCoin"), 77);
    EXPECT_EQ(PlayerPrefs::GetInt("consicutiveWinInt"), 4);
}

TEST_F(GameStateDefaultsTest, TestLevelOverridesTheReadOnly) {
    gm->LevelReached(7);
    gm->istestLevel = true;
    gm->testLevelNumber = 30;
    EXPECT_EQ(gm->LevelReached(), 30);
    // While the test level is on, a write still goes to the store, so 8 is kept there and shows
    // again as soon as the switch is off.
    gm->LevelReached(8);
    EXPECT_EQ(PlayerPrefs::GetInt("LEVELREACHED"), 8);
    gm->istestLevel = false;
    EXPECT_EQ(gm->LevelReached(), 8);
}

// The stored level counts from zero and the text from one, so 41 becomes 00042. Five digits are a
// minimum: 99999 gives 100000, which is not cut.
TEST_F(GameStateDefaultsTest, GetLevelStringPadsToFiveDigits) {
    struct Case {
        int level;
        const char* text;
    } cases[] = {{0, "00001"}, {41, "00042"}, {99999, "100000"}};
    for (const auto& c : cases) {
        // A new capture for each case, so a line logged for an earlier level cannot satisfy the
        // check.
        engine::LogCapture log;
        EXPECT_EQ(gm->GetLevelString(c.level), c.text);
        EXPECT_TRUE(log.contains(std::string("Level string : ") + c.text));
    }
}

class SavedProgressTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        // Replaces the upload with a counter. It has to follow the base SetUp, which creates gm.
        gm->neighbours.SendGameData = [this] { ++uploads; };
    }
    int uploads = 0;
};

TEST_F(SavedProgressTest, SaveUploadsNothingWithoutAStoredLoginKind) {
    gm->userData = UserGameData{};
    engine::LogCapture log;
    gm->SaveUserData();
    EXPECT_TRUE(log.contains("saveuser data :False"));
    EXPECT_EQ(uploads, 0);
    // The device holds the default 200 coins, so a 0 here shows that the save stopped before it
    // filled the record.
    EXPECT_EQ(gm->userData->Coin, 0);
}

TEST_F(SavedProgressTest, SaveFillsTheRecordFromTheDevice) {
    // A stored login kind is what lets SaveUserData go on to fill the record and upload it.
    PlayerPrefs::SetString("Login_Type", "Guest");
    gm->userData = UserGameData{};
    gm->LevelReached(12);
    GameManager::TotalCoin(340);
    GameManager::TotalDirt(2);
    GameManager::TotalLife(3);
    GameManager::LvlChestCount(0.5f);
    gm->consicutiveWinInt(2);
    gm->LastLifeUsedTime("03/05/2026 09:00:00");
    gm->PushNotificationOnLifeFull("yes");
    GameManager::IsStoreTimerPurchased(1);
    // A usable text has the form start=amount. This one lacks the equals sign, so the save empties
    // it.
    StoreManagerU::UnlimitedLifeString("bad text");
    BoardingData onboarding;
    onboarding.isObject = true;
    int encodes = 0;
    gm->neighbours.GetBoardingData = [&] { return onboarding; };
    gm->neighbours.EncodeBoardingData = [&] { ++encodes; };
    engine::LogCapture log;
    gm->SaveUserData();
    EXPECT_TRUE(log.contains("saveuser data :True"));
    ASSERT_EQ(uploads, 1);
    const UserGameData& d = *gm->userData;
    EXPECT_EQ(d.LevelReached, 12);
    EXPECT_EQ(d.Coin, 340);
    EXPECT_EQ(d.Dart, 2);
    // Hints were not written in this test, so the record receives the default of 3. Defaults are
    // saved like stored values.
    EXPECT_EQ(d.Hint, 3);
    EXPECT_EQ(d.Lifes, 3);
    EXPECT_EQ(d.LvlChest, 1);
    EXPECT_FLOAT_EQ(d.LvlChestCount, 0.5f);
    EXPECT_EQ(d.consicutiveWinInt, 2);
    EXPECT_EQ(d.LastLifeUsedTime, "03/05/2026 09:00:00");
    EXPECT_EQ(d.pushNotificationOnLifeFull, "yes");
    EXPECT_EQ(d.IsStoreTimerPurchased, 1);
    EXPECT_EQ(d.UnlimitedLifeString, "");  // no "=": emptied on the device and in the record
    EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), "");
    EXPECT_TRUE(d.boardingData.isObject);
    EXPECT_EQ(encodes, 1);
}

TEST_F(SavedProgressTest, SaveWithoutARecordUploadsNothing) {
    // The login kind is stored, so the absent record alone is what prevents the upload.
    PlayerPrefs::SetString("Login_Type", "Guest");
    gm->userData.reset();
    gm->SaveUserData();
    EXPECT_EQ(uploads, 0);
}

// The way back from SaveUserData: each value in the record differs from the fresh default, so a
// field that is not applied shows up.
TEST_F(SavedProgressTest, SetUserDataAppliesTheRecord) {
    UserGameData d;
    d.LevelReached = 20;
    d.Coin = 999;
    d.Hint = 7;
    d.Dart = 4;
    d.Timer = 2;
    d.TotalKeys = 3;
    d.TotalStars = 18;
    d.Lifes = 2;
    d.LvlChest = 4;
    d.LvlChestCount = 0.25f;
    d.consicutiveWinInt = 6;
    d.UnlimitedLifeString = "03/05/2026 08:00:00";  // without "=": arrives empty
    d.LastLifeUsedTime = "03/05/2026 09:30:00";
    d.profileIndex = 2;
    d.IsStoreDartPurchase = 1;
    d.IsStoreTimerPurchased = 2;
    d.IsLifeScreenTutorial = 1;
    d.pushNotificationOnLifeFull = "yes";
    d.boardingData.IsLockTimer = true;
    gm->userData = d;
    BoardingData received;
    // Starts at -1, a value the record does not hold, so the 1 expected below proves that the hook
    // was called.
    int tutorial = -1, refreshes = 0;
    gm->neighbours.SetBoardingData = [&](const BoardingData& b) { received = b; };
    gm->neighbours.SetIsLifeScreenTutorial = [&](int v) { tutorial = v; };
    gm->neighbours.UpdateAllDataScreen = [&] { ++refreshes; };
    engine::LogCapture log;
    gm->SetUserData();
    EXPECT_EQ(gm->LevelReached(), 20);
    EXPECT_EQ(GameManager::TotalCoin(), 999);
    EXPECT_EQ(GameManager::TotalHint(), 7);
    EXPECT_EQ(GameManager::TotalDirt(), 4);
    EXPECT_EQ(GameManager::TotalTimer(), 2);
    EXPECT_EQ(GameManager::TotalKey(), 3);
    EXPECT_EQ(GameManager::TotalStar(), 18);
    EXPECT_EQ(GameManager::TotalLife(), 2);
    EXPECT_EQ(GameManager::LvlChest(), 4);
    EXPECT_FLOAT_EQ(GameManager::LvlChestCount(), 0.25f);
    EXPECT_EQ(gm->consicutiveWinInt(), 6);
    EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), "");
    EXPECT_EQ(gm->LastLifeUsedTime(), "03/05/2026 09:30:00");
    EXPECT_EQ(PlayerPrefs::GetInt("ProfileIndex"), 2);
    EXPECT_EQ(GameManager::IsStoreDartPurchase(), 1);
    EXPECT_EQ(GameManager::IsStoreTimerPurchased(), 2);
    EXPECT_EQ(tutorial, 1);
    EXPECT_EQ(gm->PushNotificationOnLifeFull(), "yes");
    EXPECT_TRUE(received.IsLockTimer);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(log.contains("istartournamnet Started:0"));
}

TEST_F(SavedProgressTest, SetUserDataKeepsAValidUnlimitedLifeText) {
    UserGameData d = UserGameData::FirstUpload();
    // With the equals sign the text is accepted and reaches the store unchanged, unlike the one in
    // the test above.
    d.UnlimitedLifeString = "03/05/2026 09:00:00=6";
    gm->userData = d;
    gm->SetUserData();
    EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), "03/05/2026 09:00:00=6");
}

TEST_F(SavedProgressTest, ARecordWithoutOnboardingKeepsAFreshOne) {
    auto d = engine::fromJsonText<UserGameData>(R"({"LevelReached":3,"Coin":50})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->boardingData, BoardingData{});
    // An explicit null is treated like an absent field: parsing succeeds and the onboarding part
    // keeps its default values.
    auto withNull = engine::fromJsonText<UserGameData>(R"({"boardingData":null})");
    ASSERT_TRUE(withNull);
    EXPECT_EQ(withNull->boardingData, BoardingData{});
}

TEST_F(SavedProgressTest, SetUserDataWithoutARecordDoesNothing) {
    GameManager::TotalCoin(123);
    gm->userData.reset();
    gm->SetUserData();
    EXPECT_EQ(GameManager::TotalCoin(), 123);
}

// Tested in every build: only the key binding is left to the developer build.
TEST_F(SavedProgressTest, DeveloperResetWithoutLoginKindOnlyEmptiesTheRecord) {
    // 5 differs from both the default of 200 and the emptied record's 0, so the last check shows
    // that the device value was left alone.
    GameManager::TotalCoin(5);
    gm->ResetMyData();
    ASSERT_TRUE(gm->userData);
    EXPECT_EQ(gm->userData->Coin, 0);
    EXPECT_EQ(uploads, 0);
    EXPECT_EQ(GameManager::TotalCoin(), 5);
}

TEST_F(SavedProgressTest, DeveloperResetGivesTenHintsOnlyWhenTheAnalyticsDrawIsZero) {
    PlayerPrefs::SetString("Login_Type", "Guest");
    struct Case {
        int rndGA, hints;
    } cases[] = {{0, 10}, {1, 5}, {2, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("rndGA " + std::to_string(c.rndGA));
        gm->rndGA = c.rndGA;
        gm->ResetMyData();
        ASSERT_TRUE(gm->userData);
        EXPECT_EQ(gm->userData->Hint, c.hints);
        EXPECT_EQ(gm->userData->Coin, 200);
    }
    // One upload for each of the three resets.
    EXPECT_EQ(uploads, 3);
}

class InterstitialGateTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        gm->neighbours.ShowInterstitial = [this] { ++shown; };
    }
    int shown = 0;
};

TEST_F(InterstitialGateTest, OncePerLevelPerDayAboveTheAdvertisementLevel) {
    const engine::DateTime day1 = engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0);
    const engine::DateTime day2 = day1.addDays(1);
    // The key begins with the date at midnight, whatever the hour of the ad, so a show at 10:00
    // and one at 12:00 fall under the same key.
    const std::string d1 = engine::DateTime::fromCivil(2026, 3, 5).text();
    const std::string d2 = engine::DateTime::fromCivil(2026, 3, 6).text();
    // The steps form one sequence on one stored key, so their order matters. Level 9 opens the
    // day's key, level 12 joins it after a comma two hours later, and a repeat of either shows
    // nothing. On the next day the list is dropped and level 9 may show again.
    struct Step {
        engine::DateTime when;
        int level;
        bool test;
        bool shows;
        std::string keyAfter;
    } steps[] = {
        {day1, 3, false, false, ""},                  // at or below the advertisement level: never
        {day1, 5, false, false, ""},
        {day1, 3, true, true, ""},                    // the test switch: always, key untouched
        {day1, 9, false, true, d1 + "=9"},            // first retry of the day
        {day1, 9, false, false, d1 + "=9"},           // second retry of the same level: at once
        {day1.addHours(2), 12, false, true, d1 + "=9,12"},
        {day1.addHours(3), 12, false, false, d1 + "=9,12"},
        {day2, 9, false, true, d2 + "=9"},            // a new day restarts the key
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.level);
        engine::DeviceClock::set(s.when);
        gm->LevelReached(s.level);
        gm->isTestIntrestitialAD = s.test;
        shown = 0;
        // Cleared before each step, so that a TryAgain found afterwards was set by this call and
        // not by an earlier one.
        gm->IdForShowIntrestitialAd.clear();
        gm->ShowIntrestitialAd();
        EXPECT_EQ(shown, s.shows ? 1 : 0);
        EXPECT_EQ(gm->IdForShowIntrestitialAd, s.shows ? "TryAgain" : "");
        EXPECT_EQ(gm->ShowInterstitialAdForDay(), s.keyAfter);
    }
}

TEST_F(InterstitialGateTest, ADamagedKeyStillGates) {
    const std::string today = engine::DateTime::fromCivil(2026, 3, 5).text();
    gm->LevelReached(9);
    // The unreadable and the empty entry are passed over, and the 9 behind them still marks this
    // level as shown today.
    gm->ShowInterstitialAdForDay(today + "=x,,9");
    gm->ShowIntrestitialAd();
    EXPECT_EQ(shown, 0);
    // Without a date for today the key counts as no key at all: the ad shows and a well-formed key
    // replaces the text.
    gm->ShowInterstitialAdForDay("garbage");
    gm->ShowIntrestitialAd();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(gm->ShowInterstitialAdForDay(), today + "=9");
}

class PauseResumeTest : public GameStateFixture {};

TEST_F(PauseResumeTest, ResumeReloadsOnlyAfterTwoHours) {
    // The limit itself counts as long enough: 7140 s away keeps the scene, exactly 7200 s reloads
    // it.
    struct Case {
        double awaySeconds;
        bool reloads;
    } cases[] = {{1 * 3600 + 59 * 60, false}, {2 * 3600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.awaySeconds);
        int reloads = 0;
        gm->neighbours.ReloadScene = [&] { ++reloads; };
        engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0));
        // True marks the pause and stores the time as month/day/year text; false is the return,
        // which compares that text with the clock.
        gm->savePauseData(true);
        EXPECT_EQ(gm->pauseTimeSave, "03/05/2026 10:00:00");
        engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0).addSeconds(c.awaySeconds));
        gm->savePauseData(false);
        EXPECT_EQ(reloads, c.reloads ? 1 : 0);
        EXPECT_FALSE(gm->pauseTimeSave.empty());  // not cleared
    }
}

TEST_F(PauseResumeTest, AnUnreadablePauseTimeReadsAsAbsent) {
    int reloads = 0;
    gm->neighbours.ReloadScene = [&] { ++reloads; };
    // The text is not in the form that a pause writes. It counts as no pause time, so the return
    // reloads nothing.
    gm->pauseTimeSave = "5.3.2026 10:00";
    gm->savePauseData(false);
    EXPECT_EQ(reloads, 0);
}

TEST_F(PauseResumeTest, PlayTimeCountsOnlyWhileUncovered) {
    float total = 0;
    gm->neighbours.AddTimeToClearThisLevel = [&](float dt) { total += dt; };
    // The round has not begun, so half a second of frames adds nothing.
    e.advance(0.5);
    EXPECT_FLOAT_EQ(total, 0);
    gm->IsGamplay = true;
    e.advance(0.5);
    // Time is added frame by frame, so the sum may miss 0.5 by about one frame; the tolerance
    // allows for that.
    EXPECT_NEAR(total, 0.5f, 0.02f);
    gm->IsPanelShow = true;
    e.advance(0.5);
    // The total stays where it was, as an open panel stops the count although the round is still
    // on.
    EXPECT_NEAR(total, 0.5f, 0.02f);
}
