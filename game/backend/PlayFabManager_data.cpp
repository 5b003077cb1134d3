#include "game/backend/PlayFabManager.h"
#include "platform/backend/Client.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"

using engine::Log;

namespace {
struct UpdateUserReadOnlyDataArgs {
    std::string PlayerData;
};
ENGINE_JSON_RECORD(UpdateUserReadOnlyDataArgs, PlayerData)
}  // namespace

void PlayFabManager::UpdateUserReadOnlyData(const std::string& playerData) {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::ExecuteEntityFunctionRequest req;
    req.functionName = "UpdateUserReadOnlyData";
    req.functionParameter = engine::Json(UpdateUserReadOnlyDataArgs{playerData});
    req.generatePlayStreamEvent = false;
    c->executeEntityFunction(
        req, [](const backend::FunctionReply& r) { Log::info("CloudScriptSuccess " + r.functionName); },
        [](const backend::Error& e) { Log::error("UpdateUserReadOnlyData failed: " + e.report()); });
}

void PlayFabManager::SendPlayerData() {
    UpdateUserReadOnlyData(engine::toJsonText(currentMember.MemberPersonalData.value_or(MemberData())));
}

void PlayFabManager::GetUserReadOnlyData() {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::ExecuteEntityFunctionRequest req;
    req.functionName = "GetUserReadOnlyData";
    c->executeEntityFunction(
        req,
        [h = engine::Handle<PlayFabManager>(this)](const backend::FunctionReply& r) {
            auto* self = h.get();
            auto text = r.resultText();
            if (!self || !text || text->empty()) return;
            auto member = engine::fromJsonText<MemberData>(*text);
            if (!member) {
                Log::warning("GetUserReadOnlyData: the member record is not readable");
                return;
            }
            if (text->find("ChatEnabled") == std::string::npos) member->ChatEnabled = true;
            self->currentMember.MemberPersonalData = *member;
        },
        [](const backend::Error& e) { Log::error("GetUserReadOnlyData failed: " + e.report()); });
}

void PlayFabManager::GetGameDataApiCall() {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::GetUserDataRequest req;
    req.playerId = PlayFabUserId;
    req.keys = {PlayerDataKey, GameDataKey};
    c->getUserData(
        req,
        [](const backend::GetUserDataResult& r) {
            for (auto& [key, record] : r.data) Log::info("Key: " + key);
        },
        [](const backend::Error& e) { Log::error("OnDataNotReceived " + e.report()); });
}
