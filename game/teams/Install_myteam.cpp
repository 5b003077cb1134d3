/*
 * Creates the my-team interface at install time and stores the results in PlayPabUiController, the
 * state the builders here share. Taps then run through handles to the controller or a manager
 * component, and the member confirmations hand their answer to a TeamAllPromptManager on the
 * popup. Group replies come back the other way, through callbacks set on the screens member of
 * ClanSystemController. The controller and its my-team screen must exist first; the chat header,
 * lives buttons and reply wiring are skipped when their own targets are missing.
 */
#include "game/teams/Install_myteam.h"

#include "game/backend/PlayPabUiController.h"
#include "game/common/ListView.h"
#include "game/common/SceneKit.h"
#include "game/teams/ChatScreenManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/KickPromoteScreenManager.h"
#include "game/teams/MyTeamScreenManager.h"
#include "game/teams/TeamItemManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

using scenekit::button;
using scenekit::label;
using scenekit::node;
using scenekit::textLabel;

namespace {

// Two lives screen handlers get this value, so it has to change together with the tab order.
constexpr int kTeamTabIndex = 3;  // the team tab's place in the tab bar
constexpr float kRowHeight = 100;

// Makes a click callback from a handle and a member function. The handle is copied into the lambda
// and looked up at each call, so a click after the target is gone does nothing.
template <class T>
std::function<void()> on(const engine::Handle<T>& h, void (T::*fn)()) {
    return [h, fn] {
        if (auto* c = h.get()) (c->*fn)();
    };
}

// A member row: medal with its number, name, level, role label, helps and the tap button.
TeamItemManager* memberRowTemplate(engine::Scene& s, engine::GameObject* screen) {
    // Children use the same coordinate space as the row, not offsets from it, so y is repeated in
    // all of them. Across, the 1000 wide row runs from 40 to 1040, and the tap button centred at
    // 985 ends at 1035, just inside.
    const float y = 1300;
    engine::GameObject* row = node(s, screen, "myTeamItemTemplate", false, {540, y}, {1000, kRowHeight});
    row->AddComponent<engine::Image>()->color = {0.15f, 0.2f, 0.35f, 1};
    auto* item = row->AddComponent<TeamItemManager>();
    node(s, row, teamrow::kBadge, true, {90, y}, {60, 60})->AddComponent<engine::Image>();
    label(s, row, teamrow::kRankText, {90, y}, {60, 60});
    label(s, row, teamrow::kGroupName, {330, y}, {360, 60});
    label(s, row, teamrow::kLevelText, {580, y}, {120, 60});
    // The role label starts hidden, as does the help box below. The help text is a child of its
    // box, so switching the box shows or hides both.
    label(s, row, teamrow::kLeaderText, {730, y}, {180, 60})->gameObject()->SetActive(false);
    engine::GameObject* help = node(s, row, teamrow::kHelpObj, false, {870, y}, {90, 60});
    label(s, help, teamrow::kHelpText, {870, y}, {90, 60});
    // With no callback and interactable off, a tap on the row does nothing until other code wires
    // and enables it.
    button(s, row, teamrow::kMemberTap, {985, y}, nullptr, {100, 90})->interactable = false;
    item->BindParts();
    return item;
}

void buildMyTeamScreen(engine::Scene& s, PlayPabUiController& ui) {
    engine::GameObject* screen = ui.myTeamScreen.get();
    auto* manager = s.CreateObject("MyTeamScreenManager", screen)->AddComponent<MyTeamScreenManager>();
    manager->groupIcon = node(s, screen, "myTeamGroupIcon", true, {100, 1450}, {90, 90})->AddComponent<engine::Image>();
    manager->groupName = label(s, screen, "myTeamGroupName", {400, 1450}, {460, 70});
    manager->memberCount = label(s, screen, "myTeamMemberCount", {760, 1450}, {180, 70});
    engine::Handle<MyTeamScreenManager> mh(manager);
    button(s, screen, "MyTeamInfoButton", {960, 1450}, on(mh, &MyTeamScreenManager::InfoButtonClick), {160, 90});
    manager->content = scenekit::listView(s, screen, "myTeamContent", {540, 870}, {1000, 960}, 5);
    manager->myTeamItemTemplate = memberRowTemplate(s, screen);
    ui.myTeamScreenManager = manager;

    // The my-team tab starts the refresh again.
    engine::Handle<PlayPabUiController> uh(&ui);
    // The click is added to the tab's listeners, so those already there stay. If the row, the tab
    // or its button is not found, the wiring is skipped without an error.
    if (engine::GameObject* row = ui.chatAndMyTeamButtonObj.get())
        if (engine::GameObject* tab = row->FindDeep("MyTeamTab"))
            if (auto* b = tab->GetComponent<engine::Button>())
                b->onClick.add(on(uh, &PlayPabUiController::MyScreenMyTeamButtonClick));
}

// Builds a yes/no popup with its own prompt manager. The text parameter is an output: it is set to
// the new label so the controller can reach it later. No only hides the popup, while Yes runs just
// onYes, so any closing after it has to happen in the called method.
engine::GameObject* confirmation(engine::Scene& s, engine::GameObject* parent, const std::string& name,
                                 engine::Handle<engine::Text>& text, const std::string& yes,
                                 std::function<void(TeamAllPromptManager&)> onYes) {
    engine::GameObject* p = scenekit::popup(s, parent, name, {540, 980}, {1000, 480});
    auto* prompt = p->AddComponent<TeamAllPromptManager>();
    text = label(s, p, name + "Text", {540, 1050}, {900, 240});
    engine::Handle<TeamAllPromptManager> h(prompt);
    button(s, p, yes, {340, 820}, [h, onYes] {
        if (auto* c = h.get()) onYes(*c);
    }, {300, 110});
    engine::Handle<engine::GameObject> ph(p);
    button(s, p, name + "No", {740, 820}, [ph] { setActiveIf(ph, false); }, {300, 110});
    return p;
}

void buildActions(engine::Scene& s, PlayPabUiController& ui) {
    engine::GameObject* screen = ui.myTeamScreen.get();
    // The popups become siblings of the my-team screen, not children, so hiding that screen alone
    // does not hide them.
    engine::GameObject* team = screen->parent();

    // The action popup: its first child is the panel placed beside the tapped row.
    // It shades the screen and takes its touches on itself, so the panel stays its first child.
    engine::GameObject* actions = node(s, team, "kickAndPromotePopup", false);
    scenekit::fill(actions, scenekit::kShadeColour);
    actions->AddComponent<engine::CanvasGroup>();
    auto* kick = actions->AddComponent<KickPromoteScreenManager>();
    // The panel runs from 190 to 890 across. Its 200 wide buttons cover 210 to 410, 440 to 640 and
    // 670 to 870, which leaves gaps of 30 and side margins of 20.
    engine::GameObject* panel = node(s, actions, "KickPromotePanel", true, {540, 960}, {700, 150});
    panel->AddComponent<engine::Image>()->color = {0.25f, 0.3f, 0.5f, 1};
    engine::Handle<KickPromoteScreenManager> kh(kick);
    button(s, panel, "PromoteButton", {310, 960}, on(kh, &KickPromoteScreenManager::PromoteButtonClick), {200, 100});
    button(s, panel, "KickButton", {540, 960}, on(kh, &KickPromoteScreenManager::KickButtonClick), {200, 100});
    engine::Handle<engine::GameObject> ah(actions);
    button(s, panel, "KickPromoteClose", {770, 960}, [ah] { setActiveIf(ah, false); }, {200, 100});
    ui.kickAndPromotePopup = actions;
    ui.kickPromoteScreenManager = kick;

    // The confirmations; the role ids are those of the team's roles.
    ui.promoteTebrinToCoLeaderPopup = confirmation(s, team, "promoteTebrinToCoLeaderPopup", ui.promoteUserNameText,
                                                   "YesPromoteButton", [](TeamAllPromptManager& p) {
                                                       p.YesPromoteTebrinToCoLeaderPopupButtonclick("subLeader");
                                                   });
    // Despite the popup's name, Yes here sends the role id "members"; the promote popup is the one
    // that sends "subLeader".
    ui.demoteTebrinToCoLeaderPopup = confirmation(s, team, "demoteTebrinToCoLeaderPopup", ui.demoteUserNameText,
                                                  "YesDemoteButton", [](TeamAllPromptManager& p) {
                                                      p.YesDemoteTebrinToCoLeaderPopupButtonClick("members");
                                                  });
    ui.kickTebrinOutOfYourTeam = confirmation(s, team, "kickTebrinOutOfYourTeam", ui.kickUserNameText, "YesKickButton",
                                              [](TeamAllPromptManager& p) { p.YesKickTebrinOutOfYourTeamButtonClick(); });

    engine::GameObject* leave = scenekit::popup(s, team, "leaveTeamPopup", {540, 990}, {1000, 380});
    textLabel(s, leave, "leaveTeamText", "Do you want to leave your team?", {540, 1050}, {900, 100});
    engine::Handle<PlayPabUiController> uh(&ui);
    button(s, leave, "LeaveTeamYesButton", {340, 880}, on(uh, &PlayPabUiController::LeaveTeamPopupYesButtonClick), {300, 110});
    engine::Handle<engine::GameObject> lh(leave);
    button(s, leave, "LeaveTeamNoButton", {740, 880}, [lh] { setActiveIf(lh, false); }, {300, 110});
    ui.leaveTeamPopup = leave;
}

// Needs the chat manager and the chat screen, so the chat install has to run first. Without them
// the header is left out and the rest of the install goes on.
void buildChatHeader(engine::Scene& s, PlayPabUiController& ui) {
    auto* chat = s.FindObjectOfType<ChatScreenManager>(true);
    engine::GameObject* screen = ui.chatSreen.get();
    if (!chat || !screen) return;
    chat->teamIconImg = node(s, screen, "chatTeamIcon", true, {80, 1480}, {60, 60})->AddComponent<engine::Image>();
    chat->teamNameText = label(s, screen, "chatTeamName", {330, 1480}, {400, 60});
}

// The lives screen's buttons open the team tab; the lives screen closes as it opens.
void buildLivesButtons(engine::Scene& s, PlayPabUiController& ui) {
    engine::GameObject* lives = ui.LifeScreen.get();
    if (!lives) return;
    engine::Handle<PlayPabUiController> uh(&ui);
    engine::Handle<engine::GameObject> lh(lives);
    if (engine::GameObject* join = ui.joinBtnLifePopUp.get()) {
        auto* b = join->AddComponent<engine::Button>();
        // The lives screen is hidden before the team tab is asked for, and it is hidden even if
        // the controller is gone.
        b->onClick.add([uh, lh] {
            setActiveIf(lh, false);
            if (auto* u = uh.get()) u->LifeEmptyjoinButtonClick(kTeamTabIndex);
        });
        join->AddComponent<engine::Image>()->color = scenekit::kButtonColour;
        textLabel(s, join, "joinBtnLifePopUpText", "Join a team", join->position().xy(), {380, 80});
    }
    // The lives screen also opens from the home screen, over the tab bar and its panels.
    engine::GameObject* home = s.FindIncludingInactive("mainscreen");
    engine::GameObject* bar = s.FindIncludingInactive("HomeTabBar");
    // The lives screen moves only when the tab bar and the home screen share a parent, since a
    // sibling index counts within one parent. With the bar at index 4, the lives screen is given
    // index 5. If the test fails, it stays where it was and gets no home button.
    if (home && home->parent() && bar && bar->parent() == home->parent()) {
        lives->SetParent(home->parent(), true);
        lives->SetSiblingIndex(bar->GetSiblingIndex() + 1);
        engine::GameObject* column = scenekit::homePlace(s, scenekit::kHomeRightColumn);
        button(s, column ? column : home, "LivesHomeButton", {940, 1150}, [uh, lh] {
            setActiveIf(lh, true);
            if (auto* u = uh.get()) u->LifeHomeButtonClick();
        }, scenekit::kHomeCell);
    }
    if (engine::GameObject* none = lives->FindDeep("LifeScreenNothing"))
        button(s, none, "LifeScreenAskLivesButton", {540, 850}, [uh, lh] {
            setActiveIf(lh, false);
            if (auto* u = uh.get()) u->LifeScreenEmptyAskLivesButtonClick(kTeamTabIndex);
        });
}

// The slots are assigned, so a callback already in them is replaced, unlike the onClick listeners,
// which add up. Without a ClanSystemController nothing is wired.
void wireReplies(engine::Scene& s, PlayPabUiController& ui) {
    auto* clan = s.FindObjectOfType<ClanSystemController>(true);
    if (!clan) return;
    engine::Handle<PlayPabUiController> uh(&ui);
    auto& n = clan->screens;
    n.JoinAfterSecondTimeOpenGameCallThis = on(uh, &PlayPabUiController::JoinAfterSecondTimeOpenGameCallThis);
    n.ChangeUIJoinOnOpenGroup = on(uh, &PlayPabUiController::ChangeUIJoinOnOpenGroup);
    n.CrateGroupInfoPopupAllMamberInfo = on(uh, &PlayPabUiController::CrateGroupInfoPopupAllMamberInfo);
    n.RefreshGroupListAfterPromote = on(uh, &PlayPabUiController::RefreshGroupListAfterPromote);
    n.KickOutPlayerDestroy = on(uh, &PlayPabUiController::KickOutPlayerDestroy);
    n.LeaveGroupThenAfterChangeScreen = on(uh, &PlayPabUiController::LeaveGroupThenAfterChangeScreen);
    // The loader is looked up when the reply comes, so one set on the controller after this
    // install is still found.
    n.HideCommonLoader = [uh] {
        if (auto* u = uh.get()) setActiveIf(u->teamCommanLoaderObj, false);
    };
}

}  // namespace

// The checks cover what buildMyTeamScreen and buildActions use without testing. Call it once: each
// run creates new objects and adds the listeners again.
void InstallMyTeam(engine::Scene& scene) {
    auto* ui = scene.FindObjectOfType<PlayPabUiController>(true);
    if (!ui || !ui->myTeamScreen.get() || !ui->myTeamScreen->parent()) return;
    buildMyTeamScreen(scene, *ui);
    buildActions(scene, *ui);
    buildChatHeader(scene, *ui);
    buildLivesButtons(scene, *ui);
    wireReplies(scene, *ui);
}
