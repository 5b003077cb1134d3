/*
 * Runs the popup where the player picks an avatar and types a name, and keeps the avatar's index
 * in the preferences. Opening it rebuilds the grid and marks the stored choice; a click moves only
 * lastSelectedIndex, and the continue button checks the name before it stores that index. A social
 * picture put in fbPicSp is appended by AddFbPicOnSpriteList and taken out again by ResetData. The
 * grid depends on that order, since it takes the last entry for the social picture whenever
 * fbPicSp is set.
 */
#include "game/teams/EditProfileScript.h"

#include <algorithm>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/BadWordFinderManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;

EditProfileScript* EditProfileScript::Instance = nullptr;

// Gives 0, the first picture, when nothing is stored yet.
int EditProfileScript::ProfileIndex() { return engine::PlayerPrefs::GetInt("ProfileIndex", 0); }
void EditProfileScript::ProfileIndex(int value) { engine::PlayerPrefs::SetInt("ProfileIndex", value); }

void EditProfileScript::Awake() {
    if (!Instance) Instance = this;
}

void EditProfileScript::Start() {
    // The field passes the position before the character and nameValidation takes them the other
    // way round, hence the swap.
    if (auto* field = changeUserNameInputField.get())
        field->onValidateInput = [](const std::string&, int index, char32_t c) { return nameValidation(c, index); };
}

void EditProfileScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Typing "Ann 2" key by key leaves "Ann", since the blank and the digit both come back as 0.
char32_t EditProfileScript::nameValidation(char32_t c, int) {
    const bool letter = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    return letter ? c : char32_t(0);
}

void EditProfileScript::toast(const std::string& text) {
    Log::info(text);
    if (neighbours.ShowNotification) neighbours.ShowNotification(text);
}

namespace {

// Gives child k of the cell's first child, or null when the cell or that holder is missing, so
// callers test only the result.
engine::GameObject* picturePart(engine::GameObject* cell, int k) {
    engine::GameObject* holder = cell ? cell->GetChild(0) : nullptr;
    return holder ? holder->GetChild(k) : nullptr;
}

}  // namespace

void EditProfileScript::showSelection(engine::GameObject* cell, bool on) {
    if (!cell) return;
    if (auto* frame = picturePart(cell, 1)) frame->SetActive(on);
    if (auto* mark = cell->GetChild(1)) mark->SetActive(on);
}

void EditProfileScript::EditProfileOnSettingButtonClick() {
    auto* session = PlayFabManager::Instance;
    std::string name = session ? session->username : std::string();
    // The team user name is only a fallback for a session without a username.
    if (name.empty() && session) name = session->currentMember.GetGroupUsername();
    // Set by code: the whole name shows, blanks and all; continue checks it.
    if (auto* field = changeUserNameInputField.get()) field->text(name);
    if (auto* popup = editProfilePopup.get()) popup->SetActive(true);

    engine::Scene& scene = engine().scene();
    // Cells of the previous opening go first; otherwise each opening would add another full set to
    // the grid.
    for (auto& cell : profileItemObjList)
        if (auto* c = cell.get()) scene.Destroy(c);
    profileItemObjList.clear();
    engine::GameObject* container = containerOfProfileItem.get();
    engine::GameObject* templ = profileItemTemplate.get();
    if (!container || !templ) {
        Log::error("the profile popup has no grid or cell template");
        return;
    }
    const int count = static_cast<int>(profileSpList.size());
    const int stored = ProfileIndex();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* cell = scene.Instantiate(*templ, container);
        cell->name = "ProfileItem" + std::to_string(i);
        cell->SetActive(true);
        engine::GameObject* picture = picturePart(cell, 0);
        if (auto* img = picture ? picture->GetComponent<engine::Image>() : nullptr) img->sprite = profileSpList[size_t(i)];
        if (auto* button = cell->GetComponent<engine::Button>()) {
            engine::Handle<EditProfileScript> self(this);
            // Drops the listeners the clone may have brought from the template, so a click runs
            // only the handler added next.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([self, i] {
                if (auto* p = self.get()) p->ProfileItemClick(i);
            });
        }
        const bool chosen = i == stored;
        showSelection(cell, chosen);
        // A stored index outside the list matches no cell, and lastSelectedIndex then keeps its
        // earlier value.
        if (chosen) lastSelectedIndex = i;
        // With five stock pictures and a social one, count is 6 and the cell with i = 5 gets the
        // social mark.
        const bool social = fbPicSp && i == count - 1;
        if (auto* mark = cell->GetChild(2)) mark->SetActive(social);
        if (social) {
            // This moves the cell on screen only. The click handler and profileItemObjList still
            // use i, so the cell shown first can stand for index 5.
            cell->SetAsFirstSibling();
            if (picture) picture->transform.localScale = {1, 1, 1};
        }
        profileItemObjList.emplace_back(cell);
    }
}

// The pick is a draft: ProfileIndex is untouched, so reopening the popup without pressing continue
// marks the stored picture again.
void EditProfileScript::ProfileItemClick(int index) {
    for (int k = 0; k < static_cast<int>(profileItemObjList.size()); ++k)
        showSelection(profileItemObjList[size_t(k)].get(), k == index);
    lastSelectedIndex = index;
}

void EditProfileScript::EditProfileContinueBtnClick() {
    auto* field = changeUserNameInputField.get();
    const std::string typed = field ? field->text() : std::string();
    if (auto* words = BadWordFinderManager::instance; words && words->GetBadWords(typed, "")) return;
    // Only leading blanks are cut: "  Ann" becomes "Ann". A text of nothing but blanks becomes
    // empty and is refused below.
    const auto first = typed.find_first_not_of(' ');
    const std::string name = first == std::string::npos ? std::string() : typed.substr(first);
    if (name.empty()) {
        toast("Enter user name");
        return;
    }
    if (auto* ui = PlayPabUiController::Instance; ui && ui->CheckSpecialCharAndSymbolsInString(name)) {
        toast("Username name '" + name + "' is not Alphabet");
        return;
    }
    // Every refusal has returned by now, so a rejected name changes neither the session nor the
    // stored avatar.
    if (auto* session = PlayFabManager::Instance) {
        session->SetUserNameOnPlayFab(name);
        session->setUsername(name);
    }
    ProfileIndex(lastSelectedIndex);
    if (lastSelectedIndex >= 0 && lastSelectedIndex < static_cast<int>(profileSpList.size()))
        selectedProfileSp = profileSpList[size_t(lastSelectedIndex)];
    if (auto* popup = editProfilePopup.get()) popup->SetActive(false);
    if (neighbours.SaveUserData) neighbours.SaveUserData();
}

void EditProfileScript::AddFbPicOnSpriteList() {
    if (!fbPicSp) return;
    // The search keeps a repeated call from adding the same picture twice.
    if (std::find(profileSpList.begin(), profileSpList.end(), fbPicSp) == profileSpList.end())
        profileSpList.push_back(fbPicSp);
    if (isFbLogfinWithSetting) {
        // The social picture is the last entry here: with six pictures in the list the stored
        // index becomes 5.
        ProfileIndex(static_cast<int>(profileSpList.size()) - 1);
        selectedProfileSp = profileSpList.back();
    }
}

void EditProfileScript::ResetData() {
    isFbLogfinWithSetting = false;
    ProfileIndex(0);
    if (fbPicSp) {
        // The erase needs fbPicSp to find the entry, so the reset comes after it. An empty fbPicSp
        // also lets the next sign-in deliver its own picture.
        std::erase(profileSpList, fbPicSp);
        fbPicSp.reset();
    }
    selectedProfileSp = profileSpList.empty() ? nullptr : profileSpList.front();
}
