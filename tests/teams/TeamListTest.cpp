// The team tab's list of all teams and its rows against a scripted back-end:
// which rows a reply makes, keeps and removes, what a row shows and opens,
// the reloads and the "no team" poll, and the tournament rows' rewards.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/backend/PlayPabUiController.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/Install.h"
#include "game/teams/TeamItemManager.h"
#include "game/common/SceneKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Texture.h"
#include "tests/economy/ScriptedBackend.h"

namespace {

// The fixture keeps one scene with both controllers and answers the rows' questions from the maps
// below. The maps are read when a request is answered, so a test can change a team's count, badge
// or block between two builds and the next request sees the new value.
class TeamListTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_unique<ScriptedBackend>(e);
        engine::Settings settings(engine::Json::object(), "test");
        e.build([&](engine::Scene& s) {
            engine::GameObject* root = s.CreateObject("PlayPabUiController");
            ui = root->AddComponent<PlayPabUiController>();
            InstallTeams(s, settings);
            ui->teamAllScreen = s.CreateObject("teamAllScreen", root);
            ui->teamInfoScreen = s.CreateObject("teamInfoScreen", root);
            // The information screen and the message box start hidden, so finding one active later
            // proves that a tap opened it.
            ui->teamInfoScreen->SetActive(false);
            ui->teamLoaderObj = s.CreateObject("teamLoaderObj", root);
            ui->showAnyMsgObj = s.CreateObject("showAnyMsgObj", root);
            ui->showAnyMsgObj->SetActive(false);
            ui->showAnyMsgText = ui->showAnyMsgObj->AddComponent<engine::Text>();
            // The list is installed after the screens, because it is handed teamAllScreen and the
            // controller that holds the other objects.
            InstallTeamList(s, ui->teamAllScreen.get(), *ui);
        });
        clan = ClanSystemController::Instance;
        ASSERT_NE(clan, nullptr);
        // Three icons make 0 to 2 the valid badge numbers: "2" is the last one that fits, and "7"
        // lies outside.
        for (int i = 0; i < 3; ++i) ui->AllIcon.push_back(scenekit::solidSprite("badge" + std::to_string(i), {1, 1, 1, 1}));
        me = Key("E1", "P1", 3, 0, 64, 0, kTitlePlayerAccount, kTitlePlayerAccount);
        // The hook hands out the address of the fixture's own record, so a later change to me is
        // seen without setting the hook again.
        clan->neighbours.CurrentMember = [this] { return &me; };
        clan->neighbours.PlayFabUserId = [] { return std::string("P1"); };
        // This joins the two controllers: a team listing given to the hook goes to the row
        // builder.
        clan->screens.CreateButtonsBaseOnList = [this](const GroupsData& g) { ui->CreateButtonsBaseOnList(g); };
        auto& t = *backend->transport;
        // The reply is a JSON string that holds the record's text, not a JSON object. A team
        // missing from the maps gets an empty badge and a count of 0, because operator[] inserts
        // the default.
        t.answers["GetGroupInformation"] = [this](const engine::Json& a) -> std::optional<engine::Json> {
            const std::string id = a.value("GroupId", "");
            NewGroupInformation info;
            info.ImageId = badges[id];
            info.MemberCount = members[id];
            return engine::Json(engine::toJsonText(info));
        };
        // The answer is the word "True" or "False" as text, not a JSON boolean.
        t.answers["IsPlayerBlockedFromThisGroup"] = [this](const engine::Json& a) -> std::optional<engine::Json> {
            return engine::Json(blocked[a.value("GroupId", "")] ? "True" : "False");
        };
        // E1 is the id of the player in me, so the team named in appliedTo lists the player as an
        // applicant. Other teams answer with an empty list, as does every team with an id while
        // appliedTo is empty.
        t.answers["ListApplicationsForThisGroup"] = [this](const engine::Json& a) -> std::optional<engine::Json> {
            GroupApplications apps;
            if (appliedTo == a.value("GroupId", "")) {
                PlayerApplication p;
                p.Entity.Key.Id = "E1";
                apps.Applications.push_back(p);
            }
            return engine::Json(engine::toJsonText(apps));
        };
    }
    // Each id is derived from the name, so "Owls" becomes "G-Owls"; the maps and appliedTo use
    // these ids as keys, not the names.
    static GroupsData teams(std::initializer_list<const char*> names) {
        GroupsData d;
        for (const char* n : names) {
            Groups g;
            g.GroupName = n;
            g.Group = Group{std::string("G-") + n, "group", "group", n};
            d.Groups.push_back(g);
        }
        return d;
    }
    // Sets the standing answer to the team list request, which the team button and the timed
    // reload both send.
    void listReply(const GroupsData& d) {
        backend->transport->results["makeEntityListMembershipAPICallTest"] = engine::Json(engine::toJsonText(d));
    }
    // Replies need frames to arrive, and a new row asks for its own details, so a check on a row's
    // content comes after this.
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) e.step(1.0f / 60);
    }
    // Time passes in steps of 0.1 s and may overshoot by about one step. The callers therefore
    // keep some distance from a timer's due moment, such as 10.5 s for a round due at 10 s.
    void seconds(float s) {
        for (float t = 0; t < s; t += 0.1f) e.step(0.1f);
    }
    // Reads the text each row displays, in row order, so a comparison with a list checks the order
    // as well as the names.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> out;
        for (auto* r : ui->TeamRows()) out.push_back(r->GroupName->text);
        return out;
    }
    // Searches by the stored team name instead of the displayed text and returns null when no row
    // has it.
    TeamItemManager* row(const std::string& name) const {
        for (auto* r : ui->TeamRows())
            if (r->groupNameId == name) return r;
        return nullptr;
    }
    // Counts the requests since the last clearSentRequests, whatever their arguments were.
    int sent(const std::string& function) const {
        int n = 0;
        for (auto& [name, args] : backend->functions()) n += name == function;
        return n;
    }
    // Replaces the membership with a single team that has a name but no id, which is enough for
    // the list to drop that team's row.
    void belongTo(const char* name) {
        Groups g;
        g.GroupName = name;
        clan->playFabClanData.thisPlayerGroupData.Groups = {g};
    }

    // The engine is declared before the back-end that is built on it. Members are destroyed in
    // reverse order, so the engine outlives the back-end.
    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    PlayPabUiController* ui = nullptr;
    ClanSystemController* clan = nullptr;
    Key me;
    std::map<std::string, int> members;
    std::map<std::string, std::string> badges;
    std::map<std::string, bool> blocked;
    std::string appliedTo;
};

// The steps share one scene, and each starts from the rows the previous one left. In the third
// step, for example, Owls and Bats stay, the row of Cats goes because it is now the player's team,
// and Dogs is appended.
TEST_F(TeamListTest, RepliesAddRowsOnlyForNewNamesAndNeverKeepTheOwnTeam) {
    struct Step {
        GroupsData reply;
        // Null leaves the membership as the previous step set it, a name replaces it, and an empty
        // string means that the player left.
        const char* own;  // the player's team, or null
        std::vector<std::string> rows;
    } steps[] = {
        {teams({"Owls", "Bats"}), nullptr, {"Owls", "Bats"}},
        {teams({"Owls", "Cats"}), nullptr, {"Owls", "Bats", "Cats"}},  // Bats missing: its row stays
        {teams({"Owls", "Cats", "Dogs"}), "Cats", {"Owls", "Bats", "Dogs"}},
        {teams({"Cats", "Owls"}), "Cats", {"Owls", "Bats", "Dogs"}},   // the own team is not made again
        {teams({"Cats", "Owls"}), "", {"Cats", "Owls"}},               // after leaving: rebuilt
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step.rows.size());
        if (step.own && *step.own) {
            belongTo(step.own);
        } else if (step.own) {  // left the team: no membership, and the count starts again
            clan->playFabClanData.thisPlayerGroupData.Groups.clear();
            ui->lastTotalGroupCount = 0;
        }
        ui->CreateButtonsBaseOnList(step.reply);
        frames();
        EXPECT_EQ(rowNames(), step.rows);
    }
    EXPECT_TRUE(ui->groupsListPanel->activeSelf());
}

// With three icons, badge "2" selects AllIcon[2], while "7" is out of range and must neither be
// used as an index nor stop the count from showing.
TEST_F(TeamListTest, ARowShowsItsBadgeAndCountAndKeepsABadgeThatIsNoIndex) {
    members["G-Owls"] = 12;
    badges["G-Owls"] = "2";
    members["G-Bats"] = 4;
    badges["G-Bats"] = "7";
    ui->CreateButtonsBaseOnList(teams({"Owls", "Bats"}));
    frames();
    TeamItemManager* owls = row("Owls");
    TeamItemManager* bats = row("Bats");
    // Both pointers are used right below, so a missing row has to end the test here.
    ASSERT_TRUE(owls && bats);
    EXPECT_EQ(owls->memberCount->text, "12/30");
    // The text alone would not prove that the count is visible, so the object around it is checked
    // too.
    EXPECT_TRUE(owls->memberCount->gameObject()->parent()->activeSelf());
    EXPECT_EQ(owls->rankImg->sprite, ui->AllIcon[2]);
    EXPECT_EQ(bats->memberCount->text, "4/30");
    EXPECT_EQ(bats->rankImg->sprite, nullptr) << "badge 7 is not in the list of 3: the row keeps its badge";
    EXPECT_EQ(owls->groupId, "G-Owls");
    EXPECT_EQ(owls->getGroup.Id, "G-Owls");
}

// The limit lies between 29 and 30 members: 29 opens the team and 30 refuses it. The last case,
// both full and blocked, fixes the precedence: the block's message wins.
TEST_F(TeamListTest, TappingARowOpensTheTeamUnlessBlockedOrFull) {
    struct Case {
        int members;
        bool blocked;
        const char* message;  // null: the information screen opens
    } cases[] = {
        {29, false, nullptr},
        {30, false, "This group are already full"},
        {5, true, "You can't join this group"},
        {30, true, "You can't join this group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.members) + (c.blocked ? " blocked" : ""));
        members["G-Owls"] = c.members;
        blocked["G-Owls"] = c.blocked;
        // A row for a name already listed would be kept. Setting the count to 0 forces a rebuild,
        // so the new row asks for this case's count and block.
        ui->lastTotalGroupCount = 0;
        ui->CreateButtonsBaseOnList(teams({"Owls"}));
        frames();
        // Screens, message and selection are put back after the build, so the checks below see the
        // effect of this tap alone.
        ui->teamInfoScreen->SetActive(false);
        ui->showAnyMsgObj->SetActive(false);
        ui->currentSelectenTeamItemController = nullptr;
        // The new row has sent its own requests by now; they are dropped so that the list below
        // holds just those of the tap.
        backend->transport->clearSentRequests();
        TeamItemManager* owls = row("Owls");
        ASSERT_NE(owls, nullptr);
        owls->joinButton->click();
        if (c.message) {
            EXPECT_TRUE(ui->showAnyMsgObj->activeSelf());
            EXPECT_EQ(ui->showAnyMsgText->text, c.message);
            EXPECT_FALSE(ui->teamInfoScreen->activeSelf());
            // A refusal is decided from what the row already knows, without asking the back-end
            // again.
            EXPECT_TRUE(backend->functions().empty());
        } else {
            EXPECT_FALSE(ui->showAnyMsgObj->activeSelf());
            EXPECT_TRUE(ui->teamInfoScreen->activeSelf());
            EXPECT_EQ(ui->currentSelectenTeamItemController.get(), owls);
            EXPECT_TRUE(owls->isLoadGroupeInfo);
            std::vector<std::string> names;
            for (auto& [name, args] : backend->functions()) names.push_back(name);
            // The comparison covers the order of the three requests and rules out a fourth.
            EXPECT_EQ(names, (std::vector<std::string>{"GetGroupsMembersAPICall", "GetListGroupMembers",
                                                       "GetGroupInformation"}));
        }
    }
}

TEST_F(TeamListTest, TheOwnApplicationMakesTheJoinButtonPendingForTheRowsLife) {
    appliedTo = "G-Bats";
    ui->CreateButtonsBaseOnList(teams({"Owls", "Bats"}));
    frames();
    // The label is a text on the first child of the button's object, not on the button itself.
    auto label = [](TeamItemManager* r) { return r->joinButton->gameObject()->GetChild(0)->GetComponent<engine::Text>()->text; };
    EXPECT_EQ(label(row("Bats")), "Pending");
    EXPECT_FALSE(row("Bats")->joinButton->interactable);
    EXPECT_EQ(label(row("Owls")), "Join");
    EXPECT_TRUE(row("Owls")->joinButton->interactable);

    appliedTo.clear();  // withdrawn on the back-end: the row does not ask again
    backend->transport->clearSentRequests();
    // In 10.5 s each of the two rows repeats its requests once, which gives 2 for the information
    // and 2 for the block.
    seconds(10.5f);
    EXPECT_EQ(sent("GetGroupInformation"), 2);
    EXPECT_EQ(sent("IsPlayerBlockedFromThisGroup"), 2);
    EXPECT_EQ(sent("ListApplicationsForThisGroup"), 0);
    EXPECT_EQ(label(row("Bats")), "Pending");
}

// The times add up as follows: the first build comes just after 0 s, the loader is gone by 3.1 s
// and the second build comes at about 10.1 s. No reload is sent in the next 5.5 s, and exactly one
// has been sent 15.5 s after the second build.
TEST_F(TeamListTest, EachBuildArmsOneReloadAndTheLoaderGoesAfterThreeSeconds) {
    listReply(teams({"Owls"}));
    ui->TeamButtonClick();
    EXPECT_TRUE(ui->teamLoaderObj->activeSelf());
    frames();
    EXPECT_EQ(rowNames(), std::vector<std::string>{"Owls"});
    seconds(3.1f);
    EXPECT_FALSE(ui->teamLoaderObj->activeSelf());
    seconds(7);  // 10 s after the first build a second one comes in
    // This second build replaces the pending reload of the first, so the wait starts again from
    // here.
    ui->CreateButtonsBaseOnList(teams({"Owls"}));
    backend->transport->clearSentRequests();
    seconds(5.5f);
    EXPECT_EQ(sent("makeEntityListMembershipAPICallTest"), 0) << "the first build's reload was cancelled";
    seconds(10);
    EXPECT_EQ(sent("makeEntityListMembershipAPICallTest"), 1);
}

// After the first empty answer the polls fall at about 10, 20 and 30 s. The first two find no
// team, and the third finds Owls and ends the polling.
TEST_F(TeamListTest, APlayerInNoTeamIsPolledEveryTenSecondsUntilATeamIsListed) {
    auto& t = *backend->transport;
    t.results["ListMembershipRequestForCurrentMember"] = engine::Json(R"({"Groups":[]})");
    clan->ListMembershipRequestForCurrentMember();
    frames();
    EXPECT_TRUE(ui->isRefreshForNotAnyGroupInJoin);
    // The request that started the polling is dropped, so the counts below begin with the first
    // poll.
    t.clearSentRequests();
    seconds(10.5f);
    EXPECT_EQ(sent("ListMembershipRequestForCurrentMember"), 1);
    seconds(10);
    EXPECT_EQ(sent("ListMembershipRequestForCurrentMember"), 2);

    t.results["ListMembershipRequestForCurrentMember"] = engine::Json(engine::toJsonText(teams({"Owls"})));
    // The reload that follows the third poll asks this function too, so it needs an answer of its
    // own.
    t.results["ListMembershipRequestForLoggedinMember"] = engine::Json(R"({"Groups":[]})");
    seconds(10);
    EXPECT_FALSE(ui->isRefreshForNotAnyGroupInJoin);
    EXPECT_EQ(sent("ListMembershipRequestForLoggedinMember"), 1) << "the listed team reloads the membership";
    // The third poll, then the reload's own request for the memberships.
    EXPECT_EQ(sent("ListMembershipRequestForCurrentMember"), 4);
    t.clearSentRequests();
    // Two more polls would fit into 25 s, so a count of 0 shows that the timer has stopped.
    seconds(25);
    EXPECT_EQ(sent("ListMembershipRequestForCurrentMember"), 0) << "no poll after a team was listed";
}

// Ranks 1 to 3 show an amount with the coin, ranks 4 and 5 show "X 1" with the hint icon at a
// smaller size, and rank 6 leaves the reward as it was built.
TEST_F(TeamListTest, TournamentRowsShowTheRewardOfTheirRank) {
    auto coin = scenekit::solidSprite("coin", {1, 1, 0, 1});
    auto hint = scenekit::solidSprite("hint", {0, 1, 1, 1});
    struct Case {
        int rank;
        const char* text;  // null: the template's reward stays
        bool hintIcon;
    } cases[] = {{1, "500", false}, {2, "200", false}, {3, "100", false},
                 {4, "X 1", true},  {5, "X 1", true},  {6, nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        // The row is copied straight from the template, without a list build or a reply, so the
        // rank is the input that varies.
        engine::GameObject* g = e.scene().Instantiate(*ui->teamItemPrefeb->gameObject(), ui->teamAllScreen.get());
        auto* r = g->GetComponent<TeamItemManager>();
        // The reward parts are added under their agreed names before BindParts runs, because the
        // row must be able to find them then.
        engine::GameObject* reward = e.scene().CreateObject(teamrow::kTournamentCoin, g);
        // The reward starts hidden, so an active one shows that the rank earned it; for rank 6 it
        // has to stay hidden.
        reward->SetActive(false);
        e.scene().CreateObject(teamrow::kTournamentCoinText, reward)->AddComponent<engine::Text>()->text = "template";
        auto* icon = e.scene().CreateObject(teamrow::kCoinIcon, reward)->AddComponent<engine::Image>();
        // The starting size of 90 differs from the 65 of the hint icon, so the check can tell a
        // resized icon from an untouched one.
        icon->gameObject()->transform.sizeDelta = {90, 90};
        r->BindParts();
        // The order matters: the coin is at index 0 and the hint at index 1.
        r->coinAndHintIconList = {coin, hint};
        r->rankNumber = c.rank;
        r->StarTournamentItemSetData();
        EXPECT_EQ(reward->activeSelf(), c.text != nullptr);
        EXPECT_EQ(r->tournamentCoinText->text, c.text ? c.text : "template");
        EXPECT_EQ(icon->sprite, c.text ? (c.hintIcon ? hint : coin) : nullptr);
        const engine::Vector2 size = icon->gameObject()->transform.sizeDelta;
        EXPECT_EQ(size.x, c.hintIcon ? 65 : 90);
        EXPECT_EQ(size.y, c.hintIcon ? 65 : 90);
    }
}

}  // namespace
