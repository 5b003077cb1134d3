// The my-team screen played at the console by the leader of a new team that a
// seeded player joins: the member list, a promotion, a demotion and a kick.
#include <gtest/gtest.h>

#include <string>

#include "app/Console.h"
#include "app/Game.h"
#include "server/Server.h"
#include "server/Store.h"
#include "tests/app/GameFixture.h"

namespace {

struct ConsoleMyTeam : apptest::ConsoleTest {
    // A seeded player joins the team on the server, as an accepted applicant would.
    std::string seededPlayerJoins(const std::string& team, const std::string& seededId, int level) {
        std::string name;
        game->backend().server().withStore([&](server::Store& store) {
            auto group = store.findGroupByName(team);
            auto pid = store.findIdentity(server::IdentityKind::Seeded, seededId);
            auto player = pid ? store.findPlayer(*pid) : std::nullopt;
            ASSERT_TRUE(group && player);
            name = player->displayName.value_or("");
            store.addMember(group->groupId, player->titlePlayerId, "members");
            server::Json rows = store.groupObject(group->groupId, "Members").value_or(server::Json::array());
            rows.push_back({{"ID", player->titlePlayerId},
                            {"Level", "Level:" + std::to_string(level)},
                            {"GroupUsername", name},
                            {"TotalHelps", 0}});
            store.setGroupObject(group->groupId, "Members", rows);
        });
        return name;
    }
};

TEST_F(ConsoleMyTeam, TheLeaderSeesTheMembersPromotesDemotesAndKicks) {
    ASSERT_NO_FATAL_FAILURE(createOwnTeam("Owls"));
    EXPECT_TRUE(shows("myTeamGroupName: Owls")) << look();
    EXPECT_TRUE(shows("rankText: 1")) << look();
    EXPECT_FALSE(shows(" MemberTap1")) << "the own row is not tapped: " << look();

    const std::string mate = seededPlayerJoins("Owls", "rival-4", 22);
    ASSERT_FALSE(mate.empty());
    ASSERT_EQ(run("press MyTeamTab"), "pressed MyTeamTab\n");
    ASSERT_TRUE(until([&] { return shows("myTeamMemberCount: 2/30"); }, 16)) << look();
    EXPECT_TRUE(shows("GroupName#2: " + mate)) << look();
    EXPECT_TRUE(shows("levelText#2: 22")) << look();

    // Promote: the row then carries the co-leader label.
    ASSERT_EQ(run("press MemberTap2"), "pressed MemberTap2\n");
    ASSERT_TRUE(shows(" PromoteButton KickButton ")) << look();
    run("press PromoteButton");
    EXPECT_TRUE(shows("promoteTebrinToCoLeaderPopupText: " + mate)) << look();
    ASSERT_EQ(run("press YesPromoteButton"), "pressed YesPromoteButton\n");
    ASSERT_TRUE(until([&] { return shows("leaderTextObj#2: Co-Leader"); }, 5)) << look();

    // A co-leader's row asks to demote at once.
    ASSERT_EQ(run("press MemberTap2"), "pressed MemberTap2\n");
    EXPECT_FALSE(shows(" PromoteButton ")) << look();
    EXPECT_TRUE(shows("demoteTebrinToCoLeaderPopupText: " + mate)) << look();
    run("press YesDemoteButton");
    ASSERT_TRUE(until([&] { return !shows("leaderTextObj#2"); }, 5)) << look();

    // Kick: the confirmation names the member; the row goes at the reply.
    run("press MemberTap2");
    run("press KickButton");
    EXPECT_TRUE(shows("kick " + mate + " out")) << look();
    ASSERT_EQ(run("press YesKickButton"), "pressed YesKickButton\n");
    ASSERT_TRUE(until([&] { return shows("myTeamMemberCount: 1/30"); }, 5)) << look();
    EXPECT_FALSE(shows(mate)) << look();
}

// The own team's information popup joins the two halves of the team tab: it
// takes the my-team screen's team, its edit screen saves to the server and the
// popup shows the saved values; its leave button ends on the no-team screens.
TEST_F(ConsoleMyTeam, TheLeaderEditsTheTeamFromItsInformationPopupThenLeaves) {
    ASSERT_NO_FATAL_FAILURE(createOwnTeam("Owls"));

    ASSERT_EQ(run("press MyTeamInfoButton"), "pressed MyTeamInfoButton\n");
    ASSERT_TRUE(until([&] { return shows("ownTeamRequiredLevel: ") && !shows("Loading team..."); }, 5)) << look();
    const bool fromZero = shows("ownTeamRequiredLevel: 0");
    EXPECT_TRUE(fromZero || shows("ownTeamRequiredLevel: 1")) << look();
    EXPECT_TRUE(shows("ownTeamGroupName: Owls")) << look();
    EXPECT_TRUE(shows("ownTeamMamberText: 1/30")) << look();
    EXPECT_TRUE(shows("ownTeamTeamType: Open")) << look();
    ASSERT_TRUE(shows(" EditTeamButton ")) << "a leader may edit: " << look();

    ASSERT_EQ(run("press EditTeamButton"), "pressed EditTeamButton\n");
    EXPECT_TRUE(shows("editGroupName (input): Owls")) << look();
    run("type editGroupDescription We like owls");
    run("press EditRequiredLevelNext");
    run("press EditTeamTypeNext");
    ASSERT_EQ(run("press EditTeamSaveButton"), "pressed EditTeamSaveButton\n");
    ASSERT_TRUE(until([&] { return !shows("editTeamTitle"); }, 5)) << look();

    ASSERT_EQ(run("press MyTeamInfoButton"), "pressed MyTeamInfoButton\n");
    ASSERT_TRUE(until([&] { return shows("ownTeamDescriptionText: We like owls"); }, 5)) << look();
    EXPECT_TRUE(shows(fromZero ? "ownTeamRequiredLevel: 1" : "ownTeamRequiredLevel: 2")) << look();
    EXPECT_TRUE(shows("ownTeamTeamType: Closed")) << look();

    ASSERT_EQ(run("press LeaveTeamButton"), "pressed LeaveTeamButton\n");
    ASSERT_EQ(run("press LeaveTeamYesButton"), "pressed LeaveTeamYesButton\n");
    ASSERT_TRUE(until([&] { return shows("createGroupScreenTitle"); }, 10)) << look();
    EXPECT_FALSE(shows("myTeamGroupName")) << look();
}

}  // namespace

namespace {

TEST_F(ConsoleMyTeam, TheLivesScreenOfAPlayerWithoutATeamLeadsToTheTeamTab) {
    ASSERT_TRUE(until([&] { return shows(" LivesHomeButton "); }, 60)) << look();
    ASSERT_EQ(run("press LivesHomeButton"), "pressed LivesHomeButton\n");
    EXPECT_TRUE(shows("LifeScreenNoTeamText: Join a team to get lives")) << look();
    ASSERT_EQ(run("press joinBtnLifePopUp"), "pressed joinBtnLifePopUp\n");
    EXPECT_FALSE(shows("LifeScreenNoTeamText")) << look();
    EXPECT_TRUE(shows("createGroupScreenTitle: Create a team")) << look();
}

}  // namespace
