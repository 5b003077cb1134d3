/*
 * Creates the play round's objects in code and stores references to them in the managers' fields.
 * InstallPlay makes the GameManager object first, because installMode appends each finished mode
 * to its ModeList, and hands over to InstallPlayRound once the modes exist. Each mode is an object
 * with its own GamePlayManager, and its popups and screens are children of that object. The small
 * helpers create a named child and return the object or component to be stored.
 */
#include "game/play/Install.h"

#include <string>

#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/SelectModeManager.h"
#include "platform/engine/UI.h"

namespace {

// Panels start inactive unless the caller asks otherwise, so popups and screens stay hidden until
// they are switched on.
engine::GameObject* panel(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                          bool active = false) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    g->SetActive(active);
    return g;
}

engine::Text* text(engine::Scene& scene, engine::GameObject* parent, const std::string& name) {
    return scene.CreateObject(name, parent)->AddComponent<engine::Text>();
}

engine::Image* image(engine::Scene& scene, engine::GameObject* parent, const std::string& name) {
    return scene.CreateObject(name, parent)->AddComponent<engine::Image>();
}

// One play-mode object with its start popup, mode popups, play screen, board
// parents and end screens.
void installMode(engine::Scene& scene, GameManager& gm, int index, const engine::Settings& s) {
    engine::GameObject* mode = scene.CreateObject("Mode" + std::to_string(index));
    auto* gpm = mode->AddComponent<GamePlayManager>();
    // The second argument is the fallback, so a section without this entry gives a hint amount of
    // 50.
    gpm->HIntCoinAmount = s.getInt("HIntCoinAmount", 50);
    gpm->TimerCoinAmount = s.getInt("TimerCoinAmount", 80);
    gpm->DartCoinAmount = s.getInt("DartCoinAmount", 100);

    // start popup
    engine::GameObject* star = panel(scene, mode, "StarScreen");
    gpm->StarScreen = star;
    gpm->CurrentLvl_Txt = text(scene, star, "CurrentLvl_Txt");
    // The stars are pushed in order, so stars[0] is "Star0" and stars[2] is "Star2".
    for (int i = 0; i < 3; ++i) gpm->stars.push_back(image(scene, star, "Star" + std::to_string(i)));
    gpm->PlayerCurrentLvl = text(scene, star, "PlayerCurrentLvl");
    gpm->AiCurrentLvl = text(scene, star, "AiCurrentLvl");

    // mode popups
    gpm->ConfirmToplayScreen = panel(scene, mode, "ConfirmToplayScreen");
    engine::GameObject* info = panel(scene, mode, "InfoMode");
    gpm->InfoMode = info;
    gpm->modeInfoPopupImg = image(scene, info, "modeInfoPopupImg");
    gpm->CurrentLvlImg = image(scene, info, "CurrentLvlImg");
    gpm->Information_Txt = text(scene, info, "Information_Txt");
    gpm->Title_Txt_Mode = text(scene, info, "Title_Txt_Mode");
    gpm->ModeObject = panel(scene, info, "ModeObject");

    // play screen and board
    engine::GameObject* play = panel(scene, mode, "GameplayScreen");
    gpm->GameplayScreen = play;
    gpm->LvlReachedTxt = text(scene, play, "LvlReachedTxt");
    gpm->FindAllParent = panel(scene, play, "FindAllParent");
    // The parents for list items and hit areas are active themselves but sit under the inactive
    // GameplayScreen, so switching on that one object shows them all.
    gpm->FindObjParent = panel(scene, play, "FindObjParent", true);
    gpm->FindObjParent1 = panel(scene, play, "FindObjParent1", true);
    gpm->FindObjParentAI = panel(scene, play, "FindObjParentAI", true);
    gpm->FindObjParentAI1 = panel(scene, play, "FindObjParentAI1", true);
    gpm->HiddenParentObj = panel(scene, play, "HiddenParentObj", true);
    gpm->HiddenobjParent1 = panel(scene, play, "HiddenobjParent1", true);
    gpm->HiddenobjParent2 = panel(scene, play, "HiddenobjParent2", true);
    gpm->HintObject1 = panel(scene, play, "HintObject1");
    gpm->HintObject2 = panel(scene, play, "HintObject2");
    // Two lists exist from the start. HiddenObjManager fills only the first and adds one itself if
    // there is none.
    gpm->HiddenObjectList.resize(2);
    // The names here and the addresses in bandSlots are matched by position: entry 4 names
    // "hiddenTopObjTransform1" and fills the field of that name. A new band needs an entry at the
    // same place in both arrays and a higher loop limit.
    const char* bands[] = {"topObjTransform1",        "bottomObjTransform1",       "topObjTransform2",
                           "bottomObjTransform2",     "hiddenTopObjTransform1",    "hiddenBottomObjTransform1",
                           "hiddenTopObjTransform2",  "hiddenBottomObjTransform2"};
    engine::Handle<engine::GameObject>* bandSlots[] = {
        &gpm->topObjTransform1,       &gpm->bottomObjTransform1,       &gpm->topObjTransform2,
        &gpm->bottomObjTransform2,    &gpm->hiddenTopObjTransform1,    &gpm->hiddenBottomObjTransform1,
        &gpm->hiddenTopObjTransform2, &gpm->hiddenBottomObjTransform2};
    for (int i = 0; i < 8; ++i) *bandSlots[i] = panel(scene, play, bands[i], true);

    // end screens
    engine::GameObject* win = panel(scene, mode, "WinScreen");
    gpm->WinScreen = win;
    gpm->WinContinue = scene.CreateObject("WinContinue", win)->AddComponent<engine::Button>();
    for (int i = 0; i < 3; ++i) gpm->WinScreenStars.push_back(image(scene, win, "WinStar" + std::to_string(i)));
    gpm->NextLvlTxt = text(scene, win, "NextLvlTxt");
    gpm->YourCoinTxt = text(scene, win, "YourCoinTxt");
    gpm->CurrentLvlTxt = text(scene, win, "CurrentLvlTxt");
    gpm->LvlFailScreen = panel(scene, mode, "LvlFailScreen");

    // The whole mode is switched off once it is built, so even its active children stay hidden
    // until the mode is activated.
    mode->SetActive(false);
    // Modes are appended in creation order, so "Mode2" lands at index 2 of a list that started
    // empty. InstallBoosters picks the duel mode by such an index.
    gm.ModeList.push_back(mode);
}

}  // namespace

void InstallPlay(engine::Scene& scene, const engine::Settings& settings) {
    engine::Settings gmSettings = settings.section("GameManager");
    engine::GameObject* root = scene.CreateObject("GameManager");
    auto* gm = root->AddComponent<GameManager>();
    // The settings are applied before any mode is built, so installMode receives a configured
    // manager.
    gm->applySettings(gmSettings);
    root->AddComponent<SelectModeManager>();

    const engine::Settings modeSettings = settings.section("GamePlayManager");
    // A missing ModeCount gives three modes; zero or a negative number gives none.
    const int modes = gmSettings.getInt("ModeCount", 3);
    for (int i = 0; i < modes; ++i) installMode(scene, *gm, i, modeSettings);

    InstallPlayRound(scene, settings);
}
