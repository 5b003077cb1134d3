// The small widgets and effect utilities that scenes attach to their objects.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/Install.h"
#include "game/shell/SoundManager.h"
#include "game/shell/effects/VFX_AnimationRandomPlayer.h"
#include "game/shell/effects/VFX_AutoDestruct.h"
#include "game/shell/effects/VFX_GradientMask.h"
#include "game/shell/effects/VFX_ShingEffect.h"
#include "game/shell/effects/VFX_SubEmitter.h"
#include "game/shell/widgets/IgnoreUiRaycastWhenInactive.h"
#include "game/shell/widgets/Rotate.h"
#include "game/shell/widgets/Scale.h"
#include "game/shell/widgets/SpecialButton.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

// Puts one widget or effect at a time on a new object in an installed shell scene, drives it by
// enabling, by passing time or by calling its pointer events, and reads the outcome from the
// object's transform, colours, play counts or active flag. The engine and scene are shared by all
// the cases inside one test, so counts that may already have moved are compared with a value noted
// beforehand. Several tests repeat the enable, since these components must start afresh each time
// their object is shown.
constexpr float kFrame = 1.0f / 60.0f;

class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        e.build([&](engine::Scene& s) {
            // The scene is kept beyond the build callback because object() and the tests go on
            // creating objects in it.
            scene = &s;
            InstallShell(s, engine::Settings());
        });
        e.step(kFrame);
    }
    // Pass false when fields must be filled in before the component is first enabled; one that
    // starts its work on enable would otherwise run with its defaults.
    engine::GameObject* object(const std::string& name, bool active = true) {
        engine::GameObject* g = scene->CreateObject(name);
        g->SetActive(active);
        return g;
    }
    static engine::AudioClipPtr clip(const std::string& name) { return engine::makeClip(name); }

    engine::Engine e;
    engine::Scene* scene = nullptr;
};

TEST_F(Widgets, RotateTurnsAHundredDegreesASecondAboutTheVerticalAxis) {
    engine::GameObject* g = object("Turner");
    // A start of 30 degrees shows that the turn is added to the present angle: 30 + 100 x 1 s =
    // 130, with the other two axes still at 0.
    g->transform.setLocalEulerAngles({0, 30, 0});
    g->AddComponent<Rotate>();
    // The second is made up of many short frames whose lengths need not add up exactly, hence the
    // tolerance of 0.05 degrees.
    e.advance(1.0, kFrame);
    const engine::Vector3 a = g->transform.localEulerAngles();
    EXPECT_NEAR(a.x, 0, 1e-4);
    EXPECT_NEAR(a.y, 130, 0.05);
    EXPECT_NEAR(a.z, 0, 1e-4);
}

TEST_F(Widgets, ScaleReplaysItsPopInAtEveryEnable) {
    engine::GameObject* g = object("Panel", false);
    auto* group = g->AddComponent<engine::CanvasGroup>();
    g->AddComponent<Scale>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        g->SetActive(true);
        // No time has passed yet, so enabling alone must set the start values. In the second round
        // both stand at 1 from the first, which shows they are really reset.
        EXPECT_FLOAT_EQ(group->alpha, 0);
        EXPECT_FLOAT_EQ(g->transform.localScale.x, 0.95f);
        e.advance(0.3);
        EXPECT_FLOAT_EQ(group->alpha, 1);
        EXPECT_FLOAT_EQ(g->transform.localScale.x, 1);
        g->SetActive(false);
    }
}

TEST_F(Widgets, AutoDestructEndsItsObjectADelayAfterEachEnableUnlessDisabledFirst) {
    struct Case {
        const char* name;
        bool disableOnly;
        double disableAfter;  // < 0: left alone
        bool gone, active;    // 1.5 s after the enable
    } cases[] = {
        {"switches off", true, -1, false, false},
        {"removes", false, -1, true, false},
        {"disabled early", true, 0.5, false, false},
        {"disabled early, not removed", false, 0.5, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* g = object("Burst", false);
        auto* fx = g->AddComponent<VFX_AutoDestruct>();
        fx->disableOnly = c.disableOnly;
        // Once the object is removed, g no longer points to anything usable. The handle then tests
        // as empty, so the checks after the wait go through it.
        engine::Handle<engine::GameObject> h(g);
        g->SetActive(true);
        if (c.disableAfter >= 0) {
            e.advance(c.disableAfter);
            g->SetActive(false);
            // Both paths end 1.5 s after the enable, here as 0.5 + 1.0 and below as 0.9 + 0.6, so
            // one pair of expected values serves either.
            e.advance(1.5 - c.disableAfter);
        } else {
            e.advance(0.9);
            EXPECT_TRUE(g->activeSelf()) << "not before the delay";
            e.advance(0.6);
        }
        // The two results are checked apart: an object may be switched off and still exist, and
        // its active flag can be read only if it does.
        EXPECT_EQ(!h, c.gone);
        if (h) {
            EXPECT_EQ(h->activeSelf(), c.active);
        }
    }
    // Enabled again later: the delay counts from the new enable.
    engine::GameObject* g = object("Again", false);
    g->AddComponent<VFX_AutoDestruct>();
    g->SetActive(true);
    e.advance(0.5);
    g->SetActive(false);
    e.advance(2);
    g->SetActive(true);
    // Had the first 0.5 s still counted, the object would have reached 1.4 s here and be off. It
    // is still on, and goes off between 0.9 and 1.1 s after the second enable.
    e.advance(0.9);
    EXPECT_TRUE(g->activeSelf());
    e.advance(0.2);
    EXPECT_FALSE(g->activeSelf());
}

TEST_F(Widgets, SubEmitterShowsItsEffectAfterTheDelayAndDisablingCancelsIt) {
    engine::GameObject* g = object("Main", false);
    engine::GameObject* subObj = scene->CreateObject("Sub", g);
    auto* sub = subObj->AddComponent<engine::ParticleSystem>();
    // With its own automatic start off, the particle system's play count moves only when the
    // effect plays it.
    sub->main.playOnAwake = false;
    auto* fx = g->AddComponent<VFX_SubEmitter>();
    fx->_emitDelay = 0.5f;
    fx->_subFX = sub;
    g->SetActive(true);
    EXPECT_FALSE(subObj->activeSelf()) << "hidden until the delay";
    e.advance(0.6);
    EXPECT_TRUE(subObj->activeSelf());
    EXPECT_EQ(sub->playCount(), 1);

    g->SetActive(false);
    // activeSelf is the child's own flag and ignores the parent, so this shows that the effect
    // hides its child itself.
    EXPECT_FALSE(subObj->activeSelf());
    g->SetActive(true);
    // 0.3 s is inside the delay of 0.5 s, so the call is still waiting when the object is
    // disabled.
    e.advance(0.3);
    g->SetActive(false);
    // The pending call is looked up by its name as text, so renaming the method means changing
    // this string as well.
    EXPECT_FALSE(fx->IsInvoking("PlaySubFX"));
    e.advance(1);
    EXPECT_FALSE(subObj->activeSelf()) << "the cancelled call never shows it";
    EXPECT_EQ(sub->playCount(), 1);
}

TEST_F(Widgets, SpecialButtonSoundsItsPressAndSkipsTheFirstHoverAfterARelease) {
    engine::PlayerPrefs::SetInt("SOUND", 1);
    const auto pressed = clip("pressed"), rollover = clip("rollover");
    // The order of the steps is part of the test: the release makes the next hover silent, that
    // hover uses the silence up, and the hovers after it sound again. Each step names an event as
    // a member pointer and the clip expected from it.
    struct Step {
        const char* what;
        void (SpecialButton::*event)();
        const engine::AudioClipPtr* sounds;  // nullptr: nothing plays
    } steps[] = {
        {"press", &SpecialButton::OnPointerDown, nullptr},
        {"click", &SpecialButton::OnPointerClick, &pressed},
        {"release", &SpecialButton::OnPointerUp, nullptr},
        {"first hover after the release", &SpecialButton::OnPointerEnter, nullptr},
        {"leave", &SpecialButton::OnPointerExit, nullptr},
        {"hover", &SpecialButton::OnPointerEnter, &rollover},
        {"hover again", &SpecialButton::OnPointerEnter, &rollover},
    };
    engine::GameObject* g = object("Fancy", false);
    auto* source = g->AddComponent<engine::AudioSource>();
    auto* sounds = g->AddComponent<ButtonSoundSet>();
    sounds->pressedSound = pressed;
    sounds->rolloverSound = rollover;
    auto* b = g->AddComponent<SpecialButton>();
    int clicks = 0;
    b->onClick.add([&] { ++clicks; });
    g->SetActive(true);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // The count is taken afresh for each step, so a sound from an earlier step cannot pass for
        // this one.
        const int before = source->playCount();
        (b->*s.event)();
        if (s.sounds) {
            EXPECT_EQ(source->playCount(), before + 1);
            EXPECT_EQ(source->clip, *s.sounds);
        } else {
            EXPECT_EQ(source->playCount(), before);
        }
    }
    // Of the seven steps only the click reaches the listener; pressing and releasing on their own
    // add nothing.
    EXPECT_EQ(clicks, 1) << "the button's own click still runs";

    // The sound switch off, or no sound set on the object: silent, and no crash.
    engine::PlayerPrefs::SetInt("SOUND", 0);
    const int played = source->playCount();
    // Both events sounded in the steps above, so silence now comes from the switch and not from a
    // skipped hover.
    b->OnPointerClick();
    b->OnPointerEnter();
    EXPECT_EQ(source->playCount(), played);
    engine::PlayerPrefs::SetInt("SOUND", 1);
    // This object has an audio source but no ButtonSoundSet, and the sound switch is on again, so
    // the missing set is the only reason for silence.
    engine::GameObject* bare = object("Bare", false);
    auto* bareSource = bare->AddComponent<engine::AudioSource>();
    auto* bareButton = bare->AddComponent<SpecialButton>();
    bare->SetActive(true);
    bareButton->OnPointerClick();
    bareButton->OnPointerEnter();
    EXPECT_EQ(bareSource->playCount(), 0);
    EXPECT_EQ(bareButton->clickCount(), 0);
}

TEST_F(Widgets, TheRaycastFilterLetsHitsThroughOnlyWhileActive) {
    engine::GameObject* parent = object("Holder");
    engine::GameObject* g = scene->CreateObject("Target", parent);
    g->AddComponent<IgnoreUiRaycastWhenInactive>();
    engine::GameObject* plain = object("Plain");
    EXPECT_TRUE(engine::RaycastAccepts(*g, {10, 10}));
    EXPECT_TRUE(engine::RaycastAccepts(*plain, {10, 10}));
    // Only the parent is switched off and the target's own flag stays on, so the filter has to
    // judge by the whole chain of parents.
    parent->SetActive(false);
    EXPECT_FALSE(engine::RaycastAccepts(*g, {10, 10}));
}

TEST_F(Widgets, GradientMaskKeepsTheEdgesOfItsMaterials) {
    auto shared = std::make_shared<engine::Material>("Mask");
    engine::GameObject* img = object("MaskImage");
    // The test keeps its own pointer to the material it hands over, so the value read at the end
    // shows that the mask wrote to that very object and not to a copy.
    img->AddComponent<engine::Image>()->material = shared;
    img->AddComponent<VFX_GradientMask>()->CutOff = 0.25f;
    engine::GameObject* world = object("MaskSprite");
    auto worldMat = std::make_shared<engine::Material>("WorldMask");
    world->AddComponent<engine::SpriteRenderer>()->material = worldMat;
    world->AddComponent<VFX_GradientMask>()->CutOff = 0.75f;
    // With no image and no sprite renderer there is no material to write to; getting through the
    // next frame is the whole check.
    object("Nothing")->AddComponent<VFX_GradientMask>();  // neither: skipped
    e.step(kFrame);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Edges"), 0.25f);
    EXPECT_FLOAT_EQ(worldMat->GetFloat("_Edges"), 0.75f);
}

TEST_F(Widgets, RandomPlayerAndShinePlayTheirAnimations) {
    engine::GameObject* g = object("Blinker", false);
    auto* anim = g->AddComponent<engine::Animation>();
    auto* player = g->AddComponent<VFX_AnimationRandomPlayer>();
    // Equal bounds take the chance out of the random wait: the plays fall at 2 s and 4 s, and the
    // checks look at 1.9, 2.1 and 4.1 s.
    player->min = 2;
    player->max = 2;
    g->SetActive(true);
    // The player turns the animation's automatic start off, leaving the timing of the plays to
    // itself.
    EXPECT_FALSE(anim->playAutomatically);
    const int base = anim->playCount();
    e.advance(1.9);
    EXPECT_EQ(anim->playCount(), base);
    e.advance(0.2);
    EXPECT_EQ(anim->playCount(), base + 1);
    e.advance(2.0);
    EXPECT_EQ(anim->playCount(), base + 2);

    engine::GameObject* shine = object("Shine", false);
    auto* shineAnim = shine->AddComponent<engine::Animation>();
    auto* own = shine->AddComponent<engine::Image>();
    auto* child = scene->CreateObject("ShineChild", shine)->AddComponent<engine::Image>();
    engine::GameObject* hidden = scene->CreateObject("ShineHidden", shine);
    hidden->SetActive(false);
    auto* hiddenImage = hidden->AddComponent<engine::Image>();
    // A colour unlike the shine's shows whether the effect touched this image; its object is
    // inactive before the effect first runs.
    hiddenImage->color = {0, 0, 0, 1};
    auto* fx = shine->AddComponent<VFX_ShingEffect>();
    fx->shingColor = {1, 0, 0, 1};
    fx->shingAlpha = 0.5f;
    shine->SetActive(true);
    const int before = shineAnim->playCount();
    e.advance(1.1);
    EXPECT_EQ(shineAnim->playCount(), before + 1);
    // The colour comes from shingColor but the alpha from shingAlpha: an alpha of 1 in the first
    // ends as 0.5.
    for (auto* image : {own, child}) EXPECT_EQ(image->color, (engine::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(hiddenImage->color, (engine::Color{0, 0, 0, 1})) << "inactive children keep their colour";
    // By 4.1 s a repeating shine would have had time to play again, so an unchanged count shows
    // that one enable gives one play.
    e.advance(3);
    EXPECT_EQ(shineAnim->playCount(), before + 1) << "once";
}

}  // namespace
