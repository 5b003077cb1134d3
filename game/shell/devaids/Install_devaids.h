#pragma once
// The developer aids' panel, placed only with the program's developer option:
// the keyboard demo (its button, letters-only field and label) and a panel of
// pictures with the sprite collector, whose removal swaps the pictures for
// the atlas's ones.
namespace engine {
class Scene;
}

void InstallDeveloperAids(engine::Scene& scene);
