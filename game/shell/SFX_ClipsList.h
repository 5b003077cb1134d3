#pragma once
// Effect clips by SoundList value, copied once from the sound manager at first use.
#include "game/shell/SoundList.h"
#include "platform/engine/Audio.h"

class SFX_ClipsList {
public:
    // The clip of a SoundList value; any other value gives no clip.
    static engine::AudioClipPtr SFX(SoundList id);
    // Forgets the copied clips; the next use copies them again (a new scene).
    static void Reset();
};
