// The team's long lists played at the console by the leader of a new team
// that 29 players join on the server: the team chat of 30 lines, newest at the
// bottom, read back to its first line by scrolling, and the member list
// scrolled to its thirtieth member.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Console.h"
#include "app/Game.h"
#include "server/Server.h"
#include "server/Store.h"
#include "tests/app/GameFixture.h"
#include "tests/app/ListCheck.h"

namespace {

// Builds a full team and reads its long lists through the console as a player would. The fixture
// creates the team through the game's own screens, then writes the other members and their chat
// lines straight into the server's store, so the client has to fetch them when a test opens a tab.
// Each test then compares what look lists before and after a scroll, and has listLaysOut check the
// same list in the scene.
constexpr int kTeam = 30;

struct ConsoleLists : apptest::ConsoleTest {
    // The player leads a new team; players "Mate2" to "Mate30" join it on the
    // server, and each says one line in its chat.
    void SetUp() override {
        apptest::ConsoleTest::SetUp();
        ASSERT_TRUE(until([&] { return shows(" TeamTab "); }, 60)) << look();
        run("press TeamTab");
        run("type groupName Owls");
        // A fatal failure inside a helper returns only from that helper; this wrapper ends SetUp
        // as well.
        ASSERT_NO_FATAL_FAILURE(pressCreateTeam());
        // The group must exist on the server before the store is filled, and the count of one
        // member shows that the creation went through.
        ASSERT_TRUE(until([&] { return shows("myTeamMemberCount: 1/30"); }, 20)) << look();
        game->backend().server().withStore([&](server::Store& store) {
            auto group = store.findGroupByName("Owls");
            ASSERT_TRUE(group);
            // Starts from the stored rows so that the leader's own record is kept and the 29 new
            // ones follow it.
            server::Json rows = store.groupObject(group->groupId, "Members").value_or(server::Json::array());
            auto stored = store.sharedGroupData(group->groupId, {"Messages"});
            server::Json lines = stored.count("Messages") ? server::Json::parse(stored["Messages"]) : server::Json::array();
            // Starts at 2 because the leader is the first member; the last name is Mate30.
            for (int i = 2; i <= kTeam; ++i) {
                const server::Player p = store.createPlayer();
                const std::string name = "Mate" + std::to_string(i);
                const server::Json record{
                    {"ID", p.titlePlayerId}, {"Level", "Level:" + std::to_string(i)}, {"GroupUsername", name}, {"TotalHelps", 0}};
                store.setDisplayName(p.playerId, name);
                store.setData(p.playerId, server::DataSpace::ReadOnly, "PlayerData", record.dump(), server::Permission::Public);
                store.addMember(group->groupId, p.titlePlayerId, "members");
                rows.push_back(record);
                lines.push_back({{"senderName", name},
                                 {"senderPlayfabId", p.titlePlayerId},
                                 {"message", "line " + std::to_string(i - 1)},
                                 {"messageTimestampstr", "01/02/2030 10:00:00"},
                                 {"islifeRequest", false}});
            }
            lines.push_back({{"senderName", "Mate2"}, {"message", "line 30"}, {"islifeRequest", false}});
            store.setGroupObject(group->groupId, "Members", rows);
            // Members are listed by title id, while setData takes the player id, so the leader is
            // looked up once here for livesReceived to use.
            for (const auto& m : store.members(group->groupId))
                if (m.roleId == "leader") player = store.findPlayerByTitleId(m.entityId).value_or(server::Player{}).playerId;
            store.setSharedGroupData(group->groupId, "Messages", lines.dump());
        });
    }
    std::string player;  // the leader's back-end id

    // `count` team mates have each given the player a life.
    void livesReceived(int count) {
        // Messages are numbered from 1 and "next" is the first free number. With a count of 12 the
        // senders are Mate2 to Mate13 and "next" is 13. This replaces the whole box, so a second
        // call would not add to the first.
        game->backend().server().withStore([&](server::Store& store) {
            server::Json messages = server::Json::array();
            for (int i = 1; i <= count; ++i)
                messages.push_back({{"senderName", "Mate" + std::to_string(i + 1)}, {"message", "sent you a life!"}, {"messageNumber", i}});
            const server::Json box{{"next", count + 1}, {"claims", 0}, {"messages", messages}};
            store.setData(player, server::DataSpace::ReadOnly, "LifeMessages", box.dump());
        });
    }
    // A shot a person can page through, kept beside the program (a test artefact).
    void shot(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(MIREVALE_BINARY).parent_path() / "shots" / "lists";
        std::filesystem::create_directories(folder);
        const std::string file = (folder / (name + ".png")).string();
        EXPECT_EQ(run("shot " + file), "wrote " + file + "\n");
    }
    // A chat line as look lists it among the others ("msgText#4: line 3").
    std::string seen(const std::string& line) { return ": " + line + "\n"; }
};

TEST_F(ConsoleLists, TheChatShowsItsNewestLinesAndScrollsBackToTheFirst) {
    ASSERT_EQ(run("press TeamChatTab"), "pressed TeamChatTab\n");
    ASSERT_TRUE(until([&] { return shows(seen("line 30")); }, 10)) << look();
    const std::string newest = look();
    EXPECT_EQ(newest.find(seen("line 1")), std::string::npos) << "the first lines are out of view\n" << newest;
    EXPECT_NE(newest.find("lists: chatPanelContentPanrent rows "), std::string::npos) << newest;
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "chatPanelContentPanrent"));

    // The player's ask for lives joins the feed at its end, which stays in view.
    ASSERT_EQ(run("press AskLifeButton"), "pressed AskLifeButton\n");
    // The request's own 0/5 counter shows that it has reached the feed, so the checks below see
    // the list with the new row in it.
    ASSERT_TRUE(until([&] { return shows("scoreText: 0/5"); }, 10)) << look();
    EXPECT_TRUE(shows(seen("line 30"))) << look();
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "chatPanelContentPanrent"));
    shot("chat-newest-lines");

    // 99 rows is more than the list holds, so the scroll has to stop at the top. Comparing rfind
    // from position 0 with 0 tests that the reply begins with this text.
    const std::string top = run("scroll chatPanelContentPanrent -99");
    EXPECT_EQ(top.rfind("scrolled chatPanelContentPanrent shows rows 1-", 0), 0u) << top;
    EXPECT_TRUE(shows(seen("line 1"))) << look();
    EXPECT_FALSE(shows(seen("line 30"))) << look();
    shot("chat-first-lines");
    // Five rows down is enough to push the first line out of view again.
    run("scroll chatPanelContentPanrent 5");
    EXPECT_FALSE(shows(seen("line 1"))) << look();
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "chatPanelContentPanrent"));
}

TEST_F(ConsoleLists, TheMemberListScrollsToItsThirtiethMember) {
    ASSERT_EQ(run("press MyTeamTab"), "pressed MyTeamTab\n");
    ASSERT_TRUE(until([&] { return shows("myTeamMemberCount: 30/30"); }, 20)) << look();
    ASSERT_TRUE(until([&] { return shows(": Mate2\n"); }, 2)) << look();
    // The list opens at its top, so the last member must be absent before the scroll for its later
    // appearance to prove anything.
    EXPECT_FALSE(shows(": Mate30\n")) << "past the view: " << look();
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "myTeamContent"));
    shot("myteam-first-members");

    const std::string end = run("scroll myTeamContent 99");
    EXPECT_NE(end.find("scrolled myTeamContent shows rows "), std::string::npos) << end;
    // The reply gives the visible range and the total, so this ending means that the last visible
    // row is the thirtieth.
    EXPECT_NE(end.find("-30 of 30\n"), std::string::npos) << end;
    EXPECT_TRUE(shows(": Mate30\n")) << look();
    EXPECT_TRUE(shows("levelText#")) << look();
    EXPECT_FALSE(shows(": Mate2\n")) << look();
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "myTeamContent"));
    shot("myteam-last-members");
}

TEST_F(ConsoleLists, TheLivesScreenListsEveryReceivedLifeInItsView) {
    livesReceived(12);
    ASSERT_EQ(run("press MyTeamTab"), "pressed MyTeamTab\n");
    ASSERT_EQ(run("press TeamChatTab"), "pressed TeamChatTab\n");  // its polls load the received lives
    ASSERT_EQ(run("press MyTeamTab"), "pressed MyTeamTab\n");
    // The condition acts as well as looks: it opens the lives screen and, if no sender is listed
    // yet, closes it so that the next try opens it afresh. On success the screen stays open for
    // the checks below.
    ASSERT_TRUE(until([&] {
        run("press TeamLivesButton");
        if (shows("senderText")) return true;
        run("press LifeScreenCloseButton");
        return false;
    }, 40)) << look();
    EXPECT_TRUE(shows("senderText#1: Mate2 sent you a life!")) << look();
    // Mate13 sent the twelfth and last life, which lies below the view until the list is scrolled.
    EXPECT_FALSE(shows("Mate13 sent you a life!")) << look();
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "lifeReceivedPanelParent"));
    EXPECT_NE(run("scroll lifeReceivedPanelParent 99").find("-12 of 12\n"), std::string::npos);
    EXPECT_TRUE(shows("Mate13 sent you a life!")) << look();
    EXPECT_TRUE(shows(" claimButton ")) << look();
    shot("lives-received-scrolled");
}

}  // namespace
