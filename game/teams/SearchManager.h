#pragma once
// The team search over the rows of the team list, shown in a fixed pool of
// rows (names that start with the query first), and a plain search over a
// list of strings.
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class TeamItemManager;

class SearchManager : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(SearchManager)
    static SearchManager* instance;  // the first one kept

    std::vector<std::string> allData;        // the plain search's entries
    std::vector<std::string> searchHistory;  // its last results
    engine::Handle<engine::InputField> _input;
    engine::Handle<engine::GameObject> listContainer;  // children carry an item text
    std::vector<engine::Handle<TeamItemManager>> allGroups;            // the team rows searched
    std::vector<engine::Handle<TeamItemManager>> searchHistoryGroups;  // the last team results, in order
    engine::Handle<engine::InputField> searchInputBox;
    engine::Handle<engine::GameObject> container;  // the pool of result rows (TeamItemManager)

    // Cancels the pending my-team refresh, hides the pool, empties the query, collects the rows.
    void SearchButtonClick();
    void SetAfterLoadAllTeam();
    void OnTextValueChange123();
    void OnTextValueChange();
    void ClearGroups();

    // Entries containing `query` (letter case ignored when asked), those starting with it first,
    // each group in list order.
    static std::vector<std::size_t> Matches(const std::vector<std::string>& names, const std::string& query,
                                            bool ignoreCase);

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void showResult(TeamItemManager& pool, const TeamItemManager& result) const;
};
