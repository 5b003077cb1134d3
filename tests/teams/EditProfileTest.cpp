/*
 * Drives the profile popup in a built scene over a scripted back-end and checks what a chosen name
 * and picture lead to. The fixture assembles the popup by hand, with a cell template whose
 * children are later read by position, and puts recorders in place of the toast and save hooks. A
 * test opens the popup with a session name, clicks a cell, presses continue and then compares the
 * stored index, the session name, the toasts, the saves and the requests sent. The picture index
 * and the bad-word manager are reached through statics, so a test that depends on their state sets
 * it before acting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/BadWordFinderManager.h"
#include "game/teams/EditProfileScript.h"
#include "game/teams/Install.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Texture.h"
#include "tests/economy/ScriptedBackend.h"

namespace {

// The profile popup over twelve game pictures, with the session and the
// online screens' controller it asks.
class EditProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_unique<ScriptedBackend>(e);
        // The one listed bad word is the name that the rejection table uses to bring up the
        // warning popup.
        engine::Settings settings(engine::Json{{"BadWordFinderManager", {{"badWords", {"idiot"}}}}}, "test");
        e.build([&](engine::Scene& s) {
            InstallTeams(s, settings);
            session = s.CreateObject("PlayFabManager")->AddComponent<PlayFabManager>();
            ui = s.CreateObject("PlayPabUiController")->AddComponent<PlayPabUiController>();
            ui->specialAndSymbolCharacterList = {"@", "#", "!"};
            profile = s.FindObjectOfType<EditProfileScript>(true);
            engine::GameObject* popup = s.CreateObject("EditProfilePopup");
            // Hidden at the start, so finding it active later shows that opening the popup did it.
            popup->SetActive(false);
            profile->editProfilePopup = popup;
            profile->changeUserNameInputField = s.CreateObject("NameField", popup)->AddComponent<engine::InputField>();
            profile->containerOfProfileItem = s.CreateObject("Grid", popup);
            // The child order matters, because the tests read cells by index: 0 is the holder,
            // with the picture at 0 and the frame at 1, then 1 is the mark and 2 the social mark.
            engine::GameObject* cell = s.CreateObject("Cell", popup);
            cell->SetActive(false);
            cell->AddComponent<engine::Button>();
            engine::GameObject* holder = s.CreateObject("Holder", cell);
            s.CreateObject("Picture", holder)->AddComponent<engine::Image>();
            s.CreateObject("Frame", holder)->SetActive(false);
            s.CreateObject("Mark", cell)->SetActive(false);
            s.CreateObject("SocialMark", cell)->SetActive(false);
            profile->profileItemTemplate = cell;
            // Twelve pictures take the indexes 0 to 11, so a social picture added at the end gets
            // 12.
            for (int i = 0; i < 12; ++i) {
                pictures.push_back(std::make_shared<engine::Sprite>());
                pictures.back()->name = "Avatar" + std::to_string(i);
            }
            profile->profileSpList = pictures;
        });
        profile->neighbours.ShowNotification = [this](const std::string& t) { toasts.push_back(t); };
        profile->neighbours.SaveUserData = [this] { ++saves; };
        // Drops whatever was sent while the scene was set up, so displayNames() sees the test's
        // own requests.
        backend->transport->clearSentRequests();
    }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) e.step(1.0f / 60);
    }
    // Cells waiting for destruction can still be children of the grid, so they are left out of the
    // count.
    std::vector<engine::GameObject*> grid() const {
        std::vector<engine::GameObject*> out;
        for (auto* c : profile->containerOfProfileItem->children())
            if (!c->pendingDestroy()) out.push_back(c);
        return out;
    }
    // A cell counts as chosen when both its mark and the frame inside its holder are on; one of
    // them alone reads as not chosen.
    static bool marked(engine::GameObject* cell) {
        return cell->GetChild(1)->activeSelf() && cell->GetChild(0)->GetChild(1)->activeSelf();
    }
    // Gives the raw request bodies in sending order, so callers search the text and do not compare
    // it whole.
    std::vector<std::string> displayNames() const {
        std::vector<std::string> out;
        for (auto& r : backend->transport->sentRequests())
            if (r.api == "UpdateDisplayName") out.push_back(r.bodyText);
        return out;
    }
    // The session name is set first because opening copies it into the name field. It gets there
    // without being typed, so the per-character check does not filter it.
    void openWith(const std::string& name) {
        session->username = name;
        profile->EditProfileOnSettingButtonClick();
    }

    // Declared before the back-end that is built on it, so it is destroyed after it.
    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    PlayFabManager* session = nullptr;
    PlayPabUiController* ui = nullptr;
    EditProfileScript* profile = nullptr;
    std::vector<engine::SpritePtr> pictures;
    std::vector<std::string> toasts;
    int saves = 0;
};

TEST_F(EditProfileTest, SocialPictureIsTheLastEntryDrawnFirstAndChoosingItStoresItsIndex) {
    profile->fbPicSp = std::make_shared<engine::Sprite>();
    profile->AddFbPicOnSpriteList();
    ASSERT_EQ(profile->profileSpList.size(), 13u);
    // Stored before the popup opens, so the mark on cell 3 comes from the saved choice and not
    // from a click.
    EditProfileScript::ProfileIndex(3);
    openWith("Ada");
    EXPECT_TRUE(profile->editProfilePopup->activeSelf());
    EXPECT_EQ(profile->changeUserNameInputField->text(), "Ada");
    auto cells = grid();
    ASSERT_EQ(cells.size(), 13u);
    engine::GameObject* first = cells.front();
    EXPECT_EQ(first->GetChild(0)->GetChild(0)->GetComponent<engine::Image>()->sprite, profile->fbPicSp);
    EXPECT_TRUE(first->GetChild(2)->activeSelf());
    EXPECT_EQ(first->GetChild(0)->GetChild(0)->transform.localScale.x, 1.0f);
    EXPECT_FALSE(cells[1]->GetChild(2)->activeSelf());
    // The stored choice is marked, and only it.
    for (int k = 0; k < 13; ++k) EXPECT_EQ(marked(profile->profileItemObjList[size_t(k)].get()), k == 3) << k;

    // The first cell on screen is entry 12 of profileItemObjList: that list follows the picture
    // index, not the drawing order.
    first->GetComponent<engine::Button>()->click();
    for (int k = 0; k < 13; ++k) EXPECT_EQ(marked(profile->profileItemObjList[size_t(k)].get()), k == 12) << k;
    profile->EditProfileContinueBtnClick();
    EXPECT_EQ(EditProfileScript::ProfileIndex(), 12);
    EXPECT_EQ(profile->selectedProfileSp, profile->fbPicSp);
    EXPECT_FALSE(profile->editProfilePopup->activeSelf());
    EXPECT_EQ(saves, 1);
}

// No frame runs between the two openings, so the second fill happens before the engine has had a
// step to remove the first one's cells. Both the grid and the handle list must end at 12, not 24.
TEST_F(EditProfileTest, ReopeningRebuildsTheGridWithoutDuplicates) {
    openWith("Ada");
    openWith("Ada");
    frames();
    EXPECT_EQ(grid().size(), 12u);
    EXPECT_EQ(profile->profileItemObjList.size(), 12u);
}

TEST_F(EditProfileTest, FieldTakesLettersOnly) {
    frames();  // the field's check is set when the component starts
    openWith("");
    auto* field = profile->changeUserNameInputField.get();
    field->ActivateInputField();
    // Mixes letters with a blank, digits, punctuation and an accented letter written as two UTF-8
    // bytes; what is left is "Ad", "a" and "Lo".
    field->type("Ad a1-9.,!_Lo\xc3\xa9");
    field->DeactivateInputField();
    EXPECT_EQ(field->text(), "AdaLo");
    for (char32_t c : {U'a', U'z', U'A', U'Z'}) EXPECT_EQ(EditProfileScript::nameValidation(c, 0), c);
    // A result of 0 means the character is dropped. '@' and '[' lie just outside A to Z, and '`'
    // and '{' just outside a to z, so both ends of each range are tested.
    for (char32_t c : {U'0', U' ', U'@', U'[', U'`', U'{', U'\u00e9'}) EXPECT_EQ(EditProfileScript::nameValidation(c, 0), char32_t(0));
}

// The names come in through the session, so blanks and symbols that could not be typed still reach
// the check made on continue.
TEST_F(EditProfileTest, RejectedNamesKeepThePopupAndSendNothing) {
    struct Case {
        const char* opened;
        const char* toast;  // nullptr: the bad-word popup instead
    };
    // The toast quotes the name without its leading blanks, as "  Ada!" shows, and a name of
    // blanks alone is treated like an empty one.
    const Case cases[] = {
        {"   ", "Enter user name"},
        {"", "Enter user name"},
        {"Ada#Lo", "Username name 'Ada#Lo' is not Alphabet"},
        {"  Ada!", "Username name 'Ada!' is not Alphabet"},
        {"idiot", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        toasts.clear();
        // Stored as 0 while cell 5 is clicked below, so a 0 at the end shows that a refused name
        // also holds back the picture.
        EditProfileScript::ProfileIndex(0);
        openWith(c.opened);
        profile->ProfileItemClick(5);
        // The warning popup is shared by all the rows, so it is hidden before each one to keep an
        // earlier result out.
        BadWordFinderManager::instance->warningPopup->SetActive(false);
        profile->EditProfileContinueBtnClick();
        frames();
        if (c.toast) {
            ASSERT_EQ(toasts.size(), 1u);
            EXPECT_EQ(toasts[0], c.toast);
            EXPECT_FALSE(BadWordFinderManager::instance->warningPopup->activeSelf());
        } else {
            EXPECT_TRUE(toasts.empty());
            EXPECT_TRUE(BadWordFinderManager::instance->warningPopup->activeSelf());
        }
        EXPECT_TRUE(profile->editProfilePopup->activeSelf());
        EXPECT_EQ(profile->changeUserNameInputField->text(), c.opened);
        EXPECT_EQ(session->username, c.opened);
        EXPECT_EQ(EditProfileScript::ProfileIndex(), 0);
        EXPECT_TRUE(displayNames().empty());
        EXPECT_EQ(saves, 0);
    }
}

// Leading blanks go but the one inside the name stays, although the field would not accept it when
// typed.
TEST_F(EditProfileTest, PassingNameGoesToTheBackEndWithoutLeadingBlanks) {
    openWith("  Ada Lo");
    profile->ProfileItemClick(4);
    profile->EditProfileContinueBtnClick();
    frames();
    EXPECT_EQ(session->username, "Ada Lo");
    const auto sent = displayNames();
    ASSERT_EQ(sent.size(), 1u);
    // The search includes the opening quote, so a body that still had the leading blanks would not
    // match.
    EXPECT_NE(sent[0].find("\"Ada Lo\""), std::string::npos) << sent[0];
    EXPECT_EQ(EditProfileScript::ProfileIndex(), 4);
    EXPECT_EQ(profile->selectedProfileSp, pictures[4]);
    EXPECT_EQ(saves, 1);
}

TEST_F(EditProfileTest, SignOutDropsTheSocialPicture) {
    profile->fbPicSp = std::make_shared<engine::Sprite>();
    profile->isFbLogfinWithSetting = true;
    profile->AddFbPicOnSpriteList();
    // Adding the picture here also stores its index. After the reset the list ends at 11, so a
    // leftover 12 would point past it; that is why the choice must return to 0.
    EXPECT_EQ(EditProfileScript::ProfileIndex(), 12);
    profile->ResetData();
    EXPECT_FALSE(profile->isFbLogfinWithSetting);
    EXPECT_FALSE(profile->fbPicSp);
    EXPECT_EQ(profile->profileSpList, pictures);
    EXPECT_EQ(EditProfileScript::ProfileIndex(), 0);
    EXPECT_EQ(profile->selectedProfileSp, pictures[0]);
}

}  // namespace
