/*
 * Supplies a transport that answers from a script and a fixture that runs the opponent search on
 * top of it. Each request gets its reply chosen at the moment it is sent; the reply is then either
 * completed at once or parked until a test releases it. The fixture logs a client in first, builds
 * the scene with the controller and the rankings objects, and collects what the matching screen is
 * told in one list. Script fields therefore have to be set before the call that sends the request,
 * and time has to be run before the answers are read.
 */
#pragma once
// A scene of the rankings installer over a scripted back-end whose replies
// can be held back and released in any order, with a connected device and the
// matching screen's answers collected.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/InternetCheckingManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/rankings/GameDataManager.h"
#include "game/rankings/Install.h"
#include "game/rankings/LeaderboardUtils.h"
#include "game/rankings/MatchmakerSearchParameter.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/rankings/UIBattleLobby.h"
#include "game/rankings/UIPlayerInfoCard.h"
#include "platform/backend/Client.h"
#include "platform/backend/Transport.h"
#include "platform/device/Connectivity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Texture.h"


// Builds one leaderboard row. Id and name appear both at the top and inside the profile, while the
// avatar address is carried by the profile alone.
inline engine::Json entry(const std::string& id, const std::string& name, int position, int rating,
                   const std::string& avatar = "") {
    return engine::Json{{"playerId", id},
                        {"displayName", name},
                        {"position", position},
                        {"statValue", rating},
                        {"profile", {{"playerId", id}, {"displayName", name}, {"avatarUrl", avatar}}}};
}

// Answers at once from its script unless the kind of request is held; held
// replies go out when the test releases them, in any order.
class HeldTransport : public backend::Transport {
public:
    std::deque<engine::Json> boards;  // one per read; the last one repeats
    // holdReads and holdSetPvp delay a reply without changing it, and failReads changes it without
    // delaying it, so a failed leaderboard read can be held as well.
    bool holdReads = false, holdSetPvp = false, failReads = false;
    std::string lastOpponent;
    std::map<std::string, engine::Json> results;     // other server functions: name -> result
    std::set<std::string> failing;                   // server functions that fail with 1123
    std::set<std::string> holding;                   // server functions whose replies are held
    std::map<std::string, engine::Json> apiReplies;  // other APIs: name -> reply body
    // Each entry owns its copy of the callback and of the reply, so changing the script later does
    // not alter what is released. A test can call single entries itself to choose the order.
    std::vector<std::function<void()>> held;

    // The name may be an API or a server function. A request that matches both ways still counts
    // once.
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& r : sentRequests()) n += (r.api == what || r.functionName == what) ? 1 : 0;
        return n;
    }
    void releaseAll() {
        // The list is moved out before the callbacks run, because a callback may send a request
        // that is held in turn. That one lands in the emptied list and waits for the next release,
        // instead of growing the vector during the loop.
        auto now = std::move(held);
        held.clear();
        for (auto& f : now) f();
    }

protected:
    void send(backend::WireRequest request, Done done) override {
        // The reply is fixed before the hold is considered, so a held leaderboard read has already
        // used up its board and a second read gets the next one.
        backend::WireReply reply = replyFor(request);
        const std::string fn = request.body.value("functionName", "");
        const bool hold = (request.api == "GetLeaderboardAroundPlayer" && holdReads) || (fn == "SetPVPData" && holdSetPvp) ||
                          holding.count(fn) > 0;
        if (hold) {
            held.push_back([done, reply] { done(reply); });
            return;
        }
        done(std::move(reply));
    }

private:
    // The order of the checks is the order of precedence. A function in failing fails even if it
    // has a result, and a scripted result replaces the built-in answers for GetPVPData and
    // SetPVPData further down. apiReplies is looked at only for requests without a function name,
    // and whatever is left gets an empty object as a success.
    backend::WireReply replyFor(const backend::WireRequest& request) {
        if (request.api.rfind("Login", 0) == 0)
            return backend::WireReply::success({{"playerId", "P1"}, {"sessionTicket", "t"}, {"titlePlayerId", "E1"}});
        if (request.api == "GetLeaderboardAroundPlayer") {
            if (failReads) return backend::WireReply::failure(1123, "scripted failure");
            engine::Json board = boards.empty() ? engine::Json::array() : boards.front();
            // With boards A and B the first read takes A and drops it; B is then the last one and
            // answers each later read. A read failed by failReads returns earlier and uses up no
            // board.
            if (boards.size() > 1) boards.pop_front();
            return backend::WireReply::success({{"leaderboard", board}});
        }
        const std::string fn = request.body.value("functionName", "");
        if (failing.count(fn)) return backend::WireReply::failure(1123, "scripted failure");
        if (auto it = results.find(fn); it != results.end())
            return backend::WireReply::success({{"functionName", fn}, {"functionResult", it->second}});
        if (fn.empty())
            if (auto it = apiReplies.find(request.api); it != apiReplies.end()) return backend::WireReply::success(it->second);
        if (fn == "GetPVPData")
            return backend::WireReply::success(
                {{"functionName", fn},
                 {"functionResult", {{"vestrileCost", 0}, {"lastOpponentPlayfabID", lastOpponent}, {"usedFreeTicket", false}}}});
        if (fn == "SetPVPData") return backend::WireReply::success({{"functionName", fn}, {"functionResult", engine::Json::object()}});
        return backend::WireReply::success(engine::Json::object());
    }
};

struct Match {
    // Records whether a sprite was passed, not which one.
    bool picture = false;
    std::string name;
};

class SearchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        device::Connectivity::setAndroid(true);
        device::Connectivity::setState(device::NetworkState::Connected);
        transport = std::make_shared<HeldTransport>();
        client = std::make_unique<backend::Client>(e.mainQueue(), transport);
        // The step delivers the login reply, so the client is logged in before the scene's objects
        // exist. Clearing the log afterwards lets a test count from zero without the login in it.
        client->loginWithCustomId(backend::LoginWithCustomIdRequest{}, nullptr, nullptr);
        e.step(1.0f / 60);
        transport->clearSentRequests();
        engine::Settings settings(engine::Json{{"MatchmakingSystem", {{"masterLeaderboardName", "ArenaMMR"}}}}, "test");
        e.build([&](engine::Scene& s) {
            hub = s.CreateObject("PlayPabUiController")->AddComponent<PlayPabUiController>();
            // Without this component in the scene the controller reads the device as offline and
            // answers a search with the placeholder at once.
            s.CreateObject("InternetCheckingManager")->AddComponent<InternetCheckingManager>();
            InstallRankings(s, settings);
        });
        mm = MatchmakingSystem::Instance;
        lobby = UIBattleLobby::Instance;
        ASSERT_TRUE(mm && lobby && FakePlayerHandler::Instance && GameDataManager::Instance);
        hub->rankings.Matched = [this](engine::SpritePtr picture, const std::string& name) {
            matches.push_back({picture != nullptr, name});
        };
        // P1 is also the id the scripted login returns, so the lobby and the back-end agree on who
        // the player is.
        lobby->playerData = PlayerMatchmakerData("P1", "Me", 450, 3, 1, "");
    }
    void TearDown() override {
        // Connectivity is process-wide state, so it is put back for the tests that run after this
        // one.
        device::Connectivity::setAndroid(false);
        device::Connectivity::setState(device::NetworkState::Connected);
    }
    void board(std::vector<engine::Json> entries) {
        // Replaces the whole queue with one board, which then answers each following read because
        // the last one is never dropped.
        transport->boards = {engine::Json(entries)};
    }
    // Game time passes in frames; every reply of this transport is on the main queue.
    void run(double seconds) { e.advance(seconds); }

    // The client uses this engine's main queue, so the engine is declared first and destroyed
    // last.
    engine::Engine e;
    std::shared_ptr<HeldTransport> transport;
    std::unique_ptr<backend::Client> client;
    PlayPabUiController* hub = nullptr;
    MatchmakingSystem* mm = nullptr;
    UIBattleLobby* lobby = nullptr;
    std::vector<Match> matches;
};

