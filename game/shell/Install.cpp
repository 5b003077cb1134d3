/*
 * Builds the app's sound and toast objects in a scene and gives their components the references
 * and tuning they need. InstallShell runs two independent passes, each reading its own settings
 * section with defaults written here or taken from the component. The sound pass hangs the audio
 * sources under one SoundManager object, then fills in the clips. The toast pass nests a label in
 * a hidden banner and hands both to the handler on the parent object. Neither pass looks for
 * objects that already exist before creating its own.
 */
#include "game/shell/Install.h"

#include <string>
#include <vector>

#include "game/common/SceneKit.h"
#include "game/shell/NotificationHandler.h"
#include "game/shell/SoundManager.h"
#include "platform/engine/Audio.h"
#include "platform/engine/UI.h"

namespace {

// Each source gets a child object of its own, so volume and looping are set per channel. The
// parent must exist before the call.
engine::AudioSource* source(engine::Scene& scene, engine::GameObject* parent, const std::string& name, float volume,
                            bool loop) {
    auto* src = scene.CreateObject(name, parent)->AddComponent<engine::AudioSource>();
    src->volume(volume);
    src->loop = loop;
    return src;
}

void installSound(engine::Scene& scene, const engine::Settings& all) {
    const auto s = all.section("SoundManager");
    auto* root = scene.CreateObject("SoundManager");
    auto* sm = root->AddComponent<SoundManager>();
    const float effects = s.getFloat("effectsVolume", 1.0f);
    sm->opening_debreifing = source(scene, root, "opening_debreifing", effects, false);
    sm->TimeUp = source(scene, root, "TimeUp", effects, false);
    sm->TimerTick = source(scene, root, "TimerTick", effects, true);
    sm->Sound = source(scene, root, "Sound", effects, false);
    sm->SoundAi = source(scene, root, "SoundAi", effects, false);
    sm->SoundCorrectAnswer = source(scene, root, "SoundCorrectAnswer", effects, false);
    sm->SoundCoin = source(scene, root, "SoundCoin", effects, false);
    sm->bGAndModeBgSoundAS = source(scene, root, "bGAndModeBgSoundAS", s.getFloat("musicVolume", 0.8f), true);
    // Five sources get a fixed clip. Sound, SoundAi and the music source are left without one
    // here.
    sm->opening_debreifing->clip = engine::makeClip("opening_debreifing", 3);
    sm->TimeUp->clip = engine::makeClip("TimeUp", 3);
    sm->TimerTick->clip = engine::makeClip("TimerTick", 1);
    sm->SoundCorrectAnswer->clip = engine::makeClip("Correct_Answer", 0.5f);
    sm->SoundCoin->clip = engine::makeClip("Coin_Collect", 0.3f);

    // Pairs a clip field of SoundManager with its clip name through a pointer to member, so one
    // loop can fill them all; another clip of this kind needs just a new row.
    struct Named {
        engine::AudioClipPtr SoundManager::*clip;
        const char* name;
    };
    const Named effectClips[] = {
        {&SoundManager::SpinReward, "SpinReward"},       {&SoundManager::BtnSound, "BtnSound"},
        {&SoundManager::Wrong_Answer, "Wrong_Answer"},   {&SoundManager::Correct_Answer, "Correct_Answer"},
        {&SoundManager::Chest_Item, "Chest_Item"},       {&SoundManager::FindAll, "FindAll"},
        {&SoundManager::Hint_Booster, "Hint_Booster"},   {&SoundManager::Time_Booter, "Time_Booter"},
        {&SoundManager::star_Gain, "star_Gain"},         {&SoundManager::ChapterCleared, "ChapterCleared"},
        {&SoundManager::ChPlayerLvlUp, "ChPlayerLvlUp"}, {&SoundManager::FindByAi, "FindByAi"},
        {&SoundManager::Clue_Collect, "Clue_Collect"},   {&SoundManager::Coin_Collect, "Coin_Collect"},
        {&SoundManager::splashSound, "splashSound"},     {&SoundManager::SplashBtnSound, "SplashBtnSound"},
        {&SoundManager::Dart_Booster, "Dart_Booster"},   {&SoundManager::winStreak, "winStreak"},
        {&SoundManager::chapterUnlockClip, "chapterUnlockClip"}, {&SoundManager::timerFreezeClip, "timerFreezeClip"},
    };
    for (const auto& c : effectClips) sm->*c.clip = engine::makeClip(c.name, 0.5f);

    // The clips keep the order of this list, and a list in the settings replaces the default as a
    // whole. By default index 0 is HomeMusic, 4 is ModeMusic4 and 5 is ModeMusic3.
    const auto music = s.get<std::vector<std::string>>(
        "bgAndModeBgSoundClips", {"HomeMusic", "ModeMusic0", "ModeMusic1", "DuelMusic", "ModeMusic4", "ModeMusic3"});
    for (const auto& name : music) sm->bgAndModeBgSoundClips.push_back(engine::makeClip(name, 120));
    // The switch images sit on the settings panel and the pause screen; their
    // installers set SoundBtn/MusicBtn, P_SoundBtn/P_MusicBtn and the four sprites.
}

void installToast(engine::Scene& scene, const engine::Settings& all) {
    const auto s = all.section("NotificationHandler");
    // The banner hangs from the top edge of the screen: at its local y 0 it
    // covers the top 150 pixels, above 150 it has left the screen.
    auto* root = scene.CreateObject("NotificationHandler");
    // The root sits half a banner below the top edge, at y 1845, so a centred banner 150 high
    // spans 1770 to 1920.
    root->transform.setAnchoredPosition({540, 1920 - 75});
    auto* banner = scene.CreateObject("notificationContainer", root);
    // With the default 151 the banner's lower edge is at 1845 + 151 - 75 = 1921, one pixel off the
    // screen.
    banner->transform.setAnchoredPosition({0, s.getFloat("startY", 151.0f)});
    banner->transform.sizeDelta = {1080, 150};
    banner->AddComponent<engine::Image>()->color = {0.12f, 0.12f, 0.16f, 1};
    auto* label = scene.CreateObject("text", banner)->AddComponent<engine::Text>();
    label->gameObject()->transform.sizeDelta = {1040, 130};
    label->fontSize = 34;
    // Just the banner is switched off; the handler goes on the root, which stays active.
    banner->SetActive(false);
    auto* toast = root->AddComponent<NotificationHandler>();
    toast->notificationContainer = banner;
    toast->text = label;
    // The component's own initial value is the fallback, so the default duration is kept in one
    // place.
    toast->timeOfNotification = s.getFloat("timeOfNotification", toast->timeOfNotification);
}

}  // namespace

void InstallShell(engine::Scene& scene, const engine::Settings& settings) {
    installSound(scene, settings);
    installToast(scene, settings);
}
