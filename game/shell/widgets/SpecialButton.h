#pragma once
// A button that sounds: its pressed sound on a click, its hover sound when
// the pointer comes over it, except right after a release over it. The
// sounds come from the button set on the same object (`ButtonSoundSet`) and
// play on the object's audio source while the stored sound switch is on; a
// button without its set plays nothing.
#include "platform/engine/Audio.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class ButtonSoundSet : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(ButtonSoundSet)
    engine::AudioClipPtr pressedSound;
    engine::AudioClipPtr rolloverSound;

protected:
    bool wantsUpdate() const override { return false; }
};

class SpecialButton : public engine::Button {
public:
    ENGINE_CLONEABLE(SpecialButton)
    bool pointerWasUp = false;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<ButtonSoundSet> buttonSounds;

    // A sounding button on `g`, with the audio source and the sound set it plays.
    static SpecialButton* AddTo(engine::GameObject* g, engine::AudioClipPtr pressed, engine::AudioClipPtr rollover);

    void OnPointerClick() override;
    void OnPointerUp() override;
    void OnPointerEnter() override;

protected:
    void Awake() override;

private:
    void play(const engine::AudioClipPtr ButtonSoundSet::*which);
};
