#pragma once
// The back-end session's part of the scene: the session object (credential
// record, session, connection tester), the online-screens controller with its
// login panel and popups, and optionally the second-login bootstrapper.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

// Settings sections read: "PlayFabManager", "PlayPabUiController",
// "InternetCheckingManager", "PlayfabBootstrapper", "PlayerDataAPI", "UiController".
void InstallBackend(engine::Scene& scene, const engine::Settings& settings);
