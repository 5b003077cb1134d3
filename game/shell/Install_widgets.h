#pragma once
// The small widgets and effect utilities on the objects of the screens they
// animate, time out, sound or filter. They go on objects of the play round,
// the home screen, the inbox and the reward effects, so this runs once every
// screen is built.
namespace engine {
class Scene;
}

void InstallSmallWidgets(engine::Scene& scene);
