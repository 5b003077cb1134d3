// The team tab played at the console by a player at level index 10, through
// the embedded back-end: the list of the seeded teams, a refused name, a new
// team for 100 coins, the member screens once the team is listed, and the
// player online in the team's chat.
#include <gtest/gtest.h>

#include <string>

#include "app/Console.h"
#include "app/Game.h"
#include "game/play/GameManager.h"
#include "platform/engine/Preferences.h"
#include "tests/app/GameFixture.h"

namespace {

struct ConsoleTeam : apptest::ConsoleTest {
};

TEST_F(ConsoleTeam, APlayerListsTheTeamsCreatesOneAndLandsOnTheMemberScreens) {
    ASSERT_TRUE(until([&] { return shows(" TeamTab "); }, 60)) << look();
    ASSERT_EQ(run("press TeamTab"), "pressed TeamTab\n");
    EXPECT_TRUE(shows("createGroupScreenTitle: Create a team")) << look();
    ASSERT_EQ(run("press TeamListTab"), "pressed TeamListTab\n");
    ASSERT_TRUE(until([&] { return shows("memberCount#2: 2/30"); }, 5)) << look();
    EXPECT_TRUE(shows("GroupName#1: Lanterns")) << look();
    EXPECT_TRUE(shows("memberCount#1: 3/30")) << look();
    EXPECT_TRUE(shows("GroupName#2: Seekers")) << look();

    ASSERT_EQ(run("press CreateTeamTab"), "pressed CreateTeamTab\n");
    EXPECT_EQ(run("type groupName O1wls"), "groupName now reads \"Owls\"\n") << "the digit is dropped";
    EXPECT_TRUE(shows("NotificationText: Use the letters A to Z only")) << look();
    run("type groupDescription We find things");
    ASSERT_EQ(run("press RequiredLevelNext"), "pressed RequiredLevelNext\n");
    EXPECT_TRUE(shows("requiredLevelText: 10")) << look();
    run("press Badge2");
    const int coins = GameManager::TotalCoin();
    ASSERT_GE(coins, 100);
    ASSERT_NO_FATAL_FAILURE(pressCreateTeam());
    EXPECT_EQ(GameManager::TotalCoin(), coins - 100);
    EXPECT_TRUE(shows("teamCommanLoaderText")) << look();

    // Once the membership load lists the new team, the tab opens on the member screens.
    apptest::fastFrames(*game, 5);
    ASSERT_EQ(run("press HomeTab"), "pressed HomeTab\n");
    ASSERT_EQ(run("press TeamTab"), "pressed TeamTab\n");
    EXPECT_TRUE(shows("myTeamScreenTitle: My team")) << look();
    EXPECT_TRUE(shows(" TeamChatTab MyTeamTab ")) << look();
    EXPECT_FALSE(shows("createGroupScreenTitle")) << look();
    EXPECT_EQ(GameManager::TotalCoin(), coins - 100) << "the price is taken once";

    // In the team's chat the player counts among the mates online.
    ASSERT_EQ(run("press TeamChatTab"), "pressed TeamChatTab\n");
    EXPECT_TRUE(until([&] { return shows("onlineMamberText: 1/30"); }, 5)) << look();
}

}  // namespace
