/*
 * Turns the chapter settings into a newest-first list of indices and supplies a filled card for
 * each row the list asks for. applySettings checks and stores the chapters and colours, and has to
 * run before Start for them to be in the first list. Start calls InitializeData, which builds
 * displayed_ and registers this object as the list's Delegate. After that the list pulls what it
 * needs, and GetCellView maps a row through displayed_ to an entry of Datas. A changed chapter
 * count shows only once InitializeData runs again.
 */
#include "game/levels/SceneScrollManager.h"

#include "game/levels/LevelscreenManager.h"
#include "game/play/GameManager.h"

SceneScrollManager* SceneScrollManager::Instance = nullptr;

// Repeats the cleanup of OnDestroy, so whichever runs second finds nothing left to do. Both
// pointers are cleared only if they still name this object, which keeps a surplus instance from
// unhooking the active one.
SceneScrollManager::~SceneScrollManager() {
    if (Instance == this) Instance = nullptr;
    if (auto* list = myScroller.get(); list && list->Delegate == this) list->Delegate = nullptr;
}

void SceneScrollManager::Awake() {
    if (!Instance) Instance = this;
}

void SceneScrollManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (auto* list = myScroller.get(); list && list->Delegate == this) list->Delegate = nullptr;
}

void SceneScrollManager::Start() {
    InitializeData();
    if (auto* map = LevelscreenManager::Instance) map->CloseLevelMap();
}

namespace {
// A missing or empty field returns def. The callers pass the current colour, so leaving a field
// out of the settings keeps it.
engine::Color colorOf(const engine::Settings& s, const char* field, engine::Color def) {
    auto v = s.get<std::vector<float>>(field, {});
    if (v.empty()) return def;
    if (v.size() != 4) throw engine::SettingsError(s.where(field) + ": a colour is four numbers (r, g, b, a)");
    return {v[0], v[1], v[2], v[3]};
}
}  // namespace

void SceneScrollManager::applySettings(const engine::Settings& section, int chapterDisplayCount) {
    Datas = section.get<std::vector<ScrollerData>>("Datas", Datas);
    for (std::size_t i = 0; i < Datas.size(); ++i)
        if (!IsChapterRange(Datas[i].description))
            throw engine::SettingsError(section.where("Datas") + ": chapter " + std::to_string(i) + " range \"" +
                                        Datas[i].description + "\" is not of the form a-b");
    // The count is the index of the newest chapter shown, not a number of cards: with 10 chapters,
    // 0 to 9 are accepted. An empty chapter list refuses every count.
    if (chapterDisplayCount < 0 || chapterDisplayCount >= static_cast<int>(Datas.size()))
        throw engine::SettingsError("GameManager.ChapterDisplayCount: " + std::to_string(chapterDisplayCount) +
                                    " is not below the number of chapters (" + std::to_string(Datas.size()) + ")");
    displayCount_ = chapterDisplayCount;
    headerEnableColor = colorOf(section, "headerEnableColor", headerEnableColor);
    headerDisableColor = colorOf(section, "headerDisableColor", headerDisableColor);
    headerTitleColor = colorOf(section, "headerTitleColor", headerTitleColor);
}

void SceneScrollManager::InitializeData() {
    displayed_.clear();
    // GameManager's count wins, and the one from applySettings serves when there is no
    // GameManager. A count of 3 gives 3, 2, 1, 0, so four cards; with no chapters it drops to -1
    // and the list stays empty.
    int count = GameManager::Instance ? GameManager::Instance->ChapterDisplayCount : displayCount_;
    if (count >= static_cast<int>(Datas.size())) count = static_cast<int>(Datas.size()) - 1;  // never past the list
    for (int i = count; i >= 0; --i) displayed_.push_back(i);
    if (auto* list = myScroller.get()) {
        list->Delegate = this;
        list->ReloadData(0);
    }
}

void SceneScrollManager::MyJump(int index) {
    auto* list = myScroller.get();
    if (!list || displayed_.empty()) return;
    // Converts a chapter index to a row, as the rows run the other way: with four cards, chapter 3
    // is row 0 and chapter 0 is row 3. The index is not range-checked here.
    list->JumpToDataIndex(static_cast<int>(displayed_.size()) - 1 - index, 0.13f, 0, true);
}

int SceneScrollManager::GetNumberOfCells(engine::RecyclingList&) { return static_cast<int>(displayed_.size()); }

float SceneScrollManager::GetCellViewSize(engine::RecyclingList&, int) { return kCardHeight; }

engine::GameObject* SceneScrollManager::GetCellView(engine::RecyclingList& list, int dataIndex, int) {
    auto* templ = ScollPrefab1.get();
    if (!templ || dataIndex < 0 || dataIndex >= static_cast<int>(displayed_.size())) return nullptr;
    engine::GameObject* cell = list.GetCellView(*templ);
    const std::size_t chapter = static_cast<std::size_t>(displayed_[static_cast<std::size_t>(dataIndex)]);
    // Colours and data are set on every request, because a recycled card may still show another
    // chapter. The size test covers Datas having shrunk since displayed_ was built; the card is
    // then returned unfilled.
    if (auto* card = cell->GetComponent<GoldyScrollerObject>(); card && chapter < Datas.size()) {
        card->headerEnableColor = headerEnableColor;
        card->headerDisableColor = headerDisableColor;
        card->headerTitleColor = headerTitleColor;
        card->SetData(Datas[chapter]);
    }
    return cell;
}
