/*
 * Builds one picture of a hidden-object level and the list of names to find for it.
 * LoadDataOnGamePlay starts GenerateLevelFirstTime as a coroutine, which checks the level and
 * picture indexes, has the play manager cleared, and then copies the prepared object into the
 * content chosen by imgNum. The copy's hit areas go into the play manager's HiddenObjectList[0],
 * and each name becomes an item under FindObjParent. HiddenMainImg, run just before the copy is
 * made, puts that same content back to its starting place and scale. resetPos and StartAutoScroll
 * stand apart from the build and move the frames and the find list.
 */
#include "game/play/HiddenObjManager.h"

#include <cstdio>

#include "game/play/Brisolde.h"
#include "game/play/FindListScroll.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/PlayHooks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tween.h"

using engine::GameObject;
using engine::Log;

HiddenObjManager* HiddenObjManager::Instance = nullptr;

void HiddenObjManager::Awake() {
    if (!Instance) Instance = this;
}

// Only the registered instance clears the pointer, so destroying a second one leaves the first
// reachable.
void HiddenObjManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// A wait of 0 makes the build skip its pause. Without a GameManager nothing starts.
void HiddenObjManager::LoadDataOnGamePlay() {
    if (auto* gm = GameManager::Instance) StartCoroutine(GenerateLevelFirstTime(gm->LevelReached(), 0));
}

// Hides nothing: it resets zoom and position of the current content. The zoom component is looked
// for two levels up, on the parent of the content's parent, and the transform is set after
// ResetZoom so that the content ends at the origin with scale 1.
void HiddenObjManager::HiddenMainImg() {
    if (imgNum < 0 || imgNum >= static_cast<int>(Content.size())) return;
    GameObject* content = Content[imgNum].get();
    if (!content) return;
    GameObject* view = content->parent() ? content->parent()->parent() : nullptr;
    if (auto* zoom = view ? view->GetComponent<Brisolde>() : nullptr) zoom->ResetZoom();
    content->transform.localPosition = {0, 0, 0};
    content->transform.localScale = {1, 1, 1};
}

// Slides frame 0 to x 0 and frame 1 to x 1700, keeping each frame's own z. Further frames are left
// where they are.
void HiddenObjManager::resetPos() {
    const engine::Vector2 at[] = {{0, -123}, {1700, -123}};
    for (std::size_t i = 0; i < parent.size() && i < 2; ++i)
        if (GameObject* frame = parent[i].get())
            engine::tween::localMove(frame, {at[i].x, at[i].y, frame->transform.localPosition.z}, 0.3f)
                .ease(engine::Ease::Linear);
}

engine::Routine HiddenObjManager::StartAutoScroll() {
    co_await engine::next_frame();
    Log::info("Autoscroll");
    engine::Handle<engine::ScrollRect> list = scroll;
    GameObject* content = list ? list->content.get() : nullptr;
    if (!content) co_return;
    // The size is read once, after the first frame, and the same value serves every later test and
    // step.
    const engine::Vector2 s = content->transform.sizeDelta;
    while (content && findlist::scrolling(*content, s)) {
        co_await engine::wait_seconds(0.002f);
        // The list or its content may be gone after the wait, so it is fetched again before it is
        // moved.
        content = list ? list->content.get() : nullptr;
        if (!content) co_return;
        findlist::step(*content, s);
    }
}

engine::Routine HiddenObjManager::GenerateLevelFirstTime(int currentLvl, float waittime) {
    GameManager* gm = GameManager::Instance;
    auto* gpm = gameObject()->GetComponent<GamePlayManager>();
    if (!gm || !gpm) {
        Log::error("hidden-object build: no game manager or play manager");
        co_return;
    }
    if (currentLvl < 0 || currentLvl >= static_cast<int>(gm->levels.size())) {
        Log::error("hidden-object build: no level " + std::to_string(currentLvl));
        co_return;
    }
    const std::vector<ModeHiddenData>& entries = gm->levels[currentLvl].ModeHidden.Hidden;
    if (imgNum < 0 || imgNum >= static_cast<int>(entries.size())) {
        Log::error("hidden-object build: level " + std::to_string(currentLvl) + " has no picture " +
                   std::to_string(imgNum));
        co_return;
    }
    // The build only appends to the play manager's lists, so clearing has to come before the first
    // push_back. A return after this point leaves the round without a new picture.
    gpm->ClearAllData(false);
    // Only the first picture writes the level text. The index counts from zero: 0 gives "Level :
    // 01" and 99 gives "Level : 100".
    if (imgNum == 0)
        if (auto* t = gpm->LvlReachedTxt.get()) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d", currentLvl + 1);
            t->text = std::string("Level : ") + buf;
        }
    if (waittime > 0) co_await engine::wait_seconds(waittime);
    // Other code can run during the wait, so the manager is looked up again and the entry is read
    // through the new pointer rather than through the earlier reference.
    gm = GameManager::Instance;
    if (!gm || currentLvl >= static_cast<int>(gm->levels.size())) co_return;
    const ModeHiddenData& entry = gm->levels[currentLvl].ModeHidden.Hidden[imgNum];
    const std::string& folder = gm->levels[currentLvl].folderName;
    GameObject* prefab = entry.Prefeb.get();
    if (!prefab) {
        Log::error("hidden-object build: picture " + std::to_string(imgNum) + " has no prepared object");
        co_return;
    }
    // This child is only tested here. The areas put to use below are those of the copy, so the
    // prepared object stays unchanged.
    GameObject* areas = prefab->GetChild(1);
    if (!areas) {
        Log::error("hidden-object build: the prepared object " + prefab->name + " has no hit-area child");
        co_return;
    }
    if (imgNum >= static_cast<int>(Content.size()) || !Content[imgNum]) {
        Log::error("hidden-object build: no content for picture " + std::to_string(imgNum));
        co_return;
    }
    HiddenMainImg();

    auto& scene = engine().scene();
    GameObject* copy = scene.Instantiate(*prefab, Content[imgNum].get());
    copy->SetActive(true);
    // Grows the list just far enough: building picture 1 first gives two slots, with slot 0 empty.
    if (MainImg.size() <= static_cast<std::size_t>(imgNum)) MainImg.resize(imgNum + 1);
    MainImg[imgNum] = copy;
    if (auto* raw = copy->GetComponent<engine::RawImage>())
        raw->texture = PlayHooks::get().GetTexture ? PlayHooks::get().GetTexture(folder + "/" + entry.MianImgName)
                                                   : nullptr;

    if (gpm->HiddenObjectList.empty()) gpm->HiddenObjectList.resize(1);
    GameObject* copiedAreas = copy->GetChild(1);
    for (int k = 0; copiedAreas && k < copiedAreas->childCount(); ++k) {
        GameObject* area = copiedAreas->GetChild(k);
        // indexNo is the area's place among its siblings, so reordering the children of the
        // prepared object renumbers the areas.
        if (auto* hit = area->GetComponent<IsHiddenObject>()) hit->indexNo = k;
        if (auto* box = area->GetComponent<engine::BoxCollider2D>()) box->size = area->transform.sizeDelta;
        gpm->HiddenObjectList[0].HiddenObject.push_back(area);
    }

    GameObject* row = gpm->FindObjParent.get();
    if (auto* layout = row ? row->GetComponent<engine::HorizontalLayoutGroup>() : nullptr)
        layout->spacing = entry.ImgName.size() == 6 ? kSixNameSpacing : kListSpacing;
    GameObject* templ = gm->CheckMarkObject.get();
    // Without a template or a row no list items are made, though the hit areas are already
    // registered.
    for (std::size_t i = 0; templ && row && i < entry.ImgName.size(); ++i) {
        const std::string& name = entry.ImgName[i];
        GameObject* item = scene.Instantiate(*templ, row);
        item->SetActive(true);
        gpm->InGamManagerFindObject.push_back(item);
        if (auto* own = item->GetComponent<engine::Image>()) own->setEnabled(false);
        item->transform.sizeDelta = {100, 100};
        // Hint entries are positions in ImgName: three names add 0, 1 and 2.
        gm->HintObjectListAdd.push_back(static_cast<int>(i));
        // The template's child order matters: child 1 is the icon, 2 the mark and 3 the caption.
        if (GameObject* icon = item->GetChild(1)) {
            icon->SetActive(true);
            icon->transform.localRotation = static_cast<float>(engine::Random::RangeInclusive(-90, 179));
            if (auto* img = icon->GetComponent<engine::Image>())
                img->sprite = PlayHooks::get().GetSprite ? PlayHooks::get().GetSprite(folder + "/" + name) : nullptr;
        }
        if (GameObject* mark = item->GetChild(2)) mark->transform.localPosition = {0, 22, 0};
        if (GameObject* caption = item->GetChild(3)) {
            caption->SetActive(true);
            if (auto* t = caption->GetComponentInChildren<engine::Text>(true)) t->text = name;  // no "2" removed
        }
    }
}
