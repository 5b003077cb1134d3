#include "game/backend/PlayFabManager.h"
#include "platform/backend/Client.h"
#include "platform/engine/Log.h"

using engine::Log;

void PlayFabManager::setUsername(const std::string& uname) {
    Log::info("before " + username);
    username = uname;
    Log::info("after " + username);
}

void PlayFabManager::SetUserNameOnPlayFab() {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::UpdateDisplayNameRequest req;
    req.displayName = username;
    c->updateDisplayName(
        req, [](const backend::UpdateDisplayNameResult&) { Log::info("Successfully Changed"); },
        [](const backend::Error& e) { Log::info("error message SetUserNameErrorMessage:" + e.message); });
}

void PlayFabManager::SetPlayerAvatar(const std::string& url) {
    Log::info("New Avatar Is" + url);
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::UpdateAvatarUrlRequest req;
    req.imageUrl = url;
    c->updateAvatarUrl(
        req,
        [h = engine::Handle<PlayFabManager>(this), url](const backend::EmptyResult&) {
            if (auto* self = h.get()) self->avatarUrl = url;
        },
        [](const backend::Error& e) { Log::error("SetPlayerAvatar failed " + std::to_string(e.code)); });
}
