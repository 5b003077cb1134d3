/*
 * Switches a row of tabs by walking all panel indexes on each selection, so no previous choice has
 * to be remembered. onTabSelect sets panels, icons, colours and tweens together, and on a home bar
 * hands the fourth panel to teamTab, which picks cover or content from the level reached and then
 * asks the UI controller for a screen. The lists may differ in length, so lookups go through
 * helpers that yield null. ShopClick and DelayCoin are separate from selection and work across a
 * delay.
 */
#include "game/shell/TabGroup.h"

#include "game/backend/PlayPabUiController.h"
#include "game/economy/StoreManagerU.h"
#include "game/play/GameManager.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"

namespace {

engine::Color highlightColor() {
    auto* ui = PlayPabUiController::Instance;
    return ui ? ui->yellowTabColor : engine::Color{1.0f, 0.82f, 0.0f, 1.0f};
}

// Gives null for an empty handle as well as for a button without an Image, so callers need one
// check.
engine::Image* imageOf(const engine::Handle<engine::Button>& b) {
    return b ? b->gameObject()->GetComponent<engine::Image>() : nullptr;
}

// The entry `i` of a list, or null when the list is shorter.
template <class T>
const T* at(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(i)] : nullptr;
}

void showChild0(const engine::Handle<engine::Button>& b, bool on) {
    if (!b) return;
    if (auto* c = b->gameObject()->GetChild(0)) c->SetActive(on);
}

// Takes the pointer that at() returns, so a short list and an empty handle both end in no action.
void setActive(const engine::Handle<engine::GameObject>* g, bool on) {
    if (g && *g) (*g)->SetActive(on);
}

}  // namespace

void TabGroup::onTabSelect(int index, Tabbutton*) {
    const bool homeBar = isHomeBar();
    // An index outside the list, such as -1, matches no entry and leaves the panels hidden.
    for (int i = 0; i < static_cast<int>(OPanelShow.size()); ++i) {
        const engine::Handle<engine::Button>* button = at(Tabbtn, i);
        engine::Button* b = button ? button->get() : nullptr;
        engine::Image* image = button ? imageOf(*button) : nullptr;
        if (i == index) {
            if (homeBar && b) {
                if (auto* bg = Bg.get()) engine::tween::localMoveX(bg, b->gameObject()->transform.localPosition.x, kSlideSeconds);
                engine::tween::anchorMoveY(b->gameObject(), kSelectedY, kSlideSeconds);
                showChild0(*button, true);
            }
            setActive(at(OPanelShow, i), true);
            if (homeBar && i == kTeamTab) teamTab(OPanelShow[static_cast<std::size_t>(i)].get());
            // With selected icons the sprite marks the choice; without them the image colour does.
            if (!SellectedIcon.empty()) {
                if (const engine::SpritePtr* icon = at(SellectedIcon, i); icon && image) image->sprite = *icon;
                if (!homeTabRingObjList.empty()) setActive(at(homeTabRingObjList, i), true);
            } else if (image) {
                image->color = highlightColor();
            }
        } else {
            setActive(at(OPanelShow, i), false);
            if (homeBar && b) {
                if (const engine::SpritePtr* icon = at(UnSellectedIcon, i); icon && image) image->sprite = *icon;
                engine::tween::anchorMoveY(b->gameObject(), kUnselectedY, kSlideSeconds);
                showChild0(*button, false);
            }
            if (!UnSellectedIcon.empty()) {
                if (const engine::SpritePtr* icon = at(UnSellectedIcon, i); icon && image) image->sprite = *icon;
                if (!homeTabRingObjList.empty()) setActive(at(homeTabRingObjList, i), false);
            } else if (image) {
                image->color = engine::Color::white();
            }
        }
    }
}

// The team tab: the locked cover below the team level, else the player's team screen.
void TabGroup::teamTab(engine::GameObject* panel) {
    auto* gm = GameManager::Instance;
    // While the coming-soon flag is set, both children keep the state they had.
    if (!panel || !gm || gm->comingSoonTeamLifeAndLeaderboard) return;
    engine::GameObject* cover = panel->GetChild(0);
    engine::GameObject* content = panel->GetChild(1);
    // With a threshold of 10, a player at 9 sees the cover and one at 10 the content.
    const bool locked = gm->LevelReached() < gm->TeamFeaturesEnableAfterCompleteLevel;
    if (cover) cover->SetActive(locked);
    if (content) content->SetActive(!locked);
    if (locked) return;
    auto* ui = PlayPabUiController::Instance;
    auto* clans = ClanSystemController::Instance;
    if (!ui) return;
    const auto* mine = clans ? &clans->playFabClanData.thisPlayerGroupData.Groups : nullptr;
    if (!mine || mine->empty()) {
        ui->TeamInfoChangeTabAndScreenAfterLeave();
    } else {
        engine::Log::info("TabGroupe ma count2:" + mine->front().GroupName);
        if (!mine->front().GroupName.empty()) ui->TeamInfoChangeTabAndScreen();
    }
    // Checked whichever branch ran above, so a player without a group can trigger both calls.
    if (!clans || clans->playFabClanData.groupsData.Groups.empty()) ui->TeamButtonClick();
}

void TabGroup::SetSelectionOnMyTeb(int index) {
    for (int i = 0; i < static_cast<int>(Tabbtn.size()); ++i)
        if (engine::Image* image = imageOf(Tabbtn[static_cast<std::size_t>(i)]))
            image->color = i == index ? highlightColor() : engine::Color::white();
}

void TabGroup::ShopClick() {
    auto* store = StoreManagerU::Instance;
    engine::GameObject* list = store ? store->bigStoreContainer.get() : nullptr;
    auto* fitter = list ? list->GetComponent<engine::ContentSizeFitter>() : nullptr;
    if (!fitter) return;
    fitter->verticalFit = engine::ContentSizeFitter::Fit::Unconstrained;
    // The fitter may be destroyed before the delay ends; the handle then yields null and the
    // callback does nothing.
    engine::Handle<engine::ContentSizeFitter> f(fitter);
    Invoke("ShopClickFit", 0.02f, [f] {
        if (auto* fit = f.get()) fit->verticalFit = engine::ContentSizeFitter::Fit::PreferredSize;
    });
}

// The counter is a member and is not reset here: with abc at 2 and coin at 5 it takes three waits,
// about 0.3 s, and a later call for 5 ends at once.
engine::Routine TabGroup::DelayCoin(int coin) {
    while (abc < coin) {
        co_await engine::wait_seconds(0.1f);
        ++abc;
    }
}
