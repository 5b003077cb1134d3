#pragma once
// The scene installer of the app shell: creates the shell's objects and
// components from the scene settings and wires their references.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

// Sound and music ("SoundManager" section) and the toast banner ("NotificationHandler").
void InstallShell(engine::Scene& scene, const engine::Settings& settings);

// The home screen hub (UiManager with its welcome, name, tutorial and push
// reward screens, the level buttons) and the splash cover with SplashManager
// ("UiManager" section).
void InstallShellHub(engine::Scene& scene, const engine::Settings& settings);

// The home counters and chests (MainScreenManager), the new-booster and
// surprise gift popups and the reward effects (VFXManager); part of the hub.
void InstallShellRewards(engine::Scene& scene, const engine::Settings& settings);

// The outside services' glue and the rating prompt: IronSourceAdManager,
// MaxAdManager, OneSignalNotificationManagerScript, AdjustSdkManagerScript,
// BranchInit and RatingManager with its three screens (kept across scene
// loads: a rebuilt scene keeps the first one). Sections "IronSourceAdManager",
// "OneSignalNotificationManagerScript", "AdjustSdkManagerScript",
// "RatingManager"; part of the hub.
void InstallShellServices(engine::Scene& scene, const engine::Settings& settings);
