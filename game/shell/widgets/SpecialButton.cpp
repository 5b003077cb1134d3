/*
 * Builds a button with its sounds and plays them on pointer events. Both sounds go through play(),
 * which needs the source and the set that Awake looked up.
 */
#include "game/shell/widgets/SpecialButton.h"

#include "game/shell/SoundManager.h"
#include "platform/engine/Log.h"

SpecialButton* SpecialButton::AddTo(engine::GameObject* g, engine::AudioClipPtr pressed, engine::AudioClipPtr rollover) {
    // The source and the set are added before the button, because the button's Awake looks both up
    // on the object.
    g->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* sounds = g->AddComponent<ButtonSoundSet>();
    sounds->pressedSound = std::move(pressed);
    sounds->rolloverSound = std::move(rollover);
    return g->AddComponent<SpecialButton>();
}

void SpecialButton::Awake() {
    engine::Button::Awake();
    audioSource = gameObject()->GetComponent<engine::AudioSource>();
    buttonSounds = gameObject()->GetComponent<ButtonSoundSet>();
}

void SpecialButton::play(const engine::AudioClipPtr ButtonSoundSet::*which) {
    auto* source = audioSource.get();
    if (!source) return;
    auto* sounds = buttonSounds.get();
    if (!sounds) {
        engine::Log::warning("Button " + gameObject()->name + " has an audio source but no sound set; it plays nothing");
        return;
    }
    // The switch is read at each sound, so a change counts from the next one.
    if (SoundManager::SOUND() != 1) return;
    source->clip = sounds->*which;
    source->Play();
}

void SpecialButton::OnPointerClick() {
    play(&ButtonSoundSet::pressedSound);
    engine::Button::OnPointerClick();
}

void SpecialButton::OnPointerUp() {
    pointerWasUp = true;
    engine::Button::OnPointerUp();
}

void SpecialButton::OnPointerEnter() {
    // A release sets the flag; the next enter uses it up silently, and the enter after that sounds
    // again.
    if (pointerWasUp) pointerWasUp = false;
    else play(&ButtonSoundSet::rolloverSound);
    engine::Button::OnPointerEnter();
}
