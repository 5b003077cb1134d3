/*
 * Builds the onboarding's objects and connects them to play. The panels and pointers are created
 * first, then laid out as cards, then given captions and close buttons, in that order because the
 * later steps read the size and position set by the earlier ones. After that the play hooks, the
 * GameManager and the play modes in its list receive callbacks. These keep no pointer to the
 * BoardingSystem but ask for the current instance on each call, and do nothing or return a default
 * when there is none.
 */
#include "game/levels/Install_boarding.h"

#include <algorithm>
#include <string>

#include "game/common/SceneKit.h"
#include "game/levels/BoardingSystem.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/PlayHooks.h"
#include "platform/engine/UI.h"

namespace {

// Inactive from the start, so a prompt or pointer stays out of sight until it is switched on.
engine::GameObject* hiddenPanel(engine::Scene& scene, engine::GameObject* parent, const std::string& name) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    g->SetActive(false);
    return g;
}

// A pointer group: child 0 its frame, child 1 the tap finger, child 2 the pinch hand.
engine::GameObject* pointerGroup(engine::Scene& scene, engine::GameObject* parent, const std::string& name) {
    // The children must be made in this order: the captions below reach the finger and the hand
    // through GetChild(1) and GetChild(2).
    engine::GameObject* g = scene.CreateObject(name, parent);
    scene.CreateObject("Frame", g);
    hiddenPanel(scene, g, "TapFinger");
    hiddenPanel(scene, g, "PinchHand");
    return g;
}

// The callbacks outlive this installer and Instance may be null when they run, so callers test the
// result before using it.
BoardingSystem* boarding() { return BoardingSystem::Instance; }

// The plate above a pointer follows it, but keeps to the pictures' frames
// (40 pixels in from either side of the screen): a finger near an edge has
// its words beside it, not cut off.
class PointerPlate : public engine::Behaviour {
public:
    float above = 90;

protected:
    // Runs after the frame's Update calls, so a pointer moved there has its plate beside it in the
    // same frame.
    void LateUpdate() override {
        engine::GameObject* g = gameObject();
        engine::GameObject* pointer = g->parent();
        if (!pointer) return;
        constexpr float kMargin = 40;
        const float half = g->transform.sizeDelta.x / 2, x = pointer->position().x;
        // The clamp holds the plate's centre at half its width plus the margin from either side. A
        // plate 420 wide on a screen 1080 wide keeps its centre between 250 and 830. std::clamp
        // needs its lower bound not to pass the upper, so that plate needs a screen at least 500
        // wide.
        const float at = std::clamp(x, kMargin + half, static_cast<float>(engine::Screen::width()) - kMargin - half);
        // The anchored position is relative to the pointer, so the pointer's x is taken off again.
        // On that same screen a pointer at x = 100 has its plate 150 to the right, one at x = 1000
        // has it 170 to the left, and from 250 to 830 the plate is centred.
        g->transform.setAnchoredPosition({at - x, above});
    }
};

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
    // The prompts are cards that take no touches: across the middle of the
    // screen, between the two pictures of a round; the star box's, over the
    // home screen, narrower, between its side columns and above the play button.
    auto card = [&](engine::GameObject* panel, engine::Vector2 at, engine::Vector2 size) {
        if (!panel) return;
        scenekit::place(panel, at, size);
        scenekit::fill(panel, {scenekit::kCardColour.r, scenekit::kCardColour.g, scenekit::kCardColour.b, 0.94f});
    };
    card(b->FindOwnWay.get(), {540, 960}, {900, 340});
    card(b->Satrbox.get(), {540, 900}, {500, 300});
    for (auto* info : {b->InfoHint.get(), b->InfoTimert.get(), b->InfoDirt.get(), b->InfoLevelChest.get(), b->InfoStarChest.get()})
        card(info, {540, 960}, {900, 170});
    auto closeButton = [&](engine::GameObject* panel, const std::string& name, void (BoardingSystem::*fn)()) {
        const engine::Vector2 at = panel->position().xy() + engine::Vector2{0, -80};
        // The click captures fn alone, by value: it runs long after the locals here are gone, and
        // finds the system again through boarding().
        scenekit::button(scene, panel, name, at, [fn] {
            if (auto* bs = boarding()) (bs->*fn)();
        }, {400, 110});
    };
    // What each prompt says to the player: on its card, or on a dark plate
    // above the finger or the hand that points.
    auto caption = [&](engine::GameObject* owner, const std::string& name, const char* text) {
        if (!owner) return;
        const bool pointer = owner->name == "TapFinger" || owner->name == "PinchHand";
        // The two panels with a close button share their height with it: the caption spans from
        // the centre to 120 above, the button from 25 to 135 below.
        const bool closed = owner == b->FindOwnWay.get() || owner == b->Satrbox.get();
        engine::GameObject* g = scene.CreateObject(name, owner);
        if (pointer) {
            g->transform.setAnchoredPosition({0, 90});
            g->transform.sizeDelta = {420, 64};
            g->AddComponent<PointerPlate>();
            scenekit::fill(g, {0.05f, 0.06f, 0.15f, 0.85f});
        } else {
            // Takes the size that card() gave the panel, so the cards must be placed before this.
            // A panel of 900 by 170 leaves a caption of 860 by 150.
            const engine::Vector2 size = owner->transform.sizeDelta;
            g->transform.setAnchoredPosition({0, closed ? 60.0f : 0.0f});
            g->transform.sizeDelta = {size.x - 40, closed ? 120.0f : size.y - 20};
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
    // Hands out a pointer to the live record, so what the round writes through it changes that
    // record directly. A caller must be ready for null.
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
    // Unlike the Boarding hook this returns a copy, so changes to it do not reach the live record.
    // With no system it is a default record.
    gm->neighbours.GetBoardingData = [] { return boarding() ? boarding()->_boardingData : BoardingData{}; };
    // The record from the back-end replaces the live one; it is written at the next save.
    gm->neighbours.SetBoardingData = [](const BoardingData& d) {
        if (boarding()) boarding()->_boardingData = d;
    };
    gm->neighbours.EncodeBoardingData = [] {
        if (boarding()) boarding()->EncodeData();
    };

    // A slot may be empty or lack a GamePlayManager, and is then skipped. Modes are wired as they
    // stand in the list now; one added later would not get these callbacks.
    for (auto& mode : gm->ModeList) {
        GamePlayManager* gpm = mode ? mode->GetComponent<GamePlayManager>() : nullptr;
        if (!gpm) continue;
        auto& n = gpm->neighbours;
        n.ResetClassData = [](bool value) {
            if (boarding()) boarding()->ResetClassData(value);
        };
        // With no system this and the two lock questions answer false, so neither the timer nor
        // the dart counts as locked.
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
