// Player data, title data, catalog, inventory, currencies, leaderboards and
// the durability of all of it.
#include <sqlite3.h>

#include "tests/backend/BackendFixture.h"

using namespace backendtest;
namespace ErrorCode = backend::ErrorCode;
using backend::Permission;

// Sends client calls to the embedded back-end and checks the replies against what its store holds.
// The fixture's helpers turn asynchronous calls into plain ones: each sends a request as the
// player who logged in last, waits for the reply and unpacks it, so a new login changes whose data
// the next call touches. Work that belongs to the server goes through withStore, and time passes
// only when a test moves the server clock. The leaderboard fixture adds a ranked set of players on
// top, and the closing tests open the database again to see what it kept or refuses.
class DataTest : public BackendTest {
protected:
    // Passing no permission leaves the field unset in the request, so the server's default
    // applies. A failed ASSERT here ends this helper only; the calling test goes on.
    void write(std::map<std::string, std::string> data, std::optional<Permission> permission) {
        Reply<backend::UpdateUserDataResult> r;
        backend::UpdateUserDataRequest req;
        req.data = std::move(data);
        req.permission = permission;
        client().updateUserData(req, r.ok(), r.fail());
        wait(r);
        ASSERT_TRUE(r.value) << r.error->report();
    }
    // An empty playerId reads the caller's own data and an empty key list asks for all visible
    // records. The readOnly flag picks the other data space, which may hold the same keys with
    // other values.
    std::map<std::string, backend::UserDataRecord> read(const std::string& playerId, std::vector<std::string> keys = {},
                                                        bool readOnly = false) {
        Reply<backend::GetUserDataResult> r;
        backend::GetUserDataRequest req{playerId, std::move(keys)};
        if (readOnly)
            client().getUserReadOnlyData(req, r.ok(), r.fail());
        else
            client().getUserData(req, r.ok(), r.fail());
        wait(r);
        // The message allows for a missing error too, in case neither callback delivered anything.
        EXPECT_TRUE(r.value) << (r.error ? r.error->report() : "");
        return r.value ? r.value->data : std::map<std::string, backend::UserDataRecord>{};
    }
    backend::GetUserInventoryResult inventory() {
        Reply<backend::GetUserInventoryResult> r;
        client().getUserInventory({}, r.ok(), r.fail());
        wait(r);
        // Throws if the call failed, which ends the test at once instead of comparing an empty
        // inventory.
        return r.value.value();
    }
};

TEST_F(DataTest, PlayerReadsAnotherPlayersPublicKeysButNotPrivateOnes) {
    auto owner = loginCustom("owner");
    write({{"GameData", "{\"Coin\":5}"}}, Permission::Public);
    write({{"Secret", "s"}}, std::nullopt);  // no permission given: private
    auto own = read("");
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own["GameData"].permission, Permission::Public);
    EXPECT_EQ(own["Secret"].permission, Permission::Private);

    loginCustom("reader");
    auto seen = read(owner.playerId);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen["GameData"].value, "{\"Coin\":5}");
    // Naming a private key outright gives an empty result and no error, so the read succeeds
    // without the record.
    EXPECT_TRUE(read(owner.playerId, {"Secret"}).empty());
    EXPECT_TRUE(read("").empty());  // the reader's own data is separate

    Reply<backend::GetUserDataResult> missing;
    client().getUserData({"NOSUCHPLAYER", {}}, missing.ok(), missing.fail());
    wait(missing);
    // An unknown player, unlike a hidden key, is an error of its own.
    EXPECT_EQ(missing.error.value().code, ErrorCode::AccountNotFound);
}

TEST_F(DataTest, UpdateOverwritesRemovesAndRefusesBadRecords) {
    loginCustom("writer");
    write({{"A", "1"}, {"B", "2"}}, Permission::Private);
    Reply<backend::UpdateUserDataResult> r;
    backend::UpdateUserDataRequest req;
    req.data = {{"A", "3"}};
    req.keysToRemove = {"B"};
    client().updateUserData(req, r.ok(), r.fail());
    wait(r);
    // Both keys are asked for, but only A returns: one request overwrote A and removed B.
    auto data = read("", {"A", "B"});
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data["A"].value, "3");

    // These bodies go to the transport as raw Json because the typed request cannot express most
    // of them: its data is a map of text to text, and its permission is an enum.
    struct Case {
        const char* name;
        engine::Json body;
    } cases[] = {{"empty key", {{"data", {{"", "x"}}}}},
                 {"non-text value", {{"data", {{"K", 5}}}}},
                 {"bad permission", {{"data", {{"K", "v"}}}, {"permission", "Friends"}}},
                 {"not an object", {{"data", "text"}}}};
    for (auto& c : cases) {
        Reply<backend::WireReply> raw;
        transport().submit({"UpdateUserData", "", c.body}, [&](backend::WireReply w) {
            raw.value = w;
            raw.calls = 1;
        });
        // The callback fills raw by reference, so the transport must be idle before raw is read
        // and goes out of scope.
        transport().waitIdle();
        EXPECT_FALSE(raw.value.value().ok) << c.name;
    }
}

TEST_F(DataTest, ReadOnlyDataCannotBeWrittenByAClientCall) {
    // The function deliberately has the same name as the wire call tried below. Registering it
    // must not open that name as a client API; it is reached through callEntity, and it writes for
    // the player in its context.
    srv().registerFunction("UpdateUserReadOnlyData", [](server::FunctionContext& ctx, const engine::Json& args) {
        ctx.store.setData(ctx.playerId, server::DataSpace::ReadOnly, "PlayerData", args.value("PlayerData", ""),
                          server::Permission::Public);
        return server::FunctionResult::none();
    });
    loginCustom("member");
    // The client's own data call writes its own space only.
    write({{"PlayerData", "forged"}}, Permission::Public);
    EXPECT_TRUE(read("", {}, true).empty());
    // There is no client API for it on the wire either.
    Reply<backend::WireReply> raw;
    transport().submit({"UpdateUserReadOnlyData", "", {{"data", {{"PlayerData", "forged"}}}}},
                       [&](backend::WireReply w) {
                           raw.value = w;
                           raw.calls = 1;
                       });
    transport().waitIdle();
    EXPECT_EQ(raw.value.value().errorCode, ErrorCode::UnknownApi);
    EXPECT_TRUE(read("", {}, true).empty());

    // A server function is the way in.
    callEntity("UpdateUserReadOnlyData", {{"PlayerData", "{\"Level\":2}"}});
    auto ro = read("", {}, true);
    ASSERT_EQ(ro.count("PlayerData"), 1u);
    EXPECT_EQ(ro["PlayerData"].value, "{\"Level\":2}");
    // The same key now lives in both spaces: the client's own value stays "forged" while the
    // read-only one holds the function's text.
    EXPECT_EQ(read("", {"PlayerData"})["PlayerData"].value, "forged");
}

TEST_F(DataTest, TitleDataComesFromTheSeed) {
    loginCustom("t");
    Reply<backend::GetTitleDataResult> all;
    client().getTitleData({}, all.ok(), all.fail());
    wait(all);
    ASSERT_TRUE(all.value);
    EXPECT_EQ(all.value->data["motd"], "hello");
    EXPECT_EQ(all.value->data["pvpArenaKey"], "{\"a\":1}");  // JSON values are kept as text
    Reply<backend::GetTitleDataResult> some;
    client().getTitleData({{"motd", "absent"}}, some.ok(), some.fail());
    wait(some);
    // The absent key is simply left out of the reply; it does not fail the request.
    EXPECT_EQ(some.value.value().data.size(), 1u);
}

TEST_F(DataTest, NewAccountsStartWithTheShippedSeedBalances) {
    // The fixture's back-end is released first, then replaced by one with an in-memory database
    // and the shipped seed, so no earlier balances or test seed can colour the result.
    backend_.reset();
    auto cfg = config();
    cfg.databasePath = ":memory:";
    cfg.seedFiles = {std::string(MIREVALE_SOURCE_DIR) + "/server/data/title_seed.json"};
    backend_ = std::make_unique<backend::EmbeddedBackend>(queue_, cfg);
    loginCustom("fresh");
    auto inv = inventory();
    // The whole map is compared, so currencies with a zero balance must be listed as well, and a
    // currency added to the seed needs an entry here.
    std::map<std::string, int> expected = {{"CO", 200}, {"LF", 5}, {"EN", 10}, {"HT", 3}, {"SW", 5},
                                           {"TM", 0},   {"B1", 0}, {"B2", 0},  {"B3", 0}, {"DT", 0}};
    EXPECT_EQ(inv.virtualCurrency, expected);
}

TEST_F(DataTest, CatalogStoresAndInventory) {
    auto me = loginCustom("shopper");
    Reply<backend::GetCatalogItemsResult> cat;
    client().getCatalogItems({}, cat.ok(), cat.fail());
    wait(cat);
    ASSERT_EQ(cat.value.value().catalog.size(), 2u);
    EXPECT_EQ(cat.value->catalog[0].itemId, "Hint");
    EXPECT_EQ(cat.value->catalog[0].virtualCurrencyPrices.at("CO"), 50);
    EXPECT_EQ(cat.value->catalog[0].catalogVersion, "Main");

    srv().withStore([&](server::Store& s) {
        auto shop = s.store("Shop");
        ASSERT_TRUE(shop);
        // The shop's own price of 40 stands beside the catalog's 50 for the same item; neither
        // replaces the other.
        EXPECT_EQ(shop->items.at(0).virtualCurrencyPrices.at("CO"), 40);
        s.grantItem(me.playerId, "Hint");
        s.grantItem(me.playerId, "Hint");  // consumables stack
        s.grantItem(me.playerId, "Crown");
        EXPECT_THROW(s.grantItem(me.playerId, "Nothing"), server::ApiError);
    });
    auto inv = inventory();
    // Three grants give two entries: the Hints share one instance with 2 uses, while the Crown has
    // no use count at all.
    ASSERT_EQ(inv.inventory.size(), 2u);
    EXPECT_EQ(inv.inventory[0].itemId, "Hint");
    EXPECT_EQ(inv.inventory[0].remainingUses.value_or(0), 2);
    EXPECT_FALSE(inv.inventory[1].remainingUses.has_value());

    srv().withStore([&](server::Store& s) {
        // Using both remaining uses returns 0 and removes the instance, so only the Crown is left.
        EXPECT_EQ(s.consumeItem(me.playerId, inv.inventory[0].itemInstanceId, 2), 0);
        EXPECT_EQ(s.inventory(me.playerId).size(), 1u);
    });
}

TEST_F(DataTest, RechargingCurrencyTopsUpOnServerTime) {
    auto me = loginCustom("lives");
    // The clock is fixed before the spend, because the recharge counts from that moment.
    srv().clock().set(engine::DateTime::fromCivil(2024, 3, 1, 12, 0, 0));
    srv().withStore([&](server::Store& s) { EXPECT_EQ(s.subtractCurrency(me.playerId, "LF", 2), 3); });
    auto inv = inventory();
    EXPECT_EQ(inv.virtualCurrency["LF"], 3);
    EXPECT_EQ(inv.virtualCurrencyRechargeTimes["LF"].secondsToRecharge, 60);
    EXPECT_EQ(inv.virtualCurrencyRechargeTimes["LF"].rechargeMax, 5);
    // After 90 seconds one unit has come back at 60, and 30 seconds of the next have run, which
    // leaves 30 to go.
    srv().clock().advance(90);
    inv = inventory();
    EXPECT_EQ(inv.virtualCurrency["LF"], 4);
    EXPECT_EQ(inv.virtualCurrencyRechargeTimes["LF"].secondsToRecharge, 30);
    // An hour would be worth 60 units at one a minute, far more than the single one still missing.
    srv().clock().advance(3600);
    EXPECT_EQ(inventory().virtualCurrency["LF"], 5);  // never past the maximum
}

// Server code may add a negative amount: it is a spend, so it starts the
// recharge like one and can never take a balance below zero.
TEST_F(DataTest, ANegativeAddSpendsAndNeverGoesBelowZero) {
    auto me = loginCustom("negative");
    srv().clock().set(engine::DateTime::fromCivil(2024, 3, 1, 12, 0, 0));
    srv().withStore([&](server::Store& s) {
        EXPECT_EQ(s.addCurrency(me.playerId, "LF", -2), 3);
        EXPECT_EQ(s.addCurrency(me.playerId, "CO", -50), 150);
        // Caught by hand instead of with EXPECT_THROW, because the error code matters as well as
        // the throw.
        try {
            // One more than the 150 left, the smallest amount that must be refused. The balance is
            // read again below to show that nothing was taken.
            s.addCurrency(me.playerId, "CO", -151);
            ADD_FAILURE() << "a negative add past the balance was taken";
        } catch (const server::ApiError& e) {
            EXPECT_EQ(e.code(), ErrorCode::InsufficientFunds);
        }
    });
    auto inv = inventory();
    EXPECT_EQ(inv.virtualCurrency["CO"], 150);
    EXPECT_EQ(inv.virtualCurrency["LF"], 3);
    EXPECT_EQ(inv.virtualCurrencyRechargeTimes["LF"].secondsToRecharge, 60);  // counting from the spend
    srv().clock().advance(90);
    EXPECT_EQ(inventory().virtualCurrency["LF"], 4);
}

TEST_F(DataTest, ServerTimeFollowsTheServerClock) {
    loginCustom("clock");
    srv().clock().set(engine::DateTime::fromCivil(2030, 7, 4, 8, 30, 15));
    Reply<backend::GetTimeResult> r;
    client().getTime({}, r.ok(), r.fail());
    wait(r);
    EXPECT_EQ(r.value.value().time.text(), "07/04/2030 08:30:15");
}

TEST_F(DataTest, ChatTokenIsBoundToPlayerAndApp) {
    auto me = loginCustom("chatter");
    Reply<backend::GetChatTokenResult> r;
    client().getChatToken({"app-1"}, r.ok(), r.fail());
    wait(r);
    std::string token = r.value.value().token;
    EXPECT_GE(token.size(), 64u);
    EXPECT_EQ(srv().verifyChatToken(token, "app-1").value_or(""), me.playerId);
    // The token is genuine but was issued for app-1, so asking about another app must give no
    // player.
    EXPECT_FALSE(srv().verifyChatToken(token, "app-2"));
    EXPECT_FALSE(srv().verifyChatToken("guess", "app-1"));
}

// ---- leaderboards -------------------------------------------------------------

class LeaderboardTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Ten players with values 100, 90, ..., 10 (rank 0 to 9); one without the statistic.
        for (int i = 0; i < 10; ++i) {
            auto p = loginCustom(std::string("p") + std::to_string(i));
            // Players are made in falling order of score, so an index into ids is also the rank:
            // ids[3] has 70 and stands at position 3.
            ids.push_back(p.playerId);
            Reply<backend::UpdateDisplayNameResult> dn;
            client().updateDisplayName({std::string("Player ") + std::to_string(i)}, dn.ok(), dn.fail());
            Reply<backend::EmptyResult> r;
            client().updatePlayerStatistics({{{"Rating", 100 - 10 * i}}}, r.ok(), r.fail());
            wait(r);
        }
        // Logged in last and given no statistic, so this player must not appear on the board.
        outsider = loginCustom("outsider").playerId;
    }
    std::vector<backend::PlayerLeaderboardEntry> around(const std::string& customId, int max,
                                                        std::optional<backend::ProfileConstraints> pc = {}) {
        // The request names no player; the window forms around whoever is logged in, so this login
        // chooses its centre.
        loginCustom(customId, false);
        Reply<backend::GetLeaderboardAroundPlayerResult> r;
        client().getLeaderboardAroundPlayer({"Rating", max, pc}, r.ok(), r.fail());
        wait(r);
        EXPECT_TRUE(r.value) << (r.error ? r.error->report() : "");
        return r.value ? r.value->leaderboard : std::vector<backend::PlayerLeaderboardEntry>{};
    }
    std::vector<std::string> ids;
    std::string outsider;
};

TEST_F(LeaderboardTest, WindowsAroundThePlayerStayFullAtTheEdges) {
    // Position counts from 0. For p5 a size of 3 covers 4 to 6 and a size of 4 covers 4 to 7. For
    // p9 a centred window would need position 10, which does not exist, so it slides up to 7 to 9
    // and stays full.
    struct Case {
        const char* who;
        int max;
        int firstPosition;
        int count;
    } cases[] = {
        {"p0", 3, 0, 3},        // top edge
        {"p1", 3, 0, 3},        // centred
        {"p5", 3, 4, 3},        // centred
        {"p5", 4, 4, 4},        // even size: one more below
        {"p9", 3, 7, 3},        // bottom edge
        {"p8", 100, 0, 10},     // larger than the board
        {"outsider", 3, 7, 3},  // no statistic: the bottom of the board
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.who) + std::string(" max ") + std::to_string(c.max));
        auto board = around(c.who, c.max);
        ASSERT_EQ(static_cast<int>(board.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(board[i].position, c.firstPosition + i);
            EXPECT_EQ(board[i].playerId, ids[c.firstPosition + i]);
            EXPECT_EQ(board[i].statValue, 100 - 10 * (c.firstPosition + i));
            EXPECT_EQ(board[i].displayName, std::string("Player ") + std::to_string(c.firstPosition + i));
        }
    }
    for (auto& e : around("outsider", 100)) EXPECT_NE(e.playerId, outsider);
}

TEST_F(LeaderboardTest, TiesRankTheEarlierScoreFirst) {
    loginCustom("p9", false);
    Reply<backend::EmptyResult> r;
    // p9 rises from 10 to 50, the score p5 has held since set-up. The window around p5 is then p4,
    // p5, p9: the newcomer goes below p5 but above p6 with 40.
    client().updatePlayerStatistics({{{"Rating", 50}}}, r.ok(), r.fail());  // ties with p5
    wait(r);
    auto board = around("p5", 3);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[1].playerId, ids[5]);
    EXPECT_EQ(board[2].playerId, ids[9]);
}

TEST_F(LeaderboardTest, ProfilesCarryWhatWasAskedAndRequestsAreChecked) {
    backend::ProfileConstraints pc;
    pc.showDisplayName = pc.showAvatarUrl = pc.showStatistics = pc.showLinkedAccounts = true;
    auto board = around("p0", 1, pc);
    ASSERT_EQ(board.size(), 1u);
    ASSERT_TRUE(board[0].profile);
    EXPECT_EQ(board[0].profile->displayName, "Player 0");
    ASSERT_EQ(board[0].profile->statistics.size(), 1u);
    EXPECT_EQ(board[0].profile->statistics[0].statisticName, "Rating");
    ASSERT_EQ(board[0].profile->linkedAccounts.size(), 1u);
    EXPECT_EQ(board[0].profile->linkedAccounts[0].platform, "Custom");
    EXPECT_TRUE(board[0].profile->linkedAccounts[0].platformUserId.empty());  // others' ids stay private
    // Without constraints the entry has no profile at all, not an empty one.
    EXPECT_FALSE(around("p0", 1)[0].profile.has_value());

    // The values just outside the accepted range; sizes 1 and 100 are both accepted in the tests
    // above.
    for (int max : {0, 101}) {
        Reply<backend::GetLeaderboardAroundPlayerResult> r;
        client().getLeaderboardAroundPlayer({"Rating", max, {}}, r.ok(), r.fail());
        wait(r);
        EXPECT_EQ(r.error.value().code, ErrorCode::InvalidParams) << max;
    }
}

// ---- durability -----------------------------------------------------------------

TEST_F(DataTest, StateSurvivesClosingAndReopeningTheDatabase) {
    auto first = loginCustom("durable");
    write({{"GameData", "{\"LevelReached\":7}"}}, Permission::Public);
    Reply<backend::EmptyResult> st;
    client().updatePlayerStatistics({{{"Rating", 77}}}, st.ok(), st.fail());
    wait(st);
    srv().withStore([&](server::Store& s) {
        // Added to the starting 200, which gives the 225 expected after the reopen.
        s.addCurrency(first.playerId, "CO", 25);
        s.setTitleData("motd", "changed");
        auto g = s.createGroup("Team One");
        s.createRole(g.groupId, "leader", "Leader");
        // Membership is keyed by the title player id, whereas balances and statistics use the
        // player id; the check after the reopen must use the same one.
        s.addMember(g.groupId, first.titlePlayerId, "leader");
    });
    Reply<backend::RegisterUserResult> reg;
    client().registerUser({"Keeper", "pw", "", false, "", ""}, reg.ok(), reg.fail());
    wait(reg);

    reopen();
    // The session does not outlive the reopen, so the player has to log in again before reading
    // anything.
    EXPECT_FALSE(client().isLoggedIn());
    auto again = loginCustom("durable", false);
    EXPECT_EQ(again.playerId, first.playerId);
    EXPECT_EQ(read("", {"GameData"})["GameData"].value, "{\"LevelReached\":7}");
    EXPECT_EQ(inventory().virtualCurrency["CO"], 225);
    srv().withStore([&](server::Store& s) {
        EXPECT_EQ(s.statistic(first.playerId, "Rating").value_or(0), 77);
        EXPECT_EQ(s.titleData({"motd"})["motd"], "changed");  // an unchanged seed is not applied again
        auto g = s.findGroupByName("Team One");
        ASSERT_TRUE(g);
        EXPECT_EQ(s.memberRole(g->groupId, first.titlePlayerId).value_or(""), "leader");
        EXPECT_EQ(s.schemaVersion(), server::kSchemaVersion);
    });
    Reply<backend::LoginResult> user;
    client().loginWithUsername({"Keeper", "pw", ""}, user.ok(), user.fail());
    wait(user);
    EXPECT_TRUE(user.value);
}

// An open skips the set-up statements the store has already run, but not
// when a table, index or trigger has gone since.
TEST_F(DataTest, AStoreThatLostATableGetsItBackWhenItOpens) {
    // The test opens the same file through Store directly, so the back-end lets go of it first.
    backend_.reset();
    const std::string path = (dir_ / "backend.sqlite").string();
    server::ServerClock clock;
    // Counts the table together with its indexes and triggers, since all of them carry its name in
    // tbl_name. A failed query gives -1, which the check on the first count would catch.
    auto objects = [](sqlite3* db, const char* name) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    };
    int made = 0;
    {
        server::Store s(path, clock);
        made = objects(s.db(), "identities");
        ASSERT_GT(made, 0);
    }
    {
        server::Store s(path, clock);  // nothing to do
        EXPECT_EQ(objects(s.db(), "identities"), made);
        // SQLite drops a table's indexes and triggers along with it, so matching the full count
        // later shows that those came back too. The scope closes this store before the next one
        // opens.
        ASSERT_EQ(sqlite3_exec(s.db(), "DROP TABLE identities", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    server::Store s(path, clock);
    EXPECT_EQ(objects(s.db(), "identities"), made);
}

TEST_F(DataTest, ANewerSchemaOrUnreadableSeedRefusesToOpen) {
    backend_.reset();
    {
        server::ServerClock clock;
        server::Store s((dir_ / "backend.sqlite").string(), clock);
        // Raises the stored schema version past what this code knows; the store is closed at the
        // end of the scope, before the server tries the file.
        sqlite3_exec(s.db(), "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    }
    EXPECT_THROW(server::Server{config()}, std::runtime_error);
    auto cfg = config();
    // A fresh in-memory database keeps the version 99 file out of the second case, so the seed
    // alone must cause that throw.
    cfg.databasePath = ":memory:";
    std::ofstream((dir_ / "broken.json").string()) << "{ not json";
    cfg.seedFiles = {(dir_ / "broken.json").string()};
    EXPECT_THROW(server::Server{cfg}, std::runtime_error);
}
