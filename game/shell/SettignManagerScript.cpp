/*
 * Fills the settings panel from the account, profile and play singletons and sends its button
 * presses back to them. Fill runs on each enable and does the whole panel; the chat switch has its
 * own fillChat, so that Update can refresh it alone once the member record is in.
 * waitingForRecord_ links the two: fillChat sets it and Update polls while it is set. Singletons
 * and widgets are looked up at each use, and an absent one skips its own part.
 */
#include "game/shell/SettignManagerScript.h"

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/economy/InboxSystemController.h"
#include "game/play/GameManager.h"
#include "game/shell/UiManager.h"
#include "game/teams/EditProfileScript.h"
#include "game/teams/FacebookManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

using engine::Log;

namespace {

void setText(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (auto* text = t.get()) text->text = s;
}

// The session's member record, when it has arrived.
bool memberRecordLoaded() {
    auto* pf = PlayFabManager::Instance;
    return pf && pf->currentMember.MemberPersonalData.has_value();
}

}  // namespace

void SettignManagerScript::OnEnable() { Fill(); }

// The record arrives while the panel shows: the switch wakes up.
void SettignManagerScript::Update() {
    // fillChat clears the flag, so the record's arrival causes one refresh and not one per frame.
    if (waitingForRecord_ && memberRecordLoaded()) fillChat();
}

// A colour list shorter than two entries gives white for the slots it lacks.
engine::Color SettignManagerScript::color(std::size_t slot) const {
    return slot < colorforChatEnable.size() ? colorforChatEnable[slot] : engine::Color::white();
}

void SettignManagerScript::Fill() {
    setText(versionText, "Version " + engine::Application::version());

    // An absent manager and an empty id are treated alike: the row is hidden and its text cleared.
    const std::string id = PlayFabManager::Instance ? PlayFabManager::Instance->PlayFabUserId : std::string();
    if (id.empty()) {
        if (auto* row = playerIdObj.get()) row->SetActive(false);
        setText(playerIdText, "");
    } else {
        // Once there is an id the row shows it, also when it was hidden before the login.
        if (auto* row = playerIdObj.get()) row->SetActive(true);
        setText(playerIdText, "Player ID - " + id);
    }

    fillChat();

    // This text belongs to the other controller, which also holds the sign-in state it shows.
    if (auto* ui = PlayPabUiController::Instance)
        setText(ui->settingFacebookButtonText, ui->isFacebookLoggedIn ? "Sign out from Facebook" : "Sign in with Facebook");

    auto* profile = EditProfileScript::Instance;
    auto* image = profileImage.get();
    // Just the avatar part is left to do here, so leaving early costs nothing above.
    if (!profile || !image) return;
    // A picture already chosen wins over the stored index. Otherwise the one picked here is
    // written back to the profile, so the next Fill takes the other branch.
    if (!profile->selectedProfileSp) {
        const int stored = EditProfileScript::ProfileIndex();
        const auto& list = profile->profileSpList;
        if (list.empty()) {
            Log::error("the settings panel has no avatar pictures");
        } else {
            // An index outside the list falls back to the first picture: with five pictures, 3
            // stays 3, while 7 and -1 become 0.
            const std::size_t index = stored >= 0 && stored < static_cast<int>(list.size()) ? std::size_t(stored) : 0;
            Log::info("settings avatar " + std::to_string(index));
            image->sprite = list[index];
            profile->selectedProfileSp = image->sprite;
        }
    } else {
        Log::info("settings avatar chosen before");
        image->sprite = profile->selectedProfileSp;
    }
    // Without the first test an unset social picture would match an image that has no sprite.
    const bool social = profile->fbPicSp && image->sprite == profile->fbPicSp;
    // Pictures other than the social one are mirrored left to right by the negative x scale.
    image->gameObject()->transform.localScale = {social ? 1.0f : -1.0f, 1, 1};
}

void SettignManagerScript::fillChat() {
    auto* gm = GameManager::Instance;
    auto* button = chatEnableImg ? chatEnableImg->gameObject()->GetComponent<engine::Button>() : nullptr;
    // Cleared first, so that just the branch still lacking a record sets it again; "Coming soon"
    // leaves Update idle.
    waitingForRecord_ = false;
    if (gm && gm->comingSoonTeamLifeAndLeaderboard) {
        if (button) button->interactable = false;
        if (auto* img = chatEnableImg.get()) img->color = color(1);
        setText(chatEnableText, "Coming soon");
        return;
    }
    if (!memberRecordLoaded()) {
        // Nothing to flip yet: a flip now would upload a default record.
        waitingForRecord_ = true;
        if (button) button->interactable = false;
        showChat(true);
        return;
    }
    if (button) button->interactable = true;
    // The record is known to be loaded here, which also means the manager exists.
    showChat(PlayFabManager::Instance->currentMember.getChatEnabled());
}

void SettignManagerScript::showChat(bool on) {
    if (auto* img = chatEnableImg.get()) img->color = color(on ? 0 : 1);
    setText(chatEnableText, on ? "Chat : Enabled" : "Chat : disabled");
}

// Repeats the two conditions under which fillChat disables the button, so a call from elsewhere
// changes nothing either. The panel is redrawn before the manager is told, without waiting for an
// answer.
void SettignManagerScript::ChatEnableButtonClick() {
    auto* gm = GameManager::Instance;
    if ((gm && gm->comingSoonTeamLifeAndLeaderboard) || !memberRecordLoaded()) return;
    auto* pf = PlayFabManager::Instance;
    if (pf->currentMember.getChatEnabled()) {
        showChat(false);
        pf->DisableChat();
    } else {
        showChat(true);
        pf->EnableChat();
    }
}

void SettignManagerScript::FacebookButtonClick() {
    auto* ui = PlayPabUiController::Instance;
    const bool signedIn = ui && ui->isFacebookLoggedIn;
    Log::info(std::string("Facebook signed in: ") + (signedIn ? "yes" : "no"));
    // Signing out goes through a popup, while signing in starts at once and raises the loading
    // screen. Both ways close the settings panel.
    if (signedIn) {
        setActiveIf(ui->facebookLogOutPopup, true);
    } else {
        Log::info("FaceBook_Login3");
        if (auto* fb = FacebookManager::Instance) fb->FBLogin();
        if (ui) {
            ui->isFacebookLoginRequestFromSetting = true;
            setActiveIf(ui->loadingScreenForAllOther, true);
        }
    }
    if (auto* hub = UiManager::Instance) setActiveIf(hub->SettingScreen, false);
}

void SettignManagerScript::PrivacyPolicyButtonClick() {
    Log::info("Privacy Policy button click");
    if (auto* hub = UiManager::Instance) hub->OnWelcomePrivacyPolicy();
}

void SettignManagerScript::HelpAndSupportButtonClick() {
    Log::info("Help and Support Button Click");
    if (auto* hub = UiManager::Instance) engine::Application::OpenURL(hub->helpAndSupportUrl);
}

void SettignManagerScript::MailInboxButtonClick() {
    // The mailbox's own opener: its list, or the note that it is empty.
    if (auto* ui = PlayPabUiController::Instance) ui->OpenMailBox();
}
