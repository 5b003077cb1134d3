#pragma once
// The my-team screen with its member rows, the member action popup and its
// confirmations, the leave confirmation, the chat screen's team name and
// badge and the lives screen's tab buttons; runs after the chat and lives
// screens are installed.
namespace engine {
class Scene;
}

void InstallMyTeam(engine::Scene& scene);
