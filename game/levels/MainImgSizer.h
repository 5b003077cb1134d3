#pragma once
// Stretches its picture frame to the screen once the scene has started.
#include "platform/engine/Object.h"

class MainImgSizer : public engine::Behaviour {
public:
    // The first instance stays.
    static MainImgSizer* Instance;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
