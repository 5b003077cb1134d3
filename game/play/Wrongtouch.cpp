/*
 * Turns a tap that found no item into a miss: a sound in every mode, and in the duel also a cross
 * and a count that can lock play. OnClick filters the tap, then starts HideDelay for the cross and
 * Timer for the lock; Timer restarts itself each second and ends in ResetBool. The lock lives in
 * two places, CountDown's overlay and GameManager's Isplay, so both have to be switched together.
 */
#include "game/play/Wrongtouch.h"

#include "game/play/Brisolde.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/UI.h"

Wrongtouch* Wrongtouch::Instance = nullptr;
int Wrongtouch::tapCount = 0;

Wrongtouch::~Wrongtouch() {
    // Only the registered instance clears the pointer, so removing a duplicate leaves the first
    // one reachable.
    if (Instance == this) Instance = nullptr;
}

void Wrongtouch::Awake() {
    if (!Instance) Instance = this;
}

void Wrongtouch::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

namespace {
// While this is true OnClick drops the tap, so misses made during a lock neither count nor restart
// the countdown.
bool lockOverlayShows() {
    auto* cd = CountDown::Instance;
    return cd && cd->AiStayForsec && cd->AiStayForsec->activeInHierarchy();
}
}  // namespace

void Wrongtouch::OnClick() {
    auto* gm = GameManager::Instance;
    if (!gm || gm->IsHightlight || !gm->IsGamplay || lockOverlayShows()) return;

    auto* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 world = cam->ScreenToWorldPoint(engine::Vector3(engine::Input::mousePosition()));
    // Only the items' own areas can make a tap no miss; any other collider in
    // the scene (panels, effects) must not swallow it.
    if (IsHiddenObject::AnyHitAreaAt(world.xy()) || !Brisolde::IsMove) return;

    auto& hooks = PlayHooks::get();
    PlayHooks::call(hooks.PlaySound, std::string("Wrong_Answer"));

    if (SelectModeManager::ModeIndex == SelectModeManager::DuelModeIndex) {
        tapCount += 1;
        if (auto* cross = gm->WrongTapPrefeb.get()) {
            if (auto* first = cross->GetChild(0)) first->SetActive(false);
            cross->setPosition(engine::Vector3(world.x, world.y, 0));
            cross->SetActive(true);
            StartCoroutine(HideDelay(gm->WrongTapPrefeb, kCrossSeconds));
        }
        if (tapCount >= kMissesToLock) {
            gm->Isplay = false;
            auto* cd = CountDown::Instance;
            if (cd && cd->AiStayForsec) cd->AiStayForsec->SetActive(true);
            Aistaycounter = 3;
            if (cd && cd->AiStayTime) cd->AiStayTime->text = LockText(3);
            // Back to zero at once, so the next lock again takes three new misses.
            tapCount = 0;
            StartCoroutine(Timer());
        }
    }
    PlayHooks::call(hooks.CountMissForDailyTask);
}

engine::Routine Wrongtouch::HideDelay(engine::Handle<engine::GameObject> obj, float seconds) {
    co_await engine::wait_seconds(seconds);
    // The handle is tested after the wait because the object may be gone by then.
    if (obj) obj->SetActive(false);
}

// The image goes after 0.3 s and the object after 0.5 s; the image is then enabled again on the
// hidden object, or the next cross would stay invisible. Manager and cross are looked up anew
// after the second wait, since the earlier pointers may be stale.
engine::Routine Wrongtouch::HideDelay() {
    co_await engine::wait_seconds(0.3f);
    auto* gm = GameManager::Instance;
    engine::GameObject* cross = gm ? gm->WrongTapPrefeb.get() : nullptr;
    if (auto* img = cross ? cross->GetComponent<engine::Image>() : nullptr) img->setEnabled(false);
    co_await engine::wait_seconds(0.2f);
    gm = GameManager::Instance;
    cross = gm ? gm->WrongTapPrefeb.get() : nullptr;
    if (!cross) co_return;
    cross->SetActive(false);
    if (auto* img = cross->GetComponent<engine::Image>()) img->setEnabled(true);
}

// From 3, `before` runs 3, 2, 1 and the text 00:02, 00:01, 00:00. At 1 ResetBool takes over and
// waits one more second, so the lock opens after four.
engine::Routine Wrongtouch::Timer() {
    co_await engine::wait_seconds(1.0f);
    const int before = Aistaycounter;
    Aistaycounter -= 1;
    auto* cd = CountDown::Instance;
    if (cd && cd->AiStayTime) cd->AiStayTime->text = LockText(Aistaycounter);
    if (before <= 1)
        StartCoroutine(ResetBool());
    else
        StartCoroutine(Timer());
}

engine::Routine Wrongtouch::ResetBool() {
    co_await engine::wait_seconds(1.0f);
    auto* cd = CountDown::Instance;
    if (cd && cd->AiStayForsec) cd->AiStayForsec->SetActive(false);
    if (auto* gm = GameManager::Instance) gm->Isplay = true;
}
