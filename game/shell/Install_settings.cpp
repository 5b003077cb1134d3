#include "game/shell/Install_settings.h"

#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/shell/SettignManagerScript.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/UI.h"

namespace {

using scenekit::label;
using scenekit::node;
using scenekit::textLabel;

std::function<void()> onPanel(engine::Handle<SettignManagerScript> panel, void (SettignManagerScript::*fn)()) {
    return [panel, fn] {
        if (auto* p = panel.get()) (p->*fn)();
    };
}

engine::Color colorAt(const std::vector<std::vector<float>>& list, std::size_t i, engine::Color def) {
    if (i >= list.size() || list[i].size() != 4) return def;
    return {list[i][0], list[i][1], list[i][2], list[i][3]};
}

}  // namespace

void InstallSettingsPanel(engine::Scene& scene, const engine::Settings& settings) {
    auto* hub = scene.FindObjectOfType<UiManager>(true);
    engine::GameObject* panel = hub ? hub->SettingScreen.get() : nullptr;
    if (!panel) return;
    const engine::Settings section = settings.section("SettignManagerScript");

    auto* script = panel->AddComponent<SettignManagerScript>();
    engine::Handle<SettignManagerScript> self(script);
    const auto colors = section.get<std::vector<std::vector<float>>>("colorforChatEnable", {});
    if (!colors.empty() && colors.size() != 2)
        throw engine::SettingsError(section.where("colorforChatEnable") + ": two colours (chat on, chat off)");
    script->colorforChatEnable = {colorAt(colors, 0, {0.2f, 0.8f, 0.3f, 1}), colorAt(colors, 1, {0.6f, 0.6f, 0.6f, 1})};

    script->versionText = label(scene, panel, "versionText", {540, 1700}, {700, 70});
    engine::GameObject* idRow = node(scene, panel, "playerIdObj", true, {540, 1620}, {900, 70});
    script->playerIdObj = idRow;
    script->playerIdText = label(scene, idRow, "playerIdText", {540, 1620}, {900, 70});
    script->profileImage = node(scene, panel, "profileImage", true, {540, 1450}, {200, 200})->AddComponent<engine::Image>();

    engine::Button* chat = scenekit::button(scene, panel, "ChatEnableBtn", {540, 1250},
                                            onPanel(self, &SettignManagerScript::ChatEnableButtonClick), {500, 100});
    script->chatEnableImg = chat->gameObject()->GetComponent<engine::Image>();
    script->chatEnableText = label(scene, chat->gameObject(), "chatEnableText", {540, 1250}, {480, 80});

    engine::Button* social = scenekit::button(scene, panel, "SettingFacebookBtn", {540, 1130},
                                              onPanel(self, &SettignManagerScript::FacebookButtonClick), {500, 100});
    scenekit::button(scene, panel, "PrivacyPolicyBtn", {300, 1010}, onPanel(self, &SettignManagerScript::PrivacyPolicyButtonClick),
                     {400, 100});
    scenekit::button(scene, panel, "HelpAndSupportBtn", {780, 1010},
                     onPanel(self, &SettignManagerScript::HelpAndSupportButtonClick), {400, 100});
    scenekit::button(scene, panel, "MailInboxBtn", {540, 890}, onPanel(self, &SettignManagerScript::MailInboxButtonClick),
                     {400, 100});

    // The sound and music switches are SoundManager's.
    if (auto* sound = scene.FindObjectOfType<SoundManager>(true)) {
        auto pick = [](engine::SpritePtr& sprite, const char* name, engine::Color c) {
            if (!sprite) sprite = scenekit::solidSprite(name, c);
        };
        pick(sound->SoundOniMG, "SoundOniMG", {0.3f, 0.8f, 0.3f, 1});
        pick(sound->SoundOFFiMG, "SoundOFFiMG", {0.5f, 0.5f, 0.5f, 1});
        pick(sound->MusicOniMG, "MusicOniMG", {0.3f, 0.6f, 0.9f, 1});
        pick(sound->MusicOFFiMG, "MusicOFFiMG", {0.5f, 0.5f, 0.5f, 1});
        auto toggle = [](void (SoundManager::*fn)()) {
            return [fn] {
                if (auto* s = SoundManager::Instance) (s->*fn)();
            };
        };
        sound->SoundBtn = scenekit::button(scene, panel, "SoundBtn", {300, 770}, toggle(&SoundManager::OnSoundOnFF), {200, 100})
                              ->gameObject()
                              ->GetComponent<engine::Image>();
        sound->MusicBtn = scenekit::button(scene, panel, "MusicBtn", {780, 770}, toggle(&SoundManager::OnMusicOnFF), {200, 100})
                              ->gameObject()
                              ->GetComponent<engine::Image>();
    }

    auto* ui = scene.FindObjectOfType<PlayPabUiController>(true);
    if (!ui) return;
    ui->settingFacebookButtonText = label(scene, social->gameObject(), "settingFacebookButtonText", {540, 1130}, {480, 80});

    // The mail inbox: its list, or the note that it is empty. When the
    // mailbox of gifts is installed already, the settings button opens that one.
    if (ui->mailInboxScreen.get()) return;
    engine::GameObject* root = panel->parent();
    engine::GameObject* inbox = scenekit::popup(scene, root, "mailInboxScreen");
    ui->mailInboxScreen = inbox;
    textLabel(scene, inbox, "mailInboxTitle", "Mail", {540, 1500}, {600, 80});
    engine::GameObject* list = node(scene, inbox, "mailListPopup", false, {540, 1000}, {900, 800});
    textLabel(scene, list, "mailListText", "Your gifts", {540, 1300}, {600, 80});
    ui->mailListPopup = list;
    engine::GameObject* none = node(scene, inbox, "noMailPopup", false, {540, 1000}, {900, 300});
    textLabel(scene, none, "noMailText", "No mail yet", {540, 1000}, {600, 80});
    ui->noMailPopup = none;
    engine::Handle<engine::GameObject> inboxHandle(inbox);
    scenekit::button(scene, inbox, "CloseMailInbox", {540, 500}, [inboxHandle] {
        if (auto* g = inboxHandle.get()) g->SetActive(false);
    });
}
