/*
 * Builds the screens around a single team: its information with joining, the player's own team
 * with editing and leaving, the badge picker, the team search and the join request row. Most
 * results go into PlayPabUiController, and clicks return through handles to the controller or to
 * the component behind the screen. TeamInfoManager serves both information screens, which share
 * their texts but differ in buttons. Build order counts, because the badge picker adds a button to
 * the edit screen and so needs it built first.
 */
#include "game/teams/Install_teaminfo.h"

#include <cctype>

#include "game/backend/PlayPabUiController.h"
#include "game/common/ListView.h"
#include "game/common/SceneKit.h"
#include "game/teams/EditInformationOfMyTeam.h"
#include "game/teams/RequestingToJoinItem.h"
#include "game/teams/SearchManager.h"
#include "game/teams/TeamInfoManager.h"
#include "game/teams/TeamItemManager.h"
#include "platform/engine/UI.h"

using scenekit::button;
using scenekit::label;
using scenekit::node;
using scenekit::textLabel;

namespace {

// Takes a raw pointer but captures only a handle, so a click after the object is destroyed is
// ignored.
template <class T>
std::function<void()> call(T* target, void (T::*fn)()) {
    engine::Handle<T> h(target);
    return [h, fn] {
        if (auto* t = h.get()) (t->*fn)();
    };
}

// Same, with the argument fixed when the button is built. The edit screen uses it to serve a pair
// of arrows with one method: 0 for the previous button, 1 for the next.
template <class T>
std::function<void()> call(T* target, void (T::*fn)(int), int index) {
    engine::Handle<T> h(target);
    return [h, fn, index] {
        if (auto* t = h.get()) (t->*fn)(index);
    };
}

// Only deactivates the object and calls no manager method, so any cleanup on closing has to hang
// on the object being disabled.
std::function<void()> hide(engine::GameObject* g) {
    engine::Handle<engine::GameObject> h(g);
    return [h] {
        if (auto* o = h.get()) o->SetActive(false);
    };
}


// A member row: name, level, role label, medal and rank number.
TeamItemManager* memberRowTemplate(engine::Scene& s, engine::GameObject* parent, const std::string& name) {
    // The name is passed in because two screens each make their own template. Children are placed
    // by absolute values, not relative to the row: the name, 360 wide at 400, ends at 580, exactly
    // where the level text, 120 wide at 640, begins.
    engine::GameObject* row = node(s, parent, name, false, {540, 700}, {900, 100});
    row->AddComponent<engine::Image>()->color = {0.2f, 0.25f, 0.4f, 1};
    auto* item = row->AddComponent<TeamItemManager>();
    node(s, row, teamrow::kBadge, true, {140, 700}, {70, 70})->AddComponent<engine::Image>();
    label(s, row, teamrow::kRankText, {140, 700}, {70, 60});
    label(s, row, teamrow::kGroupName, {400, 700}, {360, 60});
    label(s, row, teamrow::kLevelText, {640, 700}, {120, 60});
    label(s, row, "leaderTextObj", {820, 700}, {180, 60})->gameObject()->SetActive(false);
    item->BindParts();
    return item;
}

// The texts both information screens share, named after the screen (`p`).
void informationTexts(engine::Scene& s, engine::GameObject* screen, TeamInfoManager& info, const std::string& screenName) {
    // Joins the screen name and the part with a capital between them: "teamInfo" and "groupIcon"
    // give "teamInfoGroupIcon", while "GroupName" is kept as it is. This keeps the objects of the
    // two screens apart by name. The cast to unsigned char is needed because toupper is undefined
    // for negative char values other than EOF.
    auto p = [&screenName](std::string part) {
        part[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
        return screenName + part;
    };
    info.groupIcon = node(s, screen, p("groupIcon"), true, {200, 1450}, {140, 140})->AddComponent<engine::Image>();
    info.GroupName = label(s, screen, p("GroupName"), {560, 1470}, {600, 70});
    info.mamberText = label(s, screen, p("mamberText"), {560, 1400}, {300, 60});
    // Captions sit 50 above their values and both are 50 high, so they meet without overlapping:
    // this caption covers 1295 to 1345 and the score below it 1245 to 1295.
    textLabel(s, screen, p("teamScoreLabel"), "Team score", {300, 1320}, {300, 50});
    info.teamScore = label(s, screen, p("teamScore"), {300, 1270}, {300, 50});
    textLabel(s, screen, p("weeklyScoreLabel"), "Weekly score", {780, 1320}, {300, 50});
    info.weeklyScore = label(s, screen, p("weeklyScore"), {780, 1270}, {300, 50});
    textLabel(s, screen, p("requiredLevelLabel"), "Required level", {300, 1200}, {300, 50});
    info.requiredLevel = label(s, screen, p("requiredLevel"), {300, 1150}, {300, 50});
    info.teamType = label(s, screen, p("teamType"), {780, 1150}, {300, 50});
    info.descriptionText = label(s, screen, p("descriptionText"), {540, 1060}, {900, 120});
    // Starts hidden. The text is a child, so switching loaderObj is enough for both. At 750 to 850
    // it lies within the area of the member list on either screen.
    engine::GameObject* loader = node(s, screen, p("loaderObj"), false, {540, 800}, {600, 100});
    textLabel(s, loader, p("loaderText"), "Loading team...", {540, 800}, {600, 80});
    info.loaderObj = loader;
}

// Besides the information screen this makes the user name prompt and the team change prompt. They
// are placed under content rather than inside the screen, so they can be shown while it is hidden.
void buildTeamInfoScreen(engine::Scene& s, engine::GameObject* content, PlayPabUiController& ui) {
    engine::GameObject* screen = scenekit::page(s, content, "teamInfoScreen");
    auto* info = screen->AddComponent<TeamInfoManager>();
    textLabel(s, screen, "teamInfoScreenTitle", "Team information", {540, 1560}, {700, 80});
    informationTexts(s, screen, *info, "teamInfo");
    engine::GameObject* members = scenekit::listView(s, screen, "teamInfoMembers", {540, 700}, {900, 500}, 6);
    members->SetActive(false);
    info->contentObj = members;
    info->playerItemTemplate = memberRowTemplate(s, screen, "teamInfoPlayerItem");
    engine::Button* join = button(s, screen, "TeamInfoJoinButton", {380, 330}, call(info, &TeamInfoManager::JoinButtonClick), {300, 110});
    textLabel(s, join->gameObject(), "TeamInfoJoinText", "Join", {380, 330}, {300, 80});
    // Set on this manager only, as is notRequiredTextObj below; the own team popup sets
    // editInfoButton instead. Code in TeamInfoManager has to allow for the ones that are unset.
    info->joinButton = join;
    engine::GameObject* notice = node(s, screen, "notRequiredTextObj", false, {540, 450}, {900, 80});
    textLabel(s, notice, "notRequiredText", "Your level is too low for this team", {540, 450}, {900, 80});
    info->notRequiredTextObj = notice;
    button(s, screen, "TeamInfoCloseButton", {760, 330}, hide(screen), {300, 110});
    ui.teamInfoScreen = screen;
    ui.teamInfoManager = info;

    engine::GameObject* ask = scenekit::popup(s, content, "joinGroupGetUserNamePopup", {540, 970}, {880, 440});
    textLabel(s, ask, "joinUserNameTitle", "Choose your team user name", {540, 1100}, {800, 80});
    engine::GameObject* field = node(s, ask, "joinUsernameInputBox", true, {540, 980}, {700, 100});
    ui.joinUsernameInputBox = field->AddComponent<engine::InputField>();
    ui.joinUsernameInputBox->placeholder = "User name";
    button(s, ask, "JoinUserNameApplyButton", {380, 840}, call(&ui, &PlayPabUiController::ApplyJoinUserNamePopupBtnClick), {300, 110});
    // Unlike the other close buttons here, this one goes through the controller, so replacing it
    // with hide would skip whatever CloseJoinUserNamePopupBtnClick does.
    button(s, ask, "JoinUserNameCloseButton", {760, 840}, call(&ui, &PlayPabUiController::CloseJoinUserNamePopupBtnClick), {300, 110});
    ui.joinGroupGetUserNamePopup = ask;

    engine::GameObject* change = scenekit::popup(s, content, "changeGroupePopup", {540, 1000}, {1000, 560});
    auto* manager = change->AddComponent<ChangeGroupScreenManager>();
    textLabel(s, change, "changeGroupeTitle", "Leave your team for this one?", {540, 1200}, {900, 80});
    manager->currentGroupIcon = node(s, change, "currentGroupIcon", true, {300, 1060}, {120, 120})->AddComponent<engine::Image>();
    manager->currentTeamText = label(s, change, "currentTeamText", {300, 950}, {400, 60});
    manager->newGroupIcon = node(s, change, "newGroupIcon", true, {780, 1060}, {120, 120})->AddComponent<engine::Image>();
    manager->newTeamText = label(s, change, "newTeamText", {780, 950}, {400, 60});
    button(s, change, "ChangeTeamYesButton", {380, 800}, call(manager, &ChangeGroupScreenManager::YesButtonClick), {300, 110});
    button(s, change, "ChangeTeamNoButton", {760, 800}, hide(change), {300, 110});
    ui.changeGroupePopup = change;
    ui.changeGroupScreenManager = manager;
}

// Uses a second TeamInfoManager, with edit and leave in place of join. The member list is 300 high
// here against 500 on the other information screen, with both centred at 700.
void buildOwnTeamPopup(engine::Scene& s, engine::GameObject* content, PlayPabUiController& ui) {
    engine::GameObject* popup = scenekit::page(s, content, "editAndTeamInfoPopup");
    auto* info = popup->AddComponent<TeamInfoManager>();
    // Set for this popup alone; the other information screen keeps the default of TeamInfoManager.
    info->hideMemberListOnDisable = false;
    textLabel(s, popup, "ownTeamInfoTitle", "Your team", {540, 1560}, {700, 80});
    informationTexts(s, popup, *info, "ownTeam");
    engine::GameObject* members = scenekit::listView(s, popup, "ownTeamMembers", {540, 700}, {900, 300}, 6);
    members->SetActive(false);
    info->contentObj = members;
    info->playerItemTemplate = memberRowTemplate(s, popup, "ownTeamPlayerItem");
    engine::Button* edit = button(s, popup, "EditTeamButton", {240, 330}, call(info, &TeamInfoManager::EditButtonClick), {260, 110});
    info->editInfoButton = edit;
    button(s, popup, "LeaveTeamButton", {540, 330}, call(info, &TeamInfoManager::LeavButtonclick), {260, 110});
    button(s, popup, "OwnTeamInfoCloseButton", {840, 330}, hide(popup), {260, 110});
    ui.editAndTeamInfoPopup = popup;
    ui.editAndTeamInfoManager = info;
}

void buildBadgePicker(engine::Scene& s, engine::GameObject* content, PlayPabUiController& ui, engine::GameObject* editScreen) {
    // Components that publish an instance sit on objects that are always active.
    engine::GameObject* holder = s.CreateObject("TeamClass");
    auto* picker = holder->AddComponent<TeamClass>();
    picker->AllIcon = ui.AllIcon;
    // Index 0 is the grey off sprite and index 1 the yellow on sprite. Keep this order for code
    // that picks a sprite by index.
    picker->itemSelectionSprites = {scenekit::solidSprite("BadgeCellOff", {0.3f, 0.3f, 0.3f, 1}),
                                    scenekit::solidSprite("BadgeCellOn", {1.0f, 0.82f, 0.0f, 1})};
    engine::GameObject* popup = scenekit::popup(s, content, "IconSelectionPopUp", {540, 940}, {1040, 680});
    textLabel(s, popup, "IconSelectionTitle", "Choose a badge", {540, 1200}, {700, 80});
    engine::GameObject* cells = node(s, popup, "iconParent", true, {540, 1000}, {1000, 140});
    // The group arranges the children of this row, so the template is kept outside it and takes no
    // place. Seven cells of 130 need 910 of the 1000 width; an eighth would make 1040.
    cells->AddComponent<engine::HorizontalLayoutGroup>();
    picker->iconParent = cells;
    engine::GameObject* cell = node(s, popup, "iconTemplate", false, {540, 1000}, {130, 130});
    cell->AddComponent<engine::Image>();
    cell->AddComponent<engine::Button>();
    node(s, cell, "Iconimg", true, {540, 1000}, {100, 100})->AddComponent<engine::Image>();
    picker->iconTemplate = cell->AddComponent<IconItem>();
    picker->AddTaskIconImg = node(s, popup, "AddTaskIconImg", true, {540, 820}, {120, 120})->AddComponent<engine::Image>();
    // Done only hides the popup and passes no choice on, so a pick has to take effect before this
    // button is pressed.
    button(s, popup, "IconSelectionDoneButton", {540, 660}, hide(popup), {300, 110});
    picker->IconSelectionPopUp = popup;
    // The create and the edit screen open it; a picked badge goes to the one shown.
    engine::Handle<TeamClass> h(picker);
    // The cells are set up before the popup is shown, so it does not appear with old contents.
    // Both buttons below get a copy of this callback and so open the same popup.
    auto open = [h, popup = engine::Handle<engine::GameObject>(popup)] {
        if (auto* p = h.get()) p->SetUpIconScreen();
        if (auto* g = popup.get()) g->SetActive(true);
    };
    if (auto* create = ui.createGroupScreen.get()) {
        engine::Button* b = button(s, create, "CreateChooseBadgeButton", {820, 1060}, open, {280, 100});
        // Under the create screen's own popups.
        if (engine::GameObject* ask = create->Find("askUserNamePopup")) b->gameObject()->SetSiblingIndex(ask->GetSiblingIndex());
    }
    if (editScreen) button(s, editScreen, "EditChooseBadgeButton", {820, 1200}, open, {280, 100});
}

// Returns the screen so that buildBadgePicker can add its button there. The component sits on a
// separate object rather than on the screen, so it stays active while the screen is hidden.
engine::GameObject* buildEditScreen(engine::Scene& s, engine::GameObject* content, PlayPabUiController& ui) {
    engine::GameObject* holder = s.CreateObject("EditInformationOfMyTeam");
    auto* edit = holder->AddComponent<EditInformationOfMyTeam>();
    engine::GameObject* screen = scenekit::page(s, content, "editInformationOfMyTeamScreen");
    edit->editInformationOfMyTeamScreen = screen;
    textLabel(s, screen, "editTeamTitle", "Edit your team", {540, 1560}, {700, 80});
    auto field = [&](const std::string& name, engine::Vector2 at) {
        return node(s, screen, name, true, at, {700, 100})->AddComponent<engine::InputField>();
    };
    edit->groupName = field("editGroupName", {540, 1440});
    edit->groupName->readOnly = true;
    edit->iconImage = node(s, screen, "editIconImage", true, {540, 1200}, {120, 120})->AddComponent<engine::Image>();
    edit->groupDescription = field("editGroupDescription", {540, 1320});
    edit->groupDescription->placeholder = "Description";
    button(s, screen, "EditTeamTypePrev", {240, 1060}, call(edit, &EditInformationOfMyTeam::SetGroupTypeNextPrevButtonClick, 0), {140, 100});
    edit->OpenCloseTeamTypeText = textLabel(s, screen, "editTeamTypeText", "Open", {540, 1060}, {300, 80});
    button(s, screen, "EditTeamTypeNext", {840, 1060}, call(edit, &EditInformationOfMyTeam::SetGroupTypeNextPrevButtonClick, 1), {140, 100});
    textLabel(s, screen, "editRequiredLevelLabel", "Required level", {540, 970}, {600, 60});
    button(s, screen, "EditRequiredLevelPrev", {240, 890}, call(edit, &EditInformationOfMyTeam::SetRequiredLevelNextPrevButtonClick, 0), {140, 100});
    edit->requiredLevelText = textLabel(s, screen, "editRequiredLevelText", "0", {540, 890}, {300, 80});
    button(s, screen, "EditRequiredLevelNext", {840, 890}, call(edit, &EditInformationOfMyTeam::SetRequiredLevelNextPrevButtonClick, 1), {140, 100});
    button(s, screen, "EditTeamSaveButton", {380, 700}, call(edit, &EditInformationOfMyTeam::UpdateOnButtonPress), {300, 110});
    // Close hides the screen without calling the edit component, so it saves nothing. Save does
    // not hide the screen here; that would have to happen in UpdateOnButtonPress or later.
    button(s, screen, "EditTeamCloseButton", {760, 700}, hide(screen), {300, 110});
    engine::GameObject* loader = node(s, screen, "editTeamLoaderObj", false, {540, 540}, {600, 100});
    textLabel(s, loader, "editTeamLoaderText", "Saving...", {540, 540}, {600, 80});
    ui.editTeamLoaderObj = loader;
    return screen;
}

// Returns before SearchManager is created when there is no search screen, so neither of the two
// searches exists then. The settings passed in are already narrowed to the "SearchManager"
// section.
void buildSearch(engine::Scene& s, PlayPabUiController& ui, const engine::Settings& settings) {
    engine::GameObject* screen = ui.searchScreen.get();
    if (!screen) return;
    auto* search = s.CreateObject("SearchManager")->AddComponent<SearchManager>();
    engine::GameObject* field = node(s, screen, "searchInputBox", true, {540, 1440}, {800, 100});
    search->searchInputBox = field->AddComponent<engine::InputField>();
    search->searchInputBox->placeholder = "Team name";
    engine::Handle<SearchManager> h(search);
    search->searchInputBox->onValueChanged.add([h](const std::string&) {
        if (auto* m = h.get()) m->OnTextValueChange123();
    });
    engine::GameObject* pool = scenekit::listView(s, screen, "searchPool", {540, 1000}, {1000, 700});
    search->container = pool;
    // The number of rows is fixed at install: five unless configured otherwise, and none for zero,
    // a negative value or a missing row template.
    const int poolSize = settings.getInt("poolSize", 5);
    const TeamItemManager* templ = ui.teamItemPrefeb.get();
    for (int i = 0; templ && i < poolSize; ++i) {
        engine::GameObject* g = s.Instantiate(*templ->gameObject(), pool);
        g->name = "SearchRow" + std::to_string(i + 1);
        g->SetActive(false);
        auto* row = g->GetComponent<TeamItemManager>();
        // Must come before the renames below, which go through GroupName, memberCount and
        // joinButton. A part that is not there is skipped.
        row->BindParts();
        row->isSearchObj = true;
        // Names of their own keep these rows apart from other copies of the template in lookups by
        // name. Join buttons are numbered from 1, so the row with i = 0 gets SearchJoinTeam1.
        if (auto* name = row->GroupName.get()) name->gameObject()->name = "SearchGroupName";
        if (auto* count = row->memberCount.get()) count->gameObject()->name = "SearchMemberCount";
        if (auto* b = row->joinButton.get()) {
            b->gameObject()->name = "SearchJoinTeam" + std::to_string(i + 1);
            engine::Handle<TeamItemManager> r(row);
            b->onClick.add([r] {
                if (auto* t = r.get()) t->JoinButtonClicck();
            });
        }
    }
    // The plain search over a configured list.
    search->allData = settings.get<std::vector<std::string>>("allData", {});
    engine::GameObject* words = node(s, screen, "_input", true, {540, 560}, {800, 100});
    search->_input = words->AddComponent<engine::InputField>();
    search->_input->placeholder = "Search words";
    search->_input->onValueChanged.add([h](const std::string&) {
        if (auto* m = h.get()) m->OnTextValueChange();
    });
    engine::GameObject* list = node(s, screen, "listContainer", true, {540, 420}, {800, 200});
    list->AddComponent<engine::VerticalLayoutGroup>();
    // The three word rows share one position and rely on the layout group to spread them; at 60
    // high they need 180 of the 200 available. Their labels share the name itemText, so look one
    // up under its own row.
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* item = node(s, list, "wordItem" + std::to_string(i + 1), false, {540, 420}, {800, 60});
        label(s, item, "itemText", {540, 420}, {800, 60});
    }
    search->listContainer = list;
    // The search tab opens the search.
    if (auto* tab = s.FindIncludingInactive("SearchTeamTab"))
        if (auto* b = tab->GetComponent<engine::Button>()) b->onClick.add(call(search, &SearchManager::SearchButtonClick));
}

// Accept and reject get no callback here, so code that copies this row has to attach them to the
// copy. The two buttons meet at 820: the first covers 660 to 820 and the second 820 to 980.
void buildApplicationRow(engine::Scene& s, engine::GameObject* content, PlayPabUiController& ui) {
    engine::GameObject* row = node(s, content, "groupapplicationPanel", false, {540, 900}, {1000, 140});
    row->AddComponent<engine::Image>()->color = {0.85f, 0.9f, 0.95f, 1};
    row->AddComponent<RequestingToJoinItem>();
    textLabel(s, row, "applicationTitle", "wants to join", {340, 880}, {400, 50});
    label(s, row, "userNameText", {340, 930}, {400, 50});
    button(s, row, "acceptButton", {740, 900}, nullptr, {160, 100});
    button(s, row, "rejectButton", {900, 900}, nullptr, {160, 100});
    ui.groupapplicationPanel = row;
}

}  // namespace

// Does nothing without the controller and its teamAllScreen, whose parent receives the new screens
// as siblings. The calls also set the stacking: the edit screen is made after the own team popup
// that leads to it, and the badge popup after the edit screen that opens it.
void InstallTeamInfo(engine::Scene& scene, const engine::Settings& settings) {
    auto* ui = scene.FindObjectOfType<PlayPabUiController>(true);
    if (!ui || !ui->teamAllScreen) return;
    engine::GameObject* content = ui->teamAllScreen->parent();
    buildTeamInfoScreen(scene, content, *ui);
    buildOwnTeamPopup(scene, content, *ui);
    engine::GameObject* edit = buildEditScreen(scene, content, *ui);
    buildBadgePicker(scene, content, *ui, edit);
    buildSearch(scene, *ui, settings.section("SearchManager"));
    // The inactive parent keeps the row template hidden whatever its own active state is.
    engine::GameObject* templates = scene.CreateObject("TeamInfoTemplates", content);
    templates->SetActive(false);
    buildApplicationRow(scene, templates, *ui);
    // The shared loading cover stays above the screens added here.
    if (auto* loader = ui->teamCommanLoaderObj.get()) loader->SetAsLastSibling();
}
