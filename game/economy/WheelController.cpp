/*
 * Turns the prize wheel to a given sector and grants what that sector holds. StartInitialize has
 * to run before a spin, because it collects the sectors and the audio source. StartSpin decides
 * whether a spin may begin, and RotateWheel plays it as a sequence of three tweens. When the last
 * tween ends, CheckResult books the prize and returns control to SpinManagerU; the callback from
 * StartSpin then frees the button. currSector carries the resting position from one spin to the
 * next, and tS tells whether a spin is running.
 */
#include "game/economy/WheelController.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <numbers>

#include "game/backend/DataHandler.h"
#include "game/economy/SpinManagerU.h"
#include "game/play/GameManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;

namespace Ketharo {

// ---- stand-ins ----

void ArrowBeviour::Show(int blinkCount, float delay) {
    // Drops a show that is still pending, so the delay and blink count of the latest call win.
    CancelInvoke("ShowArrow");
    Invoke("ShowArrow", delay, [this, blinkCount] {
        blinks = blinkCount;
        gameObject()->SetActive(true);
    });
}

// Ends a hint that is still waiting for its delay as well as one already visible. StartSpin relies
// on both, or a hint scheduled earlier could pop up while the wheel turns.
void ArrowBeviour::Cancel() {
    CancelInvoke("ShowArrow");
    gameObject()->SetActive(false);
}

// ---- sector ----

void Sector::Start() {
    textMesh = gameObject()->GetComponent<engine::Text>();
    if (auto* child = gameObject()->Find("Text")) textMesh2 = child->GetComponent<engine::Text>();
    refreshLabel();
}

void Sector::Coins(const std::string& value) {
    coins = value;
    refreshLabel();
}

// Looks the labels up again when they are unset, since Coins may change the amount before Start
// has run.
void Sector::refreshLabel() {
    if (!textMesh) textMesh = gameObject()->GetComponent<engine::Text>();
    if (!textMesh2)
        if (auto* child = gameObject()->Find("Text")) textMesh2 = child->GetComponent<engine::Text>();
    if (auto* t = textMesh.get()) t->text = coins;
}

// Adds no prize itself: CheckResult has already raised the counters through AddPrize when it calls
// this.
void Sector::GiveReward() {
    if (auto* d = DataHandler::Instance) d->SaveData();
}

// ---- the wheel ----

WheelController::~WheelController() = default;

// A sector's position is its order among the children that carry a Sector; other children take no
// number. Reordering the children therefore changes which prize a target means. Eight sectors give
// 45 degrees each; with none, the division is skipped and the angles keep their previous values.
void WheelController::readSectors() {
    sectors.clear();
    for (auto* child : gameObject()->children())
        if (auto* s = child->GetComponent<Sector>()) sectors.emplace_back(s);
    sectorsCount = static_cast<int>(sectors.size());
    if (sectorsCount > 0) {
        sectorAngleDeg = 360.0f / static_cast<float>(sectorsCount);
        sectorAngleRad = sectorAngleDeg * std::numbers::pi_v<float> / 180.0f;
    }
}

void WheelController::resetPointer() {
    if (auto* a = pointerAnimator.get()) a->gameObject()->transform.localRotation = 0;
}

void WheelController::StartInitialize() {
    readSectors();
    if (auto* a = pointerAnimator.get()) {
        a->setEnabled(false);
        a->speed = 0;
        resetPointer();
    }
    if (auto* l = lampsController.get()) l->lampFlash = lampsFlashAtStart;
    if (auto* arrow = arrowBeviour.get()) arrow->Show(arrowBlinkCount, 0.1f);
    audioSource = gameObject()->GetComponent<engine::AudioSource>();
}

// Forces the settings into ranges the spin can work with. RotateWheel calls it before computing
// angles, so values changed at run time are covered too.
void WheelController::Validate() {
    mainRotTime = std::max(mainRotTime, 0.1f);
    inRotTime = std::clamp(inRotTime, 0.0f, 1.0f);
    outRotTime = std::clamp(outRotTime, 0.0f, 1.0f);
    inRotAngle = std::clamp(inRotAngle, 0.0f, 10.0f);
    outRotAngle = std::clamp(outRotAngle, 0.0f, 10.0f);
    spinSpeedMultiplier = std::max(spinSpeedMultiplier, 1);
    spinStartDelay = std::max(spinStartDelay, 0.0f);
    lightBlinkCount = std::max(lightBlinkCount, 0);
    if (simulate) {
        readSectors();
        // The inner max keeps the upper bound at 0 when there are no sectors; std::clamp must not
        // get an upper bound below the lower one.
        simPos = std::clamp(simPos, 0, std::max(0, sectorsCount - 1));
    }
}

// Returns the angle to travel along the spin direction, before the extra full turns. With 8
// sectors, going from 3 to 1 gives 45 * (8 - 2) = 270 for Counter and 45 * (8 + 2) = 450 for
// ClockWise. ClockWise from 1 to 3 gives -90, which the full turns added in RotateWheel make
// positive. Staying on the same sector gives one whole turn, 360. It also sets rotDirF.
float WheelController::GetAngleToNextSector(int next) {
    rotDirF = spinDir == SpinDir::ClockWise ? -1.0f : 1.0f;
    const int d = currSector - next;
    if (d < 0) return rotDirF * static_cast<float>(next - currSector) * sectorAngleDeg;
    return sectorAngleDeg * (static_cast<float>(sectorsCount) - rotDirF * static_cast<float>(d));
}

// The target is not checked against the sector count here; CheckResult grants nothing for a
// position outside the range.
bool WheelController::StartSpin(int target) {
    auto* manager = SpinManagerU::Instance;
    if (!manager || !manager->isFreeSpinAvailable) {
        Log::info("StartSpin refused: no free spin");
        return false;
    }
    if (auto* arrow = arrowBeviour.get()) arrow->Cancel();
    if (tS.active()) {
        Log::info("StartSpin refused: the wheel turns");
        return false;
    }
    if (auto* b = spinButton.get()) b->interactable = false;
    const bool soundOn = SoundManager::SOUND() == 1;
    if (auto* src = audioSource.get(); src && soundOn) {
        src->Stop();
        src->clip = spinSound;
        src->loop = true;
        src->Play();
    }
    finalSector = nextSector = target;
    engine::Handle<WheelController> self(this);
    // Runs after CheckResult, so currSector already names the sector reached and its hit sound is
    // the right one. The handle is looked up again because the wheel may be gone by then.
    RotateWheel([self] {
        auto* w = self.get();
        if (!w) return;
        if (auto* b = w->spinButton.get()) b->interactable = true;
        if (auto* arrow = w->arrowBeviour.get()) arrow->Show(w->arrowBlinkCount, 3.0f);
        if (SoundManager::SOUND() == 1)
            if (auto* src = w->audioSource.get()) {
                src->Stop();
                src->loop = false;
                if (w->currSector >= 0 && w->currSector < w->sectorsCount)
                    if (auto* s = w->sectors[w->currSector].get(); s && s->hitSound) src->PlayOneShot(s->hitSound);
            }
    });
    return true;
}

void WheelController::RotateWheel(std::function<void()> callback) {
    if (auto* manager = SpinManagerU::Instance) {
        // Uses up the free spin before anything moves, so another StartSpin is refused until the
        // flag is set again.
        manager->isFreeSpinAvailable = false;
        if (auto* b = manager->TurnButton.get())
            if (auto* img = b->gameObject()->GetComponent<engine::Image>()) img->color = {1, 1, 1, 0.5f};
    }
    rotDirF = spinDir == SpinDir::ClockWise ? -1.0f : 1.0f;
    Validate();
    if (auto* l = lampsController.get()) l->lampFlash = lampsFlashDuringSpin;
    nextSector = finalSector;
    const float toNext = GetAngleToNextSector(nextSector);
    if (debug) Log::info("next: " + std::to_string(nextSector) + " ;angle: " + std::to_string(toNext));
    // At least one full turn is added, as Validate keeps the multiplier at 1 or more. This
    // outweighs the negative angle a ClockWise spin can get.
    const float a = toNext + 360.0f * static_cast<float>(spinSpeedMultiplier);

    // Each step turns the reel by rotDirF * (previous v - v); v starts at 0 in every step.
    engine::Handle<WheelController> self(this);
    // The three steps cancel out to a net turn of a. With a = 1350 and both side angles 5, the
    // reel goes back 5, forward 1360 and back 5, which leaves 1350. A change to one step's angle
    // must be matched in the main turn, or the wheel stops beside its sector.
    auto step = [self](float to, float duration, bool main) {
        // Held by shared_ptr so that copies of the update function go on from the same last value.
        auto previous = std::make_shared<float>(0.0f);
        return engine::tween::value(0, to, duration, [self, previous, main](float v) {
            auto* w = self.get();
            if (!w) return;
            const float turn = w->rotDirF * (*previous - v);
            if (auto* reel = w->Reel.get()) reel->transform.localRotation += turn;
            *previous = v;
            if (main) {
                // Main turn only: the pointer animation runs as fast as the reel moved in this
                // update, and so slows down with it.
                w->angleSpeed = turn;
                if (auto* p = w->pointerAnimator.get()) p->speed = std::abs(turn);
            }
        });
    };
    engine::Tween windBack = step(inRotAngle, inRotTime, false);
    windBack.delay(spinStartDelay).target(this);
    engine::Tween mainTurn = step(-(a + outRotAngle + inRotAngle), mainRotTime, true);
    mainTurn.ease(mainRotEase).target(this);
    mainTurn.onStart([self] {
        if (auto* w = self.get())
            if (auto* p = w->pointerAnimator.get()) p->setEnabled(true);
    });
    mainTurn.onComplete([self] {
        auto* w = self.get();
        if (!w) return;
        if (auto* p = w->pointerAnimator.get()) {
            p->setEnabled(false);
            p->speed = 0;
        }
        w->resetPointer();
        if (auto* l = w->lampsController.get()) l->lampFlash = w->lampsFlashEnd;
    });
    engine::Tween overshoot = step(outRotAngle, outRotTime, false);
    overshoot.target(this);
    overshoot.onComplete([self] {
        auto* w = self.get();
        if (!w) return;
        w->resetPointer();
        // Must come before CheckResult, which reads currSector to find the prize; the next spin
        // also measures its angle from here.
        w->currSector = w->nextSector;
        w->CheckResult();
    });
    tS = engine::tween::sequence();
    tS.target(this);
    tS.append(windBack).append(mainTurn).append(overshoot).appendCallback([self, callback] {
        auto* w = self.get();
        if (!w) return;
        w->resultEvent.Invoke();
        if (callback) callback();
        // Cleared last, so listeners of resultEvent and the callback run before the sequence is
        // let go.
        w->tS = engine::Sequence{};
    });
}

void WheelController::AddPrize(SpinRewardType kind, int n) {
    switch (kind) {
        case SpinRewardType::coin: GameManager::TotalCoin(GameManager::TotalCoin() + n); break;
        case SpinRewardType::dart: GameManager::TotalDirt(GameManager::TotalDirt() + n); break;
        case SpinRewardType::timer: GameManager::TotalTimer(GameManager::TotalTimer() + n); break;
        case SpinRewardType::hint: GameManager::TotalHint(GameManager::TotalHint() + n); break;
        case SpinRewardType::life: GameManager::TotalLife(GameManager::TotalLife() + n); break;
    }
}

// Settles the spin in a fixed order: prize, end of the spin's record, save, then the spin
// manager's timer and availability check. Without a valid sector or amount the prize is left out,
// but the remaining steps still run.
void WheelController::CheckResult() {
    auto* manager = SpinManagerU::Instance;
    if (manager) manager->DisableSpinnerBool();
    Sector* sector = currSector >= 0 && currSector < sectorsCount ? sectors[currSector].get() : nullptr;
    if (sector) {
        // A sector's amount that is not a whole number cannot be granted: no
        // prize, no effect, no popup.
        const std::string& text = sector->coins;
        int n = 0;
        // The whole text has to be consumed: "10" passes, while "10x", "+10", " 10" and a number
        // too large for int are refused.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
            Log::error("spin result: the sector's amount \"" + text + "\" is not a whole number; nothing granted");
        } else {
            if (auto* p = particleObj.get()) p->SetActive(true);
            analytics::GameAnalytics::NewProgressionEvent(analytics::ProgressionStatus::Complete,
                                                          "Spin reward : " + sector->coins);
            engine::Image* picture = manager ? manager->claimImage.get() : nullptr;
            engine::Text* label = manager ? manager->claimText.get() : nullptr;
            // Leaves the picture alone when there is no sprite and does nothing without a manager,
            // which is why the life case can call it unguarded.
            auto show = [&](const engine::SpritePtr& sprite, const std::string& unit) {
                if (picture && sprite) picture->sprite = sprite;
                if (label) label->text = "+" + std::to_string(n) + unit;
            };
            {
                // The prize and the end of its spin's record are one store write.
                engine::PlayerPrefs::Transaction step;
                AddPrize(sector->rewardType, n);
                if (manager) manager->SpinGranted();
            }
            switch (sector->rewardType) {
                case SpinRewardType::coin:
                    if (manager)
                        show(n == 5 || n == 10 || n == 15 ? manager->coin5
                             : n == 20 || n == 25         ? manager->coin20
                             : n == 50                    ? manager->coin50
                                                          : manager->coin100,
                             " Coins");
                    break;
                case SpinRewardType::dart:
                    if (manager) show(manager->dart1, " Darts");
                    break;
                case SpinRewardType::timer:
                    if (manager) show(manager->timer1, " Timers");
                    break;
                case SpinRewardType::hint:
                    if (manager) show(n == 3 ? manager->hint3 : n == 1 ? manager->hint1 : manager->hint5, " Hints");
                    break;
                case SpinRewardType::life:
                    show(nullptr, " Life");
                    break;
            }
            StartCoroutine(EnablePopUpAfterSeconsd(0.5f));
            sector->GiveReward();
        }
    }
    if (manager) manager->SpinGranted();  // the spin is over, whether or not its sector could be granted
    if (auto* gm = GameManager::Instance) gm->SaveUserData();
    if (manager) {
        manager->LoadTimerForSpinWheel();
        manager->CheckForSpin();
        if (auto* b = manager->TurnButton.get())
            if (auto* img = b->gameObject()->GetComponent<engine::Image>()) img->color = {1, 1, 1, 1};
    }
    if (auto* hub = UiManager::Instance) hub->UpdateScreenAfterSpinReward();
    if (debug && sector)
        Log::info("Reward: " + sector->coins + " ;IsBigWin: " + (sector->bigWin ? "True" : "False"));
}

// Fetches the spin manager anew after each wait, because it may have been replaced or destroyed in
// the meantime.
engine::Routine WheelController::EnablePopUpAfterSeconsd(float waitTime) {
    co_await engine::wait_seconds(waitTime);
    if (auto* m = SpinManagerU::Instance)
        if (auto* p = m->claimPopUp.get()) p->SetActive(true);
    co_await engine::wait_seconds(3.0);
    if (auto* m = SpinManagerU::Instance)
        if (auto* p = m->claimPopUp.get()) p->SetActive(false);
}

// Kills the sequence and also whatever tweens were targeted at this wheel, then puts the pointer
// at rest. Resetting tS makes spinning() false again.
void WheelController::CancelSpin() {
    if (auto* l = lampsController.get()) l->StopLightShow();
    if (tS.active()) tS.kill();
    tS = engine::Sequence{};
    engine::tween::kill(this);
    if (auto* a = pointerAnimator.get()) {
        a->setEnabled(false);
        a->speed = 0;
        resetPointer();
    }
}

void WheelController::OnDestroy() { CancelSpin(); }

}  // namespace Ketharo

// Scaled by the frame time, so the speed does not depend on the frame rate: a frame of 0.02 s
// turns it by 2 degrees.
void SpinScript::Update() { transform().localRotation += 20.0f * 5.0f * engine::Time::deltaTime(); }
