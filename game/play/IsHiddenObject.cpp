/*
 * Turns a finger release into a find or a miss. Update runs in an area once SetParentString has
 * given it a band; it rules out drags and releases outside the band, then asks physics whether
 * this area was hit. A hit goes straight to OnClick, which marks the item, raises the counters on
 * GameManager and, in a duel, moves on to the next picture set or ends the round through a
 * coroutine. Hit or miss, CheckForRight follows after a short delay, and the flags shared on
 * Wrongtouch let the areas of one band agree on a single outcome.
 */
#include "game/play/IsHiddenObject.h"

#include <limits>
#include <string>

#include "game/play/AiControllerManage.h"
#include "game/play/AiModeManager.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "game/play/Wrongtouch.h"
#include "game/play/Brisolde.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"

namespace {
// A win within this much play time counts for the daily task "NoOfWinWithin1Minute".
constexpr float kQuickWinSeconds = 60.0f;

// Null without a manager or when the reached level is outside the list. The pointer leads into
// gm->levels, so fetch it again after a wait instead of keeping it.
const LvlCreator* currentLevel() {
    auto* gm = GameManager::Instance;
    if (!gm) return nullptr;
    const int lvl = gm->LevelReached();
    if (lvl < 0 || lvl >= static_cast<int>(gm->levels.size())) return nullptr;
    return &gm->levels[static_cast<std::size_t>(lvl)];
}

// Child `index` of an object, or null with a logged error naming what was looked for.
engine::GameObject* childOf(engine::GameObject* obj, int index, const std::string& what) {
    engine::GameObject* c = obj ? obj->GetChild(index) : nullptr;
    if (!c) engine::Log::error("IsHiddenObject: " + what + " has no child " + std::to_string(index));
    return c;
}

// The index is signed so that -1 is tested as itself: a list of 5 accepts 0 to 4, while -1 and 5
// are logged and refused. Callers stop on false.
template <class V>
bool inRange(const V& list, long long index, const std::string& what) {
    if (index >= 0 && index < static_cast<long long>(list.size())) return true;
    engine::Log::error("IsHiddenObject: " + what + " index " + std::to_string(index) + " is past its list of " +
                       std::to_string(list.size()));
    return false;
}

// A frame that no longer exists is skipped, so callers need not test their handles.
void slide(const engine::Handle<engine::GameObject>& frame, engine::Vector2 to) {
    if (auto* f = frame.get()) engine::tween::localMove(f, engine::Vector3(to.x, to.y, 0), 0.3f).ease(engine::Ease::Linear);
}
}  // namespace

// The active flag of the mark is the record of a find; OnClick reads it so that a second tap on
// the item does not count again. An area without a child reads as not found.
bool IsHiddenObject::isFound() const {
    engine::GameObject* mark = gameObject() ? gameObject()->GetChild(0) : nullptr;
    return mark && mark->activeSelf();
}

void IsHiddenObject::setColliderEnabled(bool on) {
    if (auto* c = gameObject()->GetComponent<engine::Collider2D>()) c->setEnabled(on);
}

// Asks the collider itself instead of the physics scene, so the answer does not depend on the
// moment within a tap. An area without a collider contains nothing.
bool IsHiddenObject::colliderContains(engine::Vector2 world) const {
    auto* c = gameObject()->GetComponent<engine::Collider2D>();
    return c && c->OverlapPoint(world);
}

// Stops at the first match. Whether an area was already found plays no part, and without a running
// engine the answer is false.
bool IsHiddenObject::AnyHitAreaAt(engine::Vector2 world) {
    auto* eng = engine::Engine::currentOrNull();
    if (!eng) return false;
    for (auto* area : eng->scene().FindObjectsOfType<IsHiddenObject>())
        if (area->colliderContains(world)) return true;
    return false;
}

// Ties the area to the active play manager and to the two objects that bound its picture. A name
// other than the three tested takes the second plain pair. Without a play manager the bounds stay
// as they were, and while they are unset Update ignores taps. The collider ends up off, ready for
// Update to switch on.
void IsHiddenObject::SetParentString(const std::string& name) {
    parentCollider = name;
    isOnParent = true;
    auto* gm = GameManager::Instance;
    myGamePlay = gm ? gm->activeGamePlayManager() : nullptr;
    if (auto* gpm = myGamePlay.get()) {
        if (name == "ViewportUpper") {
            top = gpm->topObjTransform1;
            bottom = gpm->bottomObjTransform1;
        } else if (name == "ViewportUpperHidden") {
            top = gpm->hiddenTopObjTransform1;
            bottom = gpm->hiddenBottomObjTransform1;
        } else if (name == "ViewportHidden") {
            top = gpm->hiddenTopObjTransform2;
            bottom = gpm->hiddenBottomObjTransform2;
        } else {
            top = gpm->topObjTransform2;
            bottom = gpm->bottomObjTransform2;
        }
    }
    setColliderEnabled(false);
}

void IsHiddenObject::Update() {
    auto* gm = GameManager::Instance;
    // While a panel shows, neither the press nor the release is looked at.
    if (!gm || gm->IsPanelShow) return;
    if (engine::Input::GetMouseButtonDown(0)) pressPosition = engine::Input::mousePosition();
    if (!engine::Input::GetMouseButtonUp(0)) return;

    const engine::Vector2 release = engine::Input::mousePosition();
    // Measured in screen units, before the conversion to world space. A release 12 across and 16
    // up from the press is exactly 20 away and counts as a drag; 12 and 15 gives about 19.2 and is
    // a tap.
    if (engine::Vector2::Distance(pressPosition, release) >= kTapSlop) return;  // a drag, not a tap
    auto* cam = engine::Camera::main();
    if (!cam || !top || !bottom) return;
    const engine::Vector3 world = cam->ScreenToWorldPoint(engine::Vector3(release));
    // Only the height is compared, and both ends are exclusive. This keeps areas of one picture
    // from reacting to, or reporting a miss for, a tap on the other picture.
    if (!(world.y < top->position().y && world.y > bottom->position().y)) return;  // outside this picture's band

    // SetParentString left the collider off, so it has to be on before the physics query below can
    // report this area.
    setColliderEnabled(true);
    // The topmost hit area at the point decides; other colliders do not stand in the way.
    IsHiddenObject* topmost = nullptr;
    for (const auto& hit : engine::Physics2D::OverlapPointAll(world.xy())) {
        engine::GameObject* obj = hit.gameObject();
        if (auto* area = obj ? obj->GetComponent<IsHiddenObject>() : nullptr) {
            topmost = area;
            break;
        }
    }
    if (topmost == this && !gm->IsPanelShow) {
        // Set at once, while the checks run kCheckDelay later, so the areas of the band that were
        // not hit see it and stay quiet. It is set even if OnClick then does nothing, which keeps
        // a tap on a found item from being a miss.
        if (auto* wt = Wrongtouch::Instance) wt->isRightTap = true;
        OnClick();
    } else {
        setColliderEnabled(false);
    }
    Invoke("CheckForRight", kCheckDelay, [this] { CheckForRight(); });
}

// Each area whose band held the tap runs this, so one miss arrives several times. With five areas,
// the first sees checkInt at 0, sets it to 1 and reports the miss; the other four see 1 and do
// nothing. After a hit no miss is reported and only the reset is queued.
void IsHiddenObject::CheckForRight() {
    auto* wt = Wrongtouch::Instance;
    if (!wt) return;
    if (wt->isRightTap) {
        Invoke("ResetInt", kCheckDelay, [this] { ResetInt(); });
    } else if (wt->checkInt == 0) {
        wt->checkInt = 1;
        Invoke("ResetInt", kCheckDelay, [this] { ResetInt(); });
        wt->OnClick();
    }
}

// Runs two check delays, about 0.1 s, after the release, when the checks of that tap are through,
// and clears both flags for the next one.
void IsHiddenObject::ResetInt() {
    if (auto* wt = Wrongtouch::Instance) {
        wt->checkInt = 0;
        wt->isRightTap = false;
    }
}

void IsHiddenObject::ResetHitedCount() {
    if (auto* cd = CountDown::Instance) cd->hitedObjCount = 0;
}

void IsHiddenObject::IsHintUseFalse() {
    if (auto* ui = UiManager::Instance) ui->isHintUse = false;
}

// Element is a count of pictures, not an index, and is capped by the list's length. Only the
// components are enabled; their colliders are left alone.
void IsHiddenObject::ResetHintManager(int Element) {
    auto* gpm = myGamePlay.get();
    if (!gpm) return;
    for (int e = 0; e < Element && e < static_cast<int>(gpm->HiddenObjectList.size()); ++e)
        for (auto& area : gpm->HiddenObjectList[static_cast<std::size_t>(e)].HiddenObject)
            if (auto* h = area ? area->GetComponent<IsHiddenObject>() : nullptr) h->setEnabled(true);
}

void IsHiddenObject::OnClick() {
    auto* gm = GameManager::Instance;
    if (!gm || !gm->Isplay || gm->IsPanelShow || !gm->IsGamplay) return;
    auto* gpm = myGamePlay.get();
    auto* ai = AiModeManager::Instance;
    const LvlCreator* level = currentLevel();
    // The subAi test also protects sets.front() below, which needs at least one set.
    if (!gpm || !ai || !level || level->ModeAI.subAi.empty()) {
        engine::Log::error("IsHiddenObject: a find without a board, a play manager or a level");
        return;
    }
    auto& hooks = PlayHooks::get();
    const bool duel = SelectModeManager::ModeIndex == SelectModeManager::DuelModeIndex;
    const auto& sets = level->ModeAI.subAi;
    const int firstCount = static_cast<int>(sets.front().ObjectPosition.size());

    if (!isFound()) {
        auto* cd = CountDown::Instance;
        // hitedObjCount works as a gate: the countdown is told of a find once, and further finds
        // do not call it until ResetHitedCount reopens the gate 0.1 s later.
        if (cd && cd->hitedObjCount == 0) {
            cd->hitedObjCount = 1;
            cd->CheckTimerForUserNotFindDifference();
            Invoke("ResetHitedCount", 0.1, [this] { ResetHitedCount(); });
        }
        Wrongtouch::tapCount = 0;
        gm->IsHightlight = false;
        PlayHooks::call(hooks.PlaySound, std::string("Correct_Answer"));
        if (level->IsHidden && ai->imgNum >= 0 && ai->imgNum < static_cast<int>(sets.size())) {
            const auto& names = sets[static_cast<std::size_t>(ai->imgNum)].ImgName;
            if (indexNo >= 0 && indexNo < static_cast<int>(names.size()))
                PlayHooks::call(hooks.ObjectFound, names[static_cast<std::size_t>(indexNo)]);
        }

        // The find list holds the items of both sets in a row. With 5 items in the first set, item
        // 2 of the second set has slot 5 + 2 = 7. The failed list checks from here on return
        // before the counters move.
        const long long slot = indexNo + (ai->imgNum == 1 ? firstCount : 0);
        engine::Log::info("indexFill:" + std::to_string(slot));
        if (!inRange(gpm->InGamManagerFindObject, slot, "find-list slot")) return;
        // Children are taken by position, so the order of children in the list items must match
        // the numbers used here and below.
        engine::GameObject* fill =
            childOf(gpm->InGamManagerFindObject[static_cast<std::size_t>(slot)].get(), 4, "find-list item");
        if (!fill) return;
        fill->SetActive(true);

        if (level->IsHidden) {
            if (!inRange(gpm->InGamManagerHiddenFindObject, indexNo, "hidden-object list item")) return;
            engine::GameObject* item = gpm->InGamManagerHiddenFindObject[static_cast<std::size_t>(indexNo)].get();
            engine::GameObject* frame = childOf(item, 2, "hidden-object list item");
            engine::GameObject* icon = childOf(item, 1, "hidden-object list item");
            // Both children are checked before either is switched, so an item never shows a
            // half-made change.
            if (!frame || !icon) return;
            frame->SetActive(true);
            icon->SetActive(false);
            if (!inRange(gpm->HiddenObjectList, 0, "picture")) return;
            const auto& areas = gpm->HiddenObjectList[0].HiddenObject;
            if (!inRange(areas, indexNo, "hit area")) return;
            if (auto* mark = childOf(areas[static_cast<std::size_t>(indexNo)].get(), 0, "hit area")) mark->SetActive(true);
            ResetHintManager(1);
        } else {
            ResetHintManager(2);
            // The same index is marked in each picture, so the matching area in the other picture
            // also reads as found and cannot be counted a second time.
            for (auto& picture : gpm->HiddenObjectList) {
                if (!inRange(picture.HiddenObject, indexNo, "hit area")) return;
                if (auto* mark = childOf(picture.HiddenObject[static_cast<std::size_t>(indexNo)].get(), 0, "hit area"))
                    mark->SetActive(true);
            }
        }

        gm->Find_Object += 1;
        gm->findObjectCheckMarkCount += 1;
        // The count has already been raised, so the fifth find is the first to scroll.
        if (level->IsHidden && gm->Find_Object > 4) ai->StartCoroutine(ai->StartAutoScroll());

        // Onboarding steps of the first level.
        if (BoardingData* b = hooks.Boarding ? hooks.Boarding() : nullptr; b && !b->IfInfoComplete) {
            // The three branches do not overlap. From isfingertap true and isObject false, this
            // find leaves false and true; once isZoom is set, the next find takes the last branch
            // and sets isfingertap again, and later finds take the middle one. Setting IsPanelShow
            // stops Update in the areas until it is cleared. The flags change before EncodeData is
            // called, so it sees the new step.
            if (b->isfingertap && !b->isObject) {
                PlayHooks::call(hooks.FingerShow, false);
                gm->IsPanelShow = true;
                Brisolde::ZoomPromptHold = true;  // the pinch prompt holds the round until a zoom
                PlayHooks::call(hooks.zoominoutfingerAnim, true);
                b->isfingertap = false;
                b->isObject = true;
                PlayHooks::call(hooks.EncodeData);
            } else if ((b->isfingertap && b->isObject) || (!b->isfingertap && !b->isZoom)) {
                if (b->isHint && !b->isFindbyown) {
                    PlayHooks::call(hooks.InfoPanel, std::string("FindOwnWay"), true, 1.0f);
                    PlayHooks::call(hooks.EncodeData);
                    PlayHooks::call(hooks.HintButtonInteractable);
                    engine::Log::info("3");
                }
            } else if (!b->isfingertap && b->isZoom) {
                gm->IsPanelShow = true;
                PlayHooks::call(hooks.FingerShow, false);
                PlayHooks::call(hooks.HintButtonInteractable);
                PlayHooks::call(hooks.InfoPanel, std::string("InfoHint"), true, 0.3f);
                b->isfingertap = true;
                engine::Log::info("2");
                PlayHooks::call(hooks.EncodeData);
            }
        }
        if (BoardingData* b = hooks.Boarding ? hooks.Boarding() : nullptr; b && b->isFindbyown)
            PlayHooks::call(hooks.HintButtonInteractable);

        if (duel) {
            // Shows the total over both sets: 3 finds in the second set after a first set of 5
            // read as 8. It has to come before imgNum changes below.
            if (ai->FindByYou) ai->FindByYou->text = std::to_string(gm->Find_Object + (ai->imgNum == 1 ? firstCount : 0));
            ai->AiSoreCheck();
        }
        gm->HintUsedList.push_back(indexNo);

        // The first picture's list is enough, as the pictures share their indices. The empty test
        // must come first because element 0 is read.
        const bool setDone = !gpm->HiddenObjectList.empty() &&
                             gm->Find_Object == static_cast<int>(gpm->HiddenObjectList[0].HiddenObject.size());
        if (duel && setDone) {
            // With two sets, imgNum 0 leads to the second set and imgNum 1 ends the round; with
            // one set the first completion ends it.
            const bool lastSet = sets.size() <= 1 || ai->imgNum != 0;
            if (!lastSet) {
                ai->imgNum = 1;
                StartCoroutine(FindAiFirstImg());
            } else {
                StartCoroutine(FindAllAnimation());
                ai->imgNum = 0;
                // The win's daily tasks count only when they were earned.
                if (AiStarRule(ai->noOfFindObject, ai->FindByAi) == 3)
                    PlayHooks::call(hooks.CheckWhichTaskToday, std::string("NoOf3Star"));
                if (UiManager::totalTimeToClearThisLevel() <= kQuickWinSeconds)
                    PlayHooks::call(hooks.CheckWhichTaskToday, std::string("NoOfWinWithin1Minute"));
            }
        }
        if (gpm->HintObject1) gpm->HintObject1->SetActive(false);
        if (gpm->HintObject2) gpm->HintObject2->SetActive(false);
    }

    // Outside the found check, so a tap on an item found earlier gets here too.
    if (gpm->IsDartEvent) PlayHooks::call(hooks.ShowDart);
    Invoke("IsHintUseFalse", 0.5, [this] { IsHintUseFalse(); });
}

// Manager and level are looked up after the wait, since either may have changed during that
// second. The first set then slides left to x -1900 while the second comes to x 0 at the same
// heights, two frames per set on a differences level and one on a hidden-object level. Both sets
// must exist before they are indexed.
engine::Routine IsHiddenObject::FindAiFirstImg() {
    co_await engine::wait_seconds(1.0f);
    auto* ai = AiModeManager::Instance;
    const LvlCreator* level = currentLevel();
    if (!ai || !level) co_return;
    ai->IsFirstImgFound = true;
    ai->LoadDataOnGamePlay();
    if (level->IsHidden) {
        if (ai->Hidden.size() < 2) {
            engine::Log::error("IsHiddenObject: the hidden-object board has fewer than two picture sets");
            co_return;
        }
        slide(ai->Hidden[0].MainObje1, {-1900, -135});
        slide(ai->Hidden[1].MainObje1, {0, -135});
    } else {
        if (ai->Ai.size() < 2) {
            engine::Log::error("IsHiddenObject: the differences board has fewer than two picture sets");
            co_return;
        }
        slide(ai->Ai[0].MainObje1, {-1900, 310});
        slide(ai->Ai[0].MainObje2, {-1900, -425});
        slide(ai->Ai[1].MainObje1, {0, 310});
        slide(ai->Ai[1].MainObje2, {0, -425});
    }
}

// The opponent is told to stop and IsGamplay is cleared before the wait, so OnClick refuses taps
// during the 0.3 s. The board is looked up again afterwards, and YouWin is called even if it has
// gone.
engine::Routine IsHiddenObject::FindAllAnimation() {
    auto& hooks = PlayHooks::get();
    PlayHooks::call(hooks.StopOpponent);
    if (auto* gm = GameManager::Instance) gm->IsGamplay = false;
    PlayHooks::call(hooks.ClearCloseData);
    co_await engine::wait_seconds(0.3f);
    if (auto* gpm = myGamePlay.get())
        if (gpm->FindAllParent) gpm->FindAllParent->SetActive(true);
    PlayHooks::call(PlayHooks::get().YouWin);
}
