#pragma once
// An overlay that fades in with a popping icon whenever its object is
// activated, and fades out and deactivates itself when told to.
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {
class CanvasGroup;
}

class LoadingScreen : public engine::Behaviour {
public:
    engine::Handle<engine::CanvasGroup> cg;            // taken from the own object when not set
    engine::Handle<engine::GameObject> loadingIcon;    // scaled from 0 to 1

    // Fades the overlay out, then deactivates its object.
    void DisableLoadingScreen();

protected:
    void Awake() override;
    void OnEnable() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine FadeIn();
    engine::Routine FadeOut();
};
