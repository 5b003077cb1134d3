#pragma once
// The calls the countdown, the tap tests, the wrong taps and the duel board
// make into managers of other subsystems (onboarding, sound, daily challenge,
// win and loss, boosters, level pictures, identity). The scene installer points
// them at those managers; tests set what they watch. An empty hook is skipped
// (a getter reads its default), so a partial scene still plays.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "game/common/BoardingData.h"

namespace engine {
class Texture2D;
class Sprite;
}  // namespace engine

struct PlayHooks {
    // ---- onboarding (BoardingSystem) ----
    std::function<BoardingData*()> Boarding;  // the live record, or null when there is none
    std::function<void(bool)> FingerShow;
    std::function<void(bool)> zoominoutfingerAnim;
    // InfoPanel(panel, show, seconds): panel "FindOwnWay" or "InfoHint".
    std::function<void(const std::string&, bool, float)> InfoPanel;
    std::function<void()> EncodeData;
    std::function<void(bool)> ResetClassData;
    std::function<void()> HintButtonInteractable;  // the hint button becomes usable

    // ---- sound (SoundManager) ----
    std::function<void(const std::string&)> PlaySound;  // one-shot by clip name ("Correct_Answer", ...)
    std::function<void(int)> BGAndModeBGSoundPlay;
    std::function<void(bool)> TimerTick;                // the clock-tick source on (true) or off

    // ---- daily challenge (DailyChallengeMechanicManager) ----
    std::function<void(const std::string&)> CheckWhichTaskToday;
    // Today's task is "NoOfLevelWithoutMiss": its miss counter TempWithoutMiss += 1.
    std::function<void()> CountMissForDailyTask;

    // ---- win and loss (WinGameManager, LifeManager) ----
    std::function<void()> StopOpponent;    // WinGameManager.isAiStop := true
    std::function<void()> YouWin;          // WinGameManager.YouWin
    std::function<void()> ClearCloseData;  // LifeManager.closeData := empty

    // ---- boosters (GamePlayManager, Part of the booster code) ----
    std::function<void()> OnHint;               // a free hint on the active mode
    std::function<void()> ShowDart;             // the dart advances
    std::function<void()> BoosterUnlockPanels;  // the unlock panels at round start
    std::function<void()> DartUnlockPanel;      // the dart unlock panel

    // ---- pictures (LevelDownloadManager) ----
    std::function<std::shared_ptr<engine::Texture2D>(const std::string&)> GetTexture;
    std::function<std::shared_ptr<engine::Sprite>(const std::string&)> GetSprite;

    // ---- story (CollectionManager) ----
    // A hidden object was found on a hidden-object level: its name.
    std::function<void(const std::string&)> ObjectFound;

    // ---- identity ----
    std::function<std::string()> Username;                 // PlayFabManager.username
    std::function<std::string()> PlaceholderOpponentName;  // doData[currentRandomInt] of the matching screen

    // The one set of hooks of the running game.
    static PlayHooks& get() {
        static PlayHooks hooks;
        return hooks;
    }
    static void reset() { get() = PlayHooks{}; }

    // Calls a hook when it is set.
    template <class F, class... A>
    static void call(const F& f, A&&... a) {
        if (f) f(std::forward<A>(a)...);
    }
};
