/*
 * Fills the settings screen that UiManager points to and wires its controls to the scripts that
 * act on them. InstallSettingsPanel puts a SettignManagerScript on the panel, builds the rows, and
 * hands the texts and images to that script, to SoundManager, to EditProfileScript and to
 * PlayPabUiController. Those last three are looked up in the scene, so they must be there before
 * this runs; the controls belonging to an absent one are left out. Clicks go through handles or
 * SoundManager::Instance, checked for null at click time.
 */
#include "game/shell/Install_settings.h"

#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/shell/SettignManagerScript.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/teams/EditProfileScript.h"
#include "platform/engine/UI.h"

namespace {

using scenekit::label;
using scenekit::node;
using scenekit::textLabel;

// Binds a panel method to a button. The handle is resolved at each click, so a click that finds
// the script gone does nothing instead of using a stale pointer.
std::function<void()> onPanel(engine::Handle<SettignManagerScript> panel, void (SettignManagerScript::*fn)()) {
    return [panel, fn] {
        if (auto* p = panel.get()) (p->*fn)();
    };
}

// Gives entry i only if it exists and has exactly four numbers, otherwise def. With two entries of
// which the second has three numbers, i = 0 gives the first colour and i = 1 gives def. The bounds
// test must come first, as it guards the list[i] after it.
engine::Color colorAt(const std::vector<std::vector<float>>& list, std::size_t i, engine::Color def) {
    if (i >= list.size() || list[i].size() != 4) return def;
    return {list[i][0], list[i][1], list[i][2], list[i][3]};
}

// The edit-profile popup over the settings panel: the avatar grid, the
// user-name field and the continue button; twelve stock pictures when the
// scene brings none.
void buildProfilePopup(engine::Scene& scene, engine::GameObject* panel, EditProfileScript& profile) {
    // Pictures already in the list are kept as they are; the stock ones only fill an empty list,
    // so they are not added a second time.
    if (profile.profileSpList.empty())
        for (int i = 0; i < 12; ++i) {
            // t runs from 0 to 11/12, so each picture gets its own shade: the first has red 0.2
            // and green 0.8, the seventh (t = 0.5) red 0.5 and green 0.55, the last red 0.75 and
            // green about 0.34.
            const float t = static_cast<float>(i) / 12.0f;
            profile.profileSpList.push_back(
                scenekit::solidSprite("Avatar" + std::to_string(i + 1), {0.2f + 0.6f * t, 0.8f - 0.5f * t, 0.5f, 1}));
        }
    engine::GameObject* popup = scenekit::popup(scene, panel, "EditProfilePopup");
    profile.editProfilePopup = popup;
    scenekit::card(scene, popup, "EditProfileCard", {540, 1050}, {1000, 1500});
    textLabel(scene, popup, "EditProfileTitle", "Edit profile", {540, 1700});
    auto* field = node(scene, popup, "changeUserNameInputField", true, {540, 1560}, {700, 100})->AddComponent<engine::InputField>();
    field->placeholder = "User name";
    profile.changeUserNameInputField = field;
    engine::GameObject* grid = node(scene, popup, "containerOfProfileItem", true, {540, 1000}, {900, 900});
    auto* cells = grid->AddComponent<engine::GridLayoutGroup>();
    // Four cells of 160 with three gaps of 20 span 700 of the grid's 900, and the padding of 100
    // is half of what remains, which centres the columns. Twelve pictures fill three rows. A
    // change to the cell size, spacing or column count needs the padding worked out again.
    cells->cellSize = {160, 160};
    cells->spacing = {20, 20};
    cells->padding = {100, 0, 20, 0};
    cells->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    cells->constraintCount = 4;
    profile.containerOfProfileItem = grid;

    // The cell template stays hidden outside the grid.
    engine::GameObject* cell = node(scene, popup, "ProfileItem", false, {540, 1000}, {140, 140});
    cell->AddComponent<engine::Button>();
    engine::GameObject* holder = node(scene, cell, "PictureHolder", true, {540, 1000}, {140, 140});
    node(scene, holder, "Picture", true, {540, 1000}, {120, 120})->AddComponent<engine::Image>();
    // The frame and the two marks start inactive, so a plain cell shows only its picture.
    node(scene, holder, "SelectionFrame", false, {540, 1000}, {140, 140})->AddComponent<engine::Image>()->sprite =
        scenekit::solidSprite("SelectionFrame", {1, 0.85f, 0.2f, 1});
    // The marks sit flush in the cell's lower corners: the cell spans x 470 to 610, this mark 570
    // to 610 and the social mark 470 to 510.
    node(scene, cell, "SelectionMark", false, {590, 950}, {40, 40})->AddComponent<engine::Image>()->sprite =
        scenekit::solidSprite("SelectionMark", {0.2f, 0.9f, 0.3f, 1});
    node(scene, cell, "SocialMark", false, {490, 950}, {40, 40})->AddComponent<engine::Image>()->sprite =
        scenekit::solidSprite("SocialMark", {0.25f, 0.4f, 0.9f, 1});
    profile.profileItemTemplate = cell;

    engine::Handle<EditProfileScript> self(&profile);
    scenekit::button(scene, popup, "EditProfileContinueBtn", {540, 420}, [self] {
        if (auto* p = self.get()) p->EditProfileContinueBtnClick();
    });
}

}  // namespace

// Without a UiManager or its SettingScreen nothing is built and no setting is read.
void InstallSettingsPanel(engine::Scene& scene, const engine::Settings& settings) {
    auto* hub = scene.FindObjectOfType<UiManager>(true);
    engine::GameObject* panel = hub ? hub->SettingScreen.get() : nullptr;
    if (!panel) return;
    const engine::Settings section = settings.section("SettignManagerScript");

    auto* script = panel->AddComponent<SettignManagerScript>();
    engine::Handle<SettignManagerScript> self(script);
    const auto colors = section.get<std::vector<std::vector<float>>>("colorforChatEnable", {});
    // A missing list is allowed and means the default colours, but a list of one or three stops
    // the install with an error naming the setting. The length of each colour is left to colorAt,
    // which puts the default in place of a malformed one.
    if (!colors.empty() && colors.size() != 2)
        throw engine::SettingsError(section.where("colorforChatEnable") + ": two colours (chat on, chat off)");
    script->colorforChatEnable = {colorAt(colors, 0, {0.2f, 0.8f, 0.3f, 1}), colorAt(colors, 1, {0.6f, 0.6f, 0.6f, 1})};

    textLabel(scene, panel, "SettingsTitle", "Settings", {540, 1820}, {700, 80})->fontSize = 44;
    script->versionText = label(scene, panel, "versionText", {540, 1700}, {700, 70});
    // The id text is a child of this row, so hiding playerIdObj hides the text with it.
    engine::GameObject* idRow = node(scene, panel, "playerIdObj", true, {540, 1620}, {900, 70});
    script->playerIdObj = idRow;
    script->playerIdText = label(scene, idRow, "playerIdText", {540, 1620}, {900, 70});
    script->profileImage = node(scene, panel, "profileImage", true, {540, 1450}, {200, 200})->AddComponent<engine::Image>();
    if (auto* profile = scene.FindObjectOfType<EditProfileScript>(true)) {
        engine::Handle<EditProfileScript> edit(profile);
        scenekit::button(scene, panel, "EditProfileBtn", {820, 1450}, [edit] {
            if (auto* p = edit.get()) p->EditProfileOnSettingButtonClick();
        }, {240, 110});
    }

    engine::Button* chat = scenekit::button(scene, panel, "ChatEnableBtn", {540, 1250},
                                            onPanel(self, &SettignManagerScript::ChatEnableButtonClick), {500, 100});
    // The script gets the button's own image, so tinting it recolours the whole switch; the label
    // is a separate child placed over it.
    script->chatEnableImg = chat->gameObject()->GetComponent<engine::Image>();
    script->chatEnableText = label(scene, chat->gameObject(), "chatEnableText", {540, 1250}, {480, 80});
    // The switch is tinted light (green on, grey off): its label is dark.
    script->chatEnableText->color = scenekit::kDarkInk;

    // Kept in a variable because its caption is added at the very end, once PlayPabUiController
    // has been found.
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
        // Takes the sprite by reference and fills it only when empty, so pictures SoundManager
        // already has win over the plain colours.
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
        // SoundManager keeps the button's Image, not the Button, and the same holds for the music
        // switch.
        sound->SoundBtn = scenekit::button(scene, panel, "SoundBtn", {300, 770}, toggle(&SoundManager::OnSoundOnFF), {200, 100})
                              ->gameObject()
                              ->GetComponent<engine::Image>();
        sound->MusicBtn = scenekit::button(scene, panel, "MusicBtn", {780, 770}, toggle(&SoundManager::OnMusicOnFF), {200, 100})
                              ->gameObject()
                              ->GetComponent<engine::Image>();
    }

    // Last, so the popup covers the panel's buttons.
    if (auto* profile = scene.FindObjectOfType<EditProfileScript>(true)) buildProfilePopup(scene, panel, *profile);

    // The social button's caption belongs to this controller, so without one the button is still
    // made but gets no such label.
    auto* ui = scene.FindObjectOfType<PlayPabUiController>(true);
    if (!ui) return;
    ui->settingFacebookButtonText = label(scene, social->gameObject(), "settingFacebookButtonText", {540, 1130}, {480, 80});
}
