#pragma once
// The team chat screen and the team lives screen. They are built into the
// team tab's screens (PlayPabUiController.chatSreen and myTeamScreen, which
// the tab bar makes), so call this after the tab bar is installed.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallTeamChatAndLives(engine::Scene& scene, const engine::Settings& settings);
