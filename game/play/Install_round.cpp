// The play round's scene beyond the mode objects: the camera, the countdown
// and its overlay, the misses with their cross and lock overlay, the duel
// board (pictures per set, zoom views, hit-area layers, check-box rows, score
// panels, lead banner, mode effects, pause button), the hit-area and check-box
// templates, the win manager, and the buttons of the mode objects' popups and
// end screens.
//
// The canvas is laid out in screen pixels: a world unit is one pixel and the
// world origin is the screen's bottom-left corner, so the camera sits on the
// screen centre and shows half the screen height either way. The board's home
// places (upper picture 310 above the centre, lower 425 below, hidden-object
// picture 135 below) fix where the pictures and their tap bands lie.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/common/SceneKit.h"
#include "game/play/AiModeManager.h"
#include "game/play/NightCircleMoveScritp.h"
#include "game/shell/effects/VFX_FreezeTimer.h"
#include "game/shell/effects/VFXU_TimerJump.h"
#include "game/play/Brisolde.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/Install.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/PausScreenManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "game/play/WinGameManager.h"
#include "game/play/Wrongtouch.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector2;

constexpr float kScreenW = 1080;
constexpr float kScreenH = 1920;
constexpr Vector2 kFullScreen{kScreenW, kScreenH};
constexpr Vector2 kPicture{1000, 700};         // one differences picture
constexpr Vector2 kHiddenPicture{1000, 1300};  // the hidden-object picture
constexpr float kUpperY = 310, kLowerY = -425, kHiddenY = -135;
constexpr float kOffBoardX = 1900;             // where the second set waits
constexpr float kScreenCentreY = kScreenH / 2;

// ---- small builders (positions local to the parent, in pixels) ----

GameObject* node(engine::Scene& s, GameObject* parent, const std::string& name, Vector2 at = {},
                 Vector2 size = kFullScreen, bool active = true) {
    GameObject* g = s.CreateObject(name, parent);
    g->transform.setAnchoredPosition(at);
    g->transform.sizeDelta = size;
    g->SetActive(active);
    return g;
}

void place(GameObject* g, Vector2 at, Vector2 size) {
    if (!g) return;
    g->transform.setAnchoredPosition(at);
    g->transform.sizeDelta = size;
}

template <class W>
void placeWidget(const Handle<W>& w, Vector2 at, Vector2 size) {
    if (auto* widget = w.get()) place(widget->gameObject(), at, size);
}

engine::Text* label(engine::Scene& s, GameObject* parent, const std::string& name, Vector2 at,
                    Vector2 size = {400, 60}) {
    return node(s, parent, name, at, size)->AddComponent<engine::Text>();
}

engine::Image* picture(engine::Scene& s, GameObject* parent, const std::string& name, Vector2 at, Vector2 size,
                       bool active = true) {
    return node(s, parent, name, at, size, active)->AddComponent<engine::Image>();
}

engine::Button* button(engine::Scene& s, GameObject* parent, const std::string& name, Vector2 at,
                       std::function<void()> onClick, Vector2 size = {360, 120}) {
    GameObject* g = node(s, parent, name, at, size);
    g->AddComponent<engine::Image>()->color = scenekit::kButtonColour;
    auto* b = g->AddComponent<engine::Button>();
    if (onClick) b->onClick.add(std::move(onClick));
    return b;
}

// A click bound to one play-mode controller; nothing once it is gone.
std::function<void()> onMode(GamePlayManager* gpm, void (GamePlayManager::*op)()) {
    Handle<GamePlayManager> h(gpm);
    return [h, op] {
        if (auto* g = h.get()) (g->*op)();
    };
}

// A click bound to the home hub's command of the level-failed screen.
std::function<void()> onUi(void (UiManager::*op)()) {
    return [op] {
        if (auto* ui = UiManager::Instance) (ui->*op)();
    };
}

engine::SpritePtr solidSprite(const std::string& name, engine::Color c) {
    auto tex = std::make_shared<engine::Texture2D>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) tex->SetPixel(x, y, c);
    tex->name = name;
    engine::SpritePtr sprite = engine::Sprite::Create(tex, engine::Rect{0, 0, 16, 16});
    if (sprite) sprite->name = name;
    return sprite;
}

std::vector<engine::Color> colours(const engine::Settings& s, const std::string& field,
                                   const std::vector<engine::Color>& defaults) {
    const auto texts = s.get<std::vector<std::string>>(field, {});
    if (texts.empty()) return defaults;
    std::vector<engine::Color> out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        engine::Color c = i < defaults.size() ? defaults[i] : engine::Color::white();
        if (!engine::parseHexColor(texts[i], c)) {
            engine::Log::warning(s.where(field) + ": entry " + std::to_string(i) + " is not a colour: " + texts[i]);
            c = i < defaults.size() ? defaults[i] : engine::Color::white();
        }
        out.push_back(c);
    }
    return out;
}

// ---- the mode objects' geometry and buttons ----

void layoutMode(engine::Scene& s, GamePlayManager& gpm) {
    GameObject* mode = gpm.gameObject();
    place(mode, {kScreenW / 2, kScreenCentreY}, kFullScreen);
    for (auto* panel : {&gpm.StarScreen, &gpm.ConfirmToplayScreen, &gpm.InfoMode, &gpm.GameplayScreen, &gpm.WinScreen,
                        &gpm.LvlFailScreen})
        place(panel->get(), {0, 0}, kFullScreen);
    // The round's screen is opaque: nothing of the start popup it was opened
    // from, nor of the home screen, shows through its gaps.
    if (GameObject* round = gpm.GameplayScreen.get(); round && !round->GetComponent<engine::Image>())
        round->AddComponent<engine::Image>()->color = {0.06f, 0.08f, 0.14f, 1};

    // Each popup's contents stand on a card of its own, under the shade the
    // program lays first in it.
    const struct {
        GameObject* popup;
        float y, height;
    } cards[] = {{gpm.StarScreen.get(), 100, 1500}, {gpm.ConfirmToplayScreen.get(), 100, 1500},
                 {gpm.InfoMode.get(), 100, 1500},   {gpm.WinScreen.get(), 100, 1500},
                 {gpm.LvlFailScreen.get(), 100, 1500}};
    for (const auto& c : cards)
        if (c.popup) {
            GameObject* card = node(s, c.popup, c.popup->name + "Card", {0, c.y}, {1000, c.height});
            card->AddComponent<engine::Image>()->color = scenekit::kCardColour;
            card->SetAsFirstSibling();
        }

    // start popup
    if (GameObject* star = gpm.StarScreen.get()) {
        placeWidget(gpm.CurrentLvl_Txt, {0, 520}, {400, 80});
        for (std::size_t i = 0; i < gpm.stars.size(); ++i)
            placeWidget(gpm.stars[i], {-160.0f + 160.0f * static_cast<float>(i), 380}, {120, 120});
        placeWidget(gpm.PlayerCurrentLvl, {-270, 235}, {300, 60});
        placeWidget(gpm.AiCurrentLvl, {270, 235}, {300, 60});
        button(s, star, "StarPlayBtn", {0, -400}, onMode(&gpm, &GamePlayManager::OnPlay));
        button(s, star, "StarInfoBtn", {0, -560}, onMode(&gpm, &GamePlayManager::OnOpenTutorialPage));
        button(s, star, "StarCloseBtn", {440, 800}, onMode(&gpm, &GamePlayManager::StarScreenClose), {120, 120});
    }
    // the plain differences' confirm popup and the other modes' information popup
    if (GameObject* confirm = gpm.ConfirmToplayScreen.get()) {
        button(s, confirm, "ConfirmPlayBtn", {0, -400}, onMode(&gpm, &GamePlayManager::OnStartToPlay));
        button(s, confirm, "ConfirmBackBtn", {-440, 800}, onMode(&gpm, &GamePlayManager::OnConfirmtoplayBack), {120, 120});
    }
    if (GameObject* info = gpm.InfoMode.get()) {
        placeWidget(gpm.modeInfoPopupImg, {0, 0}, {900, 1300});
        placeWidget(gpm.Title_Txt_Mode, {0, 560}, {800, 80});
        placeWidget(gpm.CurrentLvlImg, {0, 220}, {500, 350});
        place(gpm.ModeObject.get(), {0, 220}, {500, 350});
        placeWidget(gpm.Information_Txt, {0, -150}, {800, 200});
        button(s, info, "InfoPlayBtn", {0, -400}, onMode(&gpm, &GamePlayManager::OnStartToPlay));
        button(s, info, "InfoBackBtn", {-440, 800}, onMode(&gpm, &GamePlayManager::OnConfirmtoplayBack), {120, 120});
    }

    // The tap bands: the world heights of each picture's top and bottom edge.
    struct Band {
        Handle<GameObject>* end;
        float y;
    } bands[] = {
        {&gpm.topObjTransform1, kScreenCentreY + kUpperY + kPicture.y / 2},
        {&gpm.bottomObjTransform1, kScreenCentreY + kUpperY - kPicture.y / 2},
        {&gpm.topObjTransform2, kScreenCentreY + kLowerY + kPicture.y / 2},
        {&gpm.bottomObjTransform2, kScreenCentreY + kLowerY - kPicture.y / 2},
        {&gpm.hiddenTopObjTransform1, kScreenCentreY + kHiddenY + kHiddenPicture.y / 2},
        {&gpm.hiddenBottomObjTransform1, kScreenCentreY + kHiddenY - kHiddenPicture.y / 2},
        {&gpm.hiddenTopObjTransform2, kScreenCentreY + kHiddenY + kHiddenPicture.y / 2},
        {&gpm.hiddenBottomObjTransform2, kScreenCentreY + kHiddenY - kHiddenPicture.y / 2},
    };
    for (auto& b : bands)
        if (GameObject* g = b.end->get()) {
            g->transform.sizeDelta = {kPicture.x, 2};
            g->setPosition({kScreenW / 2, b.y, 0});
        }
    placeWidget(gpm.LvlReachedTxt, {0, 925}, {240, 50});

    // win screen: each animated star sits on a frame whose image shows the empty or full star
    if (GameObject* win = gpm.WinScreen.get()) {
        for (std::size_t i = 0; i < gpm.WinScreenStars.size(); ++i) {
            engine::Image* star = gpm.WinScreenStars[i].get();
            if (!star) continue;
            const float x = -180.0f + 180.0f * static_cast<float>(i);
            engine::Image* frame = picture(s, win, "WinStarFrame" + std::to_string(i), {x, i == 1 ? 560.0f : 500.0f}, {150, 150});
            frame->color = {0.32f, 0.30f, 0.22f, 1};  // the empty star; the star itself shows gold
            if (star->color == engine::Color::white()) star->color = {1.0f, 0.82f, 0.2f, 1};
            star->gameObject()->SetParent(frame->gameObject());
            place(star->gameObject(), {0, 0}, {150, 150});
            star->gameObject()->SetActive(false);
        }
        placeWidget(gpm.NextLvlTxt, {0, 300}, {500, 70});
        placeWidget(gpm.YourCoinTxt, {0, 150}, {300, 70});
        if (engine::Button* cont = gpm.WinContinue.get()) {
            place(cont->gameObject(), {0, -400}, {360, 120});
            if (!cont->gameObject()->GetComponent<engine::Image>())
                cont->gameObject()->AddComponent<engine::Image>()->color = scenekit::kButtonColour;
        }
    }
    // level-failed screen: the level caption belongs here, with retry, play on and close
    if (GameObject* fail = gpm.LvlFailScreen.get()) {
        if (engine::Text* caption = gpm.CurrentLvlTxt.get()) {
            caption->gameObject()->SetParent(fail);
            place(caption->gameObject(), {0, 560}, {400, 80});
        }
        button(s, fail, "FailRetryBtn", {0, -300}, onUi(&UiManager::PauseScreenRetry));
        button(s, fail, "FailPlayOnBtn", {0, -460}, onUi(&UiManager::PlayOnAmountAi));
        button(s, fail, "FailCloseBtn", {440, 800}, onMode(&gpm, &GamePlayManager::lvlFailRetryClose), {120, 120});
    }

    gpm.neighbours.SetPreviousLvlStar = [](int stars) {
        if (auto* w = WinGameManager::Instance) w->previousLvlStar = stars;
    };
}

// ---- the duel board ----

struct PictureSlots {
    GameObject* frame = nullptr;
    GameObject* view = nullptr;
    GameObject* content = nullptr;
    GameObject* hints = nullptr;
    GameObject* areas = nullptr;
    engine::RawImage* image = nullptr;
};

constexpr Vector2 kMarkerSize{200, 200};

// frame > view (zoom view, named for the tap band) > scroll (clips) > content > picture, hit areas, hint markers
PictureSlots pictureFrame(engine::Scene& s, GameObject* board, const std::string& frameName, const std::string& viewName,
                          Vector2 home, Vector2 size, const engine::Settings& zoom) {
    PictureSlots p;
    p.frame = node(s, board, frameName, home, size);
    p.view = node(s, p.frame, viewName, {0, 0}, size);
    GameObject* scroll = node(s, p.view, "Scroll", {0, 0}, size);
    scroll->AddComponent<engine::RectMask2D>();  // a zoomed picture shows only inside its frame
    p.content = node(s, scroll, "Content", {0, 0}, size);
    p.image = node(s, p.content, "Picture", {0, 0}, size)->AddComponent<engine::RawImage>();
    p.areas = node(s, p.content, "HitAreas", {0, 0}, size);
    // The hint and dart marker: a ring over the marked item, which shows through it.
    p.hints = node(s, p.content, "Hints", {0, 0}, kMarkerSize, false);
    auto* ring = p.hints->AddComponent<engine::Image>();
    ring->sprite = scenekit::ringSprite("HintRing", {1.0f, 0.85f, 0.1f, 1}, 64, 8);
    ring->raycastTarget = false;

    auto* pan = p.view->AddComponent<engine::ScrollRect>();
    pan->content = p.content;
    pan->viewport = scroll;
    pan->horizontal = true;
    pan->vertical = true;
    auto* z = p.view->AddComponent<Brisolde>();
    z->content = p.content;
    z->minZoom = zoom.getFloat("minZoom", z->minZoom);
    z->maxZoom = zoom.getFloat("maxZoom", z->maxZoom);
    z->wheelStep = zoom.getFloat("wheelStep", z->wheelStep);
    z->dragThreshold = zoom.getFloat("dragThreshold", z->dragThreshold);
    z->doubleTapZoom = zoom.getFloat("doubleTapZoom", z->doubleTapZoom);
    z->doubleTapSeconds = zoom.getFloat("doubleTapSeconds", z->doubleTapSeconds);
    return p;
}

void linkViews(const PictureSlots& a, const PictureSlots& b) {
    auto* za = a.view->GetComponent<Brisolde>();
    auto* zb = b.view->GetComponent<Brisolde>();
    za->otherseventtrigger = b.view;
    za->otherrecfttransform = b.content;
    zb->otherseventtrigger = a.view;
    zb->otherrecfttransform = a.content;
}

// A mode effect over one picture (night overlay, or the short animation before an effect).
GameObject* effect(engine::Scene& s, GameObject* frame, const std::string& name, Vector2 size) {
    GameObject* g = node(s, frame, name, {0, 0}, size, false);
    const bool night = name.rfind("Night", 0) == 0;
    g->AddComponent<engine::Image>()->color = night ? engine::Color{0, 0, 0.1f, 0.85f} : engine::Color{1, 1, 1, 0.5f};
    if (night) {
        // The circle of light wanders over the dark picture along a closed path.
        GameObject* path = node(s, g, "LightPath", {0, 0}, {10, 10});
        const Vector2 corners[] = {{-0.3f, 0.25f}, {0.3f, 0.25f}, {0.3f, -0.25f}, {-0.3f, -0.25f}};
        for (const Vector2 c : corners) node(s, path, "LightPoint", {c.x * size.x, c.y * size.y}, {10, 10});
        GameObject* light = node(s, g, "LightCircle", {0, 0}, {260, 260});
        light->AddComponent<engine::Image>()->color = {1, 1, 0.85f, 0.25f};
        light->AddComponent<NightCircleMoveScritp>()->currentPath = path;
    }
    return g;
}

// One score panel: the box rows laid out under the names, and the moving part
// (picture, name, count, crown) that changes places with the other side's.
// The panel hangs from its top edge, under the level caption, and grows
// downwards by its rows; the boxes of a set share one row within its width.
constexpr float kPanelTop = 890;            // under the level caption, above the upper picture
constexpr Vector2 kPanelSize{480, 150};
constexpr float kPanelHeader = 80;          // picture, name and count
constexpr float kPanelPadding = 20;         // either side of the rows

struct ScorePanel {
    GameObject* panel = nullptr;
    GameObject* anim = nullptr;
    engine::Image* profile = nullptr;
    engine::Text* name = nullptr;
    engine::Text* count = nullptr;
    GameObject* crown = nullptr;
};

ScorePanel scorePanel(engine::Scene& s, GameObject* screen, const std::string& side, const std::string& countName,
                      float x, std::initializer_list<Handle<GameObject>*> rows) {
    ScorePanel p;
    const Vector2 at{x, kPanelTop};
    p.panel = node(s, screen, side + "MainObject", at, kPanelSize);
    p.panel->transform.pivot = {0.5f, 1};
    p.panel->AddComponent<engine::Image>();
    auto* column = p.panel->AddComponent<engine::VerticalLayoutGroup>();
    column->padding.top = kPanelHeader;
    column->padding.left = kPanelPadding;
    column->padding.bottom = 8;
    column->spacing = 6;
    p.panel->AddComponent<engine::ContentSizeFitter>();
    for (auto* row : rows) {
        GameObject* r = row->get();
        if (!r) continue;
        r->SetParent(p.panel);
        r->transform.sizeDelta = {0, 64};
        r->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 8;
        auto* fit = r->AddComponent<engine::ContentSizeFitter>();
        fit->horizontalFit = engine::ContentSizeFitter::Fit::PreferredSize;
        fit->verticalFit = engine::ContentSizeFitter::Fit::PreferredSize;
    }
    // The moving part stands where the panel hangs: its parts lie along the header.
    p.anim = node(s, screen, side + "MainAnimObj", at, {kPanelSize.x, kPanelHeader});
    p.anim->transform.pivot = {0.5f, 1};
    const float header = -kPanelHeader / 2;
    p.profile = picture(s, p.anim, side + "ProfileImg", {-195, header}, {64, 64});
    p.name = label(s, p.anim, side + "Name", {-10, header}, {280, 50});
    p.count = label(s, p.anim, countName, {190, header}, {80, 50});
    p.crown = node(s, p.anim, side + "Crown", {-195, header + 28}, {64, 24}, false);
    return p;
}

::AiComponentData nameSlots(engine::Scene& s, GameObject* parent, const std::string& prefix, float y) {
    ::AiComponentData d;
    d.PlayerImg = picture(s, parent, prefix + "PlayerImg", {-270, y + 150}, {180, 180});
    d.PlayerName = label(s, parent, prefix + "PlayerName", {-270, y}, {360, 60});
    d.ClientImg = picture(s, parent, prefix + "ClientImg", {270, y + 150}, {180, 180});
    d.ClientName = label(s, parent, prefix + "ClientName", {270, y}, {360, 60});
    return d;
}

AiModeManager* installBoard(engine::Scene& s, GamePlayManager& duel, const engine::Settings& settings) {
    const engine::Settings cfg = settings.section("AiModeManager");
    const engine::Settings zoom = settings.section("Brisolde");
    auto* ai = s.CreateObject("AiModeManager")->AddComponent<AiModeManager>();
    ai->myGamePlay = &duel;
    GameObject* screen = duel.GameplayScreen ? duel.GameplayScreen.get() : duel.gameObject();

    // The two boards, each with a slot per picture set; set 1 waits off the board.
    GameObject* diff = node(s, screen, "DiffBoard", {0, 0}, kFullScreen, false);
    GameObject* hidden = node(s, screen, "HiddenBoard", {0, 0}, kFullScreen, false);
    ai->ModePAnel = {diff, hidden};
    ai->checkBoxRowWidth = kPanelSize.x - 2 * kPanelPadding;
    std::vector<PictureSlots> uppers, lowers, hiddens;
    for (int k = 0; k < 2; ++k) {
        const float x = k == 0 ? 0 : kOffBoardX;
        const std::string n = std::to_string(k);
        PictureSlots up = pictureFrame(s, diff, "UpperPicture" + n, "ViewportUpper", {x, kUpperY}, kPicture, zoom);
        PictureSlots down = pictureFrame(s, diff, "LowerPicture" + n, "ViewportLower", {x, kLowerY}, kPicture, zoom);
        linkViews(up, down);
        AiContnt a;
        a.HintParent1 = up.hints;
        a.HintParent2 = down.hints;
        a.HiddeParent1 = up.areas;
        a.HiddeParent2 = down.areas;
        a.MainObje1 = up.frame;
        a.MainObje2 = down.frame;
        a.Image1 = up.image;
        a.Image2 = down.image;
        a.Content1 = up.content;
        a.Content2 = down.content;
        ai->Ai.push_back(a);
        uppers.push_back(up);
        lowers.push_back(down);

        PictureSlots h = pictureFrame(s, hidden, "HiddenPicture" + n, "ViewportUpperHidden", {x, kHiddenY}, kHiddenPicture, zoom);
        HiddenContnt hc;
        hc.HintParent1 = h.hints;
        hc.HiddeParent1 = h.areas;
        hc.MainObje1 = h.frame;
        hc.Image1 = h.image;
        hc.Content1 = h.content;
        ai->Hidden.push_back(hc);
        hiddens.push_back(h);
    }
    // Effects: entry k over the upper picture of set k, k + 2 over its lower picture.
    struct EffectList {
        const char* name;
        std::vector<Handle<GameObject>>* diffList;
        std::vector<Handle<GameObject>>* hiddenList;
    } effects[] = {{"Night", &ai->NightModeObject, &ai->NightModeObjectH},
                   {"Vfx", &ai->VfxModeObject, &ai->VfxModeObjectH},
                   {"Flip", &ai->FlipModeObject, &ai->FlipModeObjectH},
                   {"Gray", &ai->GrayModeObject, &ai->GrayModeObjectH}};
    for (auto& fx : effects) {
        for (int k = 0; k < 2; ++k) fx.diffList->push_back(effect(s, uppers[k].frame, std::string(fx.name) + "Up", kPicture));
        for (int k = 0; k < 2; ++k) fx.diffList->push_back(effect(s, lowers[k].frame, std::string(fx.name) + "Down", kPicture));
        for (int k = 0; k < 2; ++k) fx.hiddenList->push_back(effect(s, hiddens[k].frame, std::string(fx.name) + "Hidden", kHiddenPicture));
    }

    // The hidden-object find list scrolls sideways between the picture and the score panels.
    GameObject* list = node(s, hidden, "HiddenFindList", {0, 590}, {1000, 120});
    auto* scroll = list->AddComponent<engine::ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    ai->scroll = scroll;
    if (GameObject* content = duel.HiddenParentObj.get()) {
        content->SetParent(list);
        content->transform.setAnchoredPosition({0, 0});
        content->transform.sizeDelta = {0, 110};
        content->transform.pivot = {0.5f, 0.5f};  // the row is centred within the screen
        content->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 10;
        content->AddComponent<engine::ContentSizeFitter>()->horizontalFit = engine::ContentSizeFitter::Fit::PreferredSize;
        scroll->content = content;
    }

    // Score panels with the box rows, names, counts and crowns.
    ScorePanel you = scorePanel(s, screen, "your", "FindByYou", -290, {&duel.FindObjParent, &duel.FindObjParent1});
    ScorePanel other = scorePanel(s, screen, "opponent", "FindByOther", 290, {&duel.FindObjParentAI, &duel.FindObjParentAI1});
    ai->yourMainObject = you.panel;
    ai->opponentMainObject = other.panel;
    ai->yourMainAnimObj = you.anim;
    ai->opponentMainAnimObj = other.anim;
    ai->yourProfileImg = you.profile;
    ai->opponentProfileImg = other.profile;
    you.profile->gameObject()->transform.localScale.x = -1;  // the player's picture faces the opponent
    ai->FindByYou = you.count;
    ai->FindByOther = other.count;
    ai->crownObjForYour = you.crown;
    ai->crownObjForOpponent = other.crown;

    // The lead banner starts away, above the screen.
    ai->AIAhedText = node(s, screen, "AIAhedText", {0, 1467}, {1000, 120}, false);
    ai->AIAhedText->AddComponent<engine::Image>()->color = {0.85f, 0.1f, 0.1f, 1};
    ai->AIAhedAnimation = node(s, screen, "AIAhedAnimation", {0, 684}, {1000, 120}, false);
    ai->jumpHintObj = node(s, screen, "jumpHintObj", {0, 0}, {120, 120}, false);
    ai->jumpTimerObj = node(s, screen, "jumpTimerObj", {0, 0}, {120, 120}, false);
    ai->freezeTimerForAi = node(s, screen, "freezeTimerForAi", {290, kPanelTop - kPanelSize.y / 2}, kPanelSize, false);
    {
        // The freeze countdown over the opponent's panel.
        GameObject* frost = ai->freezeTimerForAi.get();
        auto* freeze = frost->AddComponent<VFX_FreezeTimer>();
        auto* group = frost->AddComponent<engine::CanvasGroup>();
        group->blocksRaycasts = false;
        freeze->cg = group;
        auto* fill = node(s, frost, "freezeFill", {0, 0}, kPanelSize)->AddComponent<engine::Image>();
        fill->color = {0.6f, 0.85f, 1, 0.6f};
        fill->type = engine::ImageType::Filled;
        freeze->fillTimer = fill;
        freeze->winStreakTimerText = node(s, frost, "winStreakTimerText", {0, 0}, {200, 80})->AddComponent<engine::Text>();
        ai->freeTimer = freeze;
    }
    {
        // The two jump effects: the free clue's onto the item to find (its
        // target is set when the clue is given) and the win-streak timer's
        // onto the freeze countdown.
        GameObject* burst = node(s, screen, "jumpBurst", {}, {120, 120}, false);  // copied onto each target
        auto* burstFx = burst->AddComponent<engine::ParticleSystem>();
        burstFx->main.loop = false;
        burstFx->main.playOnAwake = false;
        burstFx->main.maxParticles = 12;
        auto jumper = [&](GameObject* host, bool isTimer) {
            picture(s, host, "jumpPicture", {}, {120, 120}, false)->color = {0.95f, 0.85f, 0.3f, 1};
            auto* emitter = host->AddComponent<engine::ParticleSystem>();
            emitter->main.maxParticles = 1;
            emitter->main.startLifetimeMultiplier = 0.2f;
            emitter->main.playOnAwake = false;
            auto* jump = host->AddComponent<VFXU_TimerJump>();
            jump->isTimer = isTimer;
            jump->JumpPower = 300;
            jump->jumpSpeed = 0.6f;
            jump->endVFX = burstFx;
            return jump;
        };
        jumper(ai->jumpHintObj.get(), false);
        VFXU_TimerJump* timerJump = jumper(ai->jumpTimerObj.get(), true);
        timerJump->endTarget = ai->freezeTimerForAi;
        timerJump->timerParticle = ai->jumpTimerObj->AddComponent<engine::ParticleSystemRenderer>();
    }
    ai->matTimer10 = std::make_shared<engine::Material>("Timer10");
    ai->matTimer20 = std::make_shared<engine::Material>("Timer20");
    ai->matTimer30 = std::make_shared<engine::Material>("Timer30");
    ai->grayMat = std::make_shared<engine::Material>("Grey");

    // The board's information labels and the pause button.
    ai->difficultyText = label(s, screen, "difficultyText", {-330, -900}, {300, 40});
    ai->probabilityText = label(s, screen, "probabilityText", {0, -900}, {300, 40});
    ai->aiSpeedTimeText = label(s, screen, "aiSpeedTimeText", {330, -900}, {300, 40});
    ai->pauseBtn = button(s, screen, "PauseBtn", {0, 800}, [] {
                       if (auto* p = PausScreenManager::Instace) p->pause();
                   }, {90, 90})->gameObject();

    // Name slots: 0 start popup, 1 win screen, 2 loss screen, 3 confirm popup, 4 the board.
    ai->AiComponentData.push_back(nameSlots(s, duel.StarScreen.get(), "Star", -120));
    ai->AiComponentData.push_back(nameSlots(s, duel.WinScreen.get(), "Win", -120));
    ai->AiComponentData.push_back(nameSlots(s, duel.LvlFailScreen.get(), "Fail", 120));
    ai->AiComponentData.push_back(nameSlots(s, duel.ConfirmToplayScreen.get(), "Confirm", 0));
    ::AiComponentData board;
    board.PlayerImg = you.profile;
    board.PlayerName = you.name;
    board.ClientImg = other.profile;
    board.ClientName = other.name;
    ai->AiComponentData.push_back(board);

    ai->CheckWithText = label(s, duel.StarScreen.get(), "CheckWithText", {0, 650}, {600, 80});
    ai->opponentNameText = label(s, duel.StarScreen.get(), "opponentNameText", {270, -200}, {360, 50});
    ai->InfoLvlNumb = label(s, duel.ConfirmToplayScreen.get(), "InfoLvlNumb", {0, 560}, {400, 80});
    ai->W_FindByYou = label(s, duel.WinScreen.get(), "W_FindByYou", {-270, -220}, {120, 60});
    ai->W_FindByOther = label(s, duel.WinScreen.get(), "W_FindByOther", {270, -220}, {120, 60});
    ai->F_FindByYou = label(s, duel.LvlFailScreen.get(), "F_FindByYou", {-270, 20}, {120, 60});
    ai->F_FindByOther = label(s, duel.LvlFailScreen.get(), "F_FindByOther", {270, 20}, {120, 60});

    ai->ColorListOfWinObj = colours(cfg, "ColorListOfWinObj", {{0.72f, 0.2f, 0.2f, 1}, {0.165f, 0.424f, 0.784f, 1}});
    ai->colorListOfFillObj = colours(cfg, "colorListOfFillObj", {{0.2f, 0.8f, 0.3f, 1}, {0.9f, 0.3f, 0.3f, 1}});
    ai->difficultyId = cfg.getInt("difficultyId", 0);
    ai->difficultyList = cfg.get<std::vector<std::string>>("difficultyList", {"Normal"});
    ai->probabilityList = cfg.get<std::vector<std::string>>("probabilityList", {});
    return ai;
}

// ---- templates ----

void installTemplates(engine::Scene& s, GameManager& gm) {
    GameObject* root = s.CreateObject("PlayTemplates");

    // A hit area: rectangle, box collider (switched on only for a tap test) and tap handler; child 0 the found mark.
    GameObject* area = node(s, root, "HiddenObject", {0, 0}, {100, 100}, false);
    area->AddComponent<engine::BoxCollider2D>()->size = {100, 100};
    area->AddComponent<IsHiddenObject>();
    picture(s, area, "FoundMark", {0, 0}, {100, 100}, false)->color = {0.1f, 0.9f, 0.2f, 1};
    gm.HiddenObject = area;

    // A check box and find-list item: 0 box outline, 1 icon, 2 frame, 3 caption, 4 fill.
    // On a find-list item (100 x 100) the frame, raised by 22, stays inside the item.
    GameObject* box = node(s, root, "CheckMarkObject", {0, 0}, {80, 80}, false);
    box->AddComponent<engine::Image>();
    picture(s, box, "Box", {0, 0}, {80, 80}, false);
    picture(s, box, "Icon", {0, 0}, {80, 80}, false);
    picture(s, box, "Frame", {0, 0}, {80, 56}, false);
    node(s, box, "Caption", {0, -45}, {120, 30}, false)->AddComponent<engine::Text>()->fontSize = 20;
    picture(s, box, "Fill", {0, 0}, {70, 70}, false);
    gm.CheckMarkObject = box;
}

}  // namespace

void InstallPlayRound(engine::Scene& scene, const engine::Settings& settings) {
    GameManager* gm = scene.FindObjectOfType<GameManager>(true);
    if (!gm) {
        engine::Log::error("InstallPlayRound: no GameManager in the scene");
        return;
    }

    // The camera shows the pixel canvas: screen pixel (x, y) is world point (x, y).
    GameObject* camObj = scene.CreateObject("MainCamera");
    camObj->tag = "MainCamera";
    camObj->setPosition({kScreenW / 2, kScreenCentreY, -10});
    camObj->AddComponent<engine::Camera>()->orthographicSize = kScreenCentreY;

    std::vector<GamePlayManager*> modes;
    for (auto& mode : gm->ModeList)
        if (auto* gpm = mode ? mode->GetComponent<GamePlayManager>() : nullptr) modes.push_back(gpm);
    for (auto* gpm : modes) layoutMode(scene, *gpm);
    GamePlayManager* duel = nullptr;
    if (SelectModeManager::DuelModeIndex < static_cast<int>(gm->ModeList.size()))
        if (GameObject* m = gm->ModeList[SelectModeManager::DuelModeIndex].get()) duel = m->GetComponent<GamePlayManager>();

    installTemplates(scene, *gm);
    gm->GraySprite = solidSprite("StarEmpty", {0.5f, 0.5f, 0.5f, 1});
    gm->starSprite = solidSprite("StarFull", {1, 0.8f, 0.1f, 1});

    // The round's overlays on a canvas of their own: the countdown and the win celebration.
    GameObject* canvas = node(scene, nullptr, "RoundCanvas", {kScreenW / 2, kScreenCentreY});
    GameObject* countScreen = node(scene, canvas, "CountDownScreen", {0, 0}, kFullScreen, false);
    countScreen->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
    label(scene, countScreen, "CountDownTimerTxt", {0, 0}, {600, 300})->fontSize = 200;
    gm->WinConfict = node(scene, canvas, "WinConfict", {0, 0}, kFullScreen, false);

    auto* cd = scene.CreateObject("CountDown")->AddComponent<CountDown>();
    cd->IsBonus = settings.section("CountDown").getBool("IsBonus", false);
    scene.CreateObject("Wrongtouch")->AddComponent<Wrongtouch>();

    // The miss cross and the lock overlay sit on the duel's play screen.
    GameObject* playScreen = duel && duel->GameplayScreen ? duel->GameplayScreen.get() : canvas;
    engine::Image* cross = picture(scene, playScreen, "WrongTapPrefeb", {0, 0}, {90, 90}, false);
    cross->color = {0.9f, 0.1f, 0.1f, 1};
    picture(scene, cross->gameObject(), "WrongTapInner", {0, 0}, {60, 60});
    gm->WrongTapPrefeb = cross->gameObject();
    engine::Image* lock = picture(scene, playScreen, "AiStayForsec", {0, kLowerY}, {700, 260}, false);
    lock->color = {0, 0, 0, 0.7f};
    cd->AiStayForsec = lock->gameObject();
    cd->AiStayTime = label(scene, lock->gameObject(), "AiStayTime", {0, 0}, {300, 100});

    if (duel) installBoard(scene, *duel, settings);

    auto* win = scene.CreateObject("WinGameManager")->AddComponent<WinGameManager>();
    win->timer = settings.section("WinGameManager").getFloat("timer", win->timer);
    win->starNormal = gm->GraySprite;
    win->starFilled = gm->starSprite;

    // The tap handling ends the duel through the win manager.
    auto& hooks = PlayHooks::get();
    hooks.StopOpponent = [] {
        if (auto* w = WinGameManager::Instance) w->isAiStop = true;
    };
    hooks.YouWin = [] {
        if (auto* w = WinGameManager::Instance) w->YouWin();
    };
}
