#include "game/levels/Install_boarding.h"

#include <string>

#include "game/common/SceneKit.h"
#include "game/levels/BoardingSystem.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/PlayHooks.h"
#include "platform/engine/UI.h"

namespace {

engine::GameObject* hiddenPanel(engine::Scene& scene, engine::GameObject* parent, const std::string& name) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    g->SetActive(false);
    return g;
}

// A pointer group: child 0 its frame, child 1 the tap finger, child 2 the pinch hand.
engine::GameObject* pointerGroup(engine::Scene& scene, engine::GameObject* parent, const std::string& name) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    scene.CreateObject("Frame", g);
    hiddenPanel(scene, g, "TapFinger");
    hiddenPanel(scene, g, "PinchHand");
    return g;
}

BoardingSystem* boarding() { return BoardingSystem::Instance; }

}  // namespace

void InstallBoarding(engine::Scene& scene, const engine::Settings&) {
    engine::GameObject* root = scene.CreateObject("BoardingSystem");
    auto* b = root->AddComponent<BoardingSystem>();
    b->Parent1 = pointerGroup(scene, root, "Parent1");
    b->Parent2 = pointerGroup(scene, root, "Parent2");
    b->FindOwnWay = hiddenPanel(scene, root, "FindOwnWay");
    b->Satrbox = hiddenPanel(scene, root, "Satrbox");
    b->InfoHint = hiddenPanel(scene, root, "InfoHint");
    b->InfoTimert = hiddenPanel(scene, root, "InfoTimert");
    b->InfoDirt = hiddenPanel(scene, root, "InfoDirt");
    b->InfoLevelChest = hiddenPanel(scene, root, "InfoLevelChest");
    b->InfoStarChest = hiddenPanel(scene, root, "InfoStarChest");
    b->Istap = hiddenPanel(scene, root, "Istap");
    // The prompts: a card across the middle of the screen, between the two
    // pictures of a round; the two the player closes himself take the
    // touches and shade the screen until he does.
    auto card = [&](engine::GameObject* panel, bool modal, float height) {
        if (!panel) return;
        if (modal) {
            scenekit::place(panel, scenekit::kScreenCentre, scenekit::kScreenSize);
            scenekit::fill(panel, scenekit::kShadeColour);
            panel->AddComponent<engine::CanvasGroup>();
            scenekit::card(scene, panel, panel->name + "Card", {540, 960}, {900, height});
        } else {
            scenekit::place(panel, {540, 960}, {900, height});
            scenekit::fill(panel, {scenekit::kCardColour.r, scenekit::kCardColour.g, scenekit::kCardColour.b, 0.94f});
        }
    };
    card(b->FindOwnWay.get(), true, 340);
    card(b->Satrbox.get(), true, 340);
    for (auto* info : {b->InfoHint.get(), b->InfoTimert.get(), b->InfoDirt.get(), b->InfoLevelChest.get(), b->InfoStarChest.get()})
        card(info, false, 170);
    auto closeButton = [&](engine::GameObject* panel, const std::string& name, void (BoardingSystem::*fn)()) {
        scenekit::button(scene, panel, name, {540, 880}, [fn] {
            if (auto* bs = boarding()) (bs->*fn)();
        });
    };
    // What each prompt says to the player: on a card, or on a dark plate above
    // the finger or the hand that points.
    auto caption = [&](engine::GameObject* owner, const std::string& name, const char* text) {
        if (!owner) return;
        const bool pointer = owner->name == "TapFinger" || owner->name == "PinchHand";
        const bool titled = owner->GetComponent<engine::CanvasGroup>() != nullptr;
        engine::GameObject* g = scene.CreateObject(name, owner);
        if (pointer) {
            g->transform.setAnchoredPosition({0, 90});
            g->transform.sizeDelta = {420, 64};
            scenekit::fill(g, {0.05f, 0.06f, 0.15f, 0.85f});
        } else {
            scenekit::place(g, {540, titled ? 1040.0f : 960.0f}, {860, titled ? 100.0f : 150.0f});
        }
        auto* t = g->AddComponent<engine::Text>();
        t->text = text;
        t->fontSize = pointer ? 34 : 38;
    };
    caption(b->Parent1->GetChild(1), "TapFingerText", "Tap here");
    caption(b->Parent1->GetChild(2), "PinchHandText", "Zoom in on the picture");
    caption(b->FindOwnWay.get(), "FindOwnWayText", "Now find the rest on your own");
    caption(b->Satrbox.get(), "SatrboxText", "Stars you win fill the star box");
    caption(b->InfoHint.get(), "InfoHintText", "Press the hint button");
    caption(b->InfoTimert.get(), "InfoTimertText", "The timer stops your opponent for 30 seconds: try it free");
    caption(b->InfoDirt.get(), "InfoDirtText", "The dart marks three items: try it free");
    caption(b->InfoLevelChest.get(), "InfoLevelChestText", "A level chest waits for you");
    caption(b->InfoStarChest.get(), "InfoStarChestText", "Your stars opened the star chest");
    closeButton(b->FindOwnWay.get(), "FindOwnWayBtn", &BoardingSystem::OnFindByOwnClick);
    closeButton(b->Satrbox.get(), "StarInfoCloseBtn", &BoardingSystem::OnCloseStarINfoClick);

    // The play round's calls into the onboarding.
    auto& h = PlayHooks::get();
    h.Boarding = []() -> BoardingData* { return boarding() ? &boarding()->_boardingData : nullptr; };
    h.FingerShow = [](bool show) {
        if (boarding()) boarding()->FingerShow(show);
    };
    h.zoominoutfingerAnim = [](bool show) {
        if (boarding()) boarding()->zoominoutfingerAnim(show);
    };
    h.InfoPanel = [](const std::string& panel, bool show, float seconds) {
        if (boarding()) boarding()->InfoPanel(boarding()->PanelByName(panel), show, seconds);
    };
    h.EncodeData = [] {
        if (boarding()) boarding()->EncodeData();
    };
    h.ResetClassData = [](bool value) {
        if (boarding()) boarding()->ResetClassData(value);
    };

    GameManager* gm = scene.FindObjectOfType<GameManager>(true);
    if (!gm) return;
    gm->neighbours.GetBoardingData = [] { return boarding() ? boarding()->_boardingData : BoardingData{}; };
    // The record from the back-end replaces the live one; it is written at the next save.
    gm->neighbours.SetBoardingData = [](const BoardingData& d) {
        if (boarding()) boarding()->_boardingData = d;
    };
    gm->neighbours.EncodeBoardingData = [] {
        if (boarding()) boarding()->EncodeData();
    };

    for (auto& mode : gm->ModeList) {
        GamePlayManager* gpm = mode ? mode->GetComponent<GamePlayManager>() : nullptr;
        if (!gpm) continue;
        auto& n = gpm->neighbours;
        n.ResetClassData = [](bool value) {
            if (boarding()) boarding()->ResetClassData(value);
        };
        n.BoardingIsObject = [] { return boarding() && boarding()->_boardingData.isObject; };
        n.IsLockTimer = [] { return boarding() && boarding()->_boardingData.IsLockTimer; };
        n.IsLockDart = [] { return boarding() && boarding()->_boardingData.IsLockDart; };
        n.GrantTimerUnlock = [] {
            if (boarding()) boarding()->GrantTimerUnlock();
        };
        n.GrantDartUnlock = [] {
            if (boarding()) boarding()->GrantDartUnlock();
        };
    }
}
