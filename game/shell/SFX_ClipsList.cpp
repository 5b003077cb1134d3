/*
 * Serves effect clips from a lazily filled table that is indexed by the SoundList value.
 */
#include "game/shell/SFX_ClipsList.h"

#include <array>

#include "game/shell/SoundManager.h"

namespace {
struct Copy {
    bool filled = false;
    std::array<engine::AudioClipPtr, 16> clips;
};
Copy& copy() {
    static Copy c;
    return c;
}
// Without a sound manager nothing is marked as filled, so the next lookup tries again. Position in
// the list is the SoundList value: a clip added or moved here needs the same change in the enum
// and the array size.
void fill() {
    auto& c = copy();
    if (c.filled || !SoundManager::Instance) return;
    const SoundManager& s = *SoundManager::Instance;
    c.clips = {s.SpinReward, s.BtnSound,       s.Wrong_Answer,  s.Correct_Answer, s.Chest_Item,   s.FindAll,
               s.Hint_Booster, s.Time_Booter, s.star_Gain,     s.ChapterCleared, s.ChPlayerLvlUp, s.FindByAi,
               s.Clue_Collect, s.Coin_Collect, s.splashSound, s.SplashBtnSound};
    c.filled = true;
}
}  // namespace

engine::AudioClipPtr SFX_ClipsList::SFX(SoundList id) {
    fill();
    const int i = static_cast<int>(id);
    if (i < 0 || i >= static_cast<int>(copy().clips.size())) return nullptr;
    return copy().clips[static_cast<std::size_t>(i)];
}

void SFX_ClipsList::Reset() { copy() = Copy{}; }
