#pragma once
// The settings panel's contents on UiManager.SettingScreen: version, player
// id, team-chat switch, social button, avatar, privacy and help links, mail
// inbox (with its list and empty popups) and the sound and music switches.
// The chat colours are the "SettignManagerScript" section's
// "colorforChatEnable" (two colours). Run after InstallShellRewards,
// InstallBackend and InstallTeams.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallSettingsPanel(engine::Scene& scene, const engine::Settings& settings);
