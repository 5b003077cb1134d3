#pragma once
// Keeps the "_Edges" value of its picture's material at `CutOff`, every frame.
#include <string>

#include "platform/engine/Object.h"

class VFX_GradientMask : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(VFX_GradientMask)
    float CutOff = 1;
    std::string path;  // the material's asset path (for the scene's editor)

protected:
    void Update() override;
};
