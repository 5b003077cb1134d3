/*
 * Builds the team chat screen and the page of received lives, then connects them to the managers
 * they work with. InstallTeamChatAndLives creates the chat manager and the waiting-time check,
 * buildChat and buildLives add the visible parts and store them on their owners, and wireChat
 * fills the callback slots through which the classes call one another. Row templates are kept
 * hidden and outside the lists. The controller with its chat and team screens must exist first,
 * and so must ChatManager and TradeSystemController if their slots are to be filled.
 */
#include "game/teams/Install_chat.h"

#include "game/backend/ConnectionTester.h"
#include "game/backend/PlayPabUiController.h"
#include "game/common/ListView.h"
#include "game/common/SceneKit.h"
#include "game/economy/TradeSystemController.h"
#include "game/teams/BadWordFinderManager.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ChatScreenManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/LifeRequests.h"
#include "platform/engine/UI.h"

using scenekit::button;
using scenekit::label;
using scenekit::node;
using scenekit::textLabel;

namespace {

// The feed's rows span the list; a bubble sits at the left of its row for a
// team mate's line and at the right for the player's own.
constexpr float kFeedWidth = 1000;
// Shared by the bubbles and the life request row, whose panels are light; the other labels keep
// the colour the kit gives them.
constexpr engine::Color kInk{0.1f, 0.1f, 0.18f, 1};

// Builds a hidden row with a visible bubble inside, so switching on the row is enough to show it.
// `x` is the centre of the bubble and of its three labels. The row spans 40 to 1040 and the bubble
// is 700 wide, so 390 puts it at 40 to 740, flush left, and 690 at 340 to 1040, flush right. A new
// bubble width needs new values of `x`.
engine::GameObject* bubbleTemplate(engine::Scene& s, engine::GameObject* parent, const std::string& name, float x) {
    engine::GameObject* g = node(s, parent, name, false, {540, 900}, {kFeedWidth, 170});
    g->AddComponent<ChatMessageItem>();
    engine::GameObject* bubble = node(s, g, "Bubble", true, {x, 900}, {700, 160});
    bubble->AddComponent<engine::Image>()->color = {0.9f, 0.9f, 0.95f, 1};
    // Dark writing on the light bubble.
    for (engine::Text* t : {label(s, bubble, "userNameText", {x, 950}, {600, 50}), label(s, bubble, "msgText", {x, 900}, {600, 60}),
                            label(s, bubble, "seenTimeText", {x, 850}, {600, 40})})
        t->color = kInk;
    return g;
}

// Uses the chat screen without a null check, so it relies on the caller having tested it.
void buildChat(engine::Scene& s, PlayPabUiController& ui, ChatScreenManager& chat, AskLifeHouresCheck& wait) {
    engine::GameObject* screen = ui.chatSreen.get();
    // The feed: the newest row at the bottom, kept in view while the player reads there.
    chat.chatPanelContentPanrent = scenekit::listView(s, screen, "chatPanelContentPanrent", {540, 960}, {kFeedWidth, 940}, 10, true);
    // One hidden parent for the templates keeps them off the screen and out of the feed, where
    // they would count as rows.
    engine::GameObject* templates = node(s, screen, "ChatTemplates", false);
    chat.otherBubbleTemplate = bubbleTemplate(s, templates, "MateBubble", 390);
    chat.ownBubbleTemplate = bubbleTemplate(s, templates, "OwnBubble", 690);
    engine::GameObject* notice = node(s, templates, "NoticeRow", false, {540, 900}, {kFeedWidth, 80});
    label(s, notice, "NoticeText", {540, 900}, {900, 60});
    chat.noticeTemplate = notice;

    // Unlike the bubbles and the notice, this template goes to the controller and not to the chat
    // manager.
    engine::GameObject* request = node(s, templates, "LifeRequestRow", false, {540, 900}, {kFeedWidth, 180});
    request->AddComponent<engine::Image>()->color = {0.95f, 0.85f, 0.85f, 1};
    request->AddComponent<RequestingToLifeItem>();
    label(s, request, "userNameText", {340, 940}, {400, 50})->color = kInk;
    label(s, request, "scoreText", {540, 880}, {200, 50})->color = kInk;
    auto* slider = node(s, request, "lifeSlider", true, {540, 840}, {400, 20})->AddComponent<engine::Slider>();
    // With the maximum at the number of lives in one request and whole numbers only, one step of
    // the slider is one life and a full bar is a request fully met.
    slider->maxValue = RequestingToLifeItem::kLivesPerRequest;
    slider->wholeNumbers = true;
    button(s, request, "helpButton", {840, 900}, {}, {200, 100});
    ui.lifeRequestPanel = request;

    // The text is only a starting value, shown until the chat manager writes the real one.
    chat.onlineMamberText = textLabel(s, screen, "onlineMamberText", "0/30", {900, 1550}, {200, 60});
    // The button actions outlive this function, so they hold handles and do nothing once their
    // target has gone.
    engine::Handle<ChatScreenManager> ch(&chat);
    button(s, screen, "ChatSendButton", {840, 330}, [ch] {
        if (auto* c = ch.get()) c->ChatButtonClick();
    }, {300, 100});
    engine::Handle<PlayPabUiController> uh(&ui);
    engine::Button* ask = button(s, screen, "AskLifeButton", {240, 330}, [uh] {
        if (auto* u = uh.get()) u->RequestLife();
    }, {300, 100});
    chat.askLifeGreenButton = ask;
    // Has the same place and size as the green button, so switching one off and the other on looks
    // like a single button turning gray. It has an image but no button component, so it has no
    // press action.
    engine::GameObject* gray = node(s, screen, "AskLifeGrayButton", false, {240, 330}, {300, 100});
    gray->AddComponent<engine::Image>()->color = {0.36f, 0.36f, 0.40f, 1};
    chat.askLifeGrayButton = gray;
    chat.askLifeTimerText = label(s, gray, "askLifeTimerText", {240, 330}, {280, 60});
    // The waiting-time check and the chat manager share the same three objects. Both can change
    // them, so a replacement has to be set on both.
    wait.askLifeGreenButton = ask;
    wait.askLifeGrayButton = gray;
    wait.askLifeTimerText = chat.askLifeTimerText;

    // This notice and the next one share a position, so they would overlap if both were switched
    // on.
    engine::GameObject* notDone = node(s, screen, "notCompletedObj", false, {540, 450}, {800, 80});
    textLabel(s, notDone, "notCompletedText", "Your request is not completed yet", {540, 450}, {800, 60});
    chat.notCompletedObj = notDone;
    engine::GameObject* off = node(s, screen, "disableTextObj", false, {540, 450}, {800, 80});
    engine::Text* offText = textLabel(s, off, "disableText", "Chat is off", {540, 450}, {800, 60});
    offText->gameObject()->AddComponent<engine::Animator>();  // its "IsGo" plays the notice
    chat.disableTextObj = off;

    // The unseen-rows badge sits on the team tab's row.
    if (auto* row = ui.chatAndMyTeamButtonObj.get()) {
        // Without the team tab's row there is no badge and newMsgRqstMemberCountText is not set
        // here. The chat manager keeps the label and not the badge, so showing a count also means
        // switching on the label's parent.
        engine::GameObject* badge = node(s, row, "ChatBadge", false, {300, 1860}, {60, 60});
        chat.newMsgRqstMemberCountText = label(s, badge, "newMsgRqstMemberCountText", {300, 1860}, {60, 60});
    }
}

// Like buildChat, relies on the caller having checked its screen. The page is attached to the
// screen's parent, as a sibling, so it can cover the whole screen, while the button that opens it
// stays on the screen itself.
void buildLives(engine::Scene& s, PlayPabUiController& ui) {
    engine::GameObject* screen = ui.myTeamScreen.get();
    // A page over the screen: it hides what is under it and takes its touches.
    engine::GameObject* lives = node(s, screen->parent(), "LifeScreen", false);
    lives->AddComponent<engine::Image>()->color = scenekit::kPageColour;
    lives->AddComponent<engine::CanvasGroup>();
    ui.LifeScreen = lives;
    // The page has two alternatives, with and without a team, and the team part splits again into
    // an empty message and a list. All of them start hidden, so opening the page shows none until
    // one is switched on; the inner two also need their team parent switched on.
    engine::GameObject* noTeam = node(s, lives, "LifeScreenNoTeam", false);
    textLabel(s, noTeam, "LifeScreenNoTeamText", "Join a team to get lives", {540, 1000});
    engine::GameObject* join = node(s, noTeam, "joinBtnLifePopUp", false, {540, 850}, {400, 120});
    ui.joinBtnLifePopUp = join;
    engine::GameObject* team = node(s, lives, "LifeScreenTeam", false);
    engine::GameObject* none = node(s, team, "LifeScreenNothing", false);
    textLabel(s, none, "LifeScreenNothingText", "No lives received yet", {540, 1000});
    engine::GameObject* list = node(s, team, "LifeScreenList", false);
    ui.lifeReceivedPanelParent = scenekit::listView(s, list, "lifeReceivedPanelParent", {540, 975}, {kFeedWidth, 630});

    // Kept under the page but outside the list, for the same reason as the chat templates.
    engine::GameObject* templates = node(s, lives, "LifeTemplates", false);
    engine::GameObject* received = node(s, templates, "ReceivedLifeRow", false, {540, 1000}, {kFeedWidth, 120});
    received->AddComponent<GetEnergyItemScript>();
    label(s, received, "senderText", {400, 1000}, {600, 60});
    button(s, received, "claimButton", {840, 1000}, {}, {200, 100});
    ui.lifeReceivedPanel = received;

    engine::GameObject* loader = node(s, lives, "energyComanLoaderObj", false, {540, 600}, {400, 80});
    scenekit::fill(loader, {0.05f, 0.06f, 0.15f, 1});
    textLabel(s, loader, "energyComanLoaderText", "Claiming...", {540, 600}, {400, 60});
    ui.energyComanLoaderObj = loader;
    engine::GameObject* effect = node(s, lives, "EnergyParticleObj", false, {540, 1400}, {200, 200});
    textLabel(s, effect, "EnergyParticleText", "+1 life", {540, 1400}, {200, 60});
    ui.EnergyParticleObj = effect;

    // Closing only hides the page, so the same objects serve the next opening.
    engine::Handle<engine::GameObject> lh(lives);
    button(s, lives, "LifeScreenCloseButton", {900, 1700}, [lh] {
        if (auto* l = lh.get()) l->SetActive(false);
    }, {200, 100});
    engine::Handle<PlayPabUiController> uh(&ui);
    // The page is switched on before the controller is told, so LifeHomeButtonClick runs with the
    // page already active.
    button(s, screen, "TeamLivesButton", {540, 330}, [uh, lh] {
        if (auto* l = lh.get()) l->SetActive(true);
        if (auto* u = uh.get()) u->LifeHomeButtonClick();
    }, {400, 100});
    // Sits on the top right corner of the button above: that one is centred on 540, 330 and
    // measures 400 by 100, so its corner is at 740, 380. Moving or resizing the button means
    // moving the badge too.
    engine::GameObject* badge = node(s, screen, "LivesBadge", false, {720, 380}, {60, 60});
    ui.newLifeGetCountText = label(s, badge, "newLifeGetCountText", {720, 380}, {60, 60});
}

// Fills the slots with small functions that look up their target on each call, by handle or by
// static instance, so a target that has gone turns the call into nothing.
void wireChat(engine::Scene& s, PlayPabUiController& ui, ChatScreenManager& chat) {
    engine::Handle<PlayPabUiController> uh(&ui);
    auto lifeRequests = [uh] {
        if (auto* u = uh.get()) u->GetLifeRequests();
    };
    chat.neighbours.GetLifeRequests = lifeRequests;
    // Chooses the route when a line is sent, not when the slot is filled. The filter is used only
    // if its own sending slot is set, as it could not pass the line on otherwise; next comes the
    // chat client directly, and with neither the line is dropped.
    chat.neighbours.Replace = [](const std::string& text) {
        // The filter masks the line and hands it to the chat client; the
        // broker masks again what reaches it by another way.
        if (auto* b = BadWordFinderManager::instance; b && b->neighbours.SendMessagesByPassingValue)
            b->Replace(text);
        else if (auto* c = ChatManager::Instance)
            c->SendMessagesByPassingValue(text);
    };
    engine::Handle<ChatScreenManager> ch(&chat);
    // The tester is obtained for the chat manager's own object. If that manager has gone, `answer`
    // is never called, so a caller must not count on a reply.
    chat.neighbours.TestConnection = [ch](std::function<void(bool)> answer) {
        auto* c = ch.get();
        if (!c) return;
        ConnectionTester::GetInstance(c->gameObject())->TestInternet(std::move(answer));
    };
    // InstallTeams creates this manager, so it has to run before this installer; otherwise these
    // three slots stay as they were.
    if (auto* m = s.FindObjectOfType<ChatManager>(true)) {
        m->neighbours.GetLifeRequests = lifeRequests;
        m->neighbours.ShowAllPreviousMsgs = [ch] {
            if (auto* c = ch.get()) c->ShowAllPreviousMsgs();
        };
        // The count goes back to 0 before the rows are cleared, so the old total is not carried
        // over to an emptied feed.
        m->neighbours.ClearAllChatMsg = [ch] {
            if (auto* c = ch.get()) {
                c->lastListCount = 0;
                c->ClearAllChatMsg();
            }
        };
    }
    if (auto* t = s.FindObjectOfType<TradeSystemController>(true)) {
        auto& n = t->neighbours;
        n.UpdateEnergyMessages = [uh] {
            if (auto* u = uh.get()) u->UpdateEnergyMessages();
        };
        n.showAllRequestsOnPanelOpen = [uh] {
            if (auto* u = uh.get()) u->showAllRequestsOnPanelOpen();
        };
        n.ShowClaimedLife = [uh] {
            if (auto* u = uh.get()) u->ShowClaimedLife();
        };
        n.EnergyFalseMethod = [uh] {
            if (auto* u = uh.get()) u->EnergyFalseMethod();
        };
        // This slot and the next use the static instances, so they reach whichever object is
        // current at the time of the call.
        n.Start4HoursWait = [] {
            if (auto* w = AskLifeHouresCheck::instance) w->StartWait();
        };
        n.sendEnergyRequest = [] {
            if (auto* c = ChatManager::Instance) c->sendEnergyRequest();
        };
    }
}

}  // namespace

// Either builds everything or nothing: the controller and both screens are tested before the first
// object is created, which is what lets the builders use the screens unchecked.
void InstallTeamChatAndLives(engine::Scene& scene, const engine::Settings& settings) {
    auto* ui = scene.FindObjectOfType<PlayPabUiController>(true);
    if (!ui || !ui->chatSreen.get() || !ui->myTeamScreen.get()) return;
    // The manager gets an object of its own instead of sitting on the chat screen, so hiding the
    // screen does not switch it off.
    engine::GameObject* host = scene.CreateObject("ChatScreenManager");
    auto* chat = host->AddComponent<ChatScreenManager>();
    const engine::Settings s = settings.section("ChatScreenManager");
    // The component's own value serves as the fallback, so a missing setting leaves the limit as
    // it was.
    chat->maxChatLimit = s.getInt("maxChatLimit", chat->maxChatLimit);
    chat->IsEditorTest = s.getBool("IsEditorTest", false);
    // Created before buildChat, which hands it the ask-life buttons and the timer text.
    auto* wait = scene.CreateObject("AskLifeHouresCheck")->AddComponent<AskLifeHouresCheck>();
    buildChat(scene, *ui, *chat, *wait);
    buildLives(scene, *ui);
    wireChat(scene, *ui, *chat);
}
