// The player and title data caches over the embedded back-end: freshness,
// empty keys, per-account entries, uploads and the routing of failures.
#include <gtest/gtest.h>

#include "game/backend/NetworkMethods.h"
#include "game/backend/PlayerDataAPI.h"
#include "game/backend/TitleDataAPI.h"
#include "platform/engine/Log.h"
#include "tests/session/SessionFixture.h"

using namespace Velorin::Social;

namespace {

// Sample record for the typed reads. JSON may leave a field out: the text {"rating":3} is still
// read as a record.
struct ArenaRecord {
    int rating = 0;
    std::string name;
};
ENGINE_JSON_RECORD(ArenaRecord, rating, name)

class DataCacheTest : public sessiontest::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The hooks are static and tests fill them with lambdas that capture locals, so they are
        // reset on both sides of each test; a hook left behind would refer to variables that are
        // gone.
        NetworkMethods::ResetHooks();
    }
    void TearDown() override {
        NetworkMethods::ResetHooks();
        PlatformTest::TearDown();
    }

    // Logs in under a custom id, creating the account on first use, and runs the engine until the
    // reply is in. A refused login records a test failure and leaves the returned id empty.
    std::string login(sessiontest::Device& d, const std::string& customId) {
        std::string id;
        backend::LoginWithCustomIdRequest req;
        req.customId = customId;
        req.createAccount = true;
        d.client->loginWithCustomId(req, [&](const backend::LoginResult& r) { id = r.playerId; },
                                    [](const backend::Error& e) { ADD_FAILURE() << e.report(); });
        d.settle([&] { return !id.empty(); });
        return id;
    }
    // Counts what the device has sent to one API since it was made. The log keeps growing, so
    // tests compare a count from before a read with one from after it.
    int requests(sessiontest::Device& d, const std::string& api) {
        int n = 0;
        for (auto& r : d.transport->sentRequests()) n += r.api == api;
        return n;
    }
    // Writes straight into the server's store, so the client cache learns of the value only by
    // fetching it. Public permission is what lets one player's device read another player's entry.
    void setData(const std::string& player, const std::string& key, const std::string& value) {
        server->withStore([&](server::Store& s) {
            s.setData(player, server::DataSpace::User, key, value, server::Permission::Public);
        });
    }

    // googletest builds a new fixture object for each test, so accounts and data do not carry over
    // from one test to the next.
    std::shared_ptr<server::Server> server = sessiontest::makeServer();
};

TEST_F(DataCacheTest, AnEntryIsFreshForJustUnderSixtySeconds) {
    sessiontest::Device d(server);
    std::string me = login(d, "fresh");
    setData(me, "pvpArenaKey", R"({"rating":7})");
    bool fetched = false;
    PlayerDataAPI::FetchData("pvpArenaKey", [&] { fetched = true; });
    ASSERT_TRUE(d.settle([&] { return fetched; }));
    EXPECT_TRUE(PlayerDataAPI::IsDataValid("pvpArenaKey"));
    // The entry is 59.9 seconds old after this step and 60 after the next, so the limit itself
    // already counts as expired.
    d.engine.step(59.9f);
    EXPECT_FALSE(PlayerDataAPI::IsDataExpired("pvpArenaKey", 60));
    EXPECT_TRUE(PlayerDataAPI::IsDataValid("pvpArenaKey"));
    d.engine.step(0.1f);
    EXPECT_TRUE(PlayerDataAPI::IsDataExpired("pvpArenaKey", 60));
    EXPECT_FALSE(PlayerDataAPI::IsDataValid("pvpArenaKey"));
    // Never fetched: not valid, and asking costs no request.
    int before = requests(d, "GetUserData");
    EXPECT_FALSE(PlayerDataAPI::IsDataValid("pvpRevengeData"));
    EXPECT_EQ(requests(d, "GetUserData"), before);
}

TEST_F(DataCacheTest, AKeyTheBackEndLacksIsStoredEmptyAndNotAskedForAgainForAMinute) {
    sessiontest::Device d(server);
    login(d, "empty");
    int calls = 0;
    // Starting with a record present makes the later empty result meaningful: only a callback that
    // passed no record can have cleared it.
    std::optional<ArenaRecord> got{ArenaRecord{}};
    auto read = [&] {
        PlayerDataAPI::GetData<ArenaRecord>("pvpRevengeData", [&](std::optional<ArenaRecord> r) { ++calls, got = r; },
                                            "{}");
    };
    read();
    ASSERT_TRUE(d.settle([&] { return calls == 1; }));
    EXPECT_FALSE(got.has_value()) << "an empty value is no record, not the empty JSON";
    // Initialized means the key was fetched and has an entry; valid also needs a value. A key the
    // server lacks therefore gets an entry that suppresses further requests without counting as
    // data.
    EXPECT_TRUE(PlayerDataAPI::IsDataInitialized("pvpRevengeData"));
    EXPECT_FALSE(PlayerDataAPI::IsDataValid("pvpRevengeData"));
    int asked = requests(d, "GetUserData");
    d.engine.step(59.0f);
    read();
    // Nothing runs the engine between the read and this check, so the second callback must have
    // come from inside GetData.
    EXPECT_EQ(calls, 2) << "a fresh entry answers at once";
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(requests(d, "GetUserData"), asked);
}

TEST_F(DataCacheTest, FetchingThreeKeysStoresAndReportsThemOneByOneInKeyOrder) {
    sessiontest::Device d(server);
    std::string me = login(d, "three");
    setData(me, "a", "1");
    setData(me, "c", "3");
    std::vector<std::string> log;
    int id = PlayerDataAPI::OnPlayerDataUpdated().add([&](const std::string& key) { log.push_back("event " + key); });
    // The log length at the moment of the call becomes part of the text, so "success 2" proves
    // that two lines came before it.
    PlayerDataAPI::FetchData([&] { log.push_back("success " + std::to_string(log.size())); },
                             std::vector<std::string>{"c", "b", "a"});
    // Three keys give six lines, one success and one event each.
    ASSERT_TRUE(d.settle([&] { return log.size() == 6; }));
    // The handler captures the local log by reference, so it has to be removed before the test
    // ends.
    PlayerDataAPI::OnPlayerDataUpdated().remove(id);
    // Order follows the request, c then b then a, not the alphabet, and success comes before the
    // event for each key. The missing key b is reported like the others, although it does not
    // count as valid afterwards.
    EXPECT_EQ(log, (std::vector<std::string>{"success 0", "event c", "success 2", "event b", "success 4", "event a"}));
    EXPECT_TRUE(PlayerDataAPI::IsDataValid("c"));
    EXPECT_FALSE(PlayerDataAPI::IsDataValid("b"));
    EXPECT_EQ(PlayerDataAPI::Entry(me, "a")->value, "1");
}

TEST_F(DataCacheTest, UpdateWithCloudSaveUploadsOnlyItsKeyAndOverwriteFalseIsRefused) {
    sessiontest::Device d(server);
    std::string me = login(d, "update");
    // UpdateData returns an optional error, so false means success. The last two arguments are
    // overwrite and cloud save: this entry is cached on the device but not uploaded.
    ASSERT_FALSE(PlayerDataAPI::UpdateData("other", ArenaRecord{1, "x"}, true, false));
    int events = 0;
    int id = PlayerDataAPI::OnPlayerDataUpdated().add([&](const std::string&) { ++events; });
    ASSERT_FALSE(PlayerDataAPI::UpdateData("pvpArenaKey", ArenaRecord{5, "me"}, true, true));
    EXPECT_EQ(events, 1);
    // The condition is never true, so settle uses up its whole allowance and any surplus upload
    // has time to appear in the request log.
    d.settle([] { return false; }, 30);
    auto uploads = d.transport->sentRequests();
    int found = 0;
    for (auto& r : uploads)
        if (r.api == "UpdateUserData") {
            ++found;
            auto body = engine::parseJson(r.bodyText);
            ASSERT_TRUE(body);
            // A single key in the body shows that the local entry "other" was not swept along with
            // the upload.
            EXPECT_EQ((*body)["data"].size(), 1u);
            EXPECT_TRUE((*body)["data"].contains("pvpArenaKey"));
        }
    EXPECT_EQ(found, 1);
    auto stored = server->withStore([&](server::Store& s) { return s.getData(me, server::DataSpace::User, {}); });
    EXPECT_EQ(stored.count("pvpArenaKey"), 1u);
    EXPECT_EQ(stored.count("other"), 0u);

    // With overwrite off, a key that already has an entry is refused: the error names the key, no
    // event is raised, and the cached rating stays 5 instead of becoming 9.
    auto refused = PlayerDataAPI::UpdateData("pvpArenaKey", ArenaRecord{9, "again"}, false, true);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "Data is already bound to pvpArenaKey");
    EXPECT_EQ(events, 1);
    EXPECT_EQ(engine::fromJsonText<ArenaRecord>(PlayerDataAPI::Entry(me, "pvpArenaKey")->value)->rating, 5);
    PlayerDataAPI::OnPlayerDataUpdated().remove(id);
}

TEST_F(DataCacheTest, TwoAccountsKeepTheirOwnEntriesOfTheSameKey) {
    sessiontest::Device other(server);
    std::string a = login(other, "player-a");
    sessiontest::Device d(server);
    std::string b = login(d, "player-b");
    setData(a, "pvpArenaKey", R"({"rating":1,"name":"A"})");
    setData(b, "pvpArenaKey", R"({"rating":2,"name":"B"})");
    std::optional<ArenaRecord> first, second, mine;
    // Reading A first leaves a fresh entry under the same key name. A cache indexed by key alone
    // would then answer B's read with A's record.
    PlayerDataAPI::GetSpecificData<ArenaRecord>(a, "pvpArenaKey", [&](std::optional<ArenaRecord> r) { first = r; }, "{}");
    ASSERT_TRUE(d.settle([&] { return first.has_value(); }));
    PlayerDataAPI::GetSpecificData<ArenaRecord>(b, "pvpArenaKey", [&](std::optional<ArenaRecord> r) { second = r; }, "{}");
    ASSERT_TRUE(d.settle([&] { return second.has_value(); }));
    EXPECT_EQ(first->name, "A");
    EXPECT_EQ(second->name, "B") << "A's fresh entry must not answer B's read";
    // By key alone the reads go to the logged-in player (dataAccountId empty).
    PlayerDataAPI::GetData<ArenaRecord>("pvpArenaKey", [&](std::optional<ArenaRecord> r) { mine = r; }, "{}");
    EXPECT_EQ(mine->name, "B");
    // A configured account is read by key alone.
    PlayerDataAPI::dataAccountId(a);
    EXPECT_TRUE(PlayerDataAPI::IsDataValid("pvpArenaKey"));
    mine.reset();
    // Answered from the entry fetched for A earlier, again without running the engine.
    PlayerDataAPI::GetData<ArenaRecord>("pvpArenaKey", [&](std::optional<ArenaRecord> r) { mine = r; }, "{}");
    EXPECT_EQ(mine->name, "A");
}

TEST_F(DataCacheTest, AFailedReadIsAnsweredWithNoRecordUnlessTheRetryHookTakesIt) {
    sessiontest::Device d(server);
    std::string me = login(d, "fails");
    setData(me, "pvpArenaKey", R"({"rating":3})");
    // The count of 1 makes only the next GetUserData fail; later requests get through.
    d.transport->setFault("GetUserData", backend::Fault::error(backend::ErrorCode::ServiceUnavailable, 1));
    int calls = 0;
    std::optional<ArenaRecord> got{ArenaRecord{}};
    PlayerDataAPI::GetData<ArenaRecord>("pvpArenaKey", [&](std::optional<ArenaRecord> r) { ++calls, got = r; }, "{}");
    ASSERT_TRUE(d.settle([&] { return calls == 1; }));
    EXPECT_FALSE(got.has_value());
    // A failed read leaves no entry behind, unlike a key the server lacks, so the next read sends
    // a request again.
    EXPECT_FALSE(PlayerDataAPI::IsDataInitialized("pvpArenaKey"));

    // With the hook the read waits for the retried request.
    NetworkMethods::RetryMethod retry;
    // The hook only keeps the retry function. Until the test calls it the read stays open, which
    // is why the number of callbacks remains 1 below.
    NetworkMethods::OnNetworkErrorCallback = [&](const backend::Error&, NetworkMethods::RetryMethod r) { retry = r; };
    d.transport->setFault("GetUserData", backend::Fault::error(backend::ErrorCode::ConnectionError, 1));
    PlayerDataAPI::GetData<ArenaRecord>("pvpArenaKey", [&](std::optional<ArenaRecord> r) { ++calls, got = r; }, "{}");
    ASSERT_TRUE(d.settle([&] { return static_cast<bool>(retry); }));
    EXPECT_EQ(calls, 1);
    // The fault was used up by the first attempt, so this request succeeds and completes the
    // original callback.
    retry();
    ASSERT_TRUE(d.settle([&] { return calls == 2; }));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->rating, 3);
}

TEST_F(DataCacheTest, ARetryAfterAFailedReadOfAnotherPlayerAsksForTheSamePlayer) {
    sessiontest::Device other(server);
    std::string them = login(other, "them");
    sessiontest::Device d(server);
    login(d, "me");
    NetworkMethods::RetryMethod retry;
    NetworkMethods::OnNetworkErrorCallback = [&](const backend::Error&, NetworkMethods::RetryMethod r) { retry = r; };
    d.transport->setFault("GetUserData", backend::Fault::error(backend::ErrorCode::ServiceUnavailable, 1));
    bool ok = false;
    // The read names another player than the one logged in, and its first attempt fails.
    PlayerDataAPI::GetSpecificUserData(them, {"k"}, [&] { ok = true; });
    ASSERT_TRUE(d.settle([&] { return static_cast<bool>(retry); }));
    retry();
    ASSERT_TRUE(d.settle([&] { return ok; }));
    std::vector<std::string> asked;
    for (auto& r : d.transport->sentRequests())
        if (r.api == "GetUserData") asked.push_back(engine::parseJson(r.bodyText).value_or(engine::Json::object()).value("playerId", ""));
    // Both requests must carry the other player's id. A retry that fell back to the logged-in
    // player would show a different or empty second id.
    EXPECT_EQ(asked, (std::vector<std::string>{them, them}));
}

TEST_F(DataCacheTest, ErrorsAreRoutedByCode) {
    struct Case {
        int code;
        bool toRetryHook, toMaintenance;
    } cases[] = {{2, true, false}, {1123, true, false}, {1191, false, true}, {1001, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        int retried = 0, maintenance = 0;
        NetworkMethods::OnNetworkErrorCallback = [&](const backend::Error&, NetworkMethods::RetryMethod) { ++retried; };
        NetworkMethods::OnMaintenanceState = [&](const backend::Error&) { ++maintenance; };
        engine::LogCapture log;
        // The result is true only when the retry hook takes the error. Maintenance counts as not
        // taken, so its caller still has to finish the failed request.
        bool taken = NetworkMethods::CheckNetworkError(backend::makeError(c.code, "boom"), [] {});
        EXPECT_EQ(taken, c.toRetryHook);
        EXPECT_EQ(retried, c.toRetryHook ? 1 : 0);
        EXPECT_EQ(maintenance, c.toMaintenance ? 1 : 0);
        // The message reaches the log only if no hook received the error.
        EXPECT_EQ(log.contains("boom"), !c.toRetryHook && !c.toMaintenance);
    }
    // Without hooks: 1123 is logged, 1191 goes to the default maintenance hook, which logs.
    NetworkMethods::ResetHooks();
    for (int code : {1123, 1191}) {
        engine::LogCapture log;
        // With no retry hook installed nothing takes 1123, so it returns false as well.
        EXPECT_FALSE(NetworkMethods::CheckNetworkError(backend::makeError(code, "down")));
        EXPECT_TRUE(log.contains("down")) << code;
    }
}

TEST_F(DataCacheTest, NotifyNetworkErrorHandsAForcedServiceUnavailable) {
    std::optional<backend::Error> got;
    NetworkMethods::OnNetworkError = [&](const backend::Error& e) { got = e; };
    NetworkMethods::NotifyNetworkError();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->code, 1123);
    EXPECT_EQ(got->message, "Network error forced.");
    // Cleared so that the last check can only be met by a new notification.
    got.reset();
    EXPECT_FALSE(NetworkMethods::CheckNetworkError());
    device::Connectivity::setState(device::NetworkState::None);
    // Without an error argument the check looks at the device's network state: with the network
    // off it returns true and notifies OnNetworkError itself.
    EXPECT_TRUE(NetworkMethods::CheckNetworkError());
    EXPECT_TRUE(got);
}

TEST_F(DataCacheTest, TitleDataIsCachedAndAFailedReadGivesNoRecord) {
    server->withStore([](server::Store& s) { s.setTitleData("pvpArenaKey", R"({"rating":11})"); });
    sessiontest::Device d(server);
    login(d, "title");
    std::optional<ArenaRecord> got;
    int events = 0;
    TitleDataAPI::OnTitleDataUpdated().add([&] { ++events; });
    TitleDataAPI::GetData<ArenaRecord>("pvpArenaKey", [&](std::optional<ArenaRecord> r) { got = r; });
    ASSERT_TRUE(d.settle([&] { return got.has_value(); }));
    EXPECT_EQ(got->rating, 11);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(TitleDataAPI::IsDataValid("pvpArenaKey"));
    // The key "missing" has no cached entry, so this read has to go to the server and meets the
    // fault.
    d.transport->setFault("GetTitleData", backend::Fault::error(1001));
    bool answered = false;
    // The flag turns true only for a callback without a record, so settling succeeds on exactly
    // that answer.
    TitleDataAPI::GetData<ArenaRecord>("missing", [&](std::optional<ArenaRecord> r) { answered = !r; });
    EXPECT_TRUE(d.settle([&] { return answered; }));
}

}  // namespace
