/*
 * Sends one login request when the component starts and records its success in loggedIn; without a
 * back-end client no request goes out.
 */
#include "game/backend/PlayfabBootstrapper.h"

#include "platform/backend/Client.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/Log.h"

void PlayfabBootstrapper::Start() {
    loggedIn = false;
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::LoginWithCustomIdRequest req;
    req.customId = device::DeviceInfo::deviceUniqueIdentifier();
    req.titleId = titleId;
    req.createAccount = true;
    c->loginWithCustomId(
        req,
        [h = engine::Handle<PlayfabBootstrapper>(this)](const backend::LoginResult& r) {
            // The reply may come after the component is gone, so the handle is resolved again; the
            // log line needs no component.
            if (auto* self = h.get()) self->loggedIn = true;
            engine::Log::info("Player successfully loggedin! " + r.playerId);
        },
        [](const backend::Error& e) { engine::Log::error("Something went wrong! " + e.report()); });
}
