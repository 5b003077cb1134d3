/*
 * Derives the open chapters from the level reached, announces a new chapter once, and opens and
 * closes the map screen. GenerateLevelUi writes the open flags into SceneScrollManager's Datas and
 * remembers the last open index, which OpenLevelMap jumps to. The announcement is split into
 * separate calls: IsNewChapterUnlocked fills the popup and marks it announced,
 * EnableUnlockEpisodeScreen shows it after a delay, and CloseUnlockAchivement hides it and runs
 * the follow-ups. Absent singletons and unset hooks are skipped throughout.
 */
#include "game/levels/LevelscreenManager.h"

#include "game/levels/BoardingSystem.h"
#include "game/levels/GoldyScrollerObject.h"
#include "game/levels/SceneScrollManager.h"
#include "game/play/GameManager.h"
#include "game/shell/SoundManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Texture.h"

using engine::Log;
using engine::PlayerPrefs;

LevelscreenManager* LevelscreenManager::Instance = nullptr;

namespace {
// Calling an empty std::function throws, so an unset hook is tested first.
template <class F, class... A>
void call(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}

void setActive(const engine::Handle<engine::GameObject>& g, bool on) {
    if (auto* o = g.get()) o->SetActive(on);
}

// Points at the live list, not a copy; null while there is no SceneScrollManager.
const std::vector<ScrollerData>* chapters() {
    return SceneScrollManager::Instance ? &SceneScrollManager::Instance->Datas : nullptr;
}
}  // namespace

LevelscreenManager::~LevelscreenManager() {
    if (Instance == this) Instance = nullptr;
}

// A later instance is not destroyed here; it just never becomes Instance.
void LevelscreenManager::Awake() {
    if (!Instance) Instance = this;
}

void LevelscreenManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LevelscreenManager::Start() { GenerateLevelUi(); }

int LevelscreenManager::levelReached() const {
    return GameManager::Instance ? GameManager::Instance->LevelReached() : 0;
}

void LevelscreenManager::GenerateLevelUi() {
    auto* scroll = SceneScrollManager::Instance;
    if (!scroll) return;
    const int reached = levelReached();
    for (std::size_t i = 0; i < scroll->Datas.size(); ++i) {
        ScrollerData& c = scroll->Datas[i];
        // The level reached counts from 0 and a chapter's first level from 1: a chapter starting
        // at level 11 opens once 10 is reached, as 10 + 1 >= 11.
        c.isOpen = reached + 1 >= ChapterFirstLevel(c.description);
        // Overwritten in list order, so it ends at the last open chapter; with none open it keeps
        // its former value.
        if (c.isOpen) lastOpenedInt = static_cast<int>(i);
    }
    if (auto* bg = mainBg.get(); bg && lastOpenedInt < static_cast<int>(scroll->Datas.size()))
        bg->sprite = engine::Resources::LoadSprite(ChapterPicturePath(scroll->Datas[static_cast<std::size_t>(lastOpenedInt)].description));
}

bool LevelscreenManager::IsNewChapterUnlocked() {
    const int n = levelReached();
    Log::info("Unlocked " + std::to_string(n));
    const auto* all = chapters();
    if (!all) return false;
    // Chapter 0 is never announced.
    for (std::size_t i = 1; i < all->size(); ++i) {
        const ScrollerData& c = (*all)[i];
        // Equality, not >=: a chapter is announced only while the player stands right at its first
        // level.
        if (ChapterFirstLevel(c.description) != n + 1) continue;
        // A flag that was never stored reads as "close", meaning not yet announced.
        if (PlayerPrefs::GetString(AnnouncementKey(c.description), "close") != "close") continue;
        // Set before the popup is visible, so a second call for the same chapter returns false.
        PlayerPrefs::SetString(AnnouncementKey(c.description), "open");
        if (auto* t = episodeTitle.get()) t->text = c.animalName;
        if (auto* img = episodeImage.get()) img->sprite = engine::Resources::LoadSprite(ChapterPicturePath(c.description));
        Invoke("GenerateLevelUi", 2, [this] { GenerateLevelUi(); });
        return true;
    }
    return false;
}

void LevelscreenManager::EnableUnlockEpisodeScreen() {
    Invoke("EnableEpisode", 1.5f, [this] { EnableEpisode(); });
}

void LevelscreenManager::EnableEpisode() {
    if (auto* s = SoundManager::Instance) s->SoundManage(s->chapterUnlockClip);
    setActive(episodeUnlockScreen, true);
    // Integer division: level 10 sends index 0 and level 25 sends 1.
    call(neighbours.TrackSimpleEvent, AttributionIndex(levelReached()));
}

void LevelscreenManager::CloseUnlockAchivement() {
    call(neighbours.ClearLevelLock);
    if (auto* s = SoundManager::Instance) s->SoundManage(s->BtnSound);
    setActive(episodeUnlockScreen, false);
    if (auto* b = BoardingSystem::Instance) b->StarBoxIntro();  // shown after 0.5 s while never seen
    call(neighbours.OpenSurpriseGiftPopup);
    // Read after the hooks above have run; the follow-ups below fire only at these exact levels.
    const int level = levelReached();
    if (level == 10) call(neighbours.ShoWAndCheckForOtherScript);
    if (level == 20) call(neighbours.ShowSpinAfter21Level);
    if (level == 120 || level == 220) call(neighbours.SpinButtonClick);
    call(neighbours.ShowStarTournamentInfoPopup);
}

void LevelscreenManager::OpenLevelMap() {
    // The layout is off while the list is filled and jumped, and the timer below turns it back on.
    if (auto* layout = contentLayout.get()) layout->setEnabled(false);
    if (auto* scroll = SceneScrollManager::Instance) scroll->InitializeData();
    setActive(LevelScreen, true);
    if (lastOpenedInt > 0)
        if (auto* scroll = SceneScrollManager::Instance) scroll->MyJump(lastOpenedInt);
    Invoke("EnableContentLayout", 0.1f, [this] {
        if (auto* layout = contentLayout.get()) layout->setEnabled(true);
    });
}

void LevelscreenManager::CloseLevelMap() {
    setActive(LevelScreen, false);
    if (auto* screen = LevelScreen.get())
        if (auto* fade = screen->GetComponent<engine::CanvasGroup>()) {
            // Resets the group while the screen is hidden, so the next opening starts opaque and
            // clickable whatever a fade left behind.
            fade->alpha = 1;
            fade->blocksRaycasts = true;
            fade->interactable = true;
        }
}

void LevelscreenManager::Update() {
    // Developer key: each F3 shows the next chapter picture.
    if (!engine::Input::GetKeyDown(engine::KeyCode::F3)) return;
    const auto* all = chapters();
    if (!all || all->empty()) return;
    // Raised before use, so the first press shows entry 1 if there is one; at the end the last
    // picture repeats.
    if (intU < static_cast<int>(all->size()) - 1) ++intU;
    if (auto* img = imgU.get())
        img->sprite = engine::Resources::LoadSprite(ChapterPicturePath((*all)[static_cast<std::size_t>(intU)].description));
}
