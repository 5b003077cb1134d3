#pragma once
// A spinning icon over a background that shows while the indicator's object is active.
#include "platform/engine/Object.h"

namespace engine {
class Image;
}

class LoadingIndicator : public engine::Behaviour {
public:
    engine::Handle<engine::Image> bgImage;
    engine::Handle<engine::GameObject> iconTransform;
    float speed = -6.0f;  // degrees per frame (not per second); scene setting

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};
