/*
 * Plays effects and music and keeps the two switches, their pictures and the music source in step.
 * The play methods ask the static getters, which read the stored preference through masked(), so a
 * running video silences new sounds without a write to the preferences. Each toggle changes the
 * picture and the stored value together. The video mute remembers the switches, stops the music
 * and later brings it back if it was playing by right.
 */
#include "game/shell/SoundManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

SoundManager* SoundManager::Instance = nullptr;

namespace {
constexpr const char* kSound = "SOUND";
constexpr const char* kMusic = "MUSIC";

// Just a stored 1 is altered: during a video 1 reads 0 and 0 stays 0; otherwise the value passes
// through.
int masked(int stored) {
    // While a video plays, a switch that is on reads off.
    if (SoundManager::Instance && SoundManager::Instance->videoMuted() && stored == 1) return 0;
    return stored;
}
}  // namespace

int SoundManager::SOUND() { return masked(engine::PlayerPrefs::GetInt(kSound, 1)); }
void SoundManager::SOUND(int value) { engine::PlayerPrefs::SetInt(kSound, value); }
int SoundManager::MUSIC() { return masked(engine::PlayerPrefs::GetInt(kMusic, 1)); }
void SoundManager::MUSIC(int value) { engine::PlayerPrefs::SetInt(kMusic, value); }

void SoundManager::Awake() {
    if (!Instance) Instance = this;
}

void SoundManager::OnDestroy() {
    // A later instance that was not published must not clear the first one's pointer.
    if (Instance == this) Instance = nullptr;
}

void SoundManager::Start() {
    PlayBgSound();
    // Index 10 maps to slot 0, the home music.
    BGAndModeBGSoundPlay(10);
}

void SoundManager::SoundManage(const engine::AudioClipPtr& clip) {
    if (SOUND() != 1 || !clip || !Sound) return;
    Sound->PlayOneShot(clip);
}

void SoundManager::SoundManageAi(const engine::AudioClipPtr& clip) {
    if (SOUND() != 1 || !clip || !SoundAi) return;
    SoundAi->PlayOneShot(clip);
}

int SoundManager::MusicSlot(int index) {
    switch (index) {
        case 10: return 0;
        case 0: return 1;
        case 1: return 2;
        case 2: return 3;
        case 3: return 5;  // modes 3 and 4 take slots 5 and 4, in that order
        case 4: return 4;
        default: return -1;
    }
}

// The clip is set even with the music off, so switching it on later plays the right one. An index
// without a slot keeps the present clip.
void SoundManager::BGAndModeBGSoundPlay(int index) {
    const int slot = MusicSlot(index);
    if (slot >= 0 && slot < static_cast<int>(bgAndModeBgSoundClips.size())) {
        if (bGAndModeBgSoundAS) bGAndModeBgSoundAS->clip = bgAndModeBgSoundClips[slot];
    } else {
        engine::Log::info("Id NotFound");
    }
    if (MUSIC() == 1 && bGAndModeBgSoundAS) bGAndModeBgSoundAS->Play();
}

// With the music off neither source is touched, so the second one is not stopped either.
void SoundManager::BGSoundManage(engine::AudioSource* play, engine::AudioSource* stop) {
    if (MUSIC() != 1) return;
    if (play) play->Play();
    if (stop) stop->Stop();
}

void SoundManager::CorrectAnswerPlay(bool isReset, bool isPlay) {
    if (SOUND() != 1 || !SoundCorrectAnswer) return;
    // Each call without a reset adds a step: 1.0, then 1.2, then 1.4. With isPlay false the pitch
    // changes silently.
    SoundCorrectAnswer->pitch = isReset ? 1.0f : SoundCorrectAnswer->pitch + 0.2f;
    if (isPlay) SoundCorrectAnswer->Play();
}

void SoundManager::CoinGamePlay(int i) {
    if (SOUND() != 1 || !SoundCoin) return;
    // Counts 0 and 1 both give 1.0; 2 gives 1.2 and 3 gives 1.3.
    SoundCoin->pitch = i == 1 ? 1.0f : 1.0f + 0.1f * static_cast<float>(i);
    SoundCoin->Play();
}

// The raised pitch stays on the shared effects source, and so applies to SoundManage clips too,
// until PitchReset.
void SoundManager::PlayEndSfx() {
    if (Sound) Sound->pitch += 0.2f;
}

void SoundManager::PlayEndSfxForCoin() {
    if (Sound) Sound->pitch += 0.1f;
}

void SoundManager::PitchReset() {
    if (Sound) Sound->pitch = 1.0f;
}

void SoundManager::SetSoundImages(const engine::SpritePtr& sprite) {
    for (auto* img : {SoundBtn.get(), P_SoundBtn.get()})
        if (img) img->sprite = sprite;
}

void SoundManager::SetMusicImages(const engine::SpritePtr& sprite) {
    for (auto* img : {MusicBtn.get(), P_MusicBtn.get()})
        if (img) img->sprite = sprite;
}

void SoundManager::PlayBgSound() {
    const int sound = SOUND();
    if (sound == 1) SetSoundImages(SoundOniMG);
    else if (sound == 0) SetSoundImages(SoundOFFiMG);
    const int music = MUSIC();
    if (music == 1) SetMusicImages(MusicOniMG);
    else if (music == 0) SetMusicImages(MusicOFFiMG);
}

void SoundManager::OnSoundOnFF() {
    SoundManage(BtnSound);  // heard only when the sound was on
    const int old = SOUND();
    if (old == 1) {
        SetSoundImages(SoundOFFiMG);
        SOUND(0);
    } else if (old == 0) {
        SetSoundImages(SoundOniMG);
        SOUND(1);
    }
    engine::Log::info("OnSoundOnFF:" + std::to_string(old));
}

void SoundManager::OnMusicOnFF() {
    const int old = MUSIC();
    engine::Log::info("OnMusicOnFF:" + std::to_string(old));
    // The click follows the effects switch, not the music switch being flipped.
    SoundManage(BtnSound);
    if (old == 1) {
        SetMusicImages(MusicOFFiMG);
        if (bGAndModeBgSoundAS) {
            bGAndModeBgSoundAS->Stop();
            bGAndModeBgSoundAS->volume(0);
        }
        MUSIC(0);
    } else if (old == 0) {
        SetMusicImages(MusicOniMG);
        if (bGAndModeBgSoundAS) {
            bGAndModeBgSoundAS->Play();
            bGAndModeBgSoundAS->volume(MusicOnVolume);
        }
        MUSIC(1);
    }
}

void SoundManager::StopAllSoundRunningVideoAd(bool isStopSfx) {
    if (isStopSfx) {
        // A second mute before the restore keeps what the first one remembered.
        if (videoMuted_) return;
        // Both values must be read before videoMuted_ is set, since the getters would then report
        // 0 and the restore would find no music to resume.
        currentSoundValue = SOUND();
        currentMusicValue = MUSIC();
        if (currentMusicValue == 1 && bGAndModeBgSoundAS) {
            bGAndModeBgSoundAS->Stop();
            bGAndModeBgSoundAS->volume(0);
        }
        videoMuted_ = true;  // the switch images are left as they are
        return;
    }
    // A restore with no mute before it changes nothing.
    if (!videoMuted_) return;
    // Cleared before MUSIC() is read below, which would otherwise still be masked to 0.
    videoMuted_ = false;
    // The music resumes if it was on at the mute and is still on in the preferences. Effects need
    // no restoring: their getter reads the stored value again.
    if (currentMusicValue == 1 && MUSIC() == 1 && bGAndModeBgSoundAS) {
        bGAndModeBgSoundAS->Play();
        bGAndModeBgSoundAS->volume(MusicOnVolume);
    }
}
