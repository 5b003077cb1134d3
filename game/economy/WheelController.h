#pragma once
// The prize wheel of the daily spin popup: it turns to a given sector with a
// wind-back, a long eased main turn and a small overshoot, then grants the
// prize of the sector it stopped on, fills the spin manager's claim popup and
// hands back to the spin manager (SpinManagerU). The lamp ring, the arrow hint
// and the pointer are small stand-ins driven only through the calls here.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"

// The prize kind of a sector.
enum class SpinRewardType { coin = 0, dart = 1, timer = 2, hint = 3, life = 4 };

namespace Ketharo {

enum class SpinDir { Counter = 0, ClockWise = 1 };

// The lamp ring's flash patterns.
enum class LampFlash { Random = 0, All = 1, Sequence = 2, NoneEnabled = 3, NoneDisabled = 4 };

// The ring of lamps: holds its pattern; the light show stops with the wheel.
class LampsController : public engine::Behaviour {
public:
    LampFlash lampFlash = LampFlash::NoneEnabled;
    bool lightShowRunning = true;
    void StopLightShow() { lightShowRunning = false; }

protected:
    bool wantsUpdate() const override { return false; }
};

// The arrow hint beside the spin button: shown after a delay with a blink count.
class ArrowBeviour : public engine::Behaviour {
public:
    int blinks = 0;  // of the last show
    void Show(int blinkCount, float delay);
    void Cancel();

protected:
    bool wantsUpdate() const override { return false; }
};

// One prize sector: a child object of the wheel.
class Sector : public engine::Behaviour {
public:
    std::string coins;  // the amount text
    bool bigWin = false;
    std::vector<engine::Handle<engine::GameObject>> hitTemplates;  // a hit effect nothing starts
    engine::Event<> hitEvent;
    float destroyTime = 3.0f;
    engine::AudioClipPtr hitSound;
    engine::Handle<engine::Image> spriteRenderer;  // the prize picture
    engine::Handle<engine::Text> textMesh;         // the own label
    engine::Handle<engine::Text> textMesh2;        // the label of the child "Text"
    SpinRewardType rewardType = SpinRewardType::coin;

    const std::string& Coins() const { return coins; }
    void Coins(const std::string& value);
    bool BigWin() const { return bigWin; }
    void BigWin(bool value) { bigWin = value; }

    // Saves the device totals snapshot.
    void GiveReward();

protected:
    void Start() override;
    bool wantsUpdate() const override { return false; }

private:
    void refreshLabel();
};

class WheelController : public engine::Behaviour {
public:
    ~WheelController() override;

    // ---- scene settings ----
    engine::Handle<engine::GameObject> Reel;  // the turning part
    engine::Handle<engine::Animator> pointerAnimator;
    engine::Handle<LampsController> lampsController;
    engine::Handle<engine::Button> spinButton;
    engine::Handle<ArrowBeviour> arrowBeviour;
    float inRotTime = 0.3f, inRotAngle = 5;
    float mainRotTime = 4.0f;
    engine::Ease mainRotEase = engine::Ease::OutCubic;
    float outRotTime = 0.3f, outRotAngle = 5;
    float spinStartDelay = 0.1f;
    int spinSpeedMultiplier = 3;
    SpinDir spinDir = SpinDir::Counter;
    LampFlash lampsFlashAtStart = LampFlash::Random;
    LampFlash lampsFlashDuringSpin = LampFlash::Sequence;
    LampFlash lampsFlashEnd = LampFlash::All;
    int arrowBlinkCount = 3;
    int lightBlinkCount = 3;
    engine::AudioClipPtr spinSound;
    engine::Event<> resultEvent;  // at the end of every spin
    bool simulate = false;
    int simPos = 0;
    bool debug = false;
    engine::Handle<engine::GameObject> particleObj;  // the prize effect

    // ---- run-time state ----
    std::vector<engine::Handle<Sector>> sectors;  // position i is element i
    int sectorsCount = 0;
    float sectorAngleDeg = 0, sectorAngleRad = 0;
    int currSector = 0, nextSector = 0, finalSector = 0;
    float rotDirF = 1;
    float angleSpeed = 0;
    engine::Sequence tS;  // the running sequence; inactive when idle
    engine::Handle<engine::AudioSource> audioSource;

    void StartInitialize();
    // Starts a spin towards position `target`; false when refused.
    bool StartSpin(int target);
    void RotateWheel(std::function<void()> callback);
    float GetAngleToNextSector(int next);
    void CheckResult();
    // Adds a prize to the device counters.
    static void AddPrize(SpinRewardType kind, int n);
    engine::Routine EnablePopUpAfterSeconsd(float waitTime);
    void Validate();
    void CancelSpin();
    bool spinning() const { return tS.active(); }

protected:
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void readSectors();
    void resetPointer();
};

}  // namespace Ketharo

// A decoration that turns its object about z at 100 degrees per second.
class SpinScript : public engine::Behaviour {
protected:
    void Update() override;
};
