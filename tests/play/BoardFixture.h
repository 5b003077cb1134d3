#pragma once
// The duel board of a hand-built test scene: the hit-area and find-list
// templates, the three play-mode objects (the duel one with its find rows and
// tap bands) and the AiModeManager with both picture sets, name slots, count
// texts and picture effects. Fixtures add what their tests need around it.
#include <string>

#include "game/play/AiModeManager.h"
#include "game/play/Brisolde.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/SelectModeManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace board_fixture {

using engine::GameObject;

inline GameObject* Child(GameObject* parent, const std::string& name) {
    return parent->scene().CreateObject(name, parent);
}

// The orthographic camera the tap tests look through: one world unit a pixel.
inline void AddCamera(engine::Scene& s) {
    GameObject* cam = s.CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>()->orthographicSize = 960;
}

// The hit-area template and the find-list check box on the game root.
inline void AddTemplates(GameObject* root, GameManager& gm) {
    GameObject* templ = Child(root, "HiddenObject");
    templ->AddComponent<engine::BoxCollider2D>();
    templ->AddComponent<IsHiddenObject>();
    Child(templ, "Found")->SetActive(false);
    templ->SetActive(false);
    gm.HiddenObject = templ;
    GameObject* box = Child(root, "CheckMark");
    box->AddComponent<engine::Image>();
    for (int i = 0; i < 5; ++i) {
        GameObject* c = Child(box, "c" + std::to_string(i));
        c->AddComponent<engine::Image>();
        if (i == 3) c->AddComponent<engine::Text>();
        c->SetActive(false);
    }
    box->SetActive(false);
    gm.CheckMarkObject = box;
}

// The three play-mode objects; the duel's carries the play manager, returned.
inline GamePlayManager* AddModes(GameObject* root, GameManager& gm) {
    GamePlayManager* gpm = nullptr;
    for (int m = 0; m < 3; ++m) {
        GameObject* mode = Child(root, "Mode" + std::to_string(m));
        gm.ModeList.push_back(mode);
        if (m != SelectModeManager::DuelModeIndex) continue;
        gpm = mode->AddComponent<GamePlayManager>();
        gpm->FindAllParent = Child(mode, "FindAll");
        gpm->FindAllParent->SetActive(false);
        gpm->FindObjParent = Child(mode, "Row0");
        gpm->FindObjParent1 = Child(mode, "Row1");
        gpm->FindObjParentAI = Child(mode, "RowAI0");
        gpm->FindObjParentAI1 = Child(mode, "RowAI1");
        gpm->HiddenParentObj = Child(mode, "FindList");
        gpm->LvlReachedTxt = Child(mode, "Level")->AddComponent<engine::Text>();
        auto band = [&](const char* n, float y) {
            GameObject* b = Child(mode, n);
            b->transform.localPosition = {0, y, 0};
            return engine::Handle<GameObject>(b);
        };
        gpm->topObjTransform1 = band("top1", 660);
        gpm->bottomObjTransform1 = band("bottom1", -40);
        gpm->topObjTransform2 = band("top2", -75);
        gpm->bottomObjTransform2 = band("bottom2", -775);
        gpm->hiddenTopObjTransform1 = band("htop", 500);
        gpm->hiddenBottomObjTransform1 = band("hbottom", -800);
    }
    return gpm;
}

// One picture: frame, zoom view, scroll content with the hit-area layer, the
// hint marker and the picture itself. Returns the zoom view's object.
inline GameObject* AddPicture(GameObject* board, const std::string& frameName, const std::string& viewName,
                              engine::Handle<GameObject>& frame, engine::Handle<GameObject>& hint,
                              engine::Handle<GameObject>& layer, engine::Handle<engine::RawImage>& img,
                              engine::Handle<GameObject>& content, bool hintMarkerImage) {
    GameObject* f = Child(board, frameName);
    GameObject* view = Child(f, viewName);
    view->transform.sizeDelta = {1000, 700};
    GameObject* c = Child(Child(view, "Scroll"), "Content");
    layer = Child(c, "Areas");
    if (hintMarkerImage) {
        GameObject* marker = Child(c, "Hint");
        marker->AddComponent<engine::Image>();
        marker->SetActive(false);
        hint = marker;
    } else {
        hint = Child(c, "Hints");
    }
    img = Child(c, "Picture")->AddComponent<engine::RawImage>();
    frame = f;
    content = c;
    view->AddComponent<Brisolde>()->content = c;
    return view;
}

struct BoardOptions {
    bool linkViews = false;        // the upper and lower zoom views follow each other
    bool hintMarkerImage = false;  // the hint marker is an image, hidden until a hint
};

// The duel board under `root`, playing on `gpm`.
inline AiModeManager* AddBoard(GameObject* root, GamePlayManager* gpm, BoardOptions options = {}) {
    GameObject* aiObj = Child(root, "Ai");
    auto* ai = aiObj->AddComponent<AiModeManager>();
    ai->myGamePlay = gpm;
    GameObject* diff = Child(aiObj, "DiffBoard");
    GameObject* hid = Child(aiObj, "HiddenBoard");
    ai->ModePAnel = {diff, hid};
    for (int k = 0; k < 2; ++k) {
        AiContnt a;
        GameObject* up = AddPicture(diff, "Up" + std::to_string(k), "ViewportUpper", a.MainObje1, a.HintParent1,
                                    a.HiddeParent1, a.Image1, a.Content1, options.hintMarkerImage);
        GameObject* down = AddPicture(diff, "Down" + std::to_string(k), "ViewportLower", a.MainObje2, a.HintParent2,
                                      a.HiddeParent2, a.Image2, a.Content2, options.hintMarkerImage);
        if (options.linkViews) {
            up->GetComponent<Brisolde>()->otherseventtrigger = down;
            up->GetComponent<Brisolde>()->otherrecfttransform = a.Content2;
            down->GetComponent<Brisolde>()->otherseventtrigger = up;
            down->GetComponent<Brisolde>()->otherrecfttransform = a.Content1;
        }
        ai->Ai.push_back(a);
        HiddenContnt h;
        AddPicture(hid, "H" + std::to_string(k), "ViewportUpperHidden", h.MainObje1, h.HintParent1, h.HiddeParent1,
                   h.Image1, h.Content1, options.hintMarkerImage);
        ai->Hidden.push_back(h);
    }
    for (int i = 0; i < 5; ++i) {
        ::AiComponentData d;
        d.PlayerName = Child(aiObj, "p" + std::to_string(i))->AddComponent<engine::Text>();
        d.ClientName = Child(aiObj, "c" + std::to_string(i))->AddComponent<engine::Text>();
        ai->AiComponentData.push_back(d);
    }
    ai->FindByYou = Child(aiObj, "you")->AddComponent<engine::Text>();
    ai->FindByOther = Child(aiObj, "other")->AddComponent<engine::Text>();
    ai->colorListOfFillObj = {engine::Color{0, 1, 0, 1}, engine::Color{1, 0, 0, 1}};
    ai->ColorListOfWinObj = {engine::Color{1, 0, 0, 1}, engine::Color{0, 1, 0, 1}};
    ai->difficultyList = {"Normal"};
    ai->probabilityList = {"p0"};
    for (auto* list : {&ai->NightModeObject, &ai->VfxModeObject, &ai->FlipModeObject, &ai->GrayModeObject})
        for (int i = 0; i < 4; ++i) {
            GameObject* fx = Child(aiObj, "fx");
            fx->SetActive(false);
            list->push_back(fx);
        }
    for (auto* list : {&ai->NightModeObjectH, &ai->VfxModeObjectH, &ai->FlipModeObjectH, &ai->GrayModeObjectH})
        for (int i = 0; i < 2; ++i) {
            GameObject* fx = Child(aiObj, "fxH");
            fx->SetActive(false);
            list->push_back(fx);
        }
    return ai;
}

}  // namespace board_fixture
