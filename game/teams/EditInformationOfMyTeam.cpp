/*
 * Backs the form that edits the player's own team, and a separate grid of badge cells. SetOldData
 * fills the form and its two working values, the level count and the badge id; the arrow handlers
 * and TakeBadge change them, and UpdateOnButtonPress sends them with the description and the open
 * or closed choice as one request. SetUpIconScreen builds the grid, and a click on a cell runs
 * refreshSelection and then hands the badge index, as decimal text, to the UI controller. Both
 * singletons keep the first instance that wakes and clear the pointer only when that instance
 * goes.
 */
#include "game/teams/EditInformationOfMyTeam.h"

#include <exception>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Scene.h"

EditInformationOfMyTeam* EditInformationOfMyTeam::instance = nullptr;
TeamClass* TeamClass::Instance = nullptr;

namespace {
// An index outside the list, negative ones included, gives a null sprite, so a stale badge index
// never reads past the end.
engine::SpritePtr at(const std::vector<engine::SpritePtr>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : nullptr;
}
}  // namespace

// ---- edit screen ----

void EditInformationOfMyTeam::Awake() {
    if (!instance) instance = this;
}

void EditInformationOfMyTeam::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void EditInformationOfMyTeam::SetOldData(const std::string& groupnameStr, const std::string& descriptionStr,
                                         engine::SpritePtr iconsp, const std::string& groupTypeStr,
                                         const std::string& requireStr, const std::string& groupImgId) {
    // Loaded data goes in without firing the fields' change listeners, which are meant for typing.
    if (auto* f = groupName.get()) f->SetTextWithoutNotify(groupnameStr);
    if (auto* f = groupDescription.get()) f->SetTextWithoutNotify(descriptionStr);
    if (auto* img = iconImage.get()) img->sprite = std::move(iconsp);
    if (auto* t = OpenCloseTeamTypeText.get()) t->text = groupTypeStr;
    if (auto* t = requiredLevelText.get()) t->text = requireStr;
    int level = 0;
    // stoi stops at the first character that is not part of the number, so "12abc" would give 12;
    // comparing the used count with the length turns that into 0. Text with no number, or a number
    // too large for int, throws and ends as 0 as well.
    try {
        std::size_t used = 0;
        level = std::stoi(requireStr, &used);
        if (used != requireStr.size()) level = 0;
    } catch (const std::exception&) {
        level = 0;
    }
    currentRequiredLevelCount = level;
    groupImageId = groupImgId;
}

// The label itself stores the choice: UpdateOnButtonPress compares its text with "Closed", so the
// word must stay the same in both places.
void EditInformationOfMyTeam::SetGroupTypeNextPrevButtonClick(int index) {
    if (auto* t = OpenCloseTeamTypeText.get()) t->text = index == 0 ? "Open" : "Closed";
}

void EditInformationOfMyTeam::SetRequiredLevelNextPrevButtonClick(int index) {
    if (index == 0) {
        // A step down from 0 leaves before the label is written. From 1, two presses down give 0
        // and then nothing more.
        if (currentRequiredLevelCount <= 0) return;
        --currentRequiredLevelCount;
    } else {
        ++currentRequiredLevelCount;
    }
    if (auto* t = requiredLevelText.get()) t->text = std::to_string(currentRequiredLevelCount);
}

void EditInformationOfMyTeam::UpdateOnButtonPress() {
    auto* ui = PlayPabUiController::Instance;
    auto* clan = ClanSystemController::Instance;
    if (!ui || !clan) return;
    const std::string description = groupDescription ? groupDescription->text() : std::string();
    // The check comes before the loader is shown, so a refused description leaves the form open
    // and usable.
    if (ui->teams.GetBadWords && ui->teams.GetBadWords(description, "")) return;
    setActiveIf(ui->editTeamLoaderObj, true);
    const Key* me = PlayFabManager::Instance ? &PlayFabManager::Instance->currentMember : nullptr;
    // Anything but the exact text "Closed" counts as open, a missing label included.
    const bool open = !(OpenCloseTeamTypeText && OpenCloseTeamTypeText->text == "Closed");
    clan->EditGroupInformation(me && me->MemberGroup ? me->MemberGroup->Id : std::string(), groupImageId, description,
                               currentRequiredLevelCount, open);
}

// False means that nothing was changed, so the caller can put the picked badge elsewhere.
bool EditInformationOfMyTeam::TakeBadge(const std::string& id, const engine::SpritePtr& sprite) {
    engine::GameObject* screen = editInformationOfMyTeamScreen.get();
    if (!screen || !screen->activeSelf()) return false;
    groupImageId = id;
    if (auto* img = iconImage.get()) img->sprite = sprite;
    return true;
}

// ---- stand-alone badge picker ----

void TeamClass::Awake() {
    if (!Instance) Instance = this;
}

void TeamClass::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void TeamClass::SetUpIconScreen() {
    engine::GameObject* parent = iconParent.get();
    IconItem* templ = iconTemplate.get();
    // Cells are appended in badge order below, so position i in this list is badge i;
    // refreshSelection looks cells up by that position.
    AllIconItems.clear();
    if (!parent || !templ) return;
    auto& scene = parent->scene();
    for (auto* child : parent->children()) scene.Destroy(child);
    for (std::size_t i = 0; i < AllIcon.size(); ++i) {
        engine::GameObject* cell = scene.Instantiate(*templ->gameObject(), parent);
        cell->name = "IconItem" + std::to_string(i);
        cell->SetActive(true);
        auto* item = cell->GetComponent<IconItem>();
        item->IconIndex = static_cast<int>(i);
        item->Bgimg = cell->GetComponent<engine::Image>();
        if (auto* icon = cell->FindDeep("Iconimg")) item->Iconimg = icon->GetComponent<engine::Image>();
        if (auto* b = cell->GetComponent<engine::Button>()) {
            // The listener keeps a handle, not the raw pointer, so a click that arrives after the
            // cell is gone does nothing.
            engine::Handle<IconItem> h(item);
            b->onClick.add([h] {
                if (auto* it = h.get()) it->OnIconSelected();
            });
        }
        // Has to follow the assignments of IconIndex and Iconimg, because SetIcon reads both.
        item->SetIcon();
        AllIconItems.push_back(item);
    }
    // With no badges there is no cell 0: selectedIconIndex keeps its value and the preview gets a
    // null sprite.
    refreshSelection(0);
}

// Every cell is reset first, so at most one ends up marked. An index without a cell clears the
// marks but keeps selectedIconIndex, and the preview goes on showing the earlier badge.
void TeamClass::refreshSelection(int index) {
    for (auto& h : AllIconItems)
        if (auto* item = h.get()) item->TurnOffSelection();
    if (index >= 0 && index < static_cast<int>(AllIconItems.size()))
        if (auto* item = AllIconItems[static_cast<std::size_t>(index)].get()) {
            item->TurnOnSelection();
            selectedIconIndex = item->IconIndex;
        }
    if (auto* img = AddTaskIconImg.get()) img->sprite = at(AllIcon, selectedIconIndex);
}

void IconItem::OnIconSelected() {
    auto* picker = TeamClass::Instance;
    if (!picker) return;
    picker->refreshSelection(IconIndex);
    // The picked badge goes to the edit screen while it shows, else to the new team's record.
    if (auto* ui = PlayPabUiController::Instance) ui->setGoupIcon(std::to_string(IconIndex), at(picker->AllIcon, IconIndex));
}

void IconItem::SetIcon() {
    if (auto* img = Iconimg.get())
        if (auto* picker = TeamClass::Instance) img->sprite = at(picker->AllIcon, IconIndex);
}

void IconItem::TurnOffSelection() {
    if (auto* img = Bgimg.get())
        if (auto* picker = TeamClass::Instance) img->sprite = at(picker->itemSelectionSprites, 0);
}

void IconItem::TurnOnSelection() {
    if (auto* img = Bgimg.get())
        if (auto* picker = TeamClass::Instance) img->sprite = at(picker->itemSelectionSprites, 1);
}
