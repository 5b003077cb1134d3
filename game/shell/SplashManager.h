#pragma once
// The splash over the home screen while the app gets ready: a short wait, the
// splash sound, the connection test, the hand-over to the level-pack check,
// the loading bar while the login and its fan-out run, and the hand-over to
// the welcome screen, the first level or the home screen. The newest instance
// wins.
#include <string>

#include "platform/engine/Audio.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class SplashManager : public engine::Behaviour {
public:
    static SplashManager* Instance;

    ~SplashManager() override;

    engine::Handle<engine::AudioSource> Sound;
    engine::AudioClipPtr SplashStuff;
    engine::Handle<engine::Image> loadingFillImage;
    engine::Handle<engine::GameObject> loadingObj;
    engine::Handle<engine::GameObject> restartBtn;
    // Set by the login fan-out when it has finished; cleared only by
    // TitleAlpha, before the login of this scene starts.
    bool isAllDataLoadedSuccess = false;

    engine::Routine TitleAlpha();
    // Runs on the level download manager's object, which outlives the splash.
    engine::Routine StartLoading();
    void ReloadScene();
    // Tells the player why the start cannot go on yet (the toast) and shows
    // the restart button, as a failed connection test does.
    void OfferRestart(const std::string& message);
    void ShowPlayBtnAfterSecond(float sec);
    void DisplayplayBtn();
    void LoadMainScene();

    // Where the loading routine stands, for tests and the console.
    float alphavalue = 0;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void OnConnectionTested(bool connected);
};

// The optional loader scene "LoadingScene": probes the network, loads the
// game scene in the background with its activation held, and lets it in when
// the player presses play or a splash is found among the loaded objects.
class SceneLoader : public engine::Behaviour {
public:
    static SceneLoader* Instance;

    ~SceneLoader() override;

    engine::Handle<engine::Image> fillImage;
    engine::Handle<engine::GameObject> btnRestart;
    engine::Handle<engine::GameObject> canvasObj;
    engine::Handle<engine::GameObject> loadingUi;
    bool isInternetAvailable = false;
    std::string probeUrl = "https://example.com/";  // a setting: a public web host

    // A scene being prepared with its activation held: it rises to 0.9 and
    // waits; once allowed it completes and the scene replaces the loader.
    struct PendingSceneLoad {
        std::string scene;
        float progress = 0;
        bool allowSceneActivation = false;
        bool isDone = false;
    };
    std::shared_ptr<PendingSceneLoad> sceneLoaded;

    void LoadSceneAfterSec(float second);
    void LoadScene();
    void ClickPlay();
    void OnRestartClick();
    engine::Routine LoadActualScene(std::string sceneName);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine Probe();
    bool isCalledForPlay_ = false;
};
