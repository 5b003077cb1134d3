/*
 * Connects the subsystems of a freshly built scene by filling the std::function hooks that
 * components expose, so that a component can call another without including it. WireSubsystems
 * sets g_scene, runs the wiring functions one after another and clears g_scene again; in between,
 * inScene finds the hook owners, which have not yet published their Instance. The lambdas put into
 * the hooks run much later, in play, so they look up the other side's Instance at the call and
 * fall back to doing nothing or to a neutral answer when it is missing. The same pass sets the
 * drawing order of some root objects, puts shades behind popups and moves home buttons to the home
 * screen. RegisterServerFunctions stands apart from this: Game calls it for the back-end before a
 * scene is loaded.
 */
#include "app/Wiring.h"

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/backend/Install_testpanel.h"
#include "game/common/SceneKit.h"
#include "game/backend/UiController.h"
#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/InboxSystemController.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/LifeManager.h"
#include "game/economy/SpinManagerU.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/StoreSystemController.h"
#include "game/economy/TradeSystemController.h"
#include "game/backend/InternetCheckingManager.h"
#include "game/backend/DataHandler.h"
#include "platform/engine/Preferences.h"
#include "game/levels/LevelDownloadManager.h"
#include "game/levels/LvlCreatorManager.h"
#include "game/play/AiModeManager.h"
#include "game/play/ButterFlyManager.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/WinGameManager.h"
#include "game/shell/IronSourceAdManager.h"
#include "game/shell/MainScreenManager.h"
#include "game/shell/devaids/Install_devaids.h"
#include "game/shell/effects/VFXManager.h"
#include "game/common/DebugKeys.h"
#include "game/shell/effects/VFX_CoinSpawner.h"
#include "game/shell/effects/VFX_RewardsAttractor.h"
#include "game/shell/effects/VFX_FreezeTimer.h"
#include "game/shell/effects/VFXU_TimerJump.h"
#include "game/shell/effects/VFX_ChestOpeningEvent.h"
#include "game/shell/effects/VFX_OpenRewardButton.h"
#include "game/levels/BoardingSystem.h"
#include "game/levels/CollectionManager.h"
#include "game/levels/DailyChallengeMechanicManager.h"
#include "game/levels/EventControllerScript.h"
#include "game/levels/LevelscreenManager.h"
#include "game/play/PausScreenManager.h"
#include "game/shell/NotificationHandler.h"
#include "game/shell/SoundManager.h"
#include "game/shell/SplashManager.h"
#include "game/shell/RatingManager.h"
#include "game/shell/services/AdjustSdkManagerScript.h"
#include "game/shell/services/OneSignalNotificationManagerScript.h"
#include "platform/push/Push.h"
#include "game/shell/TabGroup.h"
#include "game/shell/Tabbutton.h"
#include "game/teams/EditProfileScript.h"
#include "game/shell/UiManager.h"
#include "game/teams/BadWordFinderManager.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/FacebookManager.h"
#include "game/teams/TeamItemManager.h"
#include "game/teams/EditInformationOfMyTeam.h"
#include "game/teams/SearchManager.h"
#include "game/teams/MyTeamScreenManager.h"
#include "game/teams/TeamInfoManager.h"
#include "platform/device/Connectivity.h"
#include "platform/device/Permissions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "server/GameFunctions.h"
#include "game/backend/PlayfabBootstrapper.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/rankings/LeaderboardSystem.h"
#include "game/rankings/TournamentSystem.h"
#include "game/rankings/UIBattleLobby.h"
#include "platform/backend/Client.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

// A subsystem's installer may have set a hook already (it knows best); only
// the open ones are filled here.
template <class Fn, class Impl>
void fill(std::function<Fn>& hook, Impl impl) {
    // The first writer wins: a hook that is already set keeps its function and the one passed here
    // is dropped. To replace a behaviour wired below, an installer sets the hook before
    // WireSubsystems runs; a second fill of the same hook later in the pass has no effect.
    if (!hook) hook = std::move(impl);
}

// Read at the moment of a sound, not while wiring, when Instance may still be null. Callers test
// the result, so a scene without a sound manager plays silently.
SoundManager* sound() { return SoundManager::Instance; }

// The scene is wired while it is built, before its components wake and
// publish their Instance: look them up in the scene instead.
engine::Scene* g_scene = nullptr;
// For use while wiring only. A lambda that runs later must go through Instance, because g_scene is
// null again by then and this would find nothing.
template <class T>
T* inScene() {
    // The result is null both when no scene is being wired and when the scene has no such
    // component, so the wiring functions test it and skip the hooks of an absent owner.
    return g_scene ? g_scene->FindObjectOfType<T>(true) : nullptr;
}
// The same late lookup as sound(): hooks call it when they fire, and wiring code that needs the
// hub itself takes inScene<UiManager>() instead.
UiManager* ui() { return UiManager::Instance; }

// Takes a pointer to the member rather than a clip, so the clip is read from the sound manager of
// the moment. A clip assigned after the wiring is therefore the one that plays.
void playClip(const engine::AudioClipPtr SoundManager::*clip) {
    if (auto* s = sound()) s->SoundManage(s->*clip);
}

// The effect clips the play round names.
void playNamed(const std::string& name) {
    // Turns the name a round passes through PlayHooks::PlaySound into a clip member and plays it.
    // A name that is not in the table falls through the loop and plays nothing.
    auto* s = sound();
    if (!s) return;
    // The strings are keys compared exactly, case and spelling included: "star_Gain" plays its
    // clip while "Star_Gain" would be silent. Keep them in step with the names the play code
    // passes; a new effect needs its own row here.
    const std::pair<const char*, engine::AudioClipPtr SoundManager::*> clips[] = {
        {"Correct_Answer", &SoundManager::Correct_Answer}, {"Wrong_Answer", &SoundManager::Wrong_Answer},
        {"FindAll", &SoundManager::FindAll},               {"star_Gain", &SoundManager::star_Gain},
        {"Hint_Booster", &SoundManager::Hint_Booster},     {"Time_Booter", &SoundManager::Time_Booter},
        {"Dart_Booster", &SoundManager::Dart_Booster},     {"FindByAi", &SoundManager::FindByAi},
        {"BtnSound", &SoundManager::BtnSound},             {"Coin_Collect", &SoundManager::Coin_Collect},
    };
    for (auto& [n, clip] : clips)
        if (name == n) {
            s->SoundManage(s->*clip);
            return;
        }
}

// Stops the shared background source without touching the player's sound preference. The store's
// PlayModeMusic hook starts the same source again, and the win and time-up jingles are handed that
// source too.
void stopMusic() {
    if (auto* s = sound())
        if (auto* m = s->bGAndModeBgSoundAS.get()) m->Stop();
}

// A popup takes every touch outside it: a full-screen shade drawn first in
// the popup dims the screens below and keeps them from being pressed through it.
void shade(engine::Scene& scene, engine::GameObject* popup) {
    // Null popups are accepted, so callers can pass handles that were left unset. The search for
    // an existing "Shade" makes a repeated call harmless, for example when two GamePlayManagers
    // share a popup; without it the popup would get two layers and look darker.
    if (!popup || popup->Find("Shade")) return;
    engine::GameObject* g = scene.CreateObject("Shade", popup);
    g->SetAsFirstSibling();
    // The screen's size is read once, when the shade is made. On a screen of 1080 by 1920 the
    // shade gets that size and is centred at (540, 960), whatever the size of the popup that holds
    // it.
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    g->transform.sizeDelta = {w, h};
    g->setPosition(engine::Vector3{w / 2, h / 2, 0});
    scenekit::fill(g, scenekit::kShadeColour);
    g->AddComponent<engine::CanvasGroup>();
}

// Layers the home screen and the popups first, then fills the level-end and reward hooks. The
// layering needs no UiManager and is done even when there is none.
void wireHub(engine::Scene& scene) {
    // The home screen is the bottom layer: a level's screens and popups show over it.
    if (auto* home = scene.FindIncludingInactive("HomeCanvas"); home && !home->parent()) home->SetAsFirstSibling();
    // A scene can hold more than one GamePlayManager, so this walks them all instead of taking the
    // first with inScene. The same holds for the other loops over GamePlayManager below.
    for (auto* gpm : scene.FindObjectsOfType<GamePlayManager>(true))
        for (auto* popup : {gpm->StarScreen.get(), gpm->ConfirmToplayScreen.get(), gpm->InfoMode.get(),
                            gpm->WinScreen.get(), gpm->LvlFailScreen.get()})
            shade(scene, popup);
    // The round's screen covers the start popup it was opened from and the home screen.
    for (auto* gpm : scene.FindObjectsOfType<GamePlayManager>(true)) shade(scene, gpm->GameplayScreen.get());
    // The name popup over the home screen, too.
    shade(scene, scene.FindIncludingInactive("GetUserNameScreen"));

    // Everything after this return depends on the hub being in the scene, including the
    // BoardingSystem and VFXManager hooks further down, which stay as their installers left them
    // when there is no UiManager.
    auto* u = inScene<UiManager>();
    if (!u) return;
    // The round's countdown screen lives with the play objects.
    if (!u->CountDownScreen)
        if (auto* g = scene.FindIncludingInactive("CountDownScreen")) u->CountDownScreen = g;
    // The level end's rewards: the star count-in (which ends in the crown), the
    // home counters and the surprise gift roll.
    fill(u->delayReward, [](int coin, int star) {
        auto* hub = UiManager::Instance;
        if (!hub) return;
        // The routine is VFXManager's but runs on the hub. Without an effects manager the count-in
        // is skipped and the crown animation that would have followed starts at once, so the end
        // of the level still moves on.
        if (auto* vfx = VFXManager::Instance) hub->StartCoroutine(vfx->DelayReward(coin, star));
        else hub->StartCrownAnim();
    });
    fill(u->mainScreenDataUpdate, [] {
        if (auto* m = MainScreenManager::Instance) m->OnManiScreenDataUpdate();
    });
    fill(u->openSurpriseGiftPopup, [] {
        if (auto* hub = UiManager::Instance) hub->OpenSurpriseGiftPopup();
    });
    if (auto* b = inScene<BoardingSystem>())
        fill(b->neighbours.OpenSurpriseGiftPopup, [] {
            if (auto* hub = UiManager::Instance) hub->OpenSurpriseGiftPopup();
        });
    // The task name is passed on through PlayHooks, which is read when the event happens. That is
    // why this can be wired now although wireDaily fills CheckWhichTaskToday later in the same
    // pass.
    if (auto* vfx = inScene<VFXManager>())
        fill(vfx->neighbours.CheckWhichTaskToday,
             [](const std::string& task) { PlayHooks::call(PlayHooks::get().CheckWhichTaskToday, task); });
    // The reward fly-ins: the coins into the counter, the touch-point coin
    // burst and the star box.
    if (auto* vfx = inScene<VFXManager>()) {
        // Moves the end point of the coin attractor to the given position and does no more; the
        // particles are not started here. A missing manager, particle object, attractor or target
        // leaves everything where it was.
        fill(vfx->neighbours.PlayCoinFlyIn, [](engine::Vector3 at) {
            auto* v = VFXManager::Instance;
            auto* fx = v && v->coinParticleGameWin ? v->coinParticleGameWin->GetComponent<VFX_RewardsAttractor>() : nullptr;
            if (auto* target = fx ? fx->endTarget.get() : nullptr) target->setPosition(at);
        });
        fill(vfx->neighbours.SpawnStars, [](int count) {
            auto* v = VFXManager::Instance;
            auto* box = v && v->starParticle ? v->starParticle->GetComponent<VFX_StarBoxSpawner>() : nullptr;
            if (box) box->SpawnStars(count);
        });
        // The caller hands in the copy it made of the coin effect. The particle limit is set to
        // the number of coins before the spawn: for 12 coins, MaxParticles becomes 12 and then
        // SpawnReward(12, from) runs.
        fill(vfx->neighbours.SpawnGameplayCoins, [](engine::GameObject* copy, int coin, engine::Vector3 from) {
            auto* fly = copy ? copy->GetComponent<VFXCoinGamePlayAttacker>() : nullptr;
            if (!fly) return;
            fly->MaxParticles = coin;
            fly->SpawnReward(coin, from);
        });
    }
    // Looked up by name only when the installer left the field empty. If the object has no Text
    // component the field stays null, which the ClearCountDownTimerTxt hook in wirePlay allows
    // for.
    if (!u->CountDownTimerTxt)
        if (auto* g = scene.FindIncludingInactive("CountDownTimerTxt")) u->CountDownTimerTxt = g->GetComponent<engine::Text>();
}

// Wires the round: the GameManager's neighbours, those of each GamePlayManager, the shared
// PlayHooks, the win screen and the computer opponent. Each owner is looked up on its own, so one
// that is absent does not hold back the others.
void wirePlay(engine::Scene& scene) {
    if (auto* gm = inScene<GameManager>()) {
        auto& n = gm->neighbours;
        fill(n.UpdateAllDataScreen, [] {
            if (auto* u = ui()) u->UpdateAllDataScreen();
        });
        // IsLifeScreenTutorial is a pair of overloads, a getter without an argument and a setter
        // with one, so it takes two hooks. Without a hub the getter answers 0 and the setter does
        // nothing.
        fill(n.GetIsLifeScreenTutorial, [] { return ui() ? ui()->IsLifeScreenTutorial() : 0; });
        fill(n.SetIsLifeScreenTutorial, [](int v) {
            if (auto* u = ui()) u->IsLifeScreenTutorial(v);
        });
        // Reads the static total, adds the frame's share and writes it back: 40 seconds and a dt
        // of 1.5 give 41.5. Being static it needs no UiManager instance, so the time counts even
        // without one.
        fill(n.AddTimeToClearThisLevel,
             [](float dt) { UiManager::totalTimeToClearThisLevel(UiManager::totalTimeToClearThisLevel() + dt); });
        // The ad manager hands the retry flow back (CloseAdAfterCallForTryAgain)
        // when the interstitial is over or cannot show.
        fill(n.ShowInterstitial, [] {
            if (auto* ads = IronSourceAdManager::Instance) {
                ads->ShowInterstitial();
            } else if (auto* g = GameManager::Instance) {
                // With no ad manager nobody would report the ad as closed, and the retry would
                // wait forever. So the pending ad id is cleared and the flow is continued from
                // here.
                g->IdForShowIntrestitialAd.clear();
                g->CloseAdAfterCallForTryAgain();
            }
        });
        fill(n.SendGameData, [] {
            if (auto* pf = PlayFabManager::Instance) pf->SendGameData();
        });
        // The name must match the one Game::start registers. Loading the scene assembles it again
        // from the start, and WireSubsystems runs again on the new components; hook functions
        // therefore must not keep raw pointers to objects of the old scene.
        fill(n.ReloadScene, [] { engine::Engine::current().loadScene("HiddenObj"); });
        // The device's prompt; its answer is kept by the device and read at the next start.
        fill(n.PermissionGranted,
             [](const std::string& p) { return device::Permissions::HasUserAuthorizedPermission(p); });
        fill(n.RequestPermission, [](const std::string& p) { device::Permissions::RequestUserPermission(p); });
    }
    for (auto* gpm : scene.FindObjectsOfType<GamePlayManager>(true)) {
        // The free clue's jump lands on the item to find.
        fill(gpm->boosterNeighbours.ShowHintJump, [](engine::GameObject* target) {
            // The jump effect belongs to the AiModeManager although the clue is a booster of the
            // round. Only its end target is set here; when any link of the chain is missing, the
            // clue simply goes without an aimed jump.
            auto* ai = AiModeManager::Instance;
            auto* jump = ai && ai->jumpHintObj ? ai->jumpHintObj->GetComponent<VFXU_TimerJump>() : nullptr;
            if (jump) jump->endTarget = target;
        });
    }
    for (auto* gpm : scene.FindObjectsOfType<GamePlayManager>(true)) {
        auto& n = gpm->neighbours;
        fill(n.BtnSound, [] { playClip(&SoundManager::BtnSound); });
        fill(n.CorrectAnswerPlay, [](bool reset, bool play) {
            if (auto* s = sound()) s->CorrectAnswerPlay(reset, play);
        });
        // Without a hub there is no animation, but the panel is still switched on or off. The
        // fallback matters because a panel that failed to open or close could block the round.
        // LifeManager's hook of the same name in wireEconomy works alike.
        fill(n.PanelAnimation, [](engine::GameObject* p, bool on, float x, float y) {
            if (auto* u = ui()) u->PanelAnimation(p, on, x, y);
            else if (p) p->SetActive(on);
        });
        fill(n.ClearGiftHintUse, [] {
            if (auto* u = ui()) u->isGiftHintUse = false;
        });
        fill(n.ClearHintUse, [] {
            if (auto* u = ui()) u->isHintUse = false;
        });
        fill(n.SetMainScreenActive, [](bool on) {
            if (auto* u = ui())
                if (auto* m = u->mainscreen.get()) m->SetActive(on);
        });
        fill(n.ClearCountDownTimerTxt, [] {
            if (auto* u = ui())
                if (auto* t = u->CountDownTimerTxt.get()) t->text.clear();
        });
        fill(n.LvlDataShow, [] {
            if (auto* u = ui()) u->LvlDataShow();
        });
        // The query hooks answer with a neutral value while their source is missing: an empty name
        // here, level 0 and a null sprite below. Callers have to be ready for these values.
        fill(n.PlayerName, [] { return PlayFabManager::Instance ? PlayFabManager::Instance->username : std::string(); });
        fill(n.CurrentLvl, [] { return LvlCreatorManager::Instance ? LvlCreatorManager::Instance->CurrentLvl : 0; });
        fill(n.GetSprite, [](const std::string& path) {
            return LevelDownloadManager::Instance ? LevelDownloadManager::Instance->GetSprite(path) : nullptr;
        });
    }

    // These hooks are one shared set reached through PlayHooks::get(), not fields of a scene
    // component. A function that is still set when the scene is assembled again is kept by fill,
    // which is fine because the ones given here capture nothing and look up the current Instance
    // at each call.
    PlayHooks& h = PlayHooks::get();
    fill(h.PlaySound, playNamed);
    // A found hidden object whose name is a story item's finds that item.
    fill(h.ObjectFound, [](const std::string& name) {
        if (auto* c = CollectionManager::Instance) c->CheckForCollection(name);
    });
    fill(h.BGAndModeBGSoundPlay, [](int i) {
        if (auto* s = sound()) s->BGAndModeBGSoundPlay(i);
    });
    fill(h.TimerTick, [](bool on) {
        if (auto* s = sound())
            if (auto* t = s->TimerTick.get()) {
                // Ticking needs both the request and the sound setting. TimerTick(true) with sound
                // switched off takes the other branch and stops the source, so a tick already
                // running ends as well.
                if (on && SoundManager::SOUND() == 1) t->Play();
                else t->Stop();
            }
    });
    fill(h.GetTexture, [](const std::string& path) {
        return LevelDownloadManager::Instance ? LevelDownloadManager::Instance->GetTexture(path) : nullptr;
    });
    fill(h.GetSprite, [](const std::string& path) {
        return LevelDownloadManager::Instance ? LevelDownloadManager::Instance->GetSprite(path) : nullptr;
    });
    fill(h.ClearCloseData, [] { LifeManager::closeData(""); });
    fill(h.Username, [] { return PlayFabManager::Instance ? PlayFabManager::Instance->username : std::string(); });

    if (auto* win = inScene<WinGameManager>()) {
        auto& n = win->neighbours;
        fill(n.AddStarOnPersonalTournament, [](int stars) {
            if (auto* p = PlayPabUiController::Instance) p->AddStarOnPersonalTournament(stars);
        });
        fill(n.StopMusic, stopMusic);
        // The jingle is played on the mode music's own source, so it takes the music's place
        // instead of sounding over it. PlayTimeUpJingle does the same with the TimeUp clip.
        fill(n.PlayWinJingle, [] {
            if (auto* s = sound()) s->BGSoundManage(s->opening_debreifing.get(), s->bGAndModeBgSoundAS.get());
        });
        fill(n.PlayEndSfx, [] {
            if (auto* s = sound()) s->PlayEndSfx();
        });
        fill(n.PitchReset, [] {
            if (auto* s = sound()) s->PitchReset();
        });
    }
    if (auto* ai = inScene<AiModeManager>()) {
        auto& n = ai->opponentNeighbours;
        // The number the opponent passes is ignored; the FindByAi clip is used for whatever it
        // finds.
        fill(n.SoundManageAi, [](int) {
            if (auto* s = sound()) s->SoundManageAi(s->FindByAi);
        });
        fill(n.PlayTimerFreezeClip, [] { playClip(&SoundManager::timerFreezeClip); });
        fill(n.StopMusic, stopMusic);
        fill(n.PlayTimeUpJingle, [] {
            if (auto* s = sound()) s->BGSoundManage(s->TimeUp.get(), s->bGAndModeBgSoundAS.get());
        });
        // The timer booster's freeze: the countdown over the opponent's panel
        // runs its seconds of play, then the opponent takes up the wait it had
        // left. A second booster restarts it.
        fill(n.StartFreezeCountdown, [](int seconds) {
            // With no countdown object nothing would ever end the freeze, so it is finished at
            // once and the opponent plays on. With no AiModeManager there is no opponent to
            // release and the call just returns.
            auto* ai = AiModeManager::Instance;
            auto* freeze = ai ? ai->freeTimer.get() : nullptr;
            if (!freeze) {
                if (ai) ai->FinishTimerBoosterToFreezAi();
                return;
            }
            // The length has to be in place before TimerActive starts the countdown, or it would
            // begin with the length of an earlier booster.
            freeze->_effectDuration = static_cast<float>(seconds);
            freeze->TimerActive();
        });
        // The win-streak timer's jump shows the picture of its seconds; it
        // starts the countdown itself when it lands.
        fill(n.ShowStreakFreezeJump, [](int seconds) {
            auto* ai = AiModeManager::Instance;
            auto* jump = ai && ai->jumpTimerObj ? ai->jumpTimerObj->GetComponent<VFXU_TimerJump>() : nullptr;
            if (!jump || !jump->timerParticle) return;
            // The picture is chosen by thresholds, highest first: 30 or more takes matTimer30, 20
            // to 29 takes matTimer20, anything lower takes matTimer10. So 25 seconds show the 20
            // picture and 5 seconds show the 10.
            jump->timerParticle->material = seconds >= 30 ? ai->matTimer30 : seconds >= 20 ? ai->matTimer20 : ai->matTimer10;
        });
    }
}

// A routine that is finished as soon as it runs. The co_return makes this function a coroutine, so
// callers get a real Routine they can start or wait on even when there is nothing to do.
engine::Routine noRoutine() { co_return; }

// Takes no scene argument: like the other functions without one, it works through g_scene and so
// may only be called from WireSubsystems. The hooks all belong to the LevelDownloadManager, and
// without it there is nothing to wire.
void wireLevels() {
    auto* dl = inScene<LevelDownloadManager>();
    if (!dl) return;
    auto& n = dl->neighbours;
    fill(n.TestInternet, [](std::function<void(bool)> cb) {
        auto* net = InternetCheckingManager::Instance;
        // The callback is moved into the tester, which then has to answer it. With no tester the
        // answer is given at once, within this call, so code after TestInternet must not assume
        // that the reply comes in a later frame.
        if (net && net->_connectionTester) net->_connectionTester->TestInternet(std::move(cb));
        else if (cb) cb(true);  // without a tester the request itself finds out
    });
    fill(n.SessionManagement, [] {
        if (auto* pf = PlayFabManager::Instance) pf->SessionManagement();
    });
    fill(n.StartLoading, []() -> engine::Routine {
        // Both paths return a routine, so the downloader can wait for the loading screen without
        // asking whether a splash manager exists; without one the wait is over immediately.
        if (auto* splash = SplashManager::Instance) return splash->StartLoading();
        return noRoutine();
    });
    fill(n.ShowNotification, [](const std::string& text) {
        if (auto* t = NotificationHandler::Instance) t->ShowNotification(text);
    });
    fill(n.LevelReached, [] { return GameManager::Instance ? GameManager::Instance->LevelReached() : 0; });
    fill(n.TotalLevel, [] { return GameManager::Instance ? GameManager::Instance->TotalLevel : 0; });
    // Gives a fresh list of the folder names in the order of GameManager's levels, so an index
    // into it is an index into levels. The list is empty while there is no GameManager.
    fill(n.LevelFolders, [] {
        std::vector<std::string> out;
        if (auto* gm = GameManager::Instance)
            for (const auto& level : gm->levels) out.push_back(level.folderName);
        return out;
    });
}

// The economy's reminders go out as pushes to this device.
void wirePush() {
    // One sender shared by the day check and the spin wheel; each hook gets its own copy. A
    // reminder asked for while the push manager is absent is dropped, not kept for later.
    auto send = [](double seconds, const std::string& title, const std::string& message, const std::string& type) {
        if (auto* p = OneSignalNotificationManagerScript::Instance)
            p->SendNotificationForGivenTime(seconds, title, message, type);
    };
    if (auto* days = inScene<DayAndHoursCheck>()) {
        fill(days->neighbours.SendNotificationForGivenTime, send);
        fill(days->neighbours.CancelOlderSendPushNotification, [](double seconds) {
            if (auto* p = OneSignalNotificationManagerScript::Instance) p->CancelOlderSendPushNotification(seconds);
        });
    }
    if (auto* spin = inScene<SpinManagerU>()) fill(spin->neighbours.SendNotificationForGivenTime, send);
    // The push service's stand-in answers at the address the game deletes at.
    if (auto* p = inScene<OneSignalNotificationManagerScript>())
        if (!p->pushServiceUrl.empty()) push::PushService::instance().baseUrl = p->pushServiceUrl;
}

// The butterfly bonus: held during play rounds, announced by the star
// count-up at its level, paid by its video.
void wireButterfly() {
    // Makes a hook out of a ButterFlyManager method: the method pointer is captured, the instance
    // is looked up at the call. call(&ButterFlyManager::CloseWatchAdPopup) thus gives a function
    // without arguments that does nothing while the manager is missing.
    auto call = [](void (ButterFlyManager::*fn)()) {
        return [fn] {
            if (auto* b = ButterFlyManager::Instance) (b->*fn)();
        };
    };
    // Uses g_scene without a test, so this function must run between the lines of WireSubsystems
    // that set and clear it.
    for (auto* gpm : g_scene->FindObjectsOfType<GamePlayManager>(true)) {
        fill(gpm->neighbours.ButterflyPause, call(&ButterFlyManager::CancelInvokeForButterfly));
        fill(gpm->neighbours.ButterflyRestart, call(&ButterFlyManager::RestartForButterfly));
    }
    if (auto* vfx = inScene<VFXManager>())
        fill(vfx->neighbours.AfterComplete41LevelShowButterfly, call(&ButterFlyManager::AfterComplete41LevelShowButterfly));
    if (auto* ads = inScene<IronSourceAdManager>())
        fill(ads->neighbours.CloseWatchAdPopup, call(&ButterFlyManager::CloseWatchAdPopup));
}

// The chests' effects: the opening on each prize panel and the chest buttons' idle look.
VFX_ChestOpeningEvent* chestOpening(bool levelChest) {
    // Finds the effect anew at each call: true picks the level chest's panel, false the star
    // chest's. The result is null when the hub, the panel or the effect inside it is missing, and
    // the hooks below then do nothing.
    auto* u = UiManager::Instance;
    engine::GameObject* panel = u ? (levelChest ? u->LvlChestPanel : u->StarChestPanel).get() : nullptr;
    return panel ? panel->GetComponentInChildren<VFX_ChestOpeningEvent>(true) : nullptr;
}

// All three hooks carry a flag for which chest is meant, so the home screen needs one set of hooks
// for both chests.
void wireChests() {
    auto* m = inScene<MainScreenManager>();
    if (!m) return;
    auto& n = m->neighbours;
    fill(n.NeedToShowInt, [](bool levelChest, int slots) {
        if (auto* c = chestOpening(levelChest)) c->NeedToShowInt(slots);
    });
    fill(n.HideRewardSlots, [](bool levelChest) {
        if (auto* c = chestOpening(levelChest)) c->HideRewards();
    });
    // Unlike the two hooks above, this one works on the chest's button on the home screen, not on
    // the prize panel, so it picks LvlChest or StarChest and the VFX_OpenRewardButton on it.
    fill(n.SetToDefault, [](bool levelChest) {
        auto* u = UiManager::Instance;
        engine::GameObject* b = u ? (levelChest ? u->LvlChest : u->StarChest).get() : nullptr;
        if (auto* fx = b ? b->GetComponent<VFX_OpenRewardButton>() : nullptr) fx->SetToDefault();
    });
}

// The order of the two moves matters: each puts its object last among the roots, so the toast,
// moved second, ends above the rating prompt. An object that has a parent is left alone, since
// moving it would only reorder it among its siblings.
void wireAds() {
    // The rating prompt shows over every screen of a level end.
    if (auto* rating = g_scene->FindIncludingInactive("RatingManager"); rating && !rating->parent()) rating->SetAsLastSibling();
    // The toast banner shows over every screen, the rating prompt too.
    if (auto* toast = g_scene->FindIncludingInactive("NotificationHandler"); toast && !toast->parent()) toast->SetAsLastSibling();
    // Comes after the layering, so the prompt and the toast are put in order even in a scene
    // without an ad manager.
    auto* ads = inScene<IronSourceAdManager>();
    if (!ads) return;
    fill(ads->neighbours.CheckWhichTaskToday,
         [](const std::string& task) { PlayHooks::call(PlayHooks::get().CheckWhichTaskToday, task); });
}

// Wires lives, both store components, the spin wheel, the inbox, the day check and trading, and
// calls wirePush on the way. The results of purchases and trades end up in the PlayFabManager,
// which holds the session's balances and timers.
void wireEconomy() {
    // Shared by the life, store and spin hooks. Like the video lambda below it captures nothing,
    // so each hook can hold its own copy for as long as it lives.
    auto toast = [](const std::string& text) {
        if (auto* n = NotificationHandler::Instance) n->ShowNotification(text);
    };
    auto video = [](const std::string& key) {
        if (auto* ads = IronSourceAdManager::Instance) ads->ShowRewardVideo(key);
    };
    if (auto* life = inScene<LifeManager>()) {
        auto& n = life->neighbours;
        fill(n.PanelAnimation, [](engine::GameObject* p, bool on, float x, float y) {
            if (auto* u = ui()) u->PanelAnimation(p, on, x, y);
            else if (p) p->SetActive(on);
        });
        fill(n.ShowNotification, toast);
        fill(n.ShowRewardVideo, video);
        fill(n.SaveDataAll, [] {
            if (auto* d = DataHandler::Instance) d->SaveDataAll();
        });
        fill(n.RefreshHome, [] {
            if (auto* m = MainScreenManager::Instance) m->OnManiScreenDataUpdate();
        });
        fill(n.ClearLevelLock, [] {
            if (auto* u = ui()) u->isLevelLockedAfterWinning = false;
        });
        fill(n.PlayButtonSound, [] { playClip(&SoundManager::BtnSound); });
        fill(n.LvlDataShow, [] {
            if (auto* u = ui()) u->LvlDataShow();
        });
        // The home life button sits on the home screen; each life panel has a
        // shade that takes the touches outside it.
        engine::GameObject* root = life->gameObject();
        // The button is moved only when both it and the home screen are found; otherwise it stays
        // under the life manager's object. The search for it starts from that object, so a button
        // of the same name elsewhere is not taken.
        if (auto* home = g_scene->FindIncludingInactive("mainscreen"))
            if (auto* button = root->Find("HomeLifeBtn")) button->SetParent(home, true);
        shade(*g_scene, life->MS_RefilLifePanel.get());
        shade(*g_scene, life->AddLIfe.get());
    }
    if (auto* store = inScene<StoreManagerU>()) {
        auto& n = store->neighbours;
        fill(n.StopModeMusic, stopMusic);
        fill(n.SetIsOpenShop, [](bool open) {
            if (auto* u = ui()) u->IsOpenShop = open;
        });
        // Stores the timer in the session and nothing more. Bonus_Life_timer_init is a hook of its
        // own, so code that sets a new timer has to call that one as well when the timer should be
        // taken up.
        fill(n.SetBonusLifeTimer, [](const BonusLifeTimer& t) {
            if (auto* pf = PlayFabManager::Instance) pf->bonusLifeTimer = t;
        });
        fill(n.Bonus_Life_timer_init, [] {
            if (auto* pf = PlayFabManager::Instance) pf->Bonus_Life_timer_init();
        });
        fill(n.SetVipTimer, [](const VipTimer& t) {
            if (auto* pf = PlayFabManager::Instance) pf->vipTimer = t;
        });
        fill(n.UpdateCurrency, [] {
            if (auto* u = UiController::Instance) u->UpdateCurrency();
        });
        fill(n.setCurrency, [](const CurrencyBalances& b) {
            if (auto* pf = PlayFabManager::Instance) pf->setCurrency(b);
        });
        // The counterpart of StopModeMusic: it plays the same source that stopMusic stopped. It
        // does not look at the sound setting, unlike the TimerTick hook.
        fill(n.PlayModeMusic, [] {
            if (auto* s = sound())
                if (auto* m = s->bGAndModeBgSoundAS.get()) m->Play();
        });
        fill(n.IsGamePLayArea, [] { return ui() && ui()->IsGamePLayArea; });
        fill(n.ClearGamePLayArea, [] {
            if (auto* u = ui()) u->IsGamePLayArea = false;
        });
        fill(n.ShowLoadingScreen, [](bool on) {
            if (auto* p = PlayPabUiController::Instance)
                if (auto* g = p->loadingScreenForAllOther.get()) g->SetActive(on);
        });
        fill(n.ShowNotification, toast);
        // Besides the coins this carries preference writes that belong with them. They are handed
        // to the effect together so that the two are not stored apart; without a VFXManager
        // neither is carried out here.
        fill(n.PlayCoinParticle, [](int coin, const engine::Preferences::Writes& alongWith) {
            if (auto* v = VFXManager::Instance) v->PlayCoinParticle(coin, alongWith);
        });
        fill(n.OnManiScreenDataUpdate, [] {
            if (auto* m = MainScreenManager::Instance) m->OnManiScreenDataUpdate();
        });
        fill(n.BackTolvlGetOnlyCoin, [] {
            if (auto* u = ui()) u->BackTolvlGetOnlyCoin();
        });
        // The shop's button sits on the home screen.
        if (auto* home = g_scene->FindIncludingInactive("mainscreen"))
            if (auto* button = store->gameObject()->Find("ShopBtn")) button->SetParent(home, true);
    }
    // The offers' home buttons sit on the home screen.
    if (auto* home = g_scene->FindIncludingInactive("mainscreen")) {
        if (auto* parent = g_scene->FindIncludingInactive("homeLimitedOfferParent")) parent->SetParent(home, true);
    }
    // The same four session hooks as StoreManagerU has. Both components write to the same
    // PlayFabManager fields, so the later write is the one that stands; a change to one set needs
    // the same change in the other.
    if (auto* controller = inScene<StoreSystemController>()) {
        auto& n = controller->neighbours;
        fill(n.SetBonusLifeTimer, [](const BonusLifeTimer& t) {
            if (auto* pf = PlayFabManager::Instance) pf->bonusLifeTimer = t;
        });
        fill(n.Bonus_Life_timer_init, [] {
            if (auto* pf = PlayFabManager::Instance) pf->Bonus_Life_timer_init();
        });
        fill(n.SetVipTimer, [](const VipTimer& t) {
            if (auto* pf = PlayFabManager::Instance) pf->vipTimer = t;
        });
        fill(n.setCurrency, [](const CurrencyBalances& b) {
            if (auto* pf = PlayFabManager::Instance) pf->setCurrency(b);
        });
    }
    if (auto* spin = inScene<SpinManagerU>()) {
        auto& n = spin->neighbours;
        fill(n.TestInternet, [](std::function<void(bool)> cb) {
            auto* net = InternetCheckingManager::Instance;
            // Without a tester the wheel is told there is no connection, the opposite of the level
            // downloader's answer, so a spin does not go ahead on an unproven connection.
            if (net && net->_connectionTester) net->_connectionTester->TestInternet(std::move(cb));
            else if (cb) cb(false);
        });
        fill(n.ShowRewardVideo, video);
        fill(n.ShowNotification, toast);
    }
    // A gift's coins come in through the coin effect, which credits them.
    if (auto* inbox = inScene<InboxSystemController>())
        fill(inbox->neighbours.PlayCoinParticle, [](int coins) {
            // Exactly one branch may run, since the effect credits the coins itself and doing both
            // would pay the gift twice. Without the effect the total is raised directly: 200 coins
            // and a gift of 50 give 250.
            if (auto* vfx = VFXManager::Instance) vfx->PlayCoinParticle(coins);
            else GameManager::TotalCoin(GameManager::TotalCoin() + coins);
        });
    if (auto* days = inScene<DayAndHoursCheck>()) {
        // The component that asks is passed in but not used: the routine is started on the
        // PlayFabManager, whose method it is. The kind and the wait go through unchanged.
        fill(days->neighbours.GetTime, [](engine::Behaviour*, const std::string& kind, float wait) {
            if (auto* pf = PlayFabManager::Instance) pf->StartCoroutine(pf->GetTime(kind, wait));
        });
    }
    wirePush();
    if (auto* trade = inScene<TradeSystemController>()) {
        auto& n = trade->neighbours;
        fill(n.setCurrency, [](const CurrencyBalances& b) {
            if (auto* pf = PlayFabManager::Instance) pf->setCurrency(b);
        });
        // Only raises the flag on the spin manager. If there is none at that moment the free spin
        // is not remembered here.
        fill(n.SetFreeSpinAvailable, [] {
            if (auto* s = SpinManagerU::Instance) s->isFreeSpinAvailable = true;
        });
        fill(n.OnManiScreenDataUpdate, [] {
            if (auto* m = MainScreenManager::Instance) m->OnManiScreenDataUpdate();
        });
        fill(n.MyGroupUsername, [] {
            return PlayFabManager::Instance ? PlayFabManager::Instance->currentMember.GetGroupUsername() : std::string();
        });
        fill(n.AddPlayerHelp, [] {
            if (auto* c = ClanSystemController::Instance) c->AddPlayerHelp();
        });
    }
}

// The opponent search's neighbours: the own record opens the lobby, and the
// lobby reads the session's avatar.
// The star tournament, the team event and the boards: the replies reach the
// controller's screens; the team is the player's own team-member key.
void wireTournament() {
    // Wraps a function that takes the controller and some arguments into a hook that takes the
    // arguments alone. A countdown call with 90 looks up the controller and becomes
    // p.StartPersonalTournamentCountdown(90). Arguments are taken by value, and without a
    // controller the call is dropped.
    auto controller = [](auto fn) {
        return [fn](auto... args) {
            if (auto* p = PlayPabUiController::Instance) fn(*p, args...);
        };
    };
    if (auto* t = inScene<TournamentSystem>()) {
        auto& n = t->neighbours;
        fill(n.StartTournamentCountdown, controller([](PlayPabUiController& p, int s) { p.StartPersonalTournamentCountdown(s); }));
        fill(n.RedrawTournament, controller([](PlayPabUiController& p) { p.populatePersonalTournament(); }));
        // Hides all three loaders whichever reply came in. The last of them is the one
        // ShowLeaderboardLoader shows, so a tournament reply also ends the board's loader.
        fill(n.HideTournamentLoaders, controller([](PlayPabUiController& p) {
            setActiveIf(p.statPersonalTournamentLoaderObj, false);
            setActiveIf(p.tournamentLoaderObj, false);
            setActiveIf(p.leaderBoardLoaderobj, false);
        }));
        fill(n.ShowLeaderboardLoader, controller([](PlayPabUiController& p, bool on) { setActiveIf(p.leaderBoardLoaderobj, on); }));
        fill(n.RedrawTeamEvent, controller([](PlayPabUiController& p) { p.populateGroupTournament(); }));
        fill(n.TeamEventClaimButton, controller([](PlayPabUiController& p, bool on) { p.TeamEventClaimButton(on); }));
        fill(n.MyGroupId, [] {
            // The member group may be missing even with a session, for a player without a team or
            // before the membership is loaded. Both cases give an empty id, which callers should
            // read as no team known.
            auto* pf = PlayFabManager::Instance;
            return pf && pf->currentMember.MemberGroup ? pf->currentMember.MemberGroup->Id : std::string();
        });
        fill(n.LoadVirtualCurrency, [] {
            if (auto* trade = TradeSystemController::Instance) trade->LoadVirtualCurrency();
        });
    }
    if (auto* l = inScene<LeaderboardSystem>())
        fill(l->neighbours.CountryLevel, [] {
            auto* pf = PlayFabManager::Instance;
            return pf && pf->PlayerCountry ? pf->PlayerCountry->CountryLevel : std::string();
        });
    // The owner of this hook is the UiManager, but it is filled here beside the tournament code
    // that answers it. When looking for where a hook is wired, search for its name, not its
    // owner's function.
    if (auto* u = inScene<UiManager>())
        fill(u->showStarTournamentInfoPopup, [] {
            if (auto* p = PlayPabUiController::Instance) p->ShowStarTournamentInfoPopup();
        });
    if (auto* p = inScene<PlayPabUiController>()) {
        // Takes the stars of the last win from the round's CountDown, and 0 when there is none, so
        // the tournament screen then has no new stars to add.
        fill(p->rankings.LastWinStars, [] { return CountDown::Instance ? CountDown::Instance->StarCount : 0; });
        fill(p->rankings.SaveUserData, [] {
            if (auto* gm = GameManager::Instance) gm->SaveUserData();
        });
        fill(p->rankings.LoadVirtualCurrency, [] {
            if (auto* trade = TradeSystemController::Instance) trade->LoadVirtualCurrency();
        });
    }
}

// Wires the opponent search and the battle lobby, and calls wireTournament between them. The lobby
// gets the player's picture in two ways: pushed in when the session has loaded it, and asked for
// through the avatar hooks.
void wireRankings() {
    if (auto* f = inScene<FakePlayerHandler>()) {
        fill(f->neighbours.InitBattleLobby, [] {
            if (auto* l = UIBattleLobby::Instance) l->Init();
        });
        // Returns the component as a plain Behaviour, so the opponent search can keep and pass it
        // without knowing its type. The return type is written out because the two branches would
        // not give it by themselves.
        fill(f->neighbours.FindBootstrapper, [](engine::GameObject* g) -> engine::Behaviour* {
            return g ? g->GetComponent<PlayfabBootstrapper>() : nullptr;
        });
    }
    if (auto* pf = inScene<PlayFabManager>())
        fill(pf->neighbours.SetBattleLobbyPlayerSprite, [](engine::SpritePtr picture) {
            if (auto* l = UIBattleLobby::Instance) l->SetPlayerSprite(std::move(picture));
        });
    wireTournament();
    if (auto* l = inScene<UIBattleLobby>()) {
        // Tells whether the picture itself is loaded, which is not the same as having an address
        // for it: PlayerAvatarUrl can be filled while this is still false.
        fill(l->neighbours.HasPlayerAvatar, [] { return PlayFabManager::Instance && PlayFabManager::Instance->PlayerAvatar; });
        fill(l->neighbours.PlayerAvatarUrl, [] {
            return PlayFabManager::Instance ? PlayFabManager::Instance->avatarUrl : std::string();
        });
    }
}

// The level map: the chapters' state after a load of saved progress or a
// level chest, the chapter popup at a level end, and the popup's follow-ups.
void wireLevelMap() {
    // The same pattern as call in wireButterfly, for methods of the LevelscreenManager that take
    // no arguments and return nothing.
    auto map = [](void (LevelscreenManager::*fn)()) {
        return [fn] {
            if (auto* m = LevelscreenManager::Instance) (m->*fn)();
        };
    };
    if (auto* gm = inScene<GameManager>()) fill(gm->neighbours.GenerateLevelUi, map(&LevelscreenManager::GenerateLevelUi));
    if (auto* u = inScene<UiManager>()) {
        fill(u->isNewChapterUnlocked, [] { return LevelscreenManager::Instance && LevelscreenManager::Instance->IsNewChapterUnlocked(); });
        fill(u->enableUnlockEpisodeScreen, map(&LevelscreenManager::EnableUnlockEpisodeScreen));
    }
    // The hooks above belong to the GameManager and the UiManager and are filled even when the
    // scene has no level map; the ones below are the map's own.
    auto* m = inScene<LevelscreenManager>();
    if (!m) return;
    auto& n = m->neighbours;
    fill(n.ClearLevelLock, [] {
        if (auto* u = ui()) u->isLevelLockedAfterWinning = false;
    });
    fill(n.OpenSurpriseGiftPopup, [] {
        if (auto* u = ui()) u->OpenSurpriseGiftPopup();
    });
    fill(n.ShowSpinAfter21Level, [] {
        if (auto* u = ui()) u->ShowSpinAfter21Level();
    });
    fill(n.SpinButtonClick, [] {
        if (auto* s = SpinManagerU::Instance) s->SpinButtonClick();
    });
    fill(n.ShowStarTournamentInfoPopup, [] {
        if (auto* p = PlayPabUiController::Instance) p->ShowStarTournamentInfoPopup();
    });
    fill(n.TrackSimpleEvent, [](int index) {
        if (auto* a = AdjustSdkManagerScript::Instance) a->TrackSimpleEvent(index);
    });
    fill(n.ShoWAndCheckForOtherScript, [] {
        if (auto* r = RatingManager::Instance) r->ShoWAndCheckForOtherScript();
    });
}

// The daily challenge: the session's loads, the play round's events and the
// claim's coins through the coin effect.
void wireDaily(const GameOptions& options) {
    using Daily = DailyChallengeMechanicManager;
    // These three lambdas serve the opponent, the pause screen and, in part, the win screen, so
    // all agree on what the daily task is. Without the daily manager there is no task and its id
    // is empty.
    auto available = [] { return Daily::Instance && Daily::Instance->isDailyTaskAvailable; };
    auto taskId = [] { return Daily::Instance ? Daily::Instance->dailyTaskId : std::string(); };
    // Counts one more try through the static getter and setter, so a value of 1 becomes 2. It
    // needs no instance, which means that a retry is counted even when no daily manager is
    // present.
    auto retry = [] { Daily::TempFirstTimeWin(Daily::TempFirstTimeWin() + 1); };
    if (auto* pf = inScene<PlayFabManager>()) {
        fill(pf->neighbours.GetTodayEventDetails, [] {
            if (auto* e = EventControllerScript::Instance) e->GetTodayEventDetails();
        });
        fill(pf->neighbours.GetDailyEventEndTime, [] {
            if (auto* e = EventControllerScript::Instance) e->GetDailyEventEndTime();
        });
    }
    if (auto* ai = inScene<AiModeManager>()) {
        fill(ai->opponentNeighbours.IsDailyTaskAvailable, available);
        fill(ai->opponentNeighbours.DailyTaskId, taskId);
        fill(ai->opponentNeighbours.IncrementTempFirstTimeWin, retry);
    }
    if (auto* pause = inScene<PausScreenManager>()) {
        fill(pause->neighbours.IsDailyTaskAvailable, available);
        fill(pause->neighbours.DailyTaskId, taskId);
        fill(pause->neighbours.IncrementTempFirstTimeWin, retry);
    }
    if (auto* win = inScene<WinGameManager>()) {
        fill(win->neighbours.IsDailyTaskAvailable, available);
        fill(win->neighbours.GetTempFirstTimeWin, [] { return Daily::TempFirstTimeWin(); });
        fill(win->neighbours.SetTempFirstTimeWin, [](int v) { Daily::TempFirstTimeWin(v); });
        fill(win->neighbours.GetTempWithoutMiss, [] { return Daily::TempWithoutMiss(); });
        fill(win->neighbours.SetTempWithoutMiss, [](int v) { Daily::TempWithoutMiss(v); });
    }
    // CheckWhichTaskToday is the meeting point for daily progress: the effects manager's and the
    // ad manager's hooks, wired earlier, forward their task names to it, and this hands them to
    // the daily manager.
    PlayHooks& h = PlayHooks::get();
    fill(h.CheckWhichTaskToday, [](const std::string& task) {
        if (auto* d = Daily::Instance) d->CheckWhichTaskToday(task);
    });
    fill(h.CountMissForDailyTask, [] {
        if (auto* d = Daily::Instance) d->CountMissForDailyTask();
    });
    if (auto* events = inScene<EventControllerScript>())
        fill(events->neighbours.PlayCoinParticle, [](int coins, const engine::Preferences::Writes& alongWith) {
            // The effect takes over both the coins and the claim's own writes, so this returns at
            // once. Going on to the code below as well would credit the claim twice.
            if (auto* vfx = VFXManager::Instance) return vfx->PlayCoinParticle(coins, alongWith);
            engine::Preferences::Writes writes = alongWith;  // no effect to show them: straight into the total
            // The new total joins the claim's writes and all of them go out in one SetAll, so the
            // claim is not marked as taken without its coins. With 200 coins and a prize of 50 the
            // batch ends with TotalCoin at 250.
            writes.emplace_back("TotalCoin", GameManager::TotalCoin() + coins);
            engine::PlayerPrefs::SetAll(writes);
        });
    // The testing button, a step without play, is a developer aid.
    if (options.developer)
        if (auto* p = inScene<PlayPabUiController>()) {
            p->showDailyEventTestingButton = true;
            setActiveIf(p->dailyEventTestingButton, true);
        }
}

// The settings panel's neighbours: the social login's screens and the team
// screens' tab rows (the ad manager mutes the sound around videos itself).
void wireSettingsAndTabs() {
    // Covers the social login, profile editing, the tab rows, team creation, chat filtering and
    // the team list. PlayPabUiController is looked up several times because its hooks are filled
    // by topic, and each block stands without the others.
    if (auto* fb = inScene<FacebookManager>()) {
        auto& n = fb->neighbours;
        fill(n.ShowLoadingScreen, [](bool on) {
            if (auto* p = PlayPabUiController::Instance) setActiveIf(p->loadingScreenForAllOther, on);
        });
        fill(n.ShowLoginFailedPopup, [] {
            if (auto* p = PlayPabUiController::Instance) setActiveIf(p->facebookLoginFailedPopup, true);
        });
        fill(n.SetButtonText, [](const std::string& text) {
            if (auto* p = PlayPabUiController::Instance)
                if (auto* t = p->settingFacebookButtonText.get()) t->text = text;
        });
        fill(n.UploadPlayerProfilePictureAsAvatar, [](std::string url) -> engine::Routine {
            if (auto* s = PlayFabManager::Instance) return s->UploadPlayerProfilePictureAsAvatar(std::move(url));
            return {};
        });
        fill(n.DisplayMyFbProfilePic, [](engine::SpritePtr picture) {
            if (auto* p = PlayPabUiController::Instance) p->DisplayMyFbProfilePic(std::move(picture));
        });
        // The sign-out ends with the disconnected popup, whose button starts the game afresh.
        fill(n.AfterLogout, [] {
            auto* p = PlayPabUiController::Instance;
            if (!p) return;
            // The flag is cleared before the popups change, and the confirmation is hidden before
            // the disconnected popup shows, so the two are not open together.
            p->isFacebookLoggedIn = false;
            setActiveIf(p->facebookLogOutPopup, false);
            setActiveIf(p->facebookDisconnectedPopup, true);
        });
    }
    if (auto* e = inScene<EditProfileScript>()) {
        fill(e->neighbours.ShowNotification, [](const std::string& text) {
            if (auto* t = NotificationHandler::Instance) t->ShowNotification(text);
        });
        fill(e->neighbours.SaveUserData, [] {
            if (auto* gm = GameManager::Instance) gm->SaveUserData();
        });
    }
    if (auto* p = inScene<PlayPabUiController>())
        fill(p->teams.SetSelectionOnMyTeb, [](engine::GameObject* row, int index) {
            // The tab group is looked for on the row that is passed in, so one hook serves all the
            // team screens' rows. A null row or one without a TabGroup is ignored.
            if (auto* group = row ? row->GetComponent<TabGroup>() : nullptr) group->SetSelectionOnMyTeb(index);
        });
    // The create screen's toasts, counters and name check.
    if (auto* p = inScene<PlayPabUiController>()) {
        fill(p->teams.ShowNotification, [](const std::string& text) {
            if (auto* n = NotificationHandler::Instance) n->ShowNotification(text);
        });
        fill(p->teams.OnManiScreenDataUpdate, [] {
            if (auto* m = MainScreenManager::Instance) m->OnManiScreenDataUpdate();
        });
        fill(p->teams.GetBadWords, [](const std::string& msg, const std::string& msg1) {
            auto* b = BadWordFinderManager::instance;
            // Answers false when there is no filter, so a name then counts as having no bad words
            // and the team can still be created.
            return b && b->GetBadWords(msg, msg1);
        });
    }
    // The lives screen's buttons select a tab of the bar through the team tab's button.
    if (auto* p = inScene<PlayPabUiController>()) {
        engine::GameObject* tab = g_scene ? g_scene->FindIncludingInactive("TeamTab") : nullptr;
        // There are many tab buttons and so no single Instance to ask later: the one of the team
        // tab is found now and kept. It is held by a Handle, not a raw pointer, and asked again at
        // each press, so a button that is gone is not called.
        engine::Handle<Tabbutton> teamTab(tab ? tab->GetComponent<Tabbutton>() : nullptr);
        fill(p->myteam.MainTeamTabOnclick, [teamTab](int index) {
            if (auto* b = teamTab.get()) b->Onclick(index);
        });
    }
    // Chat lines leave through the bad-word filter, then the chat client.
    if (auto* b = inScene<BadWordFinderManager>())
        fill(b->neighbours.SendMessagesByPassingValue, [](const std::string& message) {
            if (auto* c = ChatManager::Instance) c->SendMessagesByPassingValue(message);
        });
    // The team list: built from the list reply; the tapped row is the selected team.
    if (auto* clan = inScene<ClanSystemController>()) {
        fill(clan->screens.CreateButtonsBaseOnList, [](const GroupsData& groups) {
            if (auto* p = PlayPabUiController::Instance) p->CreateButtonsBaseOnList(groups);
        });
        fill(clan->screens.SelectedTeamRowId, []() -> std::string {
            // The row is read at the time of the question, so the answer follows the latest tap.
            // With no row selected the id is empty.
            auto* p = PlayPabUiController::Instance;
            auto* row = p ? p->currentSelectenTeamItemController.get() : nullptr;
            return row ? row->groupId : std::string();
        });
    }
}

// The team information screen, joining, applications, editing and search.
void wireTeamInfo() {
    auto* p = inScene<PlayPabUiController>();
    auto* clan = inScene<ClanSystemController>();
    // Needs both the controller and the clan component, as the hooks run in both directions; when
    // either is missing none of them is filled.
    if (!p || !clan) return;
    fill(p->teams.SetAfterLoadAllTeam, [] {
        if (auto* s = SearchManager::instance) s->SetAfterLoadAllTeam();
    });
    fill(p->teams.ClearSearchGroups, [] {
        if (auto* s = SearchManager::instance) s->ClearGroups();
    });
    // The result tells the controller whether the edit screen used the chosen badge. Without an
    // edit screen it is false, and the controller keeps the choice for itself.
    fill(p->teams.EditScreenTakesBadge, [](const std::string& id, const engine::SpritePtr& sprite) {
        auto* e = EditInformationOfMyTeam::instance;
        return e && e->TakeBadge(id, sprite);
    });
    fill(p->teams.ShowTeamInfo, [](TeamItemManager& row) {
        auto* u = PlayPabUiController::Instance;
        TeamInfoManager* info = u ? u->teamInfoManager.get() : nullptr;
        // From here the tapped row's data is copied to the information screen, so the name and
        // icon show at once while the loader covers what the server has yet to send.
        if (!info) return;
        info->groupId = row.groupId;
        if (auto* t = info->GroupName.get()) t->text = row.groupNameId;
        // A row without an image sets a null sprite on purpose: otherwise the icon of the team
        // looked at before would stay beside the new name.
        if (auto* img = info->groupIcon.get()) img->sprite = row.rankImg ? row.rankImg->sprite : nullptr;
        info->isSearchObj = row.isSearchObj;
        info->getGroup = row.getGroup;
        setActiveIf(info->loaderObj, true);
    });
    auto& sc = clan->screens;
    fill(sc.ShowJoinPending, [] {
        if (auto* u = PlayPabUiController::Instance) u->ShowJoinPending();
    });
    fill(sc.PopulateGroupApplications, [](const GroupApplications& apps) {
        if (auto* u = PlayPabUiController::Instance) u->PopulateGroupApplications(apps);
    });
    fill(sc.DeleteApplicationRequestForAdmineAccepted, [] {
        if (auto* u = PlayPabUiController::Instance) u->DeleteApplicationRequestForAdmineAccepted();
    });
    fill(sc.ShowTeamInformation, [](const NewGroupInformation& info, std::optional<int> badge, bool hasResult) {
        if (auto* u = PlayPabUiController::Instance) u->ShowTeamInformation(info, badge, hasResult);
    });
    fill(sc.AfterEditSaved, [] {
        auto* e = EditInformationOfMyTeam::instance;
        if (!e) return;
        // The flag is set before the screen closes and marks that the team's data has changed.
        // AfterEditFailed closes the same screen but leaves the flag alone, since nothing was
        // saved.
        e->isUpdateData = true;
        setActiveIf(e->editInformationOfMyTeamScreen, false);
    });
    fill(sc.AfterEditFailed, [] {
        if (auto* u = PlayPabUiController::Instance) setActiveIf(u->editTeamLoaderObj, false);
        if (auto* e = EditInformationOfMyTeam::instance) setActiveIf(e->editInformationOfMyTeamScreen, false);
    });
    fill(sc.UpdateGroupName, [] {
        if (auto* u = PlayPabUiController::Instance) u->UpdateGroupName();
    });
    // The my-team screen and the team information screens through the controller.
    fill(p->myteam.FillTeamInfoMemberRows, [] {
        if (auto* u = PlayPabUiController::Instance) u->CrateTeamInfoMemberRows();
    });
    fill(p->myteam.ShowOwnTeamInfo, [](MyTeamScreenManager& screen) {
        if (auto* u = PlayPabUiController::Instance) u->ShowOwnTeamInfoPopup(screen);
    });
    fill(p->myteam.ClearApplicationLists, [] {
        if (auto* u = PlayPabUiController::Instance) u->ClearApplicationLists();
    });
    // The return type is spelled out because one branch is a plain nullptr. Callers get null while
    // there is no controller and have to test for it.
    fill(p->myteam.TeamInfoContent, []() -> engine::GameObject* {
        auto* u = PlayPabUiController::Instance;
        return u ? u->TeamInfoContent() : nullptr;
    });
    fill(p->teamInfo.FillOwnTeamInformation, [](const NewGroupInformation& info, bool hasResult) {
        if (auto* u = PlayPabUiController::Instance) u->FillOwnTeamInformation(info, hasResult);
    });
    fill(p->teamInfo.UpdateMyTeamBadgeAndType, [](const engine::SpritePtr& badge, bool open) {
        if (auto* u = PlayPabUiController::Instance) u->UpdateMyTeamBadgeAndType(badge, open);
    });
    fill(p->teamInfo.LeaveTeamPopupOpen, [] {
        if (auto* u = PlayPabUiController::Instance) u->LeaveTeamPopupOpen();
    });
    fill(p->teamInfo.MyTeamBadge, []() -> engine::SpritePtr {
        auto* u = PlayPabUiController::Instance;
        return u ? u->MyTeamBadge() : nullptr;
    });
}

// The session's links to the social login and, for signing out, to what the other managers hold
// about the account. Each manager clears its own data, so a new one that keeps account data needs
// a hook here, or the next account would see what the last one left.
void wireSession() {
    auto* pf = inScene<PlayFabManager>();
    if (!pf) return;
    auto& n = pf->neighbours;
    fill(n.FBLogin, [] {
        if (auto* fb = FacebookManager::Instance) fb->FBLogin();
    });
    fill(n.LogoutFromFacebook, [] {
        if (auto* fb = FacebookManager::Instance) fb->LogoutFromFacebook();
    });
    fill(n.ChatUnsubscribe, [] {
        if (auto* c = ChatManager::Instance) c->Unsubscribe();
    });
    fill(n.ClanClearData, [] {
        if (auto* c = ClanSystemController::Instance) c->ClearData();
    });
    fill(n.TradeClearData, [] {
        if (auto* t = TradeSystemController::Instance) t->clearData();
    });
    fill(n.InboxSignOut, [] {
        if (auto* i = InboxSystemController::Instance) i->SignOut();
    });
}

}  // namespace

// Called at the end of AssembleHiddenObj, when the objects looked up here by type or name have
// been installed; an object added after this call would go unwired. The settings are not used,
// which is why the parameter has no name.
void WireSubsystems(engine::Scene& scene, const engine::Settings&, const GameOptions& options) {
    // Only the offline option changes the connectivity state; without it the state is left as it
    // is.
    if (options.offline) device::Connectivity::setState(device::NetworkState::None);
    if (options.developer) {
        ShowBackendTestPanel(scene, true);
        // The developer page closes to play the game under it; the home
        // screen's right column has the way back.
        if (engine::GameObject* panel = scene.FindIncludingInactive("BackendTestPanel")) {
            // The button outlives this function, so it keeps a Handle to the page and asks it at
            // each press; if the page is gone the press does nothing.
            engine::Handle<engine::GameObject> handle(panel);
            if (engine::GameObject* column = scenekit::homePlace(scene, scenekit::kHomeRightColumn))
                scenekit::button(scene, column, "DeveloperPanelOpen", {940, 700}, [handle] {
                    if (auto* p = handle.get()) p->SetActive(true);
                }, scenekit::kHomeCell);
        }
    }
    // Called with false too, so that the keys are switched off explicitly in a normal run instead
    // of staying as they were.
    debugkeys::enable(options.developer);  // Delete, L, PageUp and PageDown
    if (options.developer) {
        InstallDeveloperAids(scene);
        // The aids take the developer page's bottom strip.
        engine::GameObject* aids = scene.FindIncludingInactive("DeveloperAids");
        engine::GameObject* panel = scene.FindIncludingInactive("BackendTestPanel");
        // Both objects are needed, since the strip is moved into the page. If either is missing,
        // the aids stay where InstallDeveloperAids put them.
        if (aids && panel) {
            aids->SetParent(panel, true);
            // Takes the strip out of the page's automatic layout; otherwise a layout group on the
            // page would place and size it like one of its rows.
            aids->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
        }
    }
    // Must come before the first wiring function: with g_scene null, inScene would find no owners
    // and the hooks would silently stay empty.
    g_scene = &scene;
    wireHub(scene);
    wirePlay(scene);
    wireLevels();
    // The order of these calls rarely matters, as a lambda looks up its target when it fires. It
    // does matter for drawing order and for two functions filling the same hook, where the earlier
    // one stands.
    wireEconomy();
    wireAds();
    wireButterfly();
    wireChests();
    wireSession();
    wireTeamInfo();
    wireRankings();
    wireLevelMap();
    wireDaily(options);
    wireSettingsAndTabs();
    // The toast banner shows over every screen.
    if (auto* toast = scene.FindIncludingInactive("NotificationHandler"); toast && !toast->parent()) toast->SetAsLastSibling();
    // Ends the use of inScene. Keeping the pointer would leave it pointing at a scene that a
    // reload has since replaced.
    g_scene = nullptr;
}

// Called from Game's constructor with the key the engine's AppStore system gives, not from
// WireSubsystems. The server outlives scene reloads, so its functions are registered once and not
// with each scene.
void RegisterServerFunctions(server::Server& server, const std::string& storePublicKeyHex) {
    // The embedded default's catalogue, currencies and rival players come from
    // its title seed (server/data/title_seed.json), which Game loads.
    server::registerGameFunctions(server, storePublicKeyHex);
}
