/*
 * Sends the three board requests and files each reply. The get methods go through send, and the
 * answer comes back to CloudScriptSuccess, which picks the field by the function's name in the
 * reply, so requests may overlap and finish in any order. A failed request is only logged, and the
 * last good board stays.
 */
#include "game/rankings/LeaderboardSystem.h"

#include "game/common/ServerFunction.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

using engine::Log;

LeaderboardSystem* LeaderboardSystem::Instance = nullptr;

void LeaderboardSystem::Awake() {
    // A later copy destroys its whole object, so no other component should share it; its OnDestroy
    // then leaves Instance alone.
    if (Instance && Instance != this) {
        gameObject()->scene().Destroy(gameObject());
        return;
    }
    Instance = this;
    gameObject()->scene().DontDestroyOnLoad(gameObject());
}

void LeaderboardSystem::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LeaderboardSystem::send(const std::string& name, std::optional<engine::Json> args) {
    // The reply can arrive after this object is gone; the handle then gives null and the reply is
    // dropped.
    engine::Handle<LeaderboardSystem> self(this);
    ServerFunction::Entity(
        name, std::move(args),
        [self](const backend::FunctionReply& r) {
            if (auto* t = self.get()) t->CloudScriptSuccess(r);
        },
        [self](const backend::Error& e) {
            if (auto* t = self.get()) t->CloudScriptFailure(e);
        },
        true);
}

void LeaderboardSystem::GetLeaderboardTop100() { send("GetLeaderboardTop100", std::nullopt); }

void LeaderboardSystem::GetLocalLeaderboard() {
    // Without a CountryLevel source an empty id is sent.
    send("GetLocalLeaderboard", engine::Json(LeaderboardIdArgs{neighbours.CountryLevel ? neighbours.CountryLevel() : ""}));
}

void LeaderboardSystem::GetLeaderboardOfFriends() {
    send("GetLeaderboardOfFriends",
         engine::Json(LeaderboardIdArgs{neighbours.CountryLevel ? neighbours.CountryLevel() : ""}));
}

void LeaderboardSystem::CloudScriptSuccess(const backend::FunctionReply& result) {
    const std::string& name = result.functionName;
    Log::info(name + " " + ServerFunction::ResultText(result));
    LeaderboardData* into = name == "GetLeaderboardTop100"      ? &globalLeaderboardData
                            : name == "GetLocalLeaderboard"     ? &localLeaderboardData
                            : name == "GetLeaderboardOfFriends" ? &friendsLeaderboardData
                                                                : nullptr;
    if (!into) return;
    // A reply that does not parse leaves the old board in place.
    if (auto data = ServerFunction::Parse<LeaderboardData>(result, name)) *into = *data;
}

void LeaderboardSystem::CloudScriptFailure(const backend::Error& error) {
    Log::error("LeaderboardSystem request failed: " + error.report());
}
