// The duel board half of AiModeManager: building a picture set's board, the
// picture reset and home places, the mode effects, the lead display and the
// find list's auto scroll.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/play/AiModeManager.h"
#include "game/play/Brisolde.h"
#include "game/play/FindListScroll.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/PlayHooks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"

// Builds the duel board for the picture set in imgNum and drives its picture effects, lead display
// and find list scrolling. LoadDataOnGamePlay hands the reached level to GenerateLevelFirstTime,
// which clears the previous board, sets up the opponent's clock on set 0, then places pictures and
// hit areas and makes the check boxes for the whole level once. SetModeVfx starts timed routines
// that show an effect and leave the picture changed; ResetModeVFX takes that back for a given set.
// imgNum is shared by nearly all of this, so it must name the wanted set before a build starts.
AiModeManager* AiModeManager::Instance = nullptr;

AiModeManager::AiModeManager() = default;

// Instance is cleared here as well as in OnDestroy. The comparison keeps a second component's end
// from unregistering the first one.
AiModeManager::~AiModeManager() {
    if (Instance == this) Instance = nullptr;
}

// The panels' home places are read here, before any lead change has moved anything.
// GenerateLevelFirstTime and AiSoreCheck use them as absolute targets for the two animated panel
// objects.
void AiModeManager::Awake() {
    if (!Instance) Instance = this;
    if (auto* g = yourMainObject.get()) yourStartingPos = g->position();
    if (auto* g = opponentMainObject.get()) opponetStartingPos = g->position();
}

void AiModeManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

namespace {
using engine::GameObject;
using engine::Handle;
using engine::Log;

constexpr float kCheckBoxSide = 64;  // a check box where the row has room

// An empty or dead handle is skipped without a log, so a scene slot may stay unset; setText,
// setFit and setGrey treat theirs the same way.
void show(const Handle<GameObject>& obj, bool on) {
    if (auto* g = obj.get()) g->SetActive(on);
}
void setText(const Handle<engine::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->text = text;
}
// The index is a signed long long, so a negative int is caught instead of wrapping to a huge size.
// A false result has already been logged; the caller just has to stop using that index.
template <class V>
bool has(const V& list, long long index, const std::string& what) {
    if (index >= 0 && index < static_cast<long long>(list.size())) return true;
    Log::error("AiModeManager: " + what + " index " + std::to_string(index) + " is past its list of " +
               std::to_string(list.size()));
    return false;
}
// Does no range check of its own: call has() with the same list and index first.
template <class V>
auto entry(const V& list, long long index) -> decltype(list[0]) {
    return list[static_cast<std::size_t>(index)];
}
void setActiveEntry(const std::vector<Handle<GameObject>>& list, long long index, bool on, const std::string& what) {
    if (has(list, index, what)) show(entry(list, index), on);
}
// Without an installed hook the result is null, and the caller then assigns that null to the
// picture.
engine::TexturePtr texture(const std::string& path) {
    auto& hooks = PlayHooks::get();
    return hooks.GetTexture ? hooks.GetTexture(path) : nullptr;
}
engine::SpritePtr sprite(const std::string& path) {
    auto& hooks = PlayHooks::get();
    return hooks.GetSprite ? hooks.GetSprite(path) : nullptr;
}
// Changes the vertical fit alone; a panel's horizontal fit stays as the scene set it.
void setFit(const Handle<GameObject>& obj, engine::ContentSizeFitter::Fit fit) {
    if (auto* g = obj.get())
        if (auto* f = g->GetComponent<engine::ContentSizeFitter>()) f->verticalFit = fit;
}
// The blend switch and the blend mode change together, so turning grey off also puts the mode back
// to Normal.
void setGrey(const Handle<engine::RawImage>& img, bool on) {
    if (auto* i = img.get()) {
        i->blendEffect = on;
        i->blendMode = on ? engine::BlendMode::Luminosity : engine::BlendMode::Normal;
    }
}
}  // namespace

namespace {
// The level a board call works on, or null (logged).
const LvlCreator* levelAt(int index) {
    auto* gm = GameManager::Instance;
    if (!gm) return nullptr;
    if (index < 0 || index >= static_cast<int>(gm->levels.size())) {
        Log::error("AiModeManager: level index " + std::to_string(index) + " is outside the level catalogue");
        return nullptr;
    }
    return &gm->levels[static_cast<std::size_t>(index)];
}
// A null level passes through silently because levelAt has reported a bad index already. The
// result points into the level catalogue, so it must not be kept across a change to that list.
const AIModeData* setOf(const LvlCreator* level, int set) {
    if (!level) return nullptr;
    if (!has(level->ModeAI.subAi, set, "picture set")) return nullptr;
    return &level->ModeAI.subAi[static_cast<std::size_t>(set)];
}
// Looks up the set in the reached level, independent of imgNum, so ResetModeVFX can ask for a set
// that is no longer on the board.
const AIModeData* currentSet(int set) {
    auto* gm = GameManager::Instance;
    return gm ? setOf(levelAt(gm->LevelReached()), set) : nullptr;
}
}  // namespace

void AiModeManager::LoadDataOnGamePlay() {
    if (auto* gm = GameManager::Instance) GenerateLevelFirstTime(gm->LevelReached());
}

// Needs currentLvl to equal LevelReached(): AiMainImg and SetModeVfx look the level up again by
// that number and would otherwise work on a different level. Missing data ends the build at the
// point where it is noticed, so the steps before that point have already taken effect.
void AiModeManager::GenerateLevelFirstTime(int currentLvl) {
    auto* gm = GameManager::Instance;
    const LvlCreator* level = levelAt(currentLvl);
    const AIModeData* set = setOf(level, imgNum);
    if (!gm || !set) return;
    GamePlayManager* gpm = myGamePlay ? myGamePlay.get() : gm->activeGamePlayManager();
    if (!gpm || !gm->HiddenObject || !gm->CheckMarkObject) {
        Log::error("AiModeManager: the board needs the play manager and the HiddenObject and CheckMarkObject templates");
        return;
    }
    auto& hooks = PlayHooks::get();

    // 1. Profile pictures face each other.
    if (auto* img = yourProfileImg.get()) isYourProfileImageScaleChange = img->gameObject()->transform.localScale.x == -1;
    // The opponent's picture is put to its unmirrored scale, while the player's is merely
    // inspected: the flag remembers whether it is mirrored now, and AiSoreCheck touches its scale
    // only if it was.
    if (auto* img = opponentProfileImg.get()) img->gameObject()->transform.localScale = {1, 1, 1};

    // 2. The previous board goes.
    gpm->ClearAllData(isCheckBoxAllReadyCreated);
    // Entries 0 and 1, for the upper and lower picture, are indexed without a check when the hit
    // areas are stored, so both must exist by then.
    if (gpm->HiddenObjectList.size() < 2) gpm->HiddenObjectList.resize(2);

    // 3. The board's names.
    if (!has(AiComponentData, 4, "name slot")) return;
    // The leading :: is required, because inside the class the member AiComponentData hides the
    // struct of the same name.
    const ::AiComponentData& names = AiComponentData[4];
    const std::string user = hooks.Username ? hooks.Username() : std::string();
    setText(names.PlayerName, user.empty() ? "You" : user);
    // Works on a copy, so a placeholder name is shown without being stored in the game manager.
    // With neither a name nor a hook the label becomes empty.
    std::string opponent = gm->opponentName;
    if (opponent.empty() && hooks.PlaceholderOpponentName) opponent = hooks.PlaceholderOpponentName();
    setText(names.ClientName, opponent);

    // 4. A level's start, or the second set's effects.
    if (imgNum == 0) {
        setText(FindByYou, "0");
        setText(FindByOther, "0");
        FindByAi = 0;
        show(AIAhedAnimation, false);
        show(AIAhedText, false);
        // Sends the banner to its away place even though it was just hidden, so it does not remain
        // at the shown place from an earlier round.
        if (auto* banner = AIAhedText.get()) engine::tween::anchorMove(banner, {0, 1467}, 0.3f).ease(engine::Ease::Linear);
        resetPos();
        char caption[32];
        std::snprintf(caption, sizeof caption, "Level %02d", currentLvl + 1);
        setText(gpm->LvlReachedTxt, caption);
        // Runs before the check box step adds to noOfFindObject, so the clock's set-up cannot rely
        // on the total this build will produce.
        SetUpAiClock();
        if (auto* g = yourMainAnimObj.get()) g->setPosition(yourStartingPos);
        if (auto* g = opponentMainAnimObj.get()) g->setPosition(opponetStartingPos);
        show(crownObjForYour, false);
        show(crownObjForOpponent, false);
        // Checking index 1 covers both reads, since a list long enough for entry 1 also has entry
        // 0.
        if (has(ColorListOfWinObj, 1, "panel colour")) {
            if (auto* g = yourMainObject.get())
                if (auto* img = g->GetComponent<engine::Image>()) img->color = ColorListOfWinObj[1];
            if (auto* g = opponentMainObject.get())
                if (auto* img = g->GetComponent<engine::Image>()) img->color = ColorListOfWinObj[0];
        }
        if (has(difficultyList, difficultyId, "difficulty caption")) setText(difficultyText, difficultyList[static_cast<std::size_t>(difficultyId)]);
        if (has(probabilityList, level->ModeAI.variantId, "probability caption"))
            setText(probabilityText, probabilityList[static_cast<std::size_t>(level->ModeAI.variantId)]);
        // All four rows start hidden. makeBox shows a row when it puts a box in it, so a row that
        // receives no boxes takes no part in the board.
        show(gpm->FindObjParent, false);
        show(gpm->FindObjParent1, false);
        show(gpm->FindObjParentAI, false);
        show(gpm->FindObjParentAI1, false);
    } else if (IsFirstImgFound) {
        SetModeVfx();
    }

    // 5. Hint layers.
    if (level->IsHidden) {
        // Returning here on a short list is what allows the picture step further down to index the
        // same list by imgNum without another check.
        if (!has(Hidden, imgNum, "hidden-object board set")) return;
        gpm->HintObject1 = Hidden[static_cast<std::size_t>(imgNum)].HintParent1;
    } else {
        if (!has(Ai, imgNum, "differences board set")) return;
        gpm->HintObject1 = Ai[static_cast<std::size_t>(imgNum)].HintParent1;
        gpm->HintObject2 = Ai[static_cast<std::size_t>(imgNum)].HintParent2;
    }

    // 6, 7.
    AiMainImg();
    isAiWithHidden = level->IsHidden;

    auto& scene = engine().scene();
    // 10. One hit area over the picture layer `layer`.
    auto makeArea = [&](const ObjectPosition& op, GameObject* layer, int i) -> GameObject* {
        // The layer is a scene slot and may be empty. Null is returned then, and callers store an
        // area only when they get one.
        if (!layer) {
            Log::error("AiModeManager: a picture has no hit-area layer");
            return nullptr;
        }
        GameObject* area = scene.Instantiate(*gm->HiddenObject, layer);
        area->SetActive(true);
        if (!op.IsPolygonCollider) {
            // Box areas take their size from the level data, and the collider gets the same size
            // as the rectangle so that the tappable region matches it. width and height keep the
            // size of the last box area built.
            const engine::Vector2 size = op.BuiltSize();
            width = size.x;
            height = size.y;
            area->transform.sizeDelta = size;
            if (auto* box = area->GetComponent<engine::BoxCollider2D>()) box->size = size;
        }
        area->transform.localPosition = {op.Position.x, op.Position.y, 0};
        auto* handler = area->GetComponent<IsHiddenObject>();
        if (!handler) handler = area->AddComponent<IsHiddenObject>();
        // The index ties the area to its item: both areas of one difference carry the same number,
        // as does the entry in HintObjectListAdd.
        handler->indexNo = i;
        // Climbs three levels above the layer, checking for a missing parent on the way, and gives
        // the handler that object's name, or an empty string if the hierarchy is shallower.
        GameObject* above = layer->parent() ? layer->parent()->parent() : nullptr;
        above = above ? above->parent() : nullptr;
        handler->SetParentString(above ? above->name : std::string());
        if (op.IsPolygonCollider) {
            // The template's box must go, or its rectangle would still answer taps outside the
            // polygon's outline.
            if (auto* box = area->GetComponent<engine::BoxCollider2D>()) scene.Destroy(box);
            auto* poly = area->AddComponent<engine::PolygonCollider2D>();
            poly->SetPath(0, op.polygonColliderPoints);
            poly->setEnabled(false);  // switched on only for the instant of a tap test
        }
        return area;
    };

    const std::string folder = level->folderName;
    if (level->IsHidden) {
        // 8. One picture and its find list.
        const HiddenContnt& slot = Hidden[static_cast<std::size_t>(imgNum)];
        if (has(ModePAnel, 1, "board panel")) show(ModePAnel[1], true);
        if (!has(set->MainImg, 0, "picture name")) return;
        if (auto* img = slot.Image1.get()) img->texture = texture(folder + "/" + set->MainImg[0]);
        // Puts the find list back to its start, since the same content object is reused and may
        // have been scrolled.
        if (auto* content = gpm->HiddenParentObj.get()) content->transform.setAnchoredPosition({0, 0});
        for (int i = 0; i < static_cast<int>(set->ImgName.size()); ++i) {
            const std::string& name = set->ImgName[static_cast<std::size_t>(i)];
            // One template serves two purposes. As a find list item it uses children 1 (icon), 2
            // (frame) and 3 (caption); as a check box in makeBox it uses children 0 and 4.
            // Reordering the template's children breaks both.
            GameObject* item = scene.Instantiate(*gm->CheckMarkObject, gpm->HiddenParentObj.get());
            item->SetActive(true);
            gpm->InGamManagerHiddenFindObject.push_back(item);
            if (auto* img = item->GetComponent<engine::Image>()) img->setEnabled(false);
            item->transform.sizeDelta = {100, 100};
            if (GameObject* icon = item->GetChild(1)) {
                icon->SetActive(true);
                if (auto* img = icon->GetComponent<engine::Image>()) img->sprite = sprite(folder + "/" + name);
            }
            if (GameObject* frame = item->GetChild(2)) frame->transform.localPosition = {0, 22, 0};
            if (GameObject* caption = item->GetChild(3)) {
                caption->SetActive(true);
                caption->transform.sizeDelta.x = item->transform.sizeDelta.x;  // apart from the next item's
                const std::string shown = ObjectCaption(name);
                if (auto* t = caption->GetComponent<engine::Text>()) t->text = shown;
                // Each item's caption is named after it, so the list's lines are told apart.
                std::string key;
                // Drops the spaces: a caption reading "Red Hat" gives the object name
                // "FindRedHat".
                for (char ch : shown)
                    if (ch != ' ') key += ch;
                caption->name = "Find" + key;
            }
            // ImgName and ObjectPosition run in parallel, entry i of one belonging to entry i of
            // the other. A name without a position ends the build here, before the check boxes.
            if (!has(set->ObjectPosition, i, "hit area")) return;
            if (GameObject* area = makeArea(set->ObjectPosition[static_cast<std::size_t>(i)], slot.HiddeParent1.get(), i))
                gpm->HiddenObjectList[0].HiddenObject.push_back(area);
            gm->HintObjectListAdd.push_back(i);
        }
    } else {
        // 9. Two pictures, one area per difference in each.
        const AiContnt& slot = Ai[static_cast<std::size_t>(imgNum)];
        if (has(ModePAnel, 0, "board panel")) show(ModePAnel[0], true);
        if (!has(set->MainImg, 1, "picture name")) return;
        if (auto* img = slot.Image1.get()) img->texture = texture(folder + "/" + set->MainImg[0]);
        if (auto* img = slot.Image2.get()) img->texture = texture(folder + "/" + set->MainImg[1]);
        for (int i = 0; i < static_cast<int>(set->ObjectPosition.size()); ++i) {
            const ObjectPosition& op = set->ObjectPosition[static_cast<std::size_t>(i)];
            if (GameObject* area = makeArea(op, slot.HiddeParent1.get(), i)) gpm->HiddenObjectList[0].HiddenObject.push_back(area);
            // Added once per difference, not once per area, so a hint is counted a single time
            // although two pictures show it.
            gm->HintObjectListAdd.push_back(i);
            if (GameObject* area = makeArea(op, slot.HiddeParent2.get(), i)) gpm->HiddenObjectList[1].HiddenObject.push_back(area);
        }
    }

    // 11. The check boxes of the whole level, once.
    const auto& sets = level->ModeAI.subAi;
    // Later sets of the level find the flag set and stop here, keeping the boxes and the ticks
    // already on them.
    if (sets.empty() || isCheckBoxAllReadyCreated) return;
    if (!has(colorListOfFillObj, 1, "fill colour")) return;
    // A set's boxes share one row: many of them are drawn smaller so that the
    // row stays within its panel.
    auto boxSide = [&](const Handle<GameObject>& row, int count) {
        // Example: with a row width of 500, spacing 5 and 10 boxes, the gaps take 45 and floor(455
        // / 10) gives a side of 45. With 4 boxes the result would be 121, so the limit of 64
        // applies.
        float side = kCheckBoxSide;
        const GameObject* r = row.get();
        const engine::HorizontalLayoutGroup* layout = r ? r->GetComponent<engine::HorizontalLayoutGroup>() : nullptr;
        if (checkBoxRowWidth > 0 && count > 0) {
            const float gaps = layout ? layout->spacing * static_cast<float>(count - 1) : 0;
            side = std::min(side, std::floor((checkBoxRowWidth - gaps) / static_cast<float>(count)));
        }
        // The floor of 8 keeps boxes visible and the side positive even when gaps use up the row;
        // with very many boxes the row may therefore exceed its width.
        return std::max(side, 8.0f);
    };
    auto makeBox = [&](const Handle<GameObject>& row, engine::Color fill, float side) -> GameObject* {
        GameObject* box = scene.Instantiate(*gm->CheckMarkObject, row.get());
        box->SetActive(true);
        // Must be computed before sizeDelta is overwritten, and needs a template with a non-zero
        // width. With a template 100 wide and a side of 45 the factor is 0.45, so a part at height
        // 20 moves to 9 and the box keeps its proportions.
        const float scale = side / box->transform.sizeDelta.x;
        box->transform.sizeDelta = {side, side};
        for (GameObject* part : box->children()) {
            part->transform.sizeDelta = part->transform.sizeDelta * scale;
            part->transform.localPosition = part->transform.localPosition * scale;
        }
        show(row, true);
        if (GameObject* c = box->GetChild(0)) c->SetActive(true);
        if (GameObject* c = box->GetChild(4))
            if (auto* img = c->GetComponent<engine::Image>()) img->color = fill;
        return box;
    };
    int r = 0;
    // r counts on across the sets instead of restarting. With 5 items in set 0 and 4 in set 1,
    // aiFindObjectList1 gets 0 to 4, aiFindObjectList2 gets 5 to 8, and noOfFindObject grows by 9.
    // It rises in step with the boxes pushed for the opponent, so the two orders must stay the
    // same.
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const int count = static_cast<int>(sets[s].ObjectPosition.size());
        noOfFindObject += count;
        const Handle<GameObject>& mine = s == 0 ? gpm->FindObjParent : gpm->FindObjParent1;
        const Handle<GameObject>& theirs = s == 0 ? gpm->FindObjParentAI : gpm->FindObjParentAI1;
        // Measured on the player's row and used for the opponent's too, so both sides show boxes
        // of equal size.
        const float side = boxSide(mine, count);
        for (int j = 0; j < count; ++j) {
            gpm->InGamManagerFindObject.push_back(makeBox(mine, colorListOfFillObj[0], side));
            gpm->InGamManagerFindObjectAI.push_back(makeBox(theirs, colorListOfFillObj[1], side));
            (s == 0 ? aiFindObjectList1 : aiFindObjectList2).push_back(r);
            ++r;
        }
    }
    SetDataOfCheckMark0();
    isCheckBoxAllReadyCreated = true;
}

// The rows are laid out once unconstrained and then fitted again, rows first, then the panels.
void AiModeManager::SetDataOfCheckMark0() {
    // Starts a chain of delayed calls: the rows are released now and fitted after 0.1 s, which
    // releases the panels; those are fitted 0.3 s later, about 0.4 s after the start.
    auto* gm = GameManager::Instance;
    GamePlayManager* gpm = myGamePlay ? myGamePlay.get() : (gm ? gm->activeGamePlayManager() : nullptr);
    if (!gpm) return;
    for (auto* row : {&gpm->FindObjParent, &gpm->FindObjParent1, &gpm->FindObjParentAI, &gpm->FindObjParentAI1})
        setFit(*row, engine::ContentSizeFitter::Fit::Unconstrained);
    Invoke("ResetDataCheckMark0", 0.1, [this] { ResetDataCheckMark0(); });
}

void AiModeManager::ResetDataCheckMark0() {
    auto* gm = GameManager::Instance;
    GamePlayManager* gpm = myGamePlay ? myGamePlay.get() : (gm ? gm->activeGamePlayManager() : nullptr);
    if (gpm)
        for (auto* row : {&gpm->FindObjParent, &gpm->FindObjParent1, &gpm->FindObjParentAI, &gpm->FindObjParentAI1})
            setFit(*row, engine::ContentSizeFitter::Fit::PreferredSize);
    // Called even when no play manager was found, since the panels belong to this component and
    // still need fitting.
    SetDataOfCheckmark();
}

void AiModeManager::SetDataOfCheckmark() {
    setFit(yourMainObject, engine::ContentSizeFitter::Fit::Unconstrained);
    setFit(opponentMainObject, engine::ContentSizeFitter::Fit::Unconstrained);
    Invoke("ResetDataInvoke", 0.3, [this] { ResetDataInvoke(); });
}

void AiModeManager::ResetDataInvoke() {
    setFit(yourMainObject, engine::ContentSizeFitter::Fit::PreferredSize);
    setFit(opponentMainObject, engine::ContentSizeFitter::Fit::PreferredSize);
}

// Returns the current set's pictures to an unzoomed, centred state. The zoom component is looked
// for two levels above the content and is reset first; position and scale are then written
// directly, so they are right even if there is no zoom component.
void AiModeManager::AiMainImg() {
    auto resetContent = [](const Handle<GameObject>& content) {
        GameObject* c = content.get();
        if (!c) return;
        GameObject* view = c->parent() ? c->parent()->parent() : nullptr;
        if (auto* zoom = view ? view->GetComponent<Brisolde>() : nullptr) zoom->ResetZoom();
        c->transform.localPosition = {0, 0, 0};
        c->transform.localScale = {1, 1, 1};
    };
    auto* gm = GameManager::Instance;
    const LvlCreator* level = gm ? levelAt(gm->LevelReached()) : nullptr;
    if (!level) return;
    if (level->IsHidden) {
        if (has(Hidden, imgNum, "hidden-object board set")) resetContent(Hidden[static_cast<std::size_t>(imgNum)].Content1);
    } else if (has(Ai, imgNum, "differences board set")) {
        resetContent(Ai[static_cast<std::size_t>(imgNum)].Content1);
        resetContent(Ai[static_cast<std::size_t>(imgNum)].Content2);
    }
}

// Places set 0 in view and set 1 at x = 1900, to the side, ready to slide in. A board kind with
// fewer than two sets in the scene is left alone.
void AiModeManager::resetPos() {
    auto place = [](const Handle<GameObject>& frame, float x, float y) {
        if (auto* f = frame.get()) {
            // A slide still running would go on writing the position and undo the placement, so it
            // is stopped first.
            engine::tween::kill(f);
            f->transform.localPosition = {x, y, 0};
        }
    };
    if (Hidden.size() >= 2) {
        place(Hidden[0].MainObje1, 0, -135);
        place(Hidden[1].MainObje1, 1900, -135);
    }
    if (Ai.size() >= 2) {
        place(Ai[0].MainObje1, 0, 310);
        place(Ai[0].MainObje2, 0, -425);
        place(Ai[1].MainObje1, 1900, 310);
        place(Ai[1].MainObje2, 1900, -425);
    }
}

// The set's codes choose the effect for each picture: 1 night, 2 turned, 3 grey. Any other code
// starts nothing.
void AiModeManager::SetModeVfx() {
    const AIModeData* set = currentSet(imgNum);
    if (!set) return;
    const int up = set->ImgUpModeTyp, down = set->ImgDownModeTyp;
    if (up == 3) StartCoroutine(SetGrayUp());
    if (down == 3) StartCoroutine(SetGrayDown());
    if (up == 1) StartCoroutine(NightModeUp(imgNum, true, 0));
    if (down == 1) StartCoroutine(NightModeDown(imgNum, true, 0));
    // Turning is exclusive, unlike night and grey: if both codes are 2, the upper picture alone is
    // turned.
    if (up == 2)
        StartCoroutine(FlipUiUP());
    else if (down == 2)
        StartCoroutine(FlipUiDown());
}

namespace {
// Gives false, without logging, when there is no manager or the level number is out of range, so
// callers fall back to the differences lists.
bool currentLevelIsHidden() {
    auto* gm = GameManager::Instance;
    const int lvl = gm ? gm->LevelReached() : -1;
    return gm && lvl >= 0 && lvl < static_cast<int>(gm->levels.size()) && gm->levels[static_cast<std::size_t>(lvl)].IsHidden;
}
}  // namespace

// Shows the effect object after the given delay, removes it 2.5 s later and then switches the
// overlay to IsOpen. With IsOpen false the same sequence ends with the overlay off. The index is a
// parameter, so a change of imgNum during the waits does not redirect it.
engine::Routine AiModeManager::NightModeUp(int index, bool IsOpen, float time) {
    const bool hidden = currentLevelIsHidden();
    // Both choices are members of the same type, so this binds to the list itself and not to a
    // copy; the kind of board is settled before the first wait.
    const auto& vfx = hidden ? VfxModeObjectH : VfxModeObject;
    const auto& night = hidden ? NightModeObjectH : NightModeObject;
    co_await engine::wait_seconds(time);
    setActiveEntry(vfx, index, IsOpen, "night effect");
    co_await engine::wait_seconds(2.5f);
    setActiveEntry(vfx, index, false, "night effect");
    co_await engine::wait_seconds(0);
    setActiveEntry(night, index, IsOpen, "night overlay");
}

// Lower pictures sit two entries after the upper ones: set 0 uses entry 2 and set 1 uses entry 3.
// The layout has room for two sets.
engine::Routine AiModeManager::NightModeDown(int index, bool IsOpen, float time) {
    co_await engine::wait_seconds(time);
    setActiveEntry(VfxModeObject, index + 2, IsOpen, "night effect");
    co_await engine::wait_seconds(2.5f);
    setActiveEntry(VfxModeObject, index + 2, false, "night effect");
    co_await engine::wait_seconds(0);
    setActiveEntry(NightModeObject, index + 2, IsOpen, "night overlay");
}

namespace {
// The && binds tighter than the ?:, so the entry is read only after has() accepted the index, and
// the picture is used only if its handle is alive.
engine::GameObject* upperPicture(const AiModeManager& ai, bool hidden) {
    if (hidden) return has(ai.Hidden, ai.imgNum, "hidden-object board set") && entry(ai.Hidden, ai.imgNum).Image1
                           ? entry(ai.Hidden, ai.imgNum).Image1->gameObject()
                           : nullptr;
    return has(ai.Ai, ai.imgNum, "differences board set") && entry(ai.Ai, ai.imgNum).Image1
               ? entry(ai.Ai, ai.imgNum).Image1->gameObject()
               : nullptr;
}
engine::RawImage* lowerPicture(const AiModeManager& ai, int set) {
    return has(ai.Ai, set, "differences board set") ? entry(ai.Ai, set).Image2.get() : nullptr;
}
}  // namespace

// The effect shows from 0.5 s to 2.3 s; then the picture is mirrored by driving its x scale to -1
// over 0.3 s. ResetModeVFX drives it back to 1.
engine::Routine AiModeManager::FlipUiUP() {
    const bool hidden = currentLevelIsHidden();
    const auto& flip = hidden ? FlipModeObjectH : FlipModeObject;
    co_await engine::wait_seconds(0.5f);
    setActiveEntry(flip, imgNum, true, "turn effect");
    co_await engine::wait_seconds(1.8f);
    setActiveEntry(flip, imgNum, false, "turn effect");
    co_await engine::wait_seconds(0);
    if (auto* pic = upperPicture(*this, hidden)) engine::tween::scaleX(pic, -1, 0.3f);
}

engine::Routine AiModeManager::FlipUiDown() {
    co_await engine::wait_seconds(0.5f);
    setActiveEntry(FlipModeObject, imgNum + 2, true, "turn effect");
    co_await engine::wait_seconds(1.8f);
    setActiveEntry(FlipModeObject, imgNum + 2, false, "turn effect");
    co_await engine::wait_seconds(0);
    if (auto* pic = lowerPicture(*this, imgNum)) engine::tween::scaleX(pic->gameObject(), -1, 0.3f);
}

// The effect object shows for 1.5 s and the picture turns grey once it is gone.
engine::Routine AiModeManager::SetGrayUp() {
    const bool hidden = currentLevelIsHidden();
    const auto& grey = hidden ? GrayModeObjectH : GrayModeObject;
    co_await engine::wait_seconds(0);
    setActiveEntry(grey, imgNum, true, "grey effect");
    co_await engine::wait_seconds(1.5f);
    setActiveEntry(grey, imgNum, false, "grey effect");
    co_await engine::wait_seconds(0);
    // This lookup is the guard for the lines below: a non-null result means imgNum is inside the
    // list, which they index unchecked.
    if (auto* pic = upperPicture(*this, hidden)) {
        if (hidden)
            setGrey(Hidden[static_cast<std::size_t>(imgNum)].Image1, true);
        else
            setGrey(Ai[static_cast<std::size_t>(imgNum)].Image1, true);
        (void)pic;
    }
}

engine::Routine AiModeManager::SetGrayDown() {
    co_await engine::wait_seconds(0);
    setActiveEntry(GrayModeObject, imgNum + 2, true, "grey effect");
    co_await engine::wait_seconds(1.5f);
    setActiveEntry(GrayModeObject, imgNum + 2, false, "grey effect");
    co_await engine::wait_seconds(0);
    if (has(Ai, imgNum, "differences board set")) setGrey(Ai[static_cast<std::size_t>(imgNum)].Image2, true);
}

// Works on the set given by index, not on imgNum, so a set can be cleaned up after the board has
// moved on. The pictures lose their textures whatever the mode codes are; the remaining steps
// depend on the codes.
void AiModeManager::ResetModeVFX(int index) {
    const AIModeData* set = currentSet(index);
    if (!set) return;
    const bool hidden = currentLevelIsHidden();
    if (hidden) {
        if (!has(Hidden, index, "hidden-object board set")) return;
        if (auto* img = Hidden[static_cast<std::size_t>(index)].Image1.get()) img->texture.reset();
    } else {
        if (!has(Ai, index, "differences board set")) return;
        if (auto* img = Ai[static_cast<std::size_t>(index)].Image1.get()) img->texture.reset();
        if (auto* img = Ai[static_cast<std::size_t>(index)].Image2.get()) img->texture.reset();
    }
    const int up = set->ImgUpModeTyp, down = set->ImgDownModeTyp;
    if (up == 1) {
        setActiveEntry(VfxModeObject, index, false, "night effect");
        setActiveEntry(NightModeObject, index, false, "night overlay");
    }
    if (down == 1) {
        setActiveEntry(VfxModeObject, index + 2, false, "night effect");
        setActiveEntry(NightModeObject, index + 2, false, "night overlay");
    }
    if (up == 3) {
        Log::info("Gray up Remove");
        if (!hidden) setActiveEntry(GrayModeObject, index, false, "grey effect");
        // Both lists are indexed freely here because the range check at the top has already
        // returned for a bad index.
        setGrey(hidden ? Hidden[static_cast<std::size_t>(index)].Image1 : Ai[static_cast<std::size_t>(index)].Image1, false);
    }
    if (down == 3 && !hidden) {
        setActiveEntry(GrayModeObject, index + 2, false, "grey effect");
        setGrey(Ai[static_cast<std::size_t>(index)].Image2, false);
    }
    if (up == 2) {
        if (!hidden) setActiveEntry(FlipModeObject, index, false, "turn effect");
        engine::RawImage* pic = hidden ? Hidden[static_cast<std::size_t>(index)].Image1.get()
                                       : Ai[static_cast<std::size_t>(index)].Image1.get();
        // Animates back to the unmirrored scale; on a picture that was never turned this changes
        // nothing.
        if (pic) engine::tween::scaleX(pic->gameObject(), 1, 0.3f);
    }
    if (down == 2 && !hidden) {
        setActiveEntry(FlipModeObject, index + 2, false, "turn effect");
        if (auto* pic = Ai[static_cast<std::size_t>(index)].Image2.get()) engine::tween::scaleX(pic->gameObject(), 1, 0.3f);
    }
}

// Compares the two counts and sets the whole lead display from the result. The targets are fixed
// places and not offsets, so repeated calls with the same counts settle in the same picture.
void AiModeManager::AiSoreCheck() {
    auto* gm = GameManager::Instance;
    if (!gm) return;
    Log::info("FindByAi:" + std::to_string(FindByAi) + ":GameManager.Instance.Find_Object:" + std::to_string(gm->Find_Object));
    auto moveTo = [](const Handle<GameObject>& obj, engine::Vector3 to) {
        if (auto* g = obj.get()) engine::tween::move(g, to, 0.3f);
    };
    auto scaleOf = [](const Handle<engine::Image>& img, engine::Vector3 s) {
        if (auto* i = img.get()) i->gameObject()->transform.localScale = s;
    };
    // A tie does not count as a lead: at 3 to 3 the banner stays away at 1467 and the crown is the
    // player's; at 4 to 3 for the opponent the banner goes to 684.
    const bool opponentLeads = FindByAi > gm->findObjectCheckMarkCount;
    if (auto* banner = AIAhedText.get())
        engine::tween::anchorMove(banner, {0, opponentLeads ? 684.0f : 1467.0f}, 0.3f).ease(engine::Ease::Linear);
    if (opponentLeads) {
        // The panels trade places, each moving to the home recorded for the other in Awake.
        moveTo(yourMainAnimObj, opponetStartingPos);
        moveTo(opponentMainAnimObj, yourStartingPos);
        show(crownObjForYour, false);
        show(crownObjForOpponent, true);
        // A panel that changes sides has its picture mirrored the other way, so that the two still
        // face each other.
        if (isYourProfileImageScaleChange) scaleOf(yourProfileImg, {1, 1, 1});
        if (isOpponentProfileImageScaleChange) scaleOf(opponentProfileImg, {-1, 1, 1});
    } else {
        moveTo(yourMainAnimObj, yourStartingPos);
        moveTo(opponentMainAnimObj, opponetStartingPos);
        show(crownObjForYour, true);
        show(crownObjForOpponent, false);
        if (isYourProfileImageScaleChange) scaleOf(yourProfileImg, {-1, 1, 1});
        if (isOpponentProfileImageScaleChange) scaleOf(opponentProfileImg, {1, 1, 1});
    }
}

// Runs until the list reports that it is done or its content disappears. The size is taken once,
// after a frame has passed, and the same value is used for every step.
engine::Routine AiModeManager::StartAutoScroll() {
    co_await engine::next_frame();
    Log::info("Autoscroll");
    auto* gm = GameManager::Instance;
    GamePlayManager* gpm = myGamePlay ? myGamePlay.get() : (gm ? gm->activeGamePlayManager() : nullptr);
    // The play manager can be destroyed during a wait, so the loop keeps a handle rather than the
    // raw pointer and fetches the content again after each pause.
    engine::Handle<GamePlayManager> owner = gpm;
    GameObject* content = gpm ? gpm->HiddenParentObj.get() : nullptr;
    if (!content) co_return;
    const engine::Vector2 s = content->transform.sizeDelta;
    while (content && findlist::scrolling(*content, s)) {
        co_await engine::wait_seconds(0.002f);
        content = owner ? owner->HiddenParentObj.get() : nullptr;
        if (!content) co_return;
        findlist::step(*content, s);
    }
}
