#pragma once
// Wires the back-end session to the managers of the other subsystems (and
// them back to it). InstallBackend calls the first two; the session runs the
// third when it starts, once every installer has created its managers.
class PlayFabManager;
class PlayPabUiController;

void WireSessionNeighbours(PlayFabManager& session);
void WireProfileNeighbours(PlayPabUiController& controller);
void ConnectManagersToSession();
