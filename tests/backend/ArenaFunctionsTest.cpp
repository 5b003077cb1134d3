// The arena's and the revenge list's server functions over the embedded
// back-end with the title's own seed: a result only for the caller's open
// duel and only once, the server's own rating steps, revenge lists and
// tickets the client cannot write, and public details of rated players.
#include <algorithm>

#include "server/ArenaFunctions.h"
#include "server/RankingsFunctions.h"
#include "server/RoundClaims.h"
#include "tests/backend/FunctionFixture.h"

using namespace backendtest;

// Drives the arena functions through the client's calls as a signed-in player, with a second
// account as the opponent, and reads the outcome both from the replies and straight from the
// server's store. A duel is opened by naming the opponent and letting the server's clock run on,
// then reported with its result; the revenge list is updated from that report. Calls act for
// whichever account logged in last, so the order of logins matters.
class ArenaFunctionsTest : public TitleSeedTest {
protected:
    void SetUp() override {
        TitleSeedTest::SetUp();
        server::registerRankingsFunctions(srv());
        server::registerArenaFunctions(srv());
        // The rival logs in first and the caller last, which leaves the session with the caller.
        other = loginCustom("rival").playerId;
        me = loginCustom("me").playerId;
    }
    // The defaults make a report that fits the caller's duel, so a test changes just the one field
    // it is about. An empty player stands for the caller, whose id is known only after SetUp.
    engine::Json finish(const std::string& result, const std::string& player = "", const std::string& board = "ArenaMMR",
                        const std::string& category = "Country_US") {
        return engine::Json{{"result", result},
                            {"leaderboardCategory", category},
                            {"masterLeaderboardName", board},
                            {"playerId", player.empty() ? me : player}};
    }
    // A duel found and played: a result is taken only once a round can be over.
    void openDuel() {
        ASSERT_TRUE(call("SetPVPData", engine::Json{{"lastOpponentPlayfabID", other}}).hasResult());
        // The server's clock is moved by hand, so no real time is spent; reported sooner, the
        // result would be refused.
        srv().clock().advance(server::kRoundSecondsAtLeast);
    }
    int rating(const std::string& id) {
        // A player without the statistic reads as -1, which cannot be mistaken for a rating of 0.
        return srv().withStore([&](server::Store& s) { return s.statistic(id, "ArenaMMR").value_or(-1); });
    }
    engine::Json revengeIds() {
        // A refused call gives a null value, which differs from the empty array of a list without
        // entries.
        auto r = call("GetRevengeData");
        return r.hasResult() ? (*r.functionResult)["revengeIDs"] : engine::Json();
    }
    std::string me, other;
};

TEST_F(ArenaFunctionsTest, AResultIsTakenOnlyForTheCallersOpenDuelAndOnce) {
    // The wrong reports each get a freshly opened duel, so their refusal comes from the one bad
    // field and not from a missing duel. The last case opens none: it meets the duel that the win
    // before it has used up.
    struct Case {
        const char* what;
        bool open;
        engine::Json args;
        bool taken;
    } cases[] = {
        {"no open duel", false, finish("Win"), false},
        {"another playerId", true, finish("Win", "SOMEONE"), false},
        {"another board", true, finish("Win", "", "ArenaMMR_Rank_4"), false},
        {"another category", true, finish("Win", "", "ArenaMMR", "Country_GB"), false},
        {"a draw", true, finish("Draw"), false},
        {"a win", true, finish("Win"), true},
        {"the same duel again", false, finish("Win"), false},
    };
    int expected = rating(me);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.open) openDuel();
        auto r = call("OnPVPFinish", c.args);
        EXPECT_EQ(r.hasResult(), c.taken);
        if (c.taken) {
            // Starting from 1000, the win gives 1015, and the category's points stand at 15. The
            // expected rating stays put in the refused cases, so a refusal that still moved it
            // would fail below.
            expected += 15;
            EXPECT_EQ(r.functionResult->value("MasterLeaderBoardMMR", -1), expected);
            EXPECT_EQ(r.functionResult->value("LeaderboardCategoryPoints", -1), 15);
        }
        EXPECT_EQ(rating(me), expected);
        EXPECT_EQ(rating(other), 1000);  // the opponent's rating is not the caller's to move
    }
}

TEST_F(ArenaFunctionsTest, ALossNeverTakesTheRatingBelowZero) {
    srv().withStore([&](server::Store& s) {
        // With 5 points left the loss stops at 0, both in the reply and in the store.
        s.setStatistic(me, "ArenaMMR", 5);
        return 0;
    });
    openDuel();
    auto r = call("OnPVPFinish", finish("Lose"));
    ASSERT_TRUE(r.hasResult());
    EXPECT_EQ(r.functionResult->value("MasterLeaderBoardMMR", -1), 0);
    EXPECT_EQ(rating(me), 0);
}

TEST_F(ArenaFunctionsTest, RevengeUpdatesFollowTheReportedDuel) {
    openDuel();
    ASSERT_TRUE(call("OnPVPFinish", finish("Lose")).hasResult());
    auto update = [&](const std::string& player, const std::string& opponent, bool didWin) {
        return engine::Json{{"PlayerPlayFabId", player}, {"OpponentPlayFabId", opponent}, {"didWin", didWin}};
    };
    // The order counts: the three wrong updates come before the right one, which shows that they
    // are refused on their own. The repeat is accepted, yet the list read afterwards still holds a
    // single entry.
    struct Case {
        const char* what;
        engine::Json args;
        bool taken;
    } cases[] = {
        {"a wrong opponent", update(me, "SOMEONE", false), false},
        {"a wrong didWin", update(me, other, true), false},
        {"another player's id", update(other, other, false), false},
        {"the reported loss", update(me, other, false), true},
        {"the same again", update(me, other, false), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(call("UpdateRevengeList", c.args).hasResult(), c.taken);
    }
    EXPECT_EQ(revengeIds(), engine::Json::array({other}));  // the winner, once, on the loser's list
    // Logging in as the rival switches the session, so the same helper now reads the winner's
    // list, which stays empty.
    loginCustom("rival");
    EXPECT_EQ(revengeIds(), engine::Json::array());
}

TEST_F(ArenaFunctionsTest, TicketsAreTheServersOwn) {
    // The device's own copy of the record, written as user data, changes nothing.
    Reply<backend::UpdateUserDataResult> w;
    backend::UpdateUserDataRequest up;
    // If this record counted, the first ticket used would leave 98 and the list would hold X.
    up.data = {{"pvpRevengeData", R"({"maxTicketCount":99,"currentTicketCount":99,"revengeIDs":["X"]})"}};
    client().updateUserData(up, w.ok(), w.fail());
    wait(w);
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        auto r = call("ConsumeRevengeTicket");
        // A refusal, or a reply that is not a whole number, is noted as -1, so the four calls can
        // be compared as one row.
        counts.push_back(r.hasResult() && r.functionResult->is_number_integer() ? r.functionResult->get<int>() : -1);
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 0, -1}));  // the title's three, then refused at 0
    EXPECT_EQ(revengeIds(), engine::Json::array());
}

TEST_F(ArenaFunctionsTest, DetailsRerollAndClear) {
    auto details = call("GetUserArenaDetails", engine::Json{{"PlayFabId", other}});
    ASSERT_TRUE(details.hasResult());
    EXPECT_EQ(details.functionResult->value("playFabId", ""), other);
    EXPECT_EQ(details.functionResult->value("mmrWeekly", -1), 1000);
    EXPECT_FALSE(call("GetUserArenaDetails", engine::Json{{"PlayFabId", "NOSUCHPLAYER"}}).hasResult());

    auto err = [&](const char* fn) {
        // An empty err means the call went through. A refused call or a reply without the field
        // gives "?", which is never taken for success.
        auto r = call(fn);
        return r.hasResult() ? r.functionResult->value("err", "?") : "?";
    };
    EXPECT_NE(err("PVPReRollEnemy"), "");  // nothing to re-roll
    openDuel();
    EXPECT_EQ(err("PVPReRollEnemy"), "");
    EXPECT_EQ(call("GetPVPData").functionResult->value("lastOpponentPlayfabID", "?"), "");
    EXPECT_FALSE(call("OnPVPFinish", finish("Win")).hasResult());  // the re-rolled duel is gone
    // The re-roll closed the last duel, so a new one is opened; the refusal that follows then
    // comes from the clearing alone.
    openDuel();
    EXPECT_TRUE(call("ClearLastOpponent").hasResult());
    EXPECT_FALSE(call("OnPVPFinish", finish("Win")).hasResult());
}
