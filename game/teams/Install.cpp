/*
 * Builds the teams' and social part of a scene in code: the manager objects with their settings,
 * the team list and the form for creating a team. InstallTeams makes objects that stand on their
 * own, while the other two functions fill a given screen and leave pointers to the parts on
 * PlayPabUiController, which works with them from then on. Button presses reach the controller
 * through handles that are tested at the time of the press, so a press after the controller has
 * gone does nothing. InstallTeams looks the controller up in the scene, so the controller has to
 * exist before it runs.
 */
#include "game/teams/Install.h"

#include "game/backend/PlayPabUiController.h"
#include "game/teams/BadWordFinderManager.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/EditProfileScript.h"
#include "game/teams/FacebookManager.h"
#include "game/teams/TeamItemManager.h"
#include "game/common/ListView.h"
#include "game/common/SceneKit.h"
#include "platform/engine/UI.h"

// Without a controller in the scene the managers are still created: the clan controller then gets
// a null playPabUicontroller and no badge step is queued.
void InstallTeams(engine::Scene& scene, const engine::Settings& settings) {
    auto* clan = scene.CreateObject("ClanSystemController")->AddComponent<ClanSystemController>();
    clan->applySettings(settings.section("ClanSystemController"));
    clan->playPabUicontroller = scene.FindObjectOfType<PlayPabUiController>(true);
    scene.CreateObject("ChatManager")->AddComponent<ChatManager>();
    scene.CreateObject("FacebookManager")->AddComponent<FacebookManager>()->applySettings(settings.section("FacebookManager"));
    scene.CreateObject("EditProfileScript")->AddComponent<EditProfileScript>();

    engine::GameObject* words = scene.CreateObject("BadWordFinderManager");
    auto* finder = words->AddComponent<BadWordFinderManager>();
    // Settings that are absent leave both word lists empty and both checks switched on.
    const engine::Settings s = settings.section("BadWordFinderManager");
    finder->filter.addWords(s.get<std::vector<std::string>>("badWords", {}));
    finder->Sources = s.get<std::vector<std::string>>("Sources", {});
    finder->filter.options.capitals = s.getBool("checkCapitals", true);
    finder->filter.options.punctuation = s.getBool("checkPunctuation", true);
    // The popup is a child of the finder's object and is hidden before its text is added, so no
    // empty warning shows while the scene is being built.
    engine::GameObject* popup = scene.CreateObject("warningPopup", words);
    popup->SetActive(false);
    finder->warningPopup = popup;
    finder->warningText = scene.CreateObject("warningText", popup)->AddComponent<engine::Text>();

    // The online screens' controller builds the badge picker when it starts.
    if (auto* ui = scene.FindObjectOfType<PlayPabUiController>(true)) {
        // The step runs later, when this function has long returned, so it keeps a handle and asks
        // it again instead of holding the raw pointer.
        engine::Handle<PlayPabUiController> controller(ui);
        ui->startSteps.push_back([controller] {
            if (auto* c = controller.get()) c->CreateBadgeIcon();
        });
    }
}

void InstallTeamList(engine::Scene& scene, engine::GameObject* screen, PlayPabUiController& ui) {
    using scenekit::node;
    // Rows stack downwards from the top of the list, 150 apart; the list shows once it has rows.
    engine::GameObject* list = scenekit::listView(scene, screen, "groupsListPanel", {540, 940}, {1000, 1100});
    // Hidden while it has no rows; the controller gets the pointer so that it can switch the list
    // on.
    list->SetActive(false);
    ui.groupsListPanel = list;

    // The template hangs under the screen and not under the list, so it never counts as a row.
    // Positions are in the screen's space, not the parent's: the row is centred on 540 and 1000
    // wide, so it spans 40 to 1040, and the badge at 120 lies just inside its left edge.
    engine::GameObject* row = node(scene, screen, "teamItemPrefeb", false, {540, 1500}, {1000, 140});
    row->AddComponent<engine::Image>()->color = {0.15f, 0.2f, 0.35f, 1};
    auto* item = row->AddComponent<TeamItemManager>();
    node(scene, row, teamrow::kBadge, true, {120, 1500}, {100, 100})->AddComponent<engine::Image>();
    scenekit::label(scene, row, teamrow::kGroupName, {380, 1500}, {360, 80});
    // The holder starts hidden and takes the count label with it, so setting the label's text
    // alone does not make the count visible.
    engine::GameObject* holder = node(scene, row, "memberCountHolder", false, {640, 1500}, {160, 80});
    scenekit::label(scene, holder, teamrow::kMemberCount, {640, 1500}, {160, 80});
    // The template's button gets no press action, because what it joins depends on the team a row
    // stands for.
    engine::Button* join = scenekit::button(scene, row, teamrow::kJoinButton, {880, 1500}, nullptr, {200, 100});
    scenekit::textLabel(scene, join->gameObject(), "joinButtonText", "Join", {880, 1500}, {200, 80});
    // Comes after the badge, labels and button have been added, as the parts have to exist before
    // they can be bound; a part added to the row belongs above this line.
    item->BindParts();
    ui.teamItemPrefeb = item;
}

void InstallCreateTeamScreen(engine::Scene& scene, engine::GameObject* screen, PlayPabUiController& ui) {
    using scenekit::node;
    using scenekit::textLabel;
    // Each callback below copies this handle, not the reference `ui`, which may be dead by the
    // time a button is pressed.
    engine::Handle<PlayPabUiController> h(&ui);
    // Turns a controller method without arguments into a press action.
    auto press = [h](void (PlayPabUiController::*fn)()) {
        return [h, fn] {
            if (auto* c = h.get()) (c->*fn)();
        };
    };
    // The same for a method that takes a number, which is fixed when the button is built: 0 for
    // the Prev buttons and 1 for the Next buttons.
    auto picker = [h](void (PlayPabUiController::*fn)(int), int index) {
        return [h, fn, index] {
            if (auto* c = h.get()) (c->*fn)(index);
        };
    };
    // Captures by reference, which holds only because it is called during this function and never
    // stored; the callbacks that outlive the function capture by value.
    auto field = [&](engine::GameObject* parent, const std::string& name, engine::Vector2 at, const std::string& hint) {
        engine::GameObject* g = node(scene, parent, name, true, at, {700, 100});
        auto* f = g->AddComponent<engine::InputField>();
        f->placeholder = hint;
        return f;
    };
    // Adapts the field's validator to nameValidation, which takes the character first and the
    // index second. The text so far is ignored, and once the controller has gone the character
    // passes unchanged.
    auto letters = [h](const std::string&, int index, char32_t c) -> char32_t {
        auto* p = h.get();
        return p ? p->nameValidation(c, index) : c;
    };

    textLabel(scene, screen, "groupNameLabel", "Team name", {540, 1440}, {600, 60});
    ui.groupName = field(screen, "groupName", {540, 1360}, "Team name");
    // The limit applies to the team name alone; the description and the user name get none here,
    // and the description has no letter check either.
    ui.groupName->characterLimit = 24;
    ui.groupName->onValidateInput = letters;
    ui.groupName->gameObject()->AddComponent<AlphabetCheckManager>();
    textLabel(scene, screen, "groupDescriptionLabel", "Description", {540, 1270}, {600, 60});
    ui.groupDescription = field(screen, "groupDescription", {540, 1190}, "Description");

    ui.iconImage = node(scene, screen, "iconImage", true, {540, 1060}, {120, 120})->AddComponent<engine::Image>();
    engine::GameObject* badges = node(scene, screen, "badgeItemContainer", true, {540, 920}, {1000, 120});
    badges->AddComponent<engine::HorizontalLayoutGroup>();
    ui.badgeItemContainer = badges;
    // Hidden and placed beside the container instead of in it, so the layout group has no template
    // to make room for.
    engine::GameObject* badge = node(scene, screen, "badgeItemTemplate", false, {540, 920}, {110, 110});
    badge->AddComponent<engine::Image>();
    badge->AddComponent<engine::Button>();
    ui.badgeItemTemplate = badge;
    // Makes six plain colours that run from green to red: i = 0 gives red 0 and green 1, i = 3
    // gives an even 0.5 of each, and i = 5 gives red 0.83 and green 0.17. The sprites are
    // appended, so a second call on the same controller would leave twelve.
    for (int i = 0; i < 6; ++i) {
        const float hue = static_cast<float>(i) / 6.0f;
        ui.AllIcon.push_back(scenekit::solidSprite("TeamBadge" + std::to_string(i), {hue, 1.0f - hue, 0.5f, 1}));
    }

    scenekit::button(scene, screen, "TeamTypePrev", {240, 780}, picker(&PlayPabUiController::SetGroupTypeNextPrevButtonClick, 0), {140, 100});
    ui.OpenCloseTeamTypeText = textLabel(scene, screen, "OpenCloseTeamTypeText", "Open", {540, 780}, {300, 80});
    scenekit::button(scene, screen, "TeamTypeNext", {840, 780}, picker(&PlayPabUiController::SetGroupTypeNextPrevButtonClick, 1), {140, 100});
    textLabel(scene, screen, "requiredLevelLabel", "Required level", {540, 690}, {600, 60});
    scenekit::button(scene, screen, "RequiredLevelPrev", {240, 610}, picker(&PlayPabUiController::SetRequiredLevelNextPrevButtonClick, 0), {140, 100});
    ui.requiredLevelText = textLabel(scene, screen, "requiredLevelText", "", {540, 610}, {300, 80});
    scenekit::button(scene, screen, "RequiredLevelNext", {840, 610}, picker(&PlayPabUiController::SetRequiredLevelNextPrevButtonClick, 1), {140, 100});
    engine::Button* create = scenekit::button(scene, screen, "CreateTeamButton", {540, 440}, press(&PlayPabUiController::CreateGroupOnButtonPress));
    textLabel(scene, create->gameObject(), "CreateTeamButtonText", "Create (100 coins)", {540, 440}, {400, 80});

    // Only the outer object is hidden. The inner one, which carries the animator, stays switched
    // on, so activating NotificationObj is enough to show both. It lies over the team name field,
    // at the same position.
    engine::GameObject* notice = node(scene, screen, "NotificationObj", false, {540, 1360}, {800, 80});
    engine::GameObject* noticeAnim = node(scene, notice, "NotificationAnim", true, {540, 1360}, {800, 80});
    noticeAnim->AddComponent<engine::Animator>();
    textLabel(scene, noticeAnim, "NotificationText", "Use the letters A to Z only", {540, 1360}, {800, 80});
    ui.NotificationObj = notice;

    engine::GameObject* ask = scenekit::popup(scene, screen, "askUserNamePopup", {540, 970}, {880, 440});
    textLabel(scene, ask, "askUserNameTitle", "Choose your team user name", {540, 1100}, {800, 80});
    ui.askUserNameText = field(ask, "askUserNameText", {540, 980}, "User name");
    // Uses the same letter check as the team name, so a change to nameValidation affects both
    // fields.
    ui.askUserNameText->onValidateInput = letters;
    ui.askUserNameText->gameObject()->AddComponent<AlphabetCheckManager>();
    scenekit::button(scene, ask, "ContinueCreateTeamButton", {540, 840}, press(&PlayPabUiController::ContinueCreateTeamButton));
    ui.askUserNamePopup = ask;

    engine::GameObject* taken = scenekit::popup(scene, screen, "teamNameAlreadyExistPopup", {540, 930}, {880, 320});
    textLabel(scene, taken, "teamNameAlreadyExistText", "This team name is taken", {540, 1000}, {800, 80});
    // The OK button only hides its own popup, so it needs a handle to that object and not to the
    // controller.
    engine::Handle<engine::GameObject> takenHandle(taken);
    scenekit::button(scene, taken, "TeamNameTakenOk", {540, 860}, [takenHandle] {
        if (auto* g = takenHandle.get()) g->SetActive(false);
    });
    ui.teamNameAlreadyExistPopup = taken;
}
