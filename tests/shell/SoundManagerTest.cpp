// The sound service: switches and their images, the music table, the pitch
// helpers, the clips by name and the mute during a rewarded video.
#include <gtest/gtest.h>

#include "game/shell/Install.h"
#include "game/shell/SFX_ClipsList.h"
#include "game/shell/SFX_Transmitter.h"
#include "game/shell/SoundManager.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Uses start() in place of SetUp because the stored switches must be written before the scene is
// built, and the tests need different ones. Sounds are checked through AudioLog, the music through
// its source's clip, volume and playing state.
class SoundManagerTest : public ::testing::Test {
protected:
    engine::Engine e;
    SoundManager* sm = nullptr;
    engine::Image *soundBtn = nullptr, *musicBtn = nullptr, *pSoundBtn = nullptr, *pMusicBtn = nullptr;
    // The four switch sprites are told apart by identity. "drawn" stands for the artwork an image
    // had before the manager touched it, so finding it later proves that no sprite was assigned.
    engine::SpritePtr soundOn, soundOff, musicOn, musicOff, drawn;

    engine::SpritePtr sprite(const std::string& name) {
        auto tex = std::make_shared<engine::Texture2D>(4, 4);
        auto s = engine::Sprite::Create(tex, {0, 0, 4, 4});
        s->name = name;
        return s;
    }
    // Builds the scene with the stored switches given (absent: -1).
    void start(int sound, int music) {
        // A negative argument leaves the key unwritten, which is how a test gets the defaults of a
        // fresh install.
        if (sound >= 0) engine::PlayerPrefs::SetInt("SOUND", sound);
        if (music >= 0) engine::PlayerPrefs::SetInt("MUSIC", music);
        // The clip list is static and copies the clips at first use. Without the reset it could
        // still hold the clips of an earlier test's manager.
        SFX_ClipsList::Reset();
        soundOn = sprite("SoundOn");
        soundOff = sprite("SoundOff");
        musicOn = sprite("MusicOn");
        musicOff = sprite("MusicOff");
        drawn = sprite("AsDrawn");
        e.build([&](engine::Scene& s) {
            InstallShell(s, engine::Settings());
            sm = s.FindObjectOfType<SoundManager>();
            auto* panel = s.CreateObject("SettingsPanel");
            auto image = [&](const char* name) {
                auto* img = s.CreateObject(name, panel)->AddComponent<engine::Image>();
                img->sprite = drawn;
                return img;
            };
            // The images are wired inside the same build as the installer, ahead of the first
            // frame, because Start already assigns their sprites.
            sm->SoundBtn = soundBtn = image("SoundBtn");
            sm->MusicBtn = musicBtn = image("MusicBtn");
            sm->P_SoundBtn = pSoundBtn = image("P_SoundBtn");
            sm->P_MusicBtn = pMusicBtn = image("P_MusicBtn");
            sm->SoundOniMG = soundOn;
            sm->SoundOFFiMG = soundOff;
            sm->MusicOniMG = musicOn;
            sm->MusicOFFiMG = musicOff;
        });
        e.step(kFrame);  // Start: images, then the home music
    }
    engine::AudioSource& music() { return *sm->bGAndModeBgSoundAS; }
    // An empty string means the source has no clip, so a missing clip fails a comparison and does
    // not crash.
    std::string musicClip() { return music().clip ? music().clip->name : ""; }
    // Counts since the last AudioLog::clear(), which is why tests clear the log just before the
    // calls they measure.
    int played(const std::string& clip) { return engine::AudioLog::count(clip); }
    // Each switch has two images, the plain one and its P_ twin. Both must agree, so an update
    // that reaches one of them fails here.
    void expectImages(const engine::SpritePtr& sound, const engine::SpritePtr& musicSprite) {
        EXPECT_EQ(soundBtn->sprite, sound);
        EXPECT_EQ(pSoundBtn->sprite, sound);
        EXPECT_EQ(musicBtn->sprite, musicSprite);
        EXPECT_EQ(pMusicBtn->sprite, musicSprite);
    }
};

TEST_F(SoundManagerTest, StartShowsTheSwitchesAndPlaysTheHomeMusic) {
    start(-1, -1);  // fresh install: both on
    EXPECT_EQ(SoundManager::Instance, sm);
    EXPECT_EQ(SoundManager::SOUND(), 1);
    EXPECT_EQ(SoundManager::MUSIC(), 1);
    expectImages(soundOn, musicOn);
    EXPECT_EQ(musicClip(), "HomeMusic");
    EXPECT_TRUE(music().isPlaying());
}

TEST_F(SoundManagerTest, MusicOffAtStartSelectsButDoesNotPlayUntilSwitchedOn) {
    start(1, 0);
    expectImages(soundOn, musicOff);
    EXPECT_EQ(musicClip(), "HomeMusic");
    EXPECT_FALSE(music().isPlaying());
    // An odd volume, so that the 0.8 below has to come from the switch and cannot be a leftover.
    music().volume(0.3f);
    sm->OnMusicOnFF();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MUSIC"), 1);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().volume(), 0.8f);
    expectImages(soundOn, musicOn);
}

// The index passed in is not the position in the clip list: home music is index 10, and 3 and 4
// map to slots 5 and 4. Reordering the installed clips therefore changes which mode plays what.
TEST_F(SoundManagerTest, TheMusicTableMapsIndexesToSlots) {
    start(1, 1);
    const std::pair<int, const char*> table[] = {
        {10, "HomeMusic"}, {0, "ModeMusic0"}, {1, "ModeMusic1"}, {2, "DuelMusic"}, {3, "ModeMusic3"}, {4, "ModeMusic4"},
    };
    for (auto [index, clip] : table) {
        sm->BGAndModeBGSoundPlay(index);
        EXPECT_EQ(musicClip(), clip) << "index " << index;
    }
    // Slot order as installed: mode 3 takes slot 5, mode 4 slot 4.
    EXPECT_EQ(SoundManager::MusicSlot(3), 5);
    EXPECT_EQ(SoundManager::MusicSlot(4), 4);
}

TEST_F(SoundManagerTest, AnUnknownIndexKeepsTheClipLogsAndStillPlays) {
    start(1, 1);
    sm->BGAndModeBGSoundPlay(2);
    // Stopped on purpose: if the music is playing at the end, the calls with unknown indexes must
    // have started it.
    music().Stop();
    engine::LogCapture log;
    // Takes values around the known ones: -1 and 5 lie just outside 0 to 4, while 9 and 11 are the
    // neighbours of 10.
    for (int index : {5, -1, 11, 9}) {
        sm->BGAndModeBGSoundPlay(index);
        EXPECT_EQ(musicClip(), "DuelMusic") << index;
    }
    EXPECT_TRUE(log.contains("Id NotFound"));
    EXPECT_TRUE(music().isPlaying());
    // A list shorter than the table is treated like an unknown index, not read past its end.
    sm->bgAndModeBgSoundClips.resize(2);
    // Index 3 maps to slot 5, but two clips remain, slots 0 and 1. The clip chosen earlier stays
    // on the source.
    sm->BGAndModeBGSoundPlay(3);
    EXPECT_EQ(musicClip(), "DuelMusic");
}

TEST_F(SoundManagerTest, EffectsFollowTheSoundSwitch) {
    start(1, 1);
    struct Case {
        int sound;
        bool heard;
    };
    // Sound counts as on for exactly 1. The value 2 is there to catch a test for "not zero".
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
        engine::PlayerPrefs::SetInt("SOUND", c.sound);
        engine::AudioLog::clear();
        sm->SoundManage(sm->Correct_Answer);
        sm->SoundManageAi(sm->FindByAi);
        sm->CoinGamePlay(3);
        // Plays Correct_Answer once more, on top of the SoundManage call above, hence the expected
        // count of 2 when the sound is on.
        sm->CorrectAnswerPlay(true, true);
        EXPECT_EQ(played("Correct_Answer"), c.heard ? 2 : 0) << "SOUND " << c.sound;
        EXPECT_EQ(played("FindByAi"), c.heard ? 1 : 0) << "SOUND " << c.sound;
        EXPECT_EQ(played("Coin_Collect"), c.heard ? 1 : 0) << "SOUND " << c.sound;
    }
    engine::PlayerPrefs::SetInt("SOUND", 1);
    engine::AudioLog::clear();
    sm->SoundManage(nullptr);  // a clip the scene left empty plays nothing
    EXPECT_TRUE(engine::AudioLog::entries().empty());
}

TEST_F(SoundManagerTest, PitchHelpers) {
    start(1, 1);
    struct Coin {
        int i;
        float pitch;
    };
    // Index 0 comes after 2 so that its 1.0 must be set anew and is not left from the start. The
    // loop ends with 5, and its pitch of 1.5 is used again at the end of the test.
    for (Coin c : {Coin{1, 1.0f}, Coin{2, 1.2f}, Coin{0, 1.0f}, Coin{5, 1.5f}}) {
        sm->CoinGamePlay(c.i);
        EXPECT_FLOAT_EQ(sm->SoundCoin->pitch, c.pitch) << "CoinGamePlay(" << c.i << ")";
    }

    // The pitch builds up over consecutive calls: two of them take it from 1.0 to 1.4. A first
    // argument of true starts the series again at 1.0.
    sm->CorrectAnswerPlay(false, false);
    sm->CorrectAnswerPlay(false, true);
    EXPECT_FLOAT_EQ(sm->SoundCorrectAnswer->pitch, 1.4f);
    sm->CorrectAnswerPlay(true, false);  // the round start only resets
    EXPECT_FLOAT_EQ(sm->SoundCorrectAnswer->pitch, 1.0f);

    sm->PlayEndSfx();
    sm->PlayEndSfx();
    // One PlayEndSfx takes the pitch from 1.0 to 1.2, as checked further down; two of them and the
    // coin variant end at 1.5. The raised value stays on the shared effects source until
    // PitchReset.
    sm->PlayEndSfxForCoin();
    EXPECT_FLOAT_EQ(sm->Sound->pitch, 1.5f);
    engine::AudioLog::clear();
    sm->SoundManage(sm->star_Gain);
    // last() is a pointer and is null when nothing was logged, so the test stops here before
    // reading through it.
    ASSERT_NE(engine::AudioLog::last(), nullptr);
    EXPECT_FLOAT_EQ(engine::AudioLog::last()->pitch, 1.5f);  // effects play at the raised pitch
    EXPECT_FLOAT_EQ(sm->SoundAi->pitch, 1.0f);               // other sources keep theirs
    sm->PitchReset();
    EXPECT_FLOAT_EQ(sm->Sound->pitch, 1.0f);

    engine::PlayerPrefs::SetInt("SOUND", 0);  // the pitch calls ignore the switch
    sm->PlayEndSfx();
    EXPECT_FLOAT_EQ(sm->Sound->pitch, 1.2f);
    // The 1.5 expected next is what CoinGamePlay(5) left behind in the loop above.
    sm->CoinGamePlay(4);
    EXPECT_FLOAT_EQ(sm->SoundCoin->pitch, 1.5f);  // unchanged: the coin source respects the switch
}

TEST_F(SoundManagerTest, TheSoundSwitchFlipsBothImagesAndClicksOnlyWhenOn) {
    start(1, 1);
    engine::AudioLog::clear();
    // The click is requested before the switch flips. Going 1 to 0 it is heard and the count
    // becomes 1; going 0 to 1 the sound is still off, so the count stays 1. Flipping first would
    // reverse both.
    sm->OnSoundOnFF();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SOUND"), 0);
    expectImages(soundOff, musicOn);
    EXPECT_EQ(played("BtnSound"), 1);  // heard: the sound was still on
    sm->OnSoundOnFF();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SOUND"), 1);
    expectImages(soundOn, musicOn);
    EXPECT_EQ(played("BtnSound"), 1);  // silent: it was off
}

TEST_F(SoundManagerTest, TheMusicSwitchStopsAndStartsTheMusic) {
    start(1, 1);
    sm->OnMusicOnFF();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MUSIC"), 0);
    EXPECT_FALSE(music().isPlaying());
    // Switching off also takes the volume to zero, so switching on has to set 0.8 again as well as
    // start playback; otherwise the music would run unheard.
    EXPECT_FLOAT_EQ(music().volume(), 0.0f);
    expectImages(soundOn, musicOff);
    sm->OnMusicOnFF();
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().volume(), 0.8f);
}

TEST_F(SoundManagerTest, AStrangeStoredValueLeavesImagesAndSwitchAlone) {
    // Neither 7 nor 3 is a known switch value. The toggles change nothing, since they handle 0 and
    // 1 and do not treat other values as on or off, and no click is played.
    start(7, 3);
    expectImages(drawn, drawn);
    EXPECT_FALSE(music().isPlaying());
    engine::AudioLog::clear();
    sm->OnSoundOnFF();
    sm->OnMusicOnFF();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SOUND"), 7);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MUSIC"), 3);
    expectImages(drawn, drawn);
    EXPECT_TRUE(engine::AudioLog::entries().empty());
}

TEST_F(SoundManagerTest, AVideoMutesInMemoryAndTheRestoreBringsBackWhatWasOn) {
    start(1, 1);
    // Differs from the usual 0.8, which shows that the restore sets a fixed volume and does not
    // remember the one before the mute.
    music().volume(0.5f);
    sm->StopAllSoundRunningVideoAd(true);
    // SOUND() and MUSIC() report the value in effect, which the mute sets to 0, while PlayerPrefs
    // keeps the player's choice. Should the game end during a video, the stored switches are still
    // right.
    EXPECT_EQ(SoundManager::SOUND(), 0);
    EXPECT_EQ(SoundManager::MUSIC(), 0);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().volume(), 0.0f);
    // The player's stored switches are never overwritten by the mute.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SOUND"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MUSIC"), 1);
    expectImages(soundOn, musicOn);
    engine::AudioLog::clear();
    sm->SoundManage(sm->BtnSound);
    // Asking for other music during the mute must stay silent too, as a screen may change its
    // music while the video runs.
    sm->BGAndModeBGSoundPlay(2);
    EXPECT_TRUE(engine::AudioLog::entries().empty());

    sm->StopAllSoundRunningVideoAd(false);
    EXPECT_EQ(SoundManager::SOUND(), 1);
    EXPECT_EQ(SoundManager::MUSIC(), 1);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().volume(), 0.8f);  // whatever the scene had given it
    EXPECT_EQ(sm->currentSoundValue, 1);       // remembered values are kept
}

TEST_F(SoundManagerTest, ASwitchThatWasOffStaysOffThroughAVideo) {
    start(1, 0);
    sm->StopAllSoundRunningVideoAd(true);
    // The restore returns to the remembered values, here 1 and 0, and does not simply switch both
    // on.
    sm->StopAllSoundRunningVideoAd(false);
    EXPECT_EQ(SoundManager::SOUND(), 1);
    EXPECT_EQ(SoundManager::MUSIC(), 0);
    EXPECT_FALSE(music().isPlaying());
}

TEST_F(SoundManagerTest, ARestoreWithoutAMuteChangesNothing) {
    start(1, 1);
    sm->OnMusicOnFF();  // music off by the player
    // No mute came before, so there is nothing to undo. A restore that acted anyway could turn on
    // music the player had just switched off.
    sm->StopAllSoundRunningVideoAd(false);
    EXPECT_EQ(SoundManager::MUSIC(), 0);
    EXPECT_FALSE(music().isPlaying());
    // ... and after a full mute and restore, a second restore does nothing either.
    sm->OnMusicOnFF();
    sm->StopAllSoundRunningVideoAd(true);
    sm->StopAllSoundRunningVideoAd(false);
    sm->OnMusicOnFF();
    // Remembered values outlive a restore, as the video test shows for currentSoundValue. The
    // manager must therefore know that the mute was already undone, or the old 1 would override
    // the player's later choice.
    sm->StopAllSoundRunningVideoAd(false);
    EXPECT_EQ(SoundManager::MUSIC(), 0);
    EXPECT_FALSE(music().isPlaying());
}

TEST_F(SoundManagerTest, ASecondMuteBeforeTheRestoreKeepsTheSwitches) {
    start(1, 1);
    sm->StopAllSoundRunningVideoAd(true);
    // By now the values in effect are both 0. Remembering them again would replace the saved 1s,
    // and the restore would leave the game silent.
    sm->StopAllSoundRunningVideoAd(true);
    EXPECT_EQ(sm->currentSoundValue, 1);
    EXPECT_EQ(sm->currentMusicValue, 1);
    sm->StopAllSoundRunningVideoAd(false);
    EXPECT_EQ(SoundManager::SOUND(), 1);
    EXPECT_EQ(SoundManager::MUSIC(), 1);
    EXPECT_TRUE(music().isPlaying());
}

TEST_F(SoundManagerTest, ClipsByNameAreCopiedOnceAtFirstUse) {
    start(1, 1);
    const std::pair<SoundList, const char*> names[] = {
        {SoundList::SpinReward, "SpinReward"},       {SoundList::BtnSound, "BtnSound"},
        {SoundList::Wrong_Answer, "Wrong_Answer"},   {SoundList::Correct_Answer, "Correct_Answer"},
        {SoundList::Chest_Item, "Chest_Item"},       {SoundList::FindAll, "FindAll"},
        {SoundList::Hint_Booster, "Hint_Booster"},   {SoundList::Time_Booter, "Time_Booter"},
        {SoundList::star_Gain, "star_Gain"},         {SoundList::ChapterCleared, "ChapterCleared"},
        {SoundList::ChPlayerLvlUp, "ChPlayerLvlUp"}, {SoundList::FindByAi, "FindByAi"},
        {SoundList::Clue_Collect, "Clue_Collect"},   {SoundList::Coin_Collect, "Coin_Collect"},
        {SoundList::splashSound, "splashSound"},     {SoundList::SplashBtnSound, "SplashBtnSound"},
    };
    for (auto [id, name] : names) {
        ASSERT_TRUE(SFX_ClipsList::SFX(id)) << name;
        EXPECT_EQ(SFX_ClipsList::SFX(id)->name, name);
    }
    // The table above names sixteen ids; 16 and -1 lie outside them and must give null, not a read
    // beyond the list.
    EXPECT_EQ(SFX_ClipsList::SFX(static_cast<SoundList>(16)), nullptr);
    EXPECT_EQ(SFX_ClipsList::SFX(static_cast<SoundList>(-1)), nullptr);
    // The loop above was the first use, so the list has its copies by now. Replacing a clip on the
    // manager changes that manager's own effect alone.
    sm->BtnSound = engine::makeClip("Replaced");
    EXPECT_EQ(SFX_ClipsList::SFX(SoundList::BtnSound)->name, "BtnSound");  // later changes do not reach it

    SFX_Transmitter* fx = nullptr;
    e.build([&](engine::Scene& s) { fx = s.CreateObject("Attractor")->AddComponent<SFX_Transmitter>(); });
    // Two different clips, so that the order of the log entries tells the start call from the end
    // call.
    fx->StartSFX = SoundList::Clue_Collect;
    fx->EndSFX = SoundList::ChPlayerLvlUp;
    engine::AudioLog::clear();
    fx->PlayStartSFX();
    fx->PlayEndSFX();
    ASSERT_EQ(engine::AudioLog::entries().size(), 2u);
    EXPECT_EQ(engine::AudioLog::entries()[0].clip, "Clue_Collect");
    EXPECT_EQ(engine::AudioLog::entries()[1].clip, "ChPlayerLvlUp");
    // The transmitter obeys the same sound switch as the manager: the count stays at 2.
    engine::PlayerPrefs::SetInt("SOUND", 0);
    fx->PlayStartSFX();
    EXPECT_EQ(engine::AudioLog::entries().size(), 2u);
}

TEST_F(SoundManagerTest, TheFirstInstanceStays) {
    start(1, 1);
    // A second manager in the same engine must not take over Instance, since callers going through
    // it would then reach an object without the installed clips and images.
    e.build([](engine::Scene& s) { s.CreateObject("Second")->AddComponent<SoundManager>(); });
    EXPECT_EQ(SoundManager::Instance, sm);
}

}  // namespace
