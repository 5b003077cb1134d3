// The opponent search's server functions and the rating board over the
// embedded back-end with the title's own seed: each caller's own last-opponent
// record, an opponent kept only when it is another rated player, new accounts
// on the board at the starting rating, and the around-player read.
#include <algorithm>

#include "server/RankingsFunctions.h"
#include "server/Store.h"
#include "tests/backend/FunctionFixture.h"

using namespace backendtest;

class RankingsFunctionsTest : public TitleSeedTest {
protected:
    void SetUp() override {
        TitleSeedTest::SetUp();
        server::registerRankingsFunctions(srv());
    }
    std::vector<backend::PlayerLeaderboardEntry> around(int max = 100) {
        Reply<backend::GetLeaderboardAroundPlayerResult> r;
        backend::GetLeaderboardAroundPlayerRequest req;
        req.statisticName = "ArenaMMR";
        req.maxResultsCount = max;
        req.profileConstraints = backend::ProfileConstraints{true, true, true, true};
        client().getLeaderboardAroundPlayer(req, r.ok(), r.fail());
        wait(r);
        return r.value ? r.value->leaderboard : std::vector<backend::PlayerLeaderboardEntry>{};
    }
    std::string lastOpponent() {
        auto r = call("GetPVPData");
        EXPECT_TRUE(r.hasResult());
        return r.hasResult() ? r.functionResult->value("lastOpponentPlayfabID", "?") : "?";
    }
};

TEST_F(RankingsFunctionsTest, ANewAccountIsOnTheBoardAmongTheRivalsWithTheirPictures) {
    const std::string me = loginCustom("newcomer").playerId;
    auto board = around();
    ASSERT_EQ(board.size(), 7u);  // six rivals and the new account
    int rivalsWithPicture = 0;
    for (std::size_t i = 0; i < board.size(); ++i) {
        EXPECT_EQ(board[i].position, static_cast<int>(i));
        if (board[i].playerId == me) {
            EXPECT_EQ(board[i].statValue, 1000);
            continue;
        }
        ASSERT_TRUE(board[i].profile);
        const std::string& url = board[i].profile->avatarUrl;
        rivalsWithPicture += url.rfind("file:///", 0) == 0 && url.find("/assets/rivals/") != std::string::npos &&
                             std::filesystem::exists(url.substr(7));
    }
    EXPECT_EQ(rivalsWithPicture, 6);
}

TEST_F(RankingsFunctionsTest, SetPvpDataKeepsOnlyAnotherRatedPlayer) {
    loginCustom("other");  // a rated player that is not a rival
    const std::string other = client().playerId();
    const std::string me = loginCustom("caller").playerId;
    std::string rival;
    for (auto& e : around())
        if (e.playerId != me && e.playerId != other) rival = e.playerId;
    ASSERT_FALSE(rival.empty());
    struct Case {
        const char* what;
        std::optional<engine::Json> args;
        bool kept;
    } cases[] = {
        {"another rated player", engine::Json{{"lastOpponentPlayfabID", rival}}, true},
        {"the caller itself", engine::Json{{"lastOpponentPlayfabID", me}}, false},
        {"an unknown id", engine::Json{{"lastOpponentPlayfabID", "NOSUCHPLAYER"}}, false},
        {"an empty id", engine::Json{{"lastOpponentPlayfabID", ""}}, false},
        {"no argument", std::nullopt, false},
        {"a number", engine::Json{{"lastOpponentPlayfabID", 7}}, false},
        {"a second rated player", engine::Json{{"lastOpponentPlayfabID", other}}, true},
    };
    std::string expected = "";
    EXPECT_EQ(lastOpponent(), expected);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = call("SetPVPData", c.args);
        EXPECT_EQ(r.hasResult(), c.kept);
        if (c.kept) expected = c.args->value("lastOpponentPlayfabID", "");
        EXPECT_EQ(lastOpponent(), expected);  // a refusal changes nothing
    }
}

TEST_F(RankingsFunctionsTest, EachCallerReadsItsOwnRecord) {
    const std::string a = loginCustom("a").playerId;
    const std::string b = loginCustom("b").playerId;
    loginCustom("a");
    ASSERT_TRUE(call("SetPVPData", engine::Json{{"lastOpponentPlayfabID", b}}).hasResult());
    EXPECT_EQ(lastOpponent(), b);
    loginCustom("b");
    EXPECT_EQ(lastOpponent(), "");
    ASSERT_TRUE(call("SetPVPData", engine::Json{{"lastOpponentPlayfabID", a}}).hasResult());
    loginCustom("a");
    EXPECT_EQ(lastOpponent(), b);
}

// The around-player read seeks from the player's value: its windows and
// positions match the board sorted by value (high first, ties by earlier update).
TEST(AroundPlayerRead, WindowsAndPositionsMatchTheSortedBoard) {
    server::ServerClock clock;
    server::Store store(":memory:", clock);
    const int values[] = {50, 10, 30, 30, 90, 30, 70, 10, 60, 30, 80, 20};
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < std::size(values); ++i) {
        ids.push_back(store.createPlayer().playerId);
        store.setStatistic(ids.back(), "R", values[i]);
    }
    store.setStatistic(ids[1], "R", 40);  // a change moves the player and its count
    std::vector<std::size_t> order(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) order[i] = i == 1 ? ids.size() : i;
    std::vector<std::size_t> byRank(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) byRank[i] = i;
    auto valueOf = [&](std::size_t i) { return i == 1 ? 40 : values[i]; };
    std::sort(byRank.begin(), byRank.end(), [&](std::size_t x, std::size_t y) {
        if (valueOf(x) != valueOf(y)) return valueOf(x) > valueOf(y);
        return order[x] < order[y];
    });
    const std::string outsider = store.createPlayer().playerId;  // not on the board
    for (int max : {1, 3, 4, 12, 20})
        for (std::size_t who = 0; who <= ids.size(); ++who) {
            const std::string& id = who < ids.size() ? ids[who] : outsider;
            SCOPED_TRACE(std::to_string(max) + " around " + std::to_string(who));
            auto got = store.leaderboardAroundPlayer("R", id, max);
            const int n = static_cast<int>(ids.size());
            const int count = std::min(max, n);
            int start = n - count;  // without the statistic: the bottom
            if (who < ids.size()) {
                const int rank = static_cast<int>(std::find(byRank.begin(), byRank.end(), who) - byRank.begin());
                start = std::clamp(rank - (max - 1) / 2, 0, std::max(0, n - max));
            }
            ASSERT_EQ(static_cast<int>(got.size()), count);
            for (int k = 0; k < count; ++k) {
                EXPECT_EQ(got[static_cast<std::size_t>(k)].position, start + k);
                EXPECT_EQ(got[static_cast<std::size_t>(k)].playerId, ids[byRank[static_cast<std::size_t>(start + k)]]);
            }
        }
}
