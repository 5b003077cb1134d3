#pragma once
// The one sound service of the game scene: the audio sources and named clips,
// the stored "SOUND" (effects) and "MUSIC" switches with their button images,
// the background music per screen and play mode, the rising pitch of counted
// rewards, and the mute while a rewarded video plays. Every other component
// plays through it so the switches are honoured in one place.
#include <string>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class SoundManager : public engine::Behaviour {
public:
    // The first instance publishes itself; later ones leave it.
    static SoundManager* Instance;

    // The stored switches, 1 on and 0 off (default 1). While a rewarded video
    // plays, a switch that is 1 reads 0 without the stored value changing.
    static int SOUND();
    static void SOUND(int value);
    static int MUSIC();
    static void MUSIC(int value);

    // ---- sources ----
    engine::Handle<engine::AudioSource> opening_debreifing;  // win jingle
    engine::Handle<engine::AudioSource> TimeUp;              // the opponent's win jingle
    engine::Handle<engine::AudioSource> TimerTick;           // play clock ticking
    engine::Handle<engine::AudioSource> Sound;               // effects; its pitch rises with counted rewards
    engine::Handle<engine::AudioSource> SoundAi;             // the opponent's effects

    // ---- switch buttons (two pairs showing the same state) and their pictures ----
    engine::Handle<engine::Image> SoundBtn, MusicBtn;
    engine::Handle<engine::Image> P_SoundBtn, P_MusicBtn;
    engine::SpritePtr SoundOFFiMG, SoundOniMG, MusicOFFiMG, MusicOniMG;

    // ---- effect clips (the sixteen named like SoundList, in that order) ----
    engine::AudioClipPtr SpinReward, BtnSound, Wrong_Answer, Correct_Answer, Chest_Item, FindAll, Hint_Booster,
        Time_Booter, star_Gain, ChapterCleared, ChPlayerLvlUp, FindByAi, Clue_Collect, Coin_Collect, splashSound,
        SplashBtnSound;
    engine::AudioClipPtr Dart_Booster, winStreak, chapterUnlockClip;

    engine::Handle<engine::AudioSource> SoundCorrectAnswer;  // correct finds, own pitch
    engine::Handle<engine::AudioSource> SoundCoin;           // coin ticks, own pitch
    engine::AudioClipPtr timerFreezeClip;

    // The switches as they were when the last rewarded video started.
    int currentSoundValue = 0;
    int currentMusicValue = 0;

    engine::Handle<engine::AudioSource> bGAndModeBgSoundAS;  // background music
    std::vector<engine::AudioClipPtr> bgAndModeBgSoundClips;  // slots 0..5

    // The volume the music returns to when switched on or after a video.
    static constexpr float MusicOnVolume = 0.8f;

    void SoundManage(const engine::AudioClipPtr& clip);
    void SoundManageAi(const engine::AudioClipPtr& clip);
    // 10 the home screen, 0..4 the play modes.
    void BGAndModeBGSoundPlay(int index);
    void BGSoundManage(engine::AudioSource* play, engine::AudioSource* stop);
    void CorrectAnswerPlay(bool isReset, bool isPlay);
    void CoinGamePlay(int i);
    void PlayEndSfx();
    void PlayEndSfxForCoin();
    void PitchReset();
    // The switch buttons.
    void OnSoundOnFF();
    void OnMusicOnFF();
    // true: mute for a rewarded video; false: restore after it.
    void StopAllSoundRunningVideoAd(bool isStopSfx);
    // Sets the four switch images from the stored switches.
    void PlayBgSound();

    // The music slot of an index, or -1 when the index has none.
    static int MusicSlot(int index);
    bool videoMuted() const { return videoMuted_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void SetSoundImages(const engine::SpritePtr& sprite);
    void SetMusicImages(const engine::SpritePtr& sprite);
    // The mute lives here, in memory only: the player's stored switches are
    // never overwritten by it, so a crash during a video cannot leave them off.
    bool videoMuted_ = false;
};
