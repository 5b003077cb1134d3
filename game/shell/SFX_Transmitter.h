#pragma once
// Lets an effect component name its start and end sounds by SoundList value.
#include "game/shell/SoundList.h"
#include "platform/engine/Object.h"

class SFX_Transmitter : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(SFX_Transmitter)
    SoundList StartSFX = SoundList::BtnSound;
    SoundList EndSFX = SoundList::BtnSound;

    void PlayStartSFX();
    void PlayEndSFX();

protected:
    bool wantsUpdate() const override { return false; }
};
