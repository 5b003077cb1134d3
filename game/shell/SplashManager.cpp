/*
 * Takes the player from app start to the welcome screen and, in a separate loader scene, prepares
 * the game scene. SplashManager waits briefly, tests the connection and hands over to the level
 * download manager; StartLoading then fills the bar and polls isAllDataLoadedSuccess before it
 * opens the welcome screen. SceneLoader probes the network, then raises a pending load to 0.9 and
 * holds it until allowSceneActivation is set. That flag is where the two meet: a splash that is
 * present sets it through LoadMainScene.
 */
#include "game/shell/SplashManager.h"

#include "game/backend/InternetCheckingManager.h"
#include "game/economy/SpinManagerU.h"
#include "game/levels/LevelDownloadManager.h"
#include "game/play/GameManager.h"
#include "game/shell/NotificationHandler.h"
#include "game/shell/UiManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"

using engine::Log;

SplashManager* SplashManager::Instance = nullptr;

SplashManager::~SplashManager() {
    // Same test as in OnDestroy: a newer splash may have taken the pointer in Awake, and it must
    // keep it.
    if (Instance == this) Instance = nullptr;
}

void SplashManager::Awake() { Instance = this; }

void SplashManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SplashManager::Start() {
    if (auto* r = restartBtn.get()) r->SetActive(false);
    StartCoroutine(TitleAlpha());
}

engine::Routine SplashManager::TitleAlpha() {
    // Parks the button at its start position while hidden, so OfferRestart can slide it from -200
    // up to 250.
    if (auto* r = restartBtn.get()) r->transform.setAnchoredPosition({0, -200});
    isAllDataLoadedSuccess = false;
    co_await engine::wait_seconds(0.5);
    if (auto* s = Sound.get()) s->PlayOneShot(SplashStuff);
    auto* net = InternetCheckingManager::Instance;
    // Having no tester counts as having no connection, so the player still gets a restart button.
    if (!net || !net->_connectionTester) {
        OnConnectionTested(false);
        co_return;
    }
    // The answer may come after a scene reload; the handle then yields null and the answer is
    // dropped.
    engine::Handle<SplashManager> self(this);
    net->_connectionTester->TestInternet([self](bool connected) {
        if (auto* s = self.get()) s->OnConnectionTested(connected);
    });
}

void SplashManager::OnConnectionTested(bool connected) {
    Log::info(std::string("Has internet connection: ") + (connected ? "True" : "False"));
    if (connected) {
        if (auto* ldm = LevelDownloadManager::Instance) ldm->StartCheckForFileDownload();
        return;
    }
    OfferRestart("Network Connection Error!");
}

// The message is shown on each call, but the button slides in just once while it stays visible.
void SplashManager::OfferRestart(const std::string& message) {
    if (auto* n = NotificationHandler::Instance) n->ShowNotification(message);
    auto* r = restartBtn.get();
    if (!r || r->activeSelf()) return;  // already offered: it stays where it is
    r->SetActive(true);
    engine::tween::anchorMoveY(r, 250, 0.5f).ease(engine::Ease::OutFlash);
}

engine::Routine SplashManager::StartLoading() {
    // This routine belongs to the level download manager's object; the splash
    // itself may go away with a scene reload, so every step checks it.
    engine::Handle<SplashManager> self(this);
    Log::info("StartLoadingHerer");
    // The flag is not cleared here: the login was started just before this
    // routine (or while the first pack downloaded) and may already have set
    // it; clearing it now would leave the splash polling for ever. It was
    // cleared in TitleAlpha, before the connection test and so before any
    // login of this scene.
    if (auto* l = loadingObj.get()) l->SetActive(true);
    co_await engine::end_of_frame();
    if (!self) co_return;
    if (auto* fill = loadingFillImage.get()) fill->fillAmount(0);
    // The bar is driven by this counter alone and does not measure the login.
    alphavalue = 0;
    // At 0.8 per second of summed frame time the bar passes 0.95 after about 1.19 seconds; frames
    // of 0.02 seconds add 0.016 each. Without a fill image the loop ends at once, so the picture
    // is optional.
    while (true) {
        if (!self) co_return;
        auto* fill = loadingFillImage.get();
        if (!fill || fill->fillAmount() >= 0.95f) break;
        alphavalue += engine::Time::deltaTime() * 0.8f;
        co_await engine::wait_seconds(engine::Time::deltaTime());
        if (!self) co_return;
        if (auto* f = loadingFillImage.get()) f->fillAmount(alphavalue);
    }
    Log::info("StartLoadingHerer 2");
    // This is the real wait for the login: the flag is polled ten times a second, and the splash
    // stays up until it turns true.
    while (true) {
        if (!self) co_return;
        if (isAllDataLoadedSuccess) {
            Log::info("StartLoadingHerer 3");
            // A restart offered while the login failed is no longer needed.
            if (auto* r = restartBtn.get()) r->SetActive(false);
            co_await engine::wait_seconds(4);
            break;
        }
        co_await engine::wait_seconds(0.1);
    }
    // Covers the four-second wait above, after which the splash may be gone.
    if (!self) co_return;
    auto* gm = GameManager::Instance;
    auto* ui = UiManager::Instance;
    // No manager is treated like a player with no level reached. Both branches show the welcome
    // screen, but this one hides just the loading object, while the other switches off the whole
    // splash.
    if (!gm || gm->LevelReached() <= 0) {
        if (auto* l = loadingObj.get()) l->SetActive(false);
        if (ui) ui->ShowWelcomeScreen();
    } else {
        if (ui) ui->ShowWelcomeScreen();
        // The routine runs on another object, so switching this one off does not stop the steps
        // below.
        gameObject()->SetActive(false);
    }
    if (ui) {
        ui->SpinFirstShowCheck(true, true);
        ui->OneSignalHintNotificationRewardPopupEnable();
    }
}

void SplashManager::ReloadScene() { engine::Engine::current().loadScene("HiddenObj"); }

// Despite the names no button appears: after the delay DisplayplayBtn calls LoadMainScene, which
// releases the pending load.
void SplashManager::ShowPlayBtnAfterSecond(float sec) {
    Invoke("DisplayplayBtn", sec, [this] { DisplayplayBtn(); });
}

void SplashManager::DisplayplayBtn() {
    Log::info("DisplayPlayBtn");
    LoadMainScene();
}

void SplashManager::LoadMainScene() {
    // Without a loader, or before it has a load pending, there is nothing to release and the call
    // does nothing.
    if (auto* loader = SceneLoader::Instance; loader && loader->sceneLoaded)
        loader->sceneLoaded->allowSceneActivation = true;
}

// ------------------------------------------------------------------ SceneLoader

SceneLoader* SceneLoader::Instance = nullptr;

SceneLoader::~SceneLoader() {
    if (Instance == this) Instance = nullptr;
}

void SceneLoader::Awake() {
    // The first loader stays published, unlike the splash, where the newest takes over.
    if (!Instance) Instance = this;
}

void SceneLoader::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SceneLoader::Start() {
    analytics::GameAnalytics::Initialize();
    // Hidden until the probe fails or a load begins; those two places show it again.
    if (auto* c = canvasObj.get()) c->SetActive(false);
    StartCoroutine(Probe());
}

engine::Routine SceneLoader::Probe() {
    Log::info("CheckForInternet");
    auto req = engine::HttpRequest::Get(probeUrl);
    // Bounds the wait below: an unanswered probe ends as a failure after five seconds.
    req->timeoutSeconds = 5;
    req->send(nullptr);
    ENGINE_WAIT_UNTIL([req] { return req->isDone(); });
    // Success: no network error, no HTTP error and a 200.
    bool ok = req->error().empty() && req->responseCode() == 200;
    if (!ok) {
        isInternetAvailable = false;
        if (auto* c = canvasObj.get()) c->SetActive(true);
        if (auto* l = loadingUi.get()) l->SetActive(false);
        Log::info("Internet is not connected");
        co_await engine::wait_seconds(3);
        if (auto* n = NotificationHandler::Instance) n->ShowNotification("No internet connection!");
        if (auto* b = btnRestart.get()) {
            b->SetActive(true);
            b->transform.setAnchoredPosition({0, -150});
            // Ends any earlier tween on the button, so that two slides do not pull it at once.
            engine::tween::kill(b);
            engine::tween::anchorMoveY(b, 150, 1.0f).ease(engine::Ease::InOutExpo).target(b);
        }
        co_return;
    }
    Log::info("Internet is connected");
    isInternetAvailable = true;
    // With no first level pack on the device Probe ends here, and the load has to be started by
    // another call. With one, the three seconds here and the one in LoadActualScene make about
    // four before loading begins.
    if (auto* ldm = LevelDownloadManager::Instance; ldm && ldm->isFirstFileDownloaded()) LoadSceneAfterSec(3);
}

void SceneLoader::LoadSceneAfterSec(float second) {
    // False until the probe succeeds, so an early call schedules nothing.
    if (!isInternetAvailable) return;
    Invoke("LoadScene", second, [this] { LoadScene(); });
}

void SceneLoader::LoadScene() { StartCoroutine(LoadActualScene("HiddenObj")); }

void SceneLoader::ClickPlay() {
    if (sceneLoaded) sceneLoaded->allowSceneActivation = true;
}

void SceneLoader::OnRestartClick() { engine::Engine::current().loadScene("LoadingScene"); }

// Plays out the progress by itself, one step per frame; the engine is asked for the scene in the
// last line. From 0 the bar takes about nine steps of 0.1 to reach 0.9, holds there, and jumps to
// 1.0 once activation is allowed.
engine::Routine SceneLoader::LoadActualScene(std::string sceneName) {
    co_await engine::wait_seconds(1);
    if (auto* c = canvasObj.get()) c->SetActive(true);
    if (auto* l = loadingUi.get()) l->SetActive(true);
    // A new record for each load, so permission given to an earlier one does not carry over.
    sceneLoaded = std::make_shared<PendingSceneLoad>();
    sceneLoaded->scene = sceneName;
    isCalledForPlay_ = false;
    // The loop keeps its own reference and goes on with this load even if the member is replaced.
    auto load = sceneLoaded;
    while (!load->isDone) {
        // Preparing the scene: progress rises to 0.9 and holds there until
        // activation is allowed, as a held background load does.
        if (load->progress < 0.9f) load->progress = std::min(0.9f, load->progress + 0.1f);
        else if (load->allowSceneActivation) load->progress = 1.0f;
        if (auto* f = fillImage.get()) f->fillAmount(load->progress);
        Log::info("Loading progress: " + std::to_string(load->progress));
        // The flag limits this to one request per load; without it each held frame would schedule
        // another. A scene of another name waits for ClickPlay or LoadMainScene.
        if (load->progress >= 0.9f && !isCalledForPlay_ && sceneName == "HiddenObj") {
            // The game scene carries the splash; it lets the scene in.
            isCalledForPlay_ = true;
            if (auto* splash = SplashManager::Instance) splash->ShowPlayBtnAfterSecond(0.1f);
            else Invoke("LetSceneIn", 0.1, [load] { load->allowSceneActivation = true; });
        }
        if (load->progress >= 1.0f) load->isDone = true;
        // Also runs after isDone is set, which gives the full bar one frame before the scene is
        // replaced.
        co_await engine::next_frame();
    }
    if (auto* c = canvasObj.get()) c->SetActive(false);
    engine::Engine::current().loadScene(sceneName);
}
