// The rating prompt over the scene the installers build: where it asks, how
// often, where each button leads, and the feedback mail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/GameManager.h"
#include "game/shell/RatingManager.h"
#include "game/shell/UiManager.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/Application.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"
#include "tests/shell/ShellScene.h"

namespace {

// Drives the rating prompt through the built scene: a test sets the level reached, runs the check
// or opens the prompt, presses buttons by name, then reads the screens and the stored counts.
// RateInfo, TotalShowCount and StageCount last from one check to the next, so the tests with a
// table of cases wipe the preferences before each case.
class Rating : public shelltest::ShellScene {
protected:
    // Copies of the last level fill the list up to index 119, past the highest index used here,
    // 100. The sample catalogue must hold at least one level for back() to copy.
    void SetUp() override {
        ShellScene::SetUp();
        buildScene({.levels = true});
        rating = RatingManager::Instance;
        ui = UiManager::Instance;
        gm = GameManager::Instance;
        ASSERT_TRUE(rating && ui && gm);
        ASSERT_TRUE(ui->ratingCheck) << "the level end's rating hook is filled";
        // The prompt's levels reach past the sample catalogue: a longer one.
        for (int i = static_cast<int>(gm->levels.size()); i < 120; ++i) gm->levels.push_back(gm->levels.back());
        // Read from the settings the scene was built with, so the opened address is compared with
        // the configured one.
        storeUrl = settings.section("RatingManager").getString("rateUsGoogleUrl", "");
        e.step(1.0f / 60);
    }
    // The device model and system are set outside the scene, so they are put back separately for
    // the next test.
    void TearDown() override {
        ShellScene::TearDown();
        device::DeviceInfo::reset();
    }
    // A missing object counts as not shown. The check reads the object's own switch, not those of
    // its parents.
    bool shows(const engine::Handle<engine::GameObject>& g) const { return g && g->activeSelf(); }
    bool anyScreen() const { return shows(rating->enjoySceen) || shows(rating->submitScreen) || shows(rating->feedBackScreen); }
    // Presses a button of the prompt by its name, as the console does.
    void press(const std::string& name) {
        engine::GameObject* g = e.scene().Find(name);
        ASSERT_TRUE(g) << name << " is not shown";
        ASSERT_TRUE(g->GetComponent<engine::Button>()->click()) << name;
    }

    RatingManager* rating = nullptr;
    UiManager* ui = nullptr;
    GameManager* gm = nullptr;
    std::string storeUrl;
};

TEST_F(Rating, AsksOnlyAtLevelIndexTenTwentySevenAndFortySix) {
    // The cases sit right below each asking level (9, 26, 45) as well as on and above it, so a
    // range check in place of an exact match would fail.
    struct Case {
        int level;
        bool asks;
    } cases[] = {{0, false}, {9, false}, {10, true}, {11, false}, {26, false},
                 {27, true}, {45, false}, {46, true}, {47, false}, {100, false}};
    for (auto& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        engine::PlayerPrefs::DeleteAll();
        rating->enjoySceen->SetActive(false);
        gm->LevelReached(c.level);
        EXPECT_EQ(rating->ShoWAndCheckForOtherScript(), c.asks);
        EXPECT_EQ(shows(rating->enjoySceen), c.asks);
        EXPECT_EQ(RatingManager::TotalShowCount(), c.asks ? 1 : 0);
        EXPECT_EQ(RatingManager::StageCount(), 1) << "every check counts";
    }
}

TEST_F(Rating, AFourthPromptIsRefusedAndEndsTheAsking) {
    // Starts as if three prompts had been shown. The refused fourth still raises the count to 4
    // and sets RateInfo to 1, the value a submitted rating leaves; the check at 46 then stops
    // before counting, so the total stays 4.
    RatingManager::TotalShowCount(3);
    gm->LevelReached(27);
    EXPECT_FALSE(rating->ShoWAndCheckForOtherScript());
    EXPECT_FALSE(anyScreen());
    EXPECT_EQ(RatingManager::RateInfo(), 1);
    EXPECT_EQ(RatingManager::TotalShowCount(), 4);
    gm->LevelReached(46);
    EXPECT_FALSE(rating->ShoWAndCheckForOtherScript());
    EXPECT_EQ(RatingManager::TotalShowCount(), 4);
}

// Where each way through the screens leads: whether the level end goes on
// (at level index 10 only the feedback mail's OK does), and what is kept.
TEST_F(Rating, EachWayThroughTheScreensEndsAsItShould) {
    // Only submitting sets RateInfo to 1, and each way opens at most one address, the store's or
    // the mail's.
    struct Case {
        std::vector<std::string> presses;
        int level;
        bool continues;
        int rateInfo;
        bool storeOpened;
        bool mailOpened;
    } cases[] = {
        {{"EnjoyYes", "SubmitRating"}, 27, true, 1, true, false},
        {{"EnjoyYes", "SubmitRating"}, 10, false, 1, true, false},
        {{"EnjoyYes", "CancelRating"}, 27, true, 0, false, false},
        {{"EnjoyYes", "CancelRating"}, 10, false, 0, false, false},
        {{"EnjoyNotNow"}, 46, true, 0, false, false},
        {{"EnjoyNotNow"}, 10, false, 0, false, false},
        {{"EnjoyNotReally", "FeedbackNoThanks"}, 27, true, 0, false, false},
        {{"EnjoyNotReally", "FeedbackNoThanks"}, 10, false, 0, false, false},
        {{"EnjoyNotReally", "FeedbackOkSure"}, 27, true, 0, false, true},
        {{"EnjoyNotReally", "FeedbackOkSure"}, 10, true, 0, false, true},
    };
    for (auto& c : cases) {
        std::string path;
        for (auto& p : c.presses) path += p + " ";
        SCOPED_TRACE(path + "at level index " + std::to_string(c.level));
        // A submitted case leaves RateInfo at 1 and an opened address behind; both are wiped so
        // that the next case is judged on its own presses.
        engine::PlayerPrefs::DeleteAll();
        engine::Application::clearOpenedUrls();
        gm->LevelReached(c.level);
        ASSERT_TRUE(rating->ShowPromtPopup());
        ui->isRatingShown = true;  // the level end waits for the prompt
        for (auto& p : c.presses) press(p);
        EXPECT_FALSE(anyScreen());
        EXPECT_EQ(!ui->isRatingShown, c.continues);
        EXPECT_EQ(RatingManager::RateInfo(), c.rateInfo);
        const auto& urls = engine::Application::openedUrls();
        EXPECT_EQ(urls.size(), (c.storeOpened || c.mailOpened) ? 1u : 0u);
        // EXPECT does not stop the test, so the list is checked again before its first entry is
        // read.
        if (c.storeOpened && !urls.empty()) {
            EXPECT_EQ(urls[0], storeUrl);
        }
        if (c.mailOpened && !urls.empty()) {
            EXPECT_EQ(urls[0].rfind("mailto:", 0), 0u);
        }
        // A way that does not go on leaves the flag set, so it is lowered by hand before the next
        // prompt opens.
        ui->isRatingShown = false;
    }
}

TEST_F(Rating, AfterSubmittingNoCheckAsksAgain) {
    gm->LevelReached(10);
    ASSERT_TRUE(rating->ShoWAndCheckForOtherScript());
    press("EnjoyYes");
    press("RateStar2");
    press("SubmitRating");
    // Both levels would ask on fresh preferences, so a refusal here comes from the submitted
    // rating.
    for (int level : {27, 46}) {
        gm->LevelReached(level);
        EXPECT_FALSE(rating->ShoWAndCheckForOtherScript()) << level;
    }
    EXPECT_FALSE(anyScreen());
}

// One level end reaches the check from Continue (or the chapter popup) and
// again from the chest's close or the crown step: it asks once, but each
// check is counted.
TEST_F(Rating, OneLevelEndAsksOnce) {
    gm->LevelReached(27);
    // Goes through the hook the level end uses, so its wiring is covered along with the check.
    ASSERT_TRUE(ui->ratingCheck());
    press("EnjoyNotNow");
    ui->CloseWinningChestScreen();  // the chest's close checks again
    EXPECT_FALSE(anyScreen());
    EXPECT_EQ(RatingManager::TotalShowCount(), 1);
    EXPECT_EQ(RatingManager::StageCount(), 2) << "the second check is counted too";
    // The next of the three levels still asks.
    gm->LevelReached(46);
    EXPECT_TRUE(rating->ShoWAndCheckForOtherScript());
    EXPECT_EQ(RatingManager::TotalShowCount(), 2);
}

TEST_F(Rating, StarsLightUpToThePressedOne) {
    ASSERT_TRUE(rating->ShowPromtPopup());
    press("EnjoyYes");
    press("RateStar3");
    std::vector<bool> lit;
    for (auto* star : rating->starObj->children()) lit.push_back(star->GetComponent<engine::Image>()->sprite == rating->selectStar);
    EXPECT_EQ(lit, (std::vector<bool>{true, true, true, false, false}));
    // Pressing a lower star after a higher one must also switch off the stars above it.
    press("RateStar1");
    lit.clear();
    for (auto* star : rating->starObj->children()) lit.push_back(star->GetComponent<engine::Image>()->sprite == rating->selectStar);
    EXPECT_EQ(lit, (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(Rating, TheFeedbackMailEscapesSpacesAsPercentTwentyAndTextAsUtf8) {
    // The é must come out as its two UTF-8 bytes, %C3%A9, and the plus as %2B; a bare + in the
    // link could then only be a wrongly escaped space.
    device::DeviceInfo::setDeviceModel("Pixel 7 Pro é+");
    device::DeviceInfo::setOperatingSystem("Android OS 14");
    engine::Application::setVersion("1.4");
    rating->supportEmail = "help@mirevale.invalid";
    const std::string link = rating->FeedbackMailLink();
    // The line breaks differ: %0D%0A opens the body and precedes the description, while a lone %0A
    // precedes the system and the version.
    EXPECT_EQ(link,
              "mailto:help@mirevale.invalid?subject=Feedback%20for%20Mirevale&body="
              "%0D%0ADevice%20model%20%3A%20Pixel%207%20Pro%20%C3%A9%2B%0A%20Device%20OS%20%3A%20Android%20OS%2014"
              "%0A%20Game%20version%20%3A%201.4%0D%0A%20Description%20%3A");
    EXPECT_EQ(link.find('+'), std::string::npos);
    EXPECT_EQ(link.find(' '), std::string::npos);
}

}  // namespace
