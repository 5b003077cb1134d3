// The team information screen, the search, joining and the leaders'
// application rows played at the console by a player at level index 10,
// through the embedded back-end and its two seeded teams (Lanterns open,
// Seekers closed).
#include <gtest/gtest.h>

#include <string>

#include "app/Console.h"
#include "app/Game.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Clock.h"
#include "server/Server.h"
#include "server/Store.h"
#include "tests/app/GameFixture.h"
#include "tests/app/ListCheck.h"

namespace {

// Plays three visits to the team tab, each starting from the tab that SetUp opened. Commands go in
// through the console, and results are read from the screen text, from the client's own
// controllers and from the embedded server's store. The first test applies to one team and joins
// another, the second makes the player a leader and plants an application straight in the store to
// be accepted, and the third stops at choosing a badge. Results that need an answer from the
// server are awaited with until, as they arrive some frames after the press.
struct ConsoleTeamInfo : apptest::ConsoleTest {
    void SetUp() override {
        // The base goes first, since until, look and run below come from it.
        apptest::ConsoleTest::SetUp();
        // The spaces keep longer names such as SearchTeamTab from matching. A fatal failure here
        // makes the test framework skip the test body.
        ASSERT_TRUE(until([&] { return shows(" TeamTab "); }, 60)) << look();
        ASSERT_EQ(run("press TeamTab"), "pressed TeamTab\n");
    }
    // Looks at the groups the client has loaded, not at the server's store, so it turns true once
    // a membership load has brought the team in. Without a controller it answers false, which lets
    // until go on asking.
    bool inTeam(const std::string& name) {
        auto* clan = ClanSystemController::Instance;
        if (!clan) return false;
        for (const auto& g : clan->playFabClanData.thisPlayerGroupData.Groups)
            if (g.GroupName == name) return true;
        return false;
    }
};

TEST_F(ConsoleTeamInfo, APlayerFindsTheClosedTeamAppliesThenJoinsTheOpenOne) {
    ASSERT_EQ(run("press TeamListTab"), "pressed TeamListTab\n");
    ASSERT_TRUE(until([&] { return shows("memberCount#2: 2/30"); }, 5)) << look();
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "groupsListPanel"));

    ASSERT_EQ(run("press SearchTeamTab"), "pressed SearchTeamTab\n");
    // Capitals find "Seekers", so the search does not depend on case; that Lanterns is gone shows
    // the list was really filtered.
    EXPECT_EQ(run("type searchInputBox SEE"), "searchInputBox now reads \"SEE\"\n");
    EXPECT_TRUE(shows("SearchGroupName: Seekers")) << look();
    EXPECT_FALSE(shows("Lanterns")) << look();
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "searchPool"));
    ASSERT_EQ(run("press SearchJoinTeam1"), "pressed SearchJoinTeam1\n");
    ASSERT_TRUE(until([&] { return shows("teamInfoTeamType: Closed") && shows("teamInfoMamberText: 2/30"); }, 5)) << look();
    EXPECT_TRUE(shows("teamInfoDescriptionText: Closed: apply and we will see")) << look();
    EXPECT_TRUE(shows("teamInfoGroupName: Seekers")) << look();

    ASSERT_EQ(run("press TeamInfoJoinButton"), "pressed TeamInfoJoinButton\n");
    ASSERT_TRUE(shows("joinUserNameTitle")) << "a player without a team user name names itself first\n" << look();
    run("type joinUsernameInputBox bob");
    ASSERT_EQ(run("press JoinUserNameApplyButton"), "pressed JoinUserNameApplyButton\n");
    // The name is all letters and still refused, while "Bob" passes below, so the check asks for
    // more than letters. The popup stays open for another try.
    EXPECT_TRUE(shows("Username name 'bob' is not Alphabet")) << look();
    EXPECT_TRUE(shows("joinUserNameTitle")) << look();
    // Closed and opened again, the popup starts empty.
    ASSERT_EQ(run("press JoinUserNameCloseButton"), "pressed JoinUserNameCloseButton\n");
    ASSERT_EQ(run("press TeamInfoJoinButton"), "pressed TeamInfoJoinButton\n");
    // The extra spaces before the name do not keep it from being accepted.
    run("type joinUsernameInputBox   Bob");
    ASSERT_EQ(run("press JoinUserNameApplyButton"), "pressed JoinUserNameApplyButton\n");
    EXPECT_FALSE(shows("joinUserNameTitle")) << look();
    // Accepting the name also sends the application, with no second press of the join button. A
    // closed team leaves the row at Pending instead of making the player a member.
    ASSERT_TRUE(until([&] { return shows("joinButtonText: Pending"); }, 5)) << "the applied team's pool row\n" << look();

    // The open team: joined at once; the membership poll then lists it.
    ASSERT_EQ(run("press TeamListTab"), "pressed TeamListTab\n");
    // This opens the team's information; the joining itself starts with TeamInfoJoinButton below.
    ASSERT_EQ(run("press JoinTeam1"), "pressed JoinTeam1\n");
    ASSERT_TRUE(until([&] { return shows("teamInfoTeamType: Open"); }, 5)) << look();
    EXPECT_TRUE(shows("teamInfoGroupName: Lanterns")) << look();
    // The member rows use the label GroupName too, so the number after # counts people here, not
    // teams.
    EXPECT_TRUE(shows("GroupName#1: Ava")) << look();
    EXPECT_TRUE(shows("leaderTextObj: Leader")) << look();
    EXPECT_TRUE(shows("GroupName#3: Mia")) << look();
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "teamInfoMembers"));
    ASSERT_EQ(run("press TeamInfoJoinButton"), "pressed TeamInfoJoinButton\n");
    EXPECT_FALSE(shows("joinUserNameTitle")) << "the name is kept" << look();
    ASSERT_TRUE(until([&] { return inTeam("Lanterns"); }, 15)) << look();
}

TEST_F(ConsoleTeamInfo, TheLeaderOfAClosedTeamAcceptsAnApplicationInTheChatFeed) {
    ASSERT_EQ(run("press CreateTeamTab"), "pressed CreateTeamTab\n");
    run("type groupName Owls");
    // One step leads from the starting type to Closed. The team has to be closed, because an open
    // one is joined at once and would have no application to accept.
    ASSERT_EQ(run("press TeamTypeNext"), "pressed TeamTypeNext\n");
    EXPECT_TRUE(shows("OpenCloseTeamTypeText: Closed")) << look();
    // A fatal failure inside a helper returns from the helper alone; this wrapper makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(pressCreateTeam());
    ASSERT_TRUE(until([&] { return inTeam("Owls"); }, 20)) << look();
    // The store is edited next, and a late write from the team's creation could replace the
    // objects planted there.
    apptest::fastFrames(*game, 3);  // the new team's data objects are all written

    // A seeded player applies to the new team on the back-end.
    const std::string expires = engine::DeviceClock::nowUtc().addDays(1).text();
    game->backend().server().withStore([&](server::Store& store) {
        auto team = store.findGroupByName("Owls");
        auto pid = store.findIdentity(server::IdentityKind::Seeded, "rival-6");
        // An ASSERT returns from the function it stands in, here the lambda, which therefore must
        // return nothing.
        ASSERT_TRUE(team && pid);
        auto player = store.findPlayer(*pid);
        ASSERT_TRUE(player);
        // An application is spread over two group objects that share the player's title id,
        // spelled "Id" here and "ID" in the next. This one adds the master id and an expiry one
        // day ahead, so it is still current when the leader accepts.
        store.setGroupObject(team->groupId, "PendingApplications",
                             server::Json::array({{{"Id", player->titlePlayerId}, {"Master", player->playerId}, {"Expires", expires}}}));
        // Holds what the chat feed displays: the GroupUsername "Rex" is the name awaited on the
        // screen below.
        store.setGroupObject(team->groupId, "Applications",
                             server::Json::array({{{"ID", player->titlePlayerId}, {"Level", "Level:22"},
                                                   {"GroupUsername", "Rex"}, {"TotalHelps", 0}}}));
    });

    // Entering the tab again now that the team is listed opens it on the member screens, where
    // TeamChatTab is.
    ASSERT_EQ(run("press HomeTab"), "pressed HomeTab\n");
    ASSERT_EQ(run("press TeamTab"), "pressed TeamTab\n");
    ASSERT_EQ(run("press TeamChatTab"), "pressed TeamChatTab\n");
    ASSERT_TRUE(until([&] { return shows("userNameText: Rex"); }, 30)) << look();
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "chatPanelContentPanrent"));
    ASSERT_EQ(run("press acceptButton1"), "pressed acceptButton1\n");
    // Counts the applications the client still holds. A missing controller also gives 0, so the
    // wait below pairs this with the server's count.
    auto rows = [&] {
        auto* ui = PlayPabUiController::Instance;
        return ui ? ui->allListOfApplicationOfCurrentGroupObj.size() : 0u;
    };
    // Counts the server's own member entries; a missing team or a missing "Members" object gives
    // 0.
    auto membersRow = [&] {
        std::size_t n = 0;
        game->backend().server().withStore([&](server::Store& store) {
            if (auto team = store.findGroupByName("Owls"))
                n = store.groupObject(team->groupId, "Members").value_or(server::Json::array()).size();
        });
        return n;
    };
    // Both sides must agree: the client's one application is gone, and the server's members went
    // from the leader alone to the leader and Rex, 1 + 1 = 2.
    ASSERT_TRUE(until([&] { return rows() == 0 && membersRow() == 2; }, 10))
        << rows() << " rows, " << membersRow() << " member rows\n" << look();
    ASSERT_TRUE(until([&] { return !shows("teamCommanLoaderText"); }, 30)) << "the next load hides the cover\n" << look();
    EXPECT_FALSE(shows("userNameText: Rex")) << look();
}

TEST_F(ConsoleTeamInfo, TheBadgePickerOfTheCreateScreenChoosesTheNewTeamsBadge) {
    ASSERT_EQ(run("press CreateTeamTab"), "pressed CreateTeamTab\n");
    ASSERT_EQ(run("press CreateChooseBadgeButton"), "pressed CreateChooseBadgeButton\n");
    EXPECT_TRUE(shows("IconSelectionTitle: Choose a badge")) << look();
    ASSERT_EQ(run("press IconItem3"), "pressed IconItem3\n");
    ASSERT_EQ(run("press IconSelectionDoneButton"), "pressed IconSelectionDoneButton\n");
    EXPECT_FALSE(shows("IconSelectionTitle")) << look();
    auto* clan = ClanSystemController::Instance;
    ASSERT_NE(clan, nullptr);
    // No team is created here: the choice is checked in the client's data for the team being set
    // up, where the third icon is kept as the text "3".
    EXPECT_EQ(clan->playFabClanData.groupInformation.ImageId, "3");
}

}  // namespace
