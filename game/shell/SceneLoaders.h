#pragma once
// Loaders beside the start-up path that nothing in the game calls; a scene
// may place them. CustomeLoader loads the scene at build index 1 behind a fill
// bar; ButtonSceneLoader is a testing button that loads a named scene;
// SplashScreenController holds an alternative splash animation whose two
// routines nothing starts; SplashAnimationMAnager does nothing.
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class CustomeLoader : public engine::Behaviour {
public:
    engine::Handle<engine::Image> LoadingSlider;  // filled by the load's progress
    static constexpr int kSceneIndex = 1;

protected:
    void Start() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine LoadAsync();
};

class ButtonSceneLoader : public engine::Behaviour {
public:
    std::string sceneName;
    engine::Handle<engine::Button> button;  // unset: the button on this object

    void LoadScene();

protected:
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Handle<engine::Button> bound_;
    int listener_ = -1;
};

class SplashScreenController : public engine::Behaviour {
public:
    engine::Handle<engine::CanvasGroup> splashScreenPanel;
    engine::Handle<engine::Image> logoImage;
    engine::Handle<engine::Text> statusText;
    bool isSplashComplete = false;

    engine::Routine IESplashAnimationEnter();
    engine::Routine IESplashAnimationExit();

protected:
    bool wantsUpdate() const override { return false; }
};

class SplashAnimationMAnager : public engine::Behaviour {
protected:
    bool wantsUpdate() const override { return false; }
};
