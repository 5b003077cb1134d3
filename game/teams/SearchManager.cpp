/*
 * Filters a list by a query text and shows the matches in children that already exist under a
 * container, switching the unused ones off. For teams, SearchButtonClick collects the candidate
 * rows, OnTextValueChange123 ranks them through Matches, and showResult copies each hit into a
 * pool row. The source rows are reached through handles and are not changed. OnTextValueChange
 * does the same for plain strings, with letter case respected.
 */
#include "game/teams/SearchManager.h"

#include <algorithm>
#include <cctype>

#include "game/backend/PlayPabUiController.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/TeamItemManager.h"

SearchManager* SearchManager::instance = nullptr;

namespace {
// The cast to unsigned char is required, since std::tolower is undefined for negative values other
// than EOF. The text is folded one byte at a time.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void setLabel(engine::Button& b, const std::string& text) {
    if (auto* label = b.gameObject()->GetChild(0))
        if (auto* t = label->GetComponent<engine::Text>()) t->text = text;
}

std::string labelOf(const engine::Button* b) {
    if (!b) return {};
    if (auto* label = b->gameObject()->GetChild(0))
        if (auto* t = label->GetComponent<engine::Text>()) return t->text;
    return {};
}
}  // namespace

void SearchManager::Awake() {
    if (!instance) instance = this;
}

void SearchManager::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying a duplicate leaves the first
    // in place.
    if (instance == this) instance = nullptr;
}

// Gives indices, not strings, so that a caller can look up a parallel list. For {"Red Fox", "Fox",
// "Foxes"} and "fox" with case ignored, the hits at position 0 are 1 and 2, the later hit is 0,
// and the result is {1, 2, 0}. An empty query would match every name; both callers deal with empty
// text before they get here.
std::vector<std::size_t> SearchManager::Matches(const std::vector<std::string>& names, const std::string& query,
                                                bool ignoreCase) {
    const std::string q = ignoreCase ? lower(query) : query;
    std::vector<std::size_t> starts, contains;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string n = ignoreCase ? lower(names[i]) : names[i];
        const auto at = n.find(q);
        if (at == std::string::npos) continue;
        (at == 0 ? starts : contains).push_back(i);
    }
    starts.insert(starts.end(), contains.begin(), contains.end());
    return starts;
}

void SearchManager::SearchButtonClick() {
    if (auto* ui = PlayPabUiController::Instance) ui->CancelInvoke("GroupMemberListAreRefreshEvery15Second");
    if (auto* pool = container.get())
        for (auto* child : pool->children()) child->SetActive(false);
    if (auto* f = searchInputBox.get()) f->text("");
    SetAfterLoadAllTeam();
}

void SearchManager::SetAfterLoadAllTeam() {
    allGroups.clear();
    auto* ui = PlayPabUiController::Instance;
    if (!ui) return;
    auto* clan = ClanSystemController::Instance;
    // The own team, taken as the first group in the player's record, is left out by name; without
    // one, every row is a candidate.
    const auto* mine = clan && !clan->playFabClanData.thisPlayerGroupData.Groups.empty()
                           ? &clan->playFabClanData.thisPlayerGroupData.Groups.front()
                           : nullptr;
    for (TeamItemManager* row : ui->TeamRows())
        if (!mine || row->groupNameId != mine->GroupName) allGroups.emplace_back(row);
}

void SearchManager::ClearGroups() {
    allGroups.clear();
    searchHistoryGroups.clear();
}

void SearchManager::OnTextValueChange123() {
    engine::GameObject* pool = container.get();
    if (!pool) return;
    const std::string query = searchInputBox ? searchInputBox->text() : std::string();
    auto hideAll = [pool] {
        for (auto* child : pool->children()) child->SetActive(false);
    };
    if (query.empty()) {
        hideAll();
        return;
    }
    std::vector<TeamItemManager*> rows;
    std::vector<std::string> names;
    // Rows may be destroyed after they were collected, so dead handles and rows awaiting
    // destruction are skipped. The two vectors grow together, so an index from Matches fits both.
    for (auto& h : allGroups)
        if (auto* row = h.get(); row && !row->gameObject()->pendingDestroy()) {
            rows.push_back(row);
            names.push_back(row->groupNameId);
        }
    searchHistoryGroups.clear();
    for (std::size_t i : Matches(names, query, true)) searchHistoryGroups.emplace_back(rows[i]);
    // k counts pool children and results alike: with 5 children and 3 results the first three are
    // filled and shown and the last two hidden. Results beyond the pool's size are not shown.
    std::size_t k = 0;
    for (auto* child : pool->children()) {
        auto* slot = child->GetComponent<TeamItemManager>();
        const TeamItemManager* result = k < searchHistoryGroups.size() ? searchHistoryGroups[k].get() : nullptr;
        if (slot && result) {
            showResult(*slot, *result);
            child->SetActive(true);
        } else {
            child->SetActive(false);
        }
        ++k;
    }
}

void SearchManager::showResult(TeamItemManager& pool, const TeamItemManager& result) const {
    if (auto* t = pool.GroupName.get()) t->text = result.GroupName ? result.GroupName->text : result.groupNameId;
    pool.groupNameId = result.groupNameId;
    pool.groupId = result.groupId;
    pool.getGroup = result.getGroup;
    if (auto* img = pool.rankImg.get()) img->sprite = result.rankImg ? result.rankImg->sprite : nullptr;
    if (auto* count = pool.memberCount.get()) {
        count->text = result.memberCount ? result.memberCount->text : std::string();
        if (auto* holder = count->gameObject()->parent()) holder->SetActive(true);
    }
    pool.isplayerBlockedForThisGroup = result.isplayerBlockedForThisGroup;
    pool.groupInfo = result.groupInfo;
    if (auto* b = pool.joinButton.get()) {
        // Pending is read off the source row's button, which CheckRequestStatusPamdingOrNot
        // disables. Otherwise the label comes from the prefab, since this pool row may still say
        // "Pending" from an earlier result.
        const bool pending = result.joinButton && !result.joinButton->interactable;
        b->interactable = !pending;
        const auto* ui = PlayPabUiController::Instance;
        const TeamItemManager* templ = ui ? ui->teamItemPrefeb.get() : nullptr;
        setLabel(*b, pending ? "Pending" : labelOf(templ ? templ->joinButton.get() : nullptr));
    }
}

void SearchManager::OnTextValueChange() {
    engine::GameObject* list = listContainer.get();
    if (!list) return;
    const std::string text = _input ? _input->text() : std::string();
    if (text.empty()) {
        for (auto* child : list->children()) child->SetActive(false);
        return;
    }
    searchHistory.clear();
    for (std::size_t i : Matches(allData, text, false)) searchHistory.push_back(allData[i]);
    std::size_t k = 0;
    for (auto* child : list->children()) {
        if (k < searchHistory.size()) {
            if (auto* t = child->GetComponentInChildren<engine::Text>(true)) t->text = searchHistory[k];
            child->SetActive(true);
        } else {
            child->SetActive(false);
        }
        ++k;
    }
}
