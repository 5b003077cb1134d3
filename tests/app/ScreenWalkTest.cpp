// The screen check over every screen a player reaches at the console: each
// one's shot goes into the build tree's screens folder, and each is held to
// the check's rules (see ScreenCheck.h).
#include <gtest/gtest.h>

#include "game/common/SceneKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "tests/app/ScreenWalk.h"

namespace {

using apptest::ScreenWalk;

// A step of a walk: the walk stops at the first one that cannot be taken.
#define STEP(...) ASSERT_NO_FATAL_FAILURE(__VA_ARGS__)

// A returning player at level 11 (teams open): the home screen, its pages and
// popups, and each tab.
TEST_F(ScreenWalk, TheHomeScreenItsPagesAndPopupsAndEachTab) {
    returning(10);
    STEP(toHome());
    expectReadsRight("home");

    // The shop first: the settings' refusal toast passes over what opens next.
    STEP(press("ShopBtn"));
    expectReadsRight("shop");
    STEP(press("ShopPageClose"));

    STEP(press("SettingBtn"));
    expectReadsRight("settings");
    STEP(press("EditProfileBtn"));
    expectReadsRight("profile");
    // A name left empty is refused with a toast.
    STEP(press("EditProfileContinueBtn"));
    expectReadsRight("profile-toast");
    run("type changeUserNameInputField Ann");
    STEP(press("EditProfileContinueBtn"));
    STEP(press("CloseSettingScreen"));

    // The home screen's popups and pages, each opened and closed by its buttons.
    const struct Way {
        const char* open;
        const char* name;
        const char* close;
    } ways[] = {
        {"MailBtn", "inbox", "MailCloseBtn"},
        {"HomeLifeBtn", "add-lives", "AddLifeClose"},
        {"LivesHomeButton", "lives", "LifeScreenCloseButton"},
        {"StarChest", "star-chest", "StarChestOpenClose"},
        {"LvlChest", "level-chest", "LevelChestOpenClose"},
        {"SeasonalLimitedTimeOffer0", "seasonal-offer", "LimitedOfferClose"},
        {"DailyEventHomeButtonObj", "daily-challenge", "dailyEventCloseButton"},
        {"LevelMapBtn", "level-map", "LevelMapCloseBtn"},
    };
    for (const Way& way : ways) {
        STEP(press(way.open));
        run("wait 1");
        expectReadsRight(way.name);
        STEP(press(way.close));
    }

    for (const char* tab : {"ShopTab", "EventsTab", "TeamTab", "RanksTab"}) {
        STEP(openTab(tab));
        run("wait 1");
        expectReadsRight(tab);
    }
    STEP(openTab("HomeTab"));
    expectReadsRight("home-again");

    // A button planted over the play button is caught.
    engine::GameObject* play = game->engine().scene().Find("PlayLevelBtn");
    ASSERT_NE(play, nullptr);
    engine::GameObject* planted =
        scenekit::button(game->engine().scene(), play->parent(), "PlantedButton", {600, 540}, nullptr)->gameObject();
    apptest::fastFrames(*game, 1.0 / 60);
    std::string found;
    for (const auto& f : screencheck::faults(game->engine(), *console)) found += f + "\n";
    EXPECT_NE(found.find("PlayLevelBtn and PlantedButton overlap"), std::string::npos) << found;
    game->engine().scene().Destroy(planted);
}

// The team tab from the team list to a team of one's own: the list, the
// search, the create screen, the team's chat, the my-team list, the team's
// information, its edit screen, the lives screen.
TEST_F(ScreenWalk, TheTeamScreensFromTheListToATeamOfOnesOwn) {
    returning(10);
    STEP(toHome());
    STEP(openTab("TeamTab"));
    STEP(press("TeamListTab"));
    ASSERT_TRUE(until([&] { return shows("memberCount"); }, 10)) << look();
    expectReadsRight("team-list");
    STEP(press("SearchTeamTab"));
    run("type searchInputBox SEE");
    expectReadsRight("search");
    STEP(press("SearchJoinTeam1"));
    ASSERT_TRUE(until([&] { return shows("teamInfoGroupName"); }, 5)) << look();
    expectReadsRight("team-information");
    STEP(press("TeamInfoJoinButton"));
    expectReadsRight("team-user-name");
    STEP(press("JoinUserNameCloseButton"));
    STEP(press("TeamInfoCloseButton"));

    STEP(press("CreateTeamTab"));
    run("type groupName Owls");
    expectReadsRight("create");
    STEP(press("CreateTeamButton"));
    if (shows("askUserNameTitle")) {
        expectReadsRight("create-user-name");
        run("type askUserNameText Ann");
        STEP(press("ContinueCreateTeamButton"));
    }
    ASSERT_TRUE(until([&] { return shows("myTeamMemberCount: 1/30"); }, 20)) << look();
    expectReadsRight("my-team");
    STEP(press("MyTeamInfoButton"));
    ASSERT_TRUE(until([&] { return shows("ownTeamGroupName") && !shows("Loading team..."); }, 5)) << look();
    expectReadsRight("own-team-information");
    STEP(press("EditTeamButton"));
    expectReadsRight("edit-team");
    STEP(press("EditTeamSaveButton"));
    ASSERT_TRUE(until([&] { return !shows("editTeamTitle"); }, 5)) << look();

    STEP(press("TeamLivesButton"));
    expectReadsRight("team-lives");
    STEP(press("LifeScreenCloseButton"));
    STEP(press("TeamChatTab"));
    run("wait 1");
    expectReadsRight("chat");
}

// A new player's first level: the welcome page, each step of the tutorial,
// the round's pause, its win; then the second level lost.
TEST_F(ScreenWalk, TheFirstLevelsTutorialTheRoundItsPauseWinAndLoss) {
    fresh();
    ASSERT_TRUE(until([&] { return lists("WelcomeConfirm"); }, 40)) << look();
    expectReadsRight("welcome");
    STEP(press("WelcomeConfirm"));
    ASSERT_TRUE(until([&] { return shows("TapFinger at"); }, 10)) << look();
    expectReadsRight("tutorial-tap");
    STEP(tapPointer("TapFinger"));
    ASSERT_TRUE(until([&] { return shows("PinchHand at"); }, 10)) << look();
    expectReadsRight("tutorial-zoom");
    STEP(zoomAtPointer("PinchHand"));
    ASSERT_TRUE(until([&] { return shows("TapFinger at"); }, 10)) << look();
    STEP(tapPointer("TapFinger"));
    run("zoom 540 1300 0.1");  // back out: what the zoom does is the zoom's own check
    run("wait 0.5");
    ASSERT_TRUE(until([&] { return lists("HintBtn") && shows("Press the hint button"); }, 10)) << look();
    expectReadsRight("tutorial-hint");
    STEP(press("HintBtn"));
    ASSERT_TRUE(until([&] { return shows("Hints at"); }, 10)) << look();
    STEP(tapPointer("Hints"));
    ASSERT_TRUE(until([&] { return lists("FindOwnWayBtn"); }, 10)) << look();
    expectReadsRight("tutorial-own-way");
    STEP(press("FindOwnWayBtn"));
    expectReadsRight("round");
    STEP(winRound());
    expectReadsRight("win");
    // The first win makes the level's offer eligible: its card opens at home.
    ASSERT_TRUE(pressOn({"WinContinue", "CloseWinningChest", "LifeTutorialClose", "StarInfoCloseBtn"},
                        [&] { return lists("LimitedOfferBuy"); }, 60))
        << look();
    expectReadsRight("offer-after-the-first-win");
    STEP(toHome());
    expectReadsRight("home-after-the-first-win");

    // The second level: its name and start popups, the round's pause, then
    // the time runs out.
    STEP(press("PlayLevelBtn"));
    run("wait 1");
    expectReadsRight("name");
    run("type UserNameInputField Pat");
    STEP(press("UserNameContinue"));
    run("wait 1");
    expectReadsRight("start");
    ASSERT_TRUE(pressOn({"ConfirmPlayBtn", "InfoPlayBtn", "StarPlayBtn"}, [&] { return lists("PauseBtn"); }, 20)) << look();
    run("wait 4");
    STEP(press("PauseBtn"));
    run("wait 1");
    expectReadsRight("pause");
    STEP(press("PauseResumeBtn"));
    STEP(loseRound());
    expectReadsRight("fail");
}

// A returning player at level 21: the daily wheel that opens by itself, its
// claim, then the story's opening lines and the case they lead to.
TEST_F(ScreenWalk, TheDailyWheelTheStoryAndItsCase) {
    returning(20);
    ASSERT_TRUE(until([&] { return lists("TurnButton"); }, 60)) << look();
    expectReadsRight("spin");
    STEP(press("TurnButton"));
    ASSERT_TRUE(until([&] { return lists("ClaimBtn"); }, 20)) << look();
    expectReadsRight("spin-claim");
    STEP(press("ClaimBtn"));
    ASSERT_TRUE(until([&] { return lists("CloseSpinWheelBtn"); }, 10)) << look();
    STEP(press("CloseSpinWheelBtn"));
    STEP(toHome());

    STEP(press("StoryBtn"));
    run("wait 0.5");
    expectReadsRight("story");
    for (int i = 0; i < 10 && !shows("collectionHome"); ++i) {
        run("tap 540 900");
        run("wait 1");
    }
    ASSERT_TRUE(shows("collectionHome")) << look();
    expectReadsRight("collections");
}

// With the developer option: the back-end test panel and the developer aids.
TEST_F(ScreenWalk, TheDeveloperPanels) {
    returning(10, true);
    ASSERT_TRUE(until([&] { return lists("TestUpdateCurrencyButton"); }, 60)) << look();
    run("wait 1");
    expectReadsRight("developer-page");
    STEP(press("DeveloperPanelClose"));
    STEP(toHome());
    expectReadsRight("home-with-the-developer-option");
    STEP(press("DeveloperPanelOpen"));
    expectReadsRight("developer-page-again");
}

// A player past the last level presses play: the toast says so across the
// top of the home screen.
TEST_F(ScreenWalk, TheToastOfAPlayerPastTheLastLevel) {
    returning(24);
    STEP(toHome());
    STEP(press("PlayLevelBtn"));
    ASSERT_TRUE(until([&] { return shows("You have completed all levels!"); }, 2)) << look();
    expectReadsRight("all-levels-toast");
}

}  // namespace
