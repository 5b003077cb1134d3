#pragma once
// Small test components of the back-end test panel, with no callers in the game.
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

// Once first enabled, shows the level-pack picture "AllLevels/Resources/Level/11H/cloud.png"
// of the data folder at native size in `img`; a missing or broken file shows nothing.
class TestScriptForPevrik : public engine::Behaviour {
public:
    engine::Handle<engine::Image> img;

protected:
    void OnEnable() override;
    bool wantsUpdate() const override { return false; }

private:
    bool shown_ = false;
};

// Start and per-frame steps that do nothing.
class TestCompression : public engine::Behaviour {
protected:
    bool wantsUpdate() const override { return false; }
};

class TimeController : public engine::Behaviour {
protected:
    bool wantsUpdate() const override { return false; }
};
