/*
 * Builds a developer page for trying the back-end by hand. Sections are created one by one under a
 * single root, their widgets are stored in the fields of UiController, and their buttons call its
 * methods. Nothing gets a position at first: layOut runs at the end and turns the children of the
 * root into grids, so the sections must exist by then. Row templates stay inactive and serve as
 * patterns for list rows. The root is shown or hidden last, by a setting, and later through
 * ShowBackendTestPanel.
 */
#include "game/backend/Install_testpanel.h"

#include <cctype>

#include "game/backend/TestComponents.h"
#include "game/common/SceneKit.h"
#include "game/backend/UiController.h"
#include "game/economy/InboxSystemController.h"
#include "platform/engine/UI.h"

namespace {

// Sections, list parents and templates come from here; the flag lets a part start hidden while its
// siblings show.
engine::GameObject* obj(engine::Scene& s, engine::GameObject* parent, const char* name, bool active = true) {
    auto* g = s.CreateObject(name, parent);
    g->SetActive(active);
    return g;
}
engine::Text* text(engine::Scene& s, engine::GameObject* parent, const char* name) {
    return s.CreateObject(name, parent)->AddComponent<engine::Text>();
}
// A field, its placeholder the words of its name after "Test".
engine::InputField* field(engine::Scene& s, engine::GameObject* parent, const char* name) {
    auto* f = s.CreateObject(name, parent)->AddComponent<engine::InputField>();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // name without "Test" is used whole.
    const std::string n = std::string(name).rfind("Test", 0) == 0 ? std::string(name).substr(4) : name;
    for (std::size_t i = 0; i < n.size(); ++i) {
        // A space goes in only where a capital follows a small letter: "TestRequiredLevel" becomes
        // "Required Level", while "TestUsername" becomes "Username". The casts are needed because
        // isupper and islower are undefined for negative char values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(n[i])) && std::islower(static_cast<unsigned char>(n[i - 1])))
            f->placeholder += ' ';
        f->placeholder += n[i];
    }
    return f;
}
// Takes a callable that receives the controller by reference. The handler keeps its own copy of it
// and looks the controller up at the click, so a button pressed without a controller does nothing.
template <class Fn>
engine::Button* button(engine::Scene& s, engine::GameObject* parent, const char* name, Fn fn) {
    engine::GameObject* g = s.CreateObject(name, parent);
    scenekit::fill(g, scenekit::kButtonColour);
    auto* b = g->AddComponent<engine::Button>();
    b->onClick.add([fn] {
        if (auto* ui = UiController::Instance) fn(*ui);
    });
    return b;
}
engine::SnappingList* snap(engine::Scene& s, engine::GameObject* parent, const char* name) {
    return s.CreateObject(name, parent)->AddComponent<engine::SnappingList>();
}
// An inactive row template with a text part per name.
engine::GameObject* rowTemplate(engine::Scene& s, engine::GameObject* parent, const char* name,
                                std::initializer_list<const char*> texts, std::initializer_list<const char*> buttons = {}) {
    auto* t = obj(s, parent, name);
    // The names are taken exactly as given, blanks and hyphens included: "Player Name" and
    // "PlayerName" are different parts, so code that looks up a part must use the same spelling as
    // its template.
    for (auto* n : texts) text(s, t, n);
    // Buttons start hidden inside the row, so a row shows one only after it has been switched on
    // for that entry.
    for (auto* n : buttons) obj(s, t, n, false)->AddComponent<engine::Button>();
    t->SetActive(false);
    return t;
}

// The panel is a page over the whole game: its sections one under another
// from the top, each a grid of its parts five across; its close button at the
// top right; the bottom strip left to the developer aids.
void layOut(engine::Scene& s, engine::GameObject* root) {
    scenekit::place(root, scenekit::kScreenCentre, scenekit::kScreenSize);
    scenekit::fill(root, scenekit::kPageColour);
    root->AddComponent<engine::CanvasGroup>();
    // The loose buttons and the picture share one row.
    engine::GameObject* more = obj(s, root, "TestMore");
    // Must come before the loop over the children, or each of these would be treated as a section
    // and get a grid of its own. A name that is not found is skipped.
    for (const char* name : {"TestShowSetUserNameButton", "TestPicture", "TestBattleLobbyButton"})
        if (engine::GameObject* g = root->Find(name)) g->SetParent(more);
    auto* column = root->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 6;
    // The 120 keeps the first section clear of the top strip: the close button is 100 tall around
    // y 1850 and so reaches down to 1800, which is 120 below the top of a 1920 high screen.
    column->padding = {20, 20, 120, 0};
    // Five cells of 200 with four gaps of 10 make exactly the width of 1040. The fitter then sets
    // the height by the number of rows: the 11 parts of the counters take three rows, 3 * 92 + 2 *
    // 8 = 292.
    for (engine::GameObject* section : root->children()) {
        section->transform.sizeDelta = {1040, 92};
        auto* grid = section->AddComponent<engine::GridLayoutGroup>();
        grid->cellSize = {200, 92};
        grid->spacing = {10, 8};
        grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 5;
        section->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::Fit::PreferredSize;
    }
    // Title and close button are created after the loop, so they get no grid, and they ignore the
    // layout, so the column does not move them from the top strip.
    engine::GameObject* title = scenekit::textLabel(s, root, "DeveloperPanelTitle", "Developer panel", {460, 1850}, {700, 80})->gameObject();
    title->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
    // The close handler lives on after this function, so it holds a handle and checks it before
    // hiding the panel.
    engine::Handle<engine::GameObject> self(root);
    engine::GameObject* close = scenekit::button(s, root, "DeveloperPanelClose", {980, 1850}, [self] {
        if (auto* r = self.get()) r->SetActive(false);
    }, {160, 100})->gameObject();
    close->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
}

}  // namespace

void InstallBackendTestPanel(engine::Scene& scene, const engine::Settings& settings) {
    auto* host = scene.CreateObject("UiController");
    auto* ui = host->AddComponent<UiController>();
    // The panel is a child of the controller's object, so hiding the panel leaves that object and
    // the controller active.
    auto* root = obj(scene, host, "BackendTestPanel");
    auto& s = scene;

    // Login and name.
    auto* login = obj(s, root, "TestLoginPanel");
    ui->loginPanel = login;
    ui->username = field(s, login, "TestUsername");
    ui->password = field(s, login, "TestPassword");
    button(s, login, "TestLoginButton", [](UiController& u) { u.LoginWithPlayfab(); });
    button(s, login, "TestDeviceLoginButton", [](UiController& u) { u.LoginWithDevice(); });
    button(s, login, "TestGroupOptionsButton", [](UiController& u) { u.OpenGroupOptions(); });
    auto* name = obj(s, root, "TestSetUserNamePanel", false);
    ui->setUserNamePanel = name;
    ui->newUserName = field(s, name, "TestNewUserName");
    ui->SetUserNameErrorMessage = text(s, name, "TestSetUserNameError");
    button(s, name, "TestSetUserNameButton", [](UiController& u) { u.setUsernameFromButton(); });
    // Stands directly under the root, because the name panel starts hidden and a button inside it
    // could not be pressed to open it. layOut moves it into the shared row.
    button(s, root, "TestShowSetUserNameButton", [](UiController& u) { u.showSetUserNamePanelForAndroidUser(); });

    // Level display and counters.
    auto* level = obj(s, root, "TestLevelSystem");
    ui->LevelText = text(s, level, "TestLevelText");
    ui->ExpText = text(s, level, "TestExpText");
    ui->requiredExpText = text(s, level, "TestRequiredExpText");
    auto* bar = s.CreateObject("TestExpBar", level)->AddComponent<engine::Image>();
    bar->type = engine::ImageType::Filled;
    ui->ExpBar = bar;
    auto* counters = obj(s, root, "TestCounters");
    ui->coinsText = text(s, counters, "TestCoins");
    ui->livesText = text(s, counters, "TestLives");
    ui->spinWheelsText = text(s, counters, "TestSpinWheels");
    ui->timersText = text(s, counters, "TestTimers");
    ui->hintsText = text(s, counters, "TestHints");
    ui->b1 = text(s, counters, "TestBonusLife2hr");
    ui->b2 = text(s, counters, "TestBonusLife6hr");
    ui->b3 = text(s, counters, "TestBonusLife24hr");
    ui->timerText = text(s, counters, "TestBonusLifeTimer");
    button(s, counters, "TestUpdateCurrencyButton", [](UiController& u) { u.UpdateCurrency(); });
    // Clearing goes through OnSignOut, so this button does everything a sign-out does to this
    // controller, not just the counters.
    button(s, counters, "TestClearCountersButton", [](UiController& u) { u.OnSignOut(); });

    // Team creation and lists.
    auto* options = obj(s, root, "TestGroupOptionsPanel", false);
    ui->groupOptionsPanel = options;
    ui->groupName = field(s, options, "TestGroupName");
    ui->groupDescription = field(s, options, "TestGroupDescription");
    ui->RequiredLevel = field(s, options, "TestRequiredLevel");
    ui->isGroupOpenToggle = s.CreateObject("TestGroupOpen", options)->AddComponent<engine::Toggle>();
    ui->iconImage = s.CreateObject("TestGroupIcon", options)->AddComponent<engine::Image>();
    for (const char* icon : {"0", "1", "2"}) {
        // The handler needs its own copy of the id, and a handle to the button's object, which it
        // passes on as the second argument. The button helper hands over only the controller, so
        // these are built directly.
        std::string id = icon;
        auto* b = s.CreateObject(std::string("TestGroupIcon") + icon + "Button", options)->AddComponent<engine::Button>();
        b->gameObject()->AddComponent<engine::Image>();
        engine::Handle<engine::GameObject> self(b->gameObject());
        b->onClick.add([id, self] {
            if (auto* u = UiController::Instance) u->setGoupIcon(id, self.get());
        });
    }
    button(s, options, "TestCreateGroupButton", [](UiController& u) { u.CreateGroupOnButtonPress(); });
    auto* lists = obj(s, root, "TestTeams");
    ui->groupsListPanel = obj(s, lists, "TestGroupsList", false);
    // A template as well, but built by hand: the button sits on the object itself, not on a hidden
    // child as rowTemplate would make it. It is made inactive after its parts are added.
    auto* groupButton = obj(s, lists, "TestGroupButton");
    text(s, groupButton, "Label")->text = "Team: ";
    groupButton->AddComponent<engine::Button>();
    groupButton->SetActive(false);
    ui->groupButton = groupButton;
    auto* info = rowTemplate(s, lists, "TestGroupInfoRow", {"Group Name", "GroupDescription"},
                             {"ListGroupApplications-bttn"});
    // Added apart from the list above so that it starts active, unlike the applications button,
    // which stays hidden until it is switched on.
    obj(s, info, "Leave-bttn")->AddComponent<engine::Button>();
    auto* icons = obj(s, info, "GroupIcon");
    // Numbered like the icon ids "0" to "2" of the creation panel. All three start hidden, so a
    // row shows no icon until one is switched on.
    for (const char* n : {"Icon0", "Icon1", "Icon2"}) obj(s, icons, n, false);
    ui->groupInfoPanel = info;
    ui->memberInfoPanel = rowTemplate(s, lists, "TestMemberRow", {"PlayerName", "Role", "PlayerLevel"},
                                      {"Kick-bttn", "Promote-bttn"});
    ui->groupInfoPanelParent = obj(s, lists, "TestGroupInfoList", false);
    ui->groupapplicationPanel = rowTemplate(s, lists, "TestApplicationRow", {"Player Name", "PlayerLevel"},
                                            {"Accept Application-bttn", "Reject Application-bttn"});
    ui->groupapplicationPanelParent = obj(s, lists, "TestApplicationList", false);
    ui->PromotionPanel = obj(s, lists, "TestPromotionPanel", false);
    auto* members = obj(s, lists, "TestMembersPanel", false);
    ui->membersPanel = members;
    ui->apiResponse = text(s, members, "TestApiResponse");
    // The field refers to the object and not to its button, so the parts are added here, with the
    // same colour and the same check of the Instance as the helper uses.
    ui->applyButton = obj(s, lists, "TestApplyButton");
    scenekit::fill(ui->applyButton.get(), scenekit::kButtonColour);
    ui->applyButton->AddComponent<engine::Button>()->onClick.add([] {
        if (auto* u = UiController::Instance) u->ApplyToGroup();
    });
    ui->GroupUsername = field(s, lists, "TestGroupUsername");
    ui->makeSubLeader = obj(s, lists, "TestMakeSubLeader", false);
    ui->makeLeader = obj(s, lists, "TestMakeLeader", false);
    button(s, lists, "TestMyTeamButton", [](UiController& u) { u.PopulateGroupOfCurrentPlayer(); });

    // Chat.
    auto* chat = obj(s, root, "TestChat");
    ui->msgPanel = rowTemplate(s, chat, "TestMessageRow", {"Username", "Message"});
    ui->msgPanelParent = obj(s, chat, "TestMessages");
    ui->verticalScrollSnapMessages = snap(s, chat, "TestMessageList");
    button(s, chat, "TestChatHistoryButton", [](UiController& u) { u.ShowAllPreviousMsgs(); });

    // Team lives.
    auto* lives = obj(s, root, "TestTeamLives");
    // Both life lists below have the same three pieces: an inactive row template, a parent for the
    // rows and a snapping list. The template lies beside the parent, so clearing the parent's
    // children does not remove it.
    ui->lifeReceivedPanel = rowTemplate(s, lives, "TestLifeReceivedRow", {"Text"}, {"GetLife"});
    ui->lifeReceivedPanelParent = obj(s, lives, "TestLivesReceived");
    ui->verticalScrollSnapLivesReceived = snap(s, lives, "TestLivesReceivedList");
    ui->lifeRequestPanel = rowTemplate(s, lives, "TestLifeRequestRow", {"LivesRemaining", "Info"}, {"GiveLife"});
    ui->lifeRequestPanelParent = obj(s, lives, "TestLifeRequests");
    ui->verticalScrollSnapLifeMessages = snap(s, lives, "TestLifeRequestList");
    button(s, lives, "TestRequestLifeButton", [](UiController& u) { u.RequestLife(); });
    button(s, lives, "TestGetLifeRequestsButton", [](UiController& u) { u.GetLifeRequests(); });
    button(s, lives, "TestLifeMessagesButton", [](UiController& u) { u.GetUserLifeMessages(); });
    button(s, lives, "TestShowLifeRequestsButton", [](UiController& u) { u.showAllRequestsOnPanelOpen(); });

    // Spin wheel.
    auto* spin = obj(s, root, "TestSpin");
    ui->spinWheelPanel = obj(s, spin, "TestSpinWheelPanel", false);
    // The parent of the items lies beside the hidden wheel panel and not in it, so the items can
    // be seen while that panel is off.
    ui->spinWheelItemsParent = obj(s, spin, "TestSpinItems");
    // The item needs an image on itself and a text child, which rowTemplate does not offer, so it
    // is put together here and then made inactive.
    auto* item = obj(s, spin, "TestSpinItem");
    item->AddComponent<engine::Image>();
    text(s, item, "Text");
    item->SetActive(false);
    ui->SpinWheelItem = item;
    button(s, spin, "TestSpinItemsButton", [](UiController& u) { u.PopulateSpinWheelItems(); });
    button(s, spin, "TestStartSpinButton", [](UiController& u) { u.startTheSpin(); });
    button(s, spin, "TestStopSpinButton", [](UiController& u) { u.stopSpin(); });

    // Daily event.
    auto* event = obj(s, root, "TestEvent");
    ui->eventText = text(s, event, "TestEventProgress");
    ui->eventTitle = text(s, event, "TestEventTitle");
    ui->eventDesc = text(s, event, "TestEventDesc");

    // Tournaments.
    auto* tour = obj(s, root, "TestTournaments");
    // The whole section is the tournament panel, so hiding that panel also takes away the refresh
    // buttons below.
    ui->TournamentPanel = tour;
    ui->singlePlayerPanel = rowTemplate(s, tour, "TestRankingRow", {"Rank", "Name", "Value"});
    ui->singlePlayerPanelParent = obj(s, tour, "TestPersonalRows");
    ui->verticalScrollSnapPersonalTournament = snap(s, tour, "TestPersonalList");
    ui->groupTournamentPanel = obj(s, tour, "TestTeamEvent");
    ui->groupPlayerPanelParent = obj(s, tour, "TestTeamEventRows");
    ui->verticalScrollSnapGroupTournament = snap(s, tour, "TestTeamEventList");
    button(s, tour, "TestRefreshTournamentButton", [](UiController& u) { u.refreshLeaderboard(); });
    button(s, tour, "TestPersonalTournamentButton", [](UiController& u) { u.populatePersonalTournament(); });
    button(s, tour, "TestRefreshTeamEventButton", [](UiController& u) { u.refreshGroupLeaderboard(); });
    button(s, tour, "TestTeamEventButton", [](UiController& u) { u.populateGroupTournament(); });

    // Inbox.
    auto* inbox = obj(s, root, "TestInbox");
    ui->InboxPanelParent = obj(s, inbox, "TestGifts");
    auto* gift = obj(s, inbox, "TestGiftRow");
    // The component holds a direct reference to the message text, so the text can be reached
    // without a search by name.
    auto* giftPanel = gift->AddComponent<GiftPanel>();
    giftPanel->GiftMessage = text(s, gift, "Message");
    gift->AddComponent<engine::Button>();
    gift->SetActive(false);
    ui->GiftPanel = gift;
    ui->MessageCount = text(s, inbox, "TestGiftCount");
    ui->ClaimGiftButton = obj(s, inbox, "TestClaimGift", false);
    ui->InboxTextDescription = text(s, inbox, "TestInboxDescription");
    button(s, inbox, "TestInboxButton", [](UiController& u) {
        // Shows the response already held by the inbox and starts no request here. Before one has
        // arrived, an empty GiftsResponse is shown; without an inbox controller the click does
        // nothing.
        if (auto* i = InboxSystemController::Instance) u.RefreshInbox(i->inboxResponse.value_or(GiftsResponse{}));
    });

    // The small test components.
    auto* tests = scene.CreateObject("BackendTestComponents");
    auto* picture = s.CreateObject("TestPicture", root)->AddComponent<engine::Image>();
    picture->raycastTarget = false;  // it only shows what was loaded
    tests->AddComponent<TestScriptForPevrik>()->img = picture;
    tests->AddComponent<TestCompression>();
    tests->AddComponent<TimeController>();

    // Last of the building steps, because it lays out just the children that exist now; a section
    // added later would get no grid.
    layOut(s, root);
    // Without the setting the panel starts hidden, but it is fully built and needs only to be
    // switched on.
    root->SetActive(settings.section("UiController").getBool("showDeveloperPanel", false));
}

void ShowBackendTestPanel(engine::Scene& scene, bool shown) {
    // The search must include inactive objects, since the panel is usually hidden when it is to be
    // shown. The name has to match the one given at its creation; when no panel exists, nothing
    // happens.
    if (auto* root = scene.FindIncludingInactive("BackendTestPanel")) root->SetActive(shown);
}
