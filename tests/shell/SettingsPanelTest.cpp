// The settings panel: its fill before and after a login, the chat switch that
// waits for the member record and changes only the chat flag, the avatar, the
// social button and the mail inbox.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/economy/InboxSystemController.h"
#include "game/play/GameManager.h"
#include "game/shell/Install_settings.h"
#include "game/shell/SettignManagerScript.h"
#include "game/shell/UiManager.h"
#include "game/teams/EditProfileScript.h"
#include "platform/backend/Client.h"
#include "platform/backend/Transport.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

// Every call succeeds with no result; the requests are recorded.
class QuietTransport : public backend::Transport {
protected:
    // Answers synchronously: done runs before send returns, so a request never stays pending in
    // these tests. Nothing here fails or delays, which leaves error paths outside what this
    // fixture can exercise.
    void send(backend::WireRequest request, Done done) override {
        backend::WireReply reply;
        reply.ok = true;
        // rfind with position 0 is a prefix test, so each api name beginning with "Login" gets the
        // three ids of a signed-in player. Other calls get their own functionName echoed back, or
        // an empty string when the request carries none.
        if (request.api.rfind("Login", 0) == 0)
            reply.body = {{"playerId", "P1"}, {"sessionTicket", "ticket"}, {"titlePlayerId", "E1"}};
        else
            reply.body = {{"functionName", request.body.value("functionName", "")}};
        done(std::move(reply));
    }
};

// Builds a small scene with the hub, the backend managers and the popups the panel touches, then
// lets the real installer create the panel. Tests change the state of those managers directly,
// reopen the panel with Show() and read its widgets; what the panel sends is read back through
// uploads().
class SettingsPanel : public ::testing::Test {
protected:
    engine::Engine e;
    std::shared_ptr<QuietTransport> transport = std::make_shared<QuietTransport>();
    std::unique_ptr<backend::Client> client;
    GameManager* gm = nullptr;
    UiManager* hub = nullptr;
    PlayFabManager* pf = nullptr;
    PlayPabUiController* ui = nullptr;
    EditProfileScript* profile = nullptr;
    SettignManagerScript* panel = nullptr;
    // Two entries, so 0 and 1 are the valid avatar indexes and the avatar test can use 5 as one
    // past the end.
    std::vector<engine::SpritePtr> avatars{scenekit::solidSprite("a0", {1, 0, 0, 1}), scenekit::solidSprite("a1", {0, 1, 0, 1})};

    void SetUp() override {
        client = std::make_unique<backend::Client>(e.mainQueue(), transport);
        // Logs the client in before the managers exist. This does not set PlayFabManager's
        // PlayFabUserId, which the tests fill in themselves.
        client->loginWithCustomId(backend::LoginWithCustomIdRequest{}, nullptr, nullptr);
        e.build([&](engine::Scene& s) {
            gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            hub = s.CreateObject("UiManager")->AddComponent<UiManager>();
            hub->helpAndSupportUrl = "https://help.example/";
            engine::GameObject* root = scenekit::node(s, nullptr, "HomeCanvas");
            hub->SettingScreen = scenekit::popup(s, root, "SettingScreen");
            pf = s.CreateObject("PlayFabManager")->AddComponent<PlayFabManager>();
            ui = s.CreateObject("PlayPabUiController")->AddComponent<PlayPabUiController>();
            ui->facebookLogOutPopup = scenekit::node(s, root, "facebookLogOutPopup", false);
            ui->loadingScreenForAllOther = scenekit::node(s, root, "loadingScreenForAllOther", false);
            profile = s.CreateObject("EditProfileScript")->AddComponent<EditProfileScript>();
            profile->profileSpList = avatars;
            s.CreateObject("InboxSystemController")->AddComponent<InboxSystemController>();
            ui->mailInboxScreen = scenekit::popup(s, root, "mailInboxScreen");
            ui->mailListPopup = scenekit::node(s, ui->mailInboxScreen.get(), "mailListPopup", false);
            ui->noMailPopup = scenekit::node(s, ui->mailInboxScreen.get(), "noMailPopup", false);
            // Runs after the hub, the managers and the popups are in place. The panel is then
            // looked up on hub->SettingScreen, so that screen must have been assigned by now.
            InstallSettingsPanel(s, engine::Settings{});
            panel = hub->SettingScreen->GetComponent<SettignManagerScript>();
        });
        e.step(1.0f / 60);
        // Drops whatever the login and the first frame sent, so that a test counts its own
        // requests alone.
        transport->clearSentRequests();
        // A fatal failure in SetUp makes gtest skip the test body, which would otherwise
        // dereference a null panel.
        ASSERT_TRUE(panel);
    }
    // The client was built on the engine's main queue, so it is released while the engine still
    // exists.
    void TearDown() override { client.reset(); }
    // Switching off first makes the activation a real change even when the screen is already open,
    // so the panel fills again from the current state. The frame step lets per-frame work run as
    // well.
    void Show() {
        hub->SettingScreen->SetActive(false);
        hub->SettingScreen->SetActive(true);
        e.step(1.0f / 60);
    }
    engine::Button* chatButton() const { return panel->chatEnableImg->gameObject()->GetComponent<engine::Button>(); }
    // Replaces the whole record, which also undoes a chat flip made by an earlier click. It does
    // not step a frame; the caller decides when the panel gets to notice.
    void MemberArrives(bool chat) {
        MemberData m("P1", "owl_7", 3, 0);
        m.ChatEnabled = chat;
        pf->currentMember.MemberPersonalData = m;
    }
    // Returns the argument text of the member data uploads and empties the log, so a second call
    // sees just what was sent in between. Requests of other kinds are discarded too.
    std::vector<std::string> uploads() {
        std::vector<std::string> out;
        for (const auto& r : transport->sentFunctions())
            if (r.functionName == "UpdateUserReadOnlyData") out.push_back(r.argsText);
        transport->clearSentRequests();
        return out;
    }
};

TEST_F(SettingsPanel, TheFillShowsTheVersionAndThePlayerIdOnceThereIsOne) {
    engine::Application::setVersion("2.4.1");
    Show();
    EXPECT_EQ(panel->versionText->text, "Version 2.4.1");
    // The row follows PlayFabManager's id and not the client's session: SetUp has already logged
    // in as P1, yet the row stays hidden.
    EXPECT_FALSE(panel->playerIdObj->activeSelf());  // before the first login
    EXPECT_EQ(panel->playerIdText->text, "");
    EXPECT_EQ(ui->settingFacebookButtonText->text, "Sign in with Facebook");

    pf->PlayFabUserId = "ABC123";
    ui->isFacebookLoggedIn = true;
    Show();
    EXPECT_TRUE(panel->playerIdObj->activeSelf());  // the row hidden before the login comes back
    EXPECT_EQ(panel->playerIdText->text, "Player ID - ABC123");
    EXPECT_EQ(ui->settingFacebookButtonText->text, "Sign out from Facebook");
}

// The coming soon flag wins over the member's choice: both of its rows expect the same label and a
// dead button, whichever way chat is set.
TEST_F(SettingsPanel, TheChatSwitchReadsTheMemberFlagOrComingSoon) {
    struct Case {
        bool comingSoon;
        bool chat;
        const char* label;
        bool interactable;
    } cases[] = {{false, true, "Chat : Enabled", true},
                 {false, false, "Chat : disabled", true},
                 {true, true, "Coming soon", false},
                 {true, false, "Coming soon", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        gm->comingSoonTeamLifeAndLeaderboard = c.comingSoon;
        MemberArrives(c.chat);
        Show();
        EXPECT_EQ(panel->chatEnableText->text, c.label);
        EXPECT_EQ(chatButton()->interactable, c.interactable);
        // Colour 0 is the "on" colour. Of the four rows just the first gives !false && true, so
        // the other three must show something else.
        EXPECT_EQ(panel->chatEnableImg->color == panel->colorforChatEnable[0], !c.comingSoon && c.chat);
        panel->ChatEnableButtonClick();
        if (c.comingSoon) {
            EXPECT_TRUE(uploads().empty());
        }
        // Empties the log after the click of an enabled row, so its upload cannot be counted
        // against a later coming soon row.
        uploads();
    }
}

TEST_F(SettingsPanel, TheChatFlipWaitsForTheMemberRecordAndChangesOnlyTheChatFlag) {
    Show();
    EXPECT_FALSE(chatButton()->interactable);  // no record yet: nothing to flip
    // Calls the handler directly, which bypasses the button's interactable flag. The handler
    // itself has to refuse, and it must not create an empty record on the way.
    panel->ChatEnableButtonClick();
    e.step(1.0f / 60);
    EXPECT_TRUE(uploads().empty());
    EXPECT_FALSE(pf->currentMember.MemberPersonalData.has_value());

    MemberArrives(true);
    // No Show() here: the open panel has to pick up the record during a frame, without being
    // reopened.
    e.step(1.0f / 60);  // the record arrives while the panel shows
    EXPECT_TRUE(chatButton()->interactable);
    panel->ChatEnableButtonClick();
    e.step(1.0f / 60);
    EXPECT_EQ(panel->chatEnableText->text, "Chat : disabled");
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    auto args = engine::Json::parse(sent[0]);
    // The record is JSON inside JSON: PlayerData is a string within the arguments and needs a
    // second parse. Name and level must match MemberArrives, because the upload carries the whole
    // record and a lost field would show here.
    auto record = engine::Json::parse(args["PlayerData"].get<std::string>());
    EXPECT_EQ(record["ChatEnabled"], false);
    EXPECT_EQ(record["GroupUsername"], "owl_7");
    EXPECT_EQ(record["Level"], 3);

    // The label is checked without a frame step, so the click itself must refresh it.
    panel->ChatEnableButtonClick();
    EXPECT_EQ(panel->chatEnableText->text, "Chat : Enabled");
    EXPECT_TRUE(pf->currentMember.getChatEnabled());
}

TEST_F(SettingsPanel, AnAvatarIndexPastTheListShowsTheFirstAndTheChoiceIsKept) {
    EditProfileScript::ProfileIndex(5);
    Show();
    // Index 5 is outside the two-entry list and falls back to entry 0, which also becomes the
    // selected sprite.
    EXPECT_EQ(panel->profileImage->sprite, avatars[0]);
    EXPECT_EQ(profile->selectedProfileSp, avatars[0]);
    EXPECT_FLOAT_EQ(panel->profileImage->gameObject()->transform.localScale.x, -1);  // stock avatars mirrored

    // Index 1 is valid, but the previous fill already selected avatars[0], and a selection takes
    // precedence over the stored index.
    EditProfileScript::ProfileIndex(1);  // read only while none is chosen
    Show();
    EXPECT_EQ(panel->profileImage->sprite, avatars[0]);

    profile->fbPicSp = scenekit::solidSprite("social", {0, 0, 1, 1});
    // Selecting the very sprite held in fbPicSp is what marks the picture as a social one; it is
    // shown unmirrored, with scale 1 in place of -1.
    profile->selectedProfileSp = profile->fbPicSp;
    Show();
    EXPECT_FLOAT_EQ(panel->profileImage->gameObject()->transform.localScale.x, 1);
}

TEST_F(SettingsPanel, TheSocialButtonAndTheInboxOpenTheirScreens) {
    Show();
    panel->FacebookButtonClick();  // signed out: the login starts under the loading screen
    EXPECT_TRUE(ui->isFacebookLoginRequestFromSetting);
    EXPECT_TRUE(ui->loadingScreenForAllOther->activeSelf());
    EXPECT_FALSE(hub->SettingScreen->activeSelf());
    // The flag is set by hand, with no login completing. The same button now leads to the logout
    // popup.
    ui->isFacebookLoggedIn = true;
    Show();
    panel->FacebookButtonClick();
    EXPECT_TRUE(ui->facebookLogOutPopup->activeSelf());

    panel->MailInboxButtonClick();
    EXPECT_TRUE(ui->mailInboxScreen->activeSelf());
    EXPECT_TRUE(ui->noMailPopup->activeSelf());
    EXPECT_FALSE(ui->mailListPopup->activeSelf());
    // Until now inboxResponse was empty and the inbox showed the no-mail popup. emplace() creates
    // a response and resize(2) gives it two default gifts, enough to switch to the list. The
    // second click must also hide the popup left open by the first.
    InboxSystemController::Instance->inboxResponse.emplace().Gifts.resize(2);
    panel->MailInboxButtonClick();
    EXPECT_TRUE(ui->mailListPopup->activeSelf());
    EXPECT_FALSE(ui->noMailPopup->activeSelf());

    // The comparison below is against the complete list of opened addresses, so earlier entries
    // have to go first.
    engine::Application::clearOpenedUrls();
    panel->HelpAndSupportButtonClick();
    EXPECT_EQ(engine::Application::openedUrls(), std::vector<std::string>{"https://help.example/"});
}

}  // namespace
