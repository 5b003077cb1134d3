/*
 * Refreshes the home screen's counters and runs its two reward chests, one bought with stars and
 * one offered at levels 11, 21, 31 and so on. MainScreenUpdateEvents() decides which chests are
 * ready and paints them; opening fixes and shows a reward, and the claim pays that reward. Each
 * chest keeps its draw in a member between the two steps, with a flag that lets one opening pay
 * once. A waiting level chest is also stored in the preference isLvlChestClaim, where "NO" means
 * waiting.
 */
#include "game/shell/MainScreenManager.h"

#include <algorithm>

#include "game/economy/LifeManager.h"
#include "game/economy/StoreManagerU.h"
#include "game/levels/BoardingSystem.h"
#include "game/play/GameManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFXManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Random.h"

using engine::Log;
using engine::PlayerPrefs;

MainScreenManager* MainScreenManager::Instance = nullptr;

namespace {

// These waits are in seconds. The claim button's wait serves both for showing it after an opening
// and for hiding it after a claim.
constexpr float kClaimButtonDelay = 3.0f;
constexpr float kClaimFlagDelay = 2.0f;
constexpr float kBoosterPanelDelay = 4.0f;

// An unset or destroyed target is skipped, which the delayed routines rely on when their object
// goes during the wait.
void setActive(const engine::Handle<engine::GameObject>& g, bool on) {
    if (auto* p = g.get()) p->SetActive(on);
}

void setText(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (auto* p = t.get()) p->text = s;
}

void chestSound() {
    if (auto* s = SoundManager::Instance) s->SoundManage(s->Chest_Item);
}

void clickSound() {
    if (auto* s = SoundManager::Instance) s->SoundManage(s->BtnSound);
}

// Caps the text, not the count: with a threshold of 20, 7 stars read "7/20" and 26 read "20/20".
// The 20 is written out here, so it has to change together with kStarChestStars.
std::string starText(int total) {
    return total >= MainScreenManager::kStarChestStars ? "20/20" : std::to_string(total) + "/20";
}

// True for 11, 21, 31 and so on. Level 1 also leaves remainder 0 and is kept out by the first
// test.
bool isChestLevel(int level) { return level > 10 && (level - 1) % 10 == 0; }

BoardingSystem* boarding() { return BoardingSystem::Instance; }

}  // namespace

MainScreenManager::~MainScreenManager() {
    if (Instance == this) Instance = nullptr;
}

void MainScreenManager::Awake() {
    // The first instance wins; a later one leaves the pointer alone and, on its end, does not
    // clear it.
    if (!Instance) Instance = this;
}

void MainScreenManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// "NO" means a level chest is waiting to be claimed, "YES" that none is. A player with nothing
// stored reads "YES".
std::string MainScreenManager::isLvlChestClaim() { return PlayerPrefs::GetString("isLvlChestClaim", "YES"); }
void MainScreenManager::isLvlChestClaim(const std::string& value) { PlayerPrefs::SetString("isLvlChestClaim", value); }

// Draws run from 1 to 100: 1 to 50 give 20 coins, 51 to 80 give 50, and 81 to 100 give 100.
int MainScreenManager::StarChestPrize(int draw) {
    if (draw <= 50) return 20;
    if (draw > 80) return 100;
    return 50;
}

// Fixed by level up to 109, so the draw matters from 110 on: 0 to 30 gives a timer, 31 to 60 a
// hint, 61 to 70 three hints, and 71 to 100 a dart. The tests run upward and the first match wins,
// so a new range must keep that order. At level 65, for example, the reward is 3 darts and 1
// unlimited hour.
MainScreenManager::LevelChestReward MainScreenManager::LevelChestRewardFor(int level, int draw) {
    LevelChestReward r;
    // Below the first chest level the reward stays as LevelChestReward starts out.
    if (level < 11) return r;
    if (level < 40) r.hints = 1;
    else if (level < 50) r.timers = 3;
    else if (level < 60) r.timers = 1;
    else if (level < 70) r.darts = 3, r.unlimitedHours = 1;
    else if (level < 80) r.hints = 1;
    else if (level < 90) r.timers = 1;
    else if (level < 100) r.darts = 1;
    else if (level < 110) r.darts = 1, r.unlimitedHours = 1;
    else if (draw <= 30) r.timers = 1;
    else if (draw <= 60) r.hints = 1;
    else if (draw <= 70) r.hints = 3;
    else r.darts = 1;
    return r;
}

// ---- counters ----

void MainScreenManager::OnManiScreenDataUpdate() {
    auto* ui = UiManager::Instance;
    if (!ui) return;
    const int stars = GameManager::TotalStar();
    setText(ui->CoinTxt, std::to_string(GameManager::TotalCoin()));
    // The slider gets the full star count; the cap applies to the text beside it.
    if (auto* s = ui->StarChestSlider.get()) s->value(static_cast<float>(stars));
    setText(ui->TotalStar, starText(stars));
    if (auto* life = LifeManager::Instance) setText(life->MS_totalLife, std::to_string(GameManager::TotalLife()));
    setText(ui->RechLevel, SetINt());
}

// Builds the label of the next chest goal and keeps its number in NO, which OnLevelChestClaim()
// reads later. Subtracting 2 when the last digit is 0 to 2 holds the goal through a chest level:
// level 11 becomes 9 and gives 12, level 12 becomes 10 and gives 22, level 15 stays 15 and gives
// 22.
std::string MainScreenManager::SetINt() {
    const int level = GameManager::Instance ? GameManager::Instance->LevelReached() : 0;
    const int base = level % 10 > 2 ? level : level - 2;
    NO = (base / 10) * 10 + 12;
    return "Level " + std::to_string(NO);
}

// Draws either chest as ready or not: the tint goes on the chest's own image, and two of its
// children swap.
void MainScreenManager::paintChest(bool star, bool ready) {
    auto* ui = UiManager::Instance;
    engine::GameObject* chest = ui ? (star ? ui->StarChest.get() : ui->LvlChest.get()) : nullptr;
    if (!chest) return;
    if (auto* img = chest->GetComponent<engine::Image>()) img->color = ready ? ChestOPenColor : engine::Color{1, 1, 1, 1};
    // Children are picked by position: the second shows while the chest is not ready, the third
    // while it is. Reordering them in the scene changes what is shown.
    const auto& kids = chest->children();
    if (kids.size() > 1) kids[1]->SetActive(!ready);
    if (kids.size() > 2) kids[2]->SetActive(ready);
}

// ---- chest states ----

void MainScreenManager::MainScreenUpdateEvents() {
    auto* ui = UiManager::Instance;
    const int stars = GameManager::TotalStar();
    if (stars >= kStarChestStars) {
        if (auto* b = boarding(); b && !b->_boardingData.IsStarChestOpen) Log::info("StarChest bool");
        // Runs on each refresh while enough stars are there, with or without the log line above.
        if (auto* b = boarding()) b->StarChestIntro(stars);
        isStarChest = true;
        paintChest(true, true);
        if (ui) ui->isLevelLockedAfterWinning = true;  // until the star chest is claimed
    } else {
        isStarChest = false;
        paintChest(true, false);
        if (ui) {
            if (auto* s = ui->StarChestSlider.get()) s->value(static_cast<float>(stars));
            setText(ui->TotalStar, starText(stars));
        }
    }

    // Has to come before the test below, because it may turn the stored answer to "NO" for a chest
    // that has just come due.
    checkforLvlChest();

    if (isLvlChestClaim() == "NO") {
        const int level = GameManager::Instance ? GameManager::Instance->LevelReached() : 0;
        // The introduction is called inside the condition, so removing the log line must not
        // remove the call.
        if (auto* b = boarding(); b && b->LevelChestIntro(level)) Log::info("LevelChest bool");
        IsLevelChest = true;
        paintChest(false, true);
    } else {
        IsLevelChest = false;
        paintChest(false, false);
        if (ui) setText(ui->RechLevel, SetINt());
    }
}

// Marks a level chest as waiting when a chest level is reached and no chest is pending. The mark
// is stored, so the chest is still waiting after a restart, even at a level that is no chest level
// itself.
void MainScreenManager::checkforLvlChest() {
    myLevelInt = GameManager::Instance ? GameManager::Instance->LevelReached() : 0;
    if (isChestLevel(myLevelInt) && isLvlChestClaim() == "YES") {
        auto* b = boarding();
        // LevelChestOffered() decides whether this level's chest may come up, which keeps a
        // claimed one from returning while the player stays on the level.
        if (!b || b->LevelChestOffered(myLevelInt)) {
            isLevelChestOpen = true;
            Log::info("New Level Chest Open");
        } else {
            Log::info("Already shown Level chest for this Level");
        }
    }
    // An open chest or a stored "NO" is written as "NO" again, so isLevelChestOpen must be cleared
    // at the claim or the next refresh would bring the chest back.
    if (isLevelChestOpen || isLvlChestClaim() == "NO") {
        Log::info("MyLevelINt : " + std::to_string(myLevelInt));
        isLvlChestClaim("NO");
    }
}

// ---- the star chest ----

void MainScreenManager::OnStarChestOPen() {
    auto* ui = UiManager::Instance;
    // Without enough stars, a tap shows the StarChestOpen object and draws nothing.
    if (!isStarChest) {
        if (ui) setActive(ui->StarChestOpen, true);
        return;
    }
    if (auto* b = boarding()) setActive(b->InfoStarChest, false);
    if (neighbours.SetToDefault) neighbours.SetToDefault(false);
    // The draw is kept, and the claim computes the prize from it again, so the amount shown is the
    // amount paid.
    randomRewardStarChest = engine::Random::RangeInclusive(1, 100);
    if (neighbours.NeedToShowInt) neighbours.NeedToShowInt(false, 1);
    setText(StarChestCoinAmount, "+" + std::to_string(StarChestPrize(randomRewardStarChest)));
    starChestOpened_ = true;
    if (ui) setActive(ui->StarChestPanel, true);
    chestSound();
    paintChest(true, false);
    // The claim button appears 3 seconds after the panel.
    if (ui) StartCoroutine(EnableBtn(ui->StarChestClaim, true));
}

void MainScreenManager::OnStarChestClaim() {
    // A prize is paid once per opening, and only while the stars are there.
    if (!starChestOpened_ || GameManager::TotalStar() < kStarChestStars) return;
    // Lowered before anything is paid, so a second tap on the claim stops at the test above.
    starChestOpened_ = false;
    Log::info("StarChestClaim here");
    finalCoin = StarChestPrize(randomRewardStarChest);
    // Takes the price and not the whole count: with a price of 20, 23 stars leave 3. The deduction
    // is handed to the effect along with the prize; without a VFXManager, stars and coins go into
    // one write, so neither changes without the other.
    const engine::Preferences::Writes stars{{"TotalStar", GameManager::TotalStar() - kStarChestStars}};
    if (auto* vfx = VFXManager::Instance) {
        vfx->PlayCoinParticle(finalCoin, stars);
    } else {
        engine::Preferences::Writes writes = stars;
        writes.emplace_back("TotalCoin", GameManager::TotalCoin() + finalCoin);
        PlayerPrefs::SetAll(writes);
    }
    if (neighbours.HideRewardSlots) neighbours.HideRewardSlots(false);
    auto* ui = UiManager::Instance;
    if (ui) {
        // Released before the refresh below, which locks again if enough stars for another chest
        // are left.
        ui->isLevelLockedAfterWinning = false;
        setActive(ui->StarChestPanel, false);
        StartCoroutine(EnableBtn(ui->StarChestClaim, false));
    }
    if (auto* gm = GameManager::Instance) gm->SaveUserData();
    MainScreenUpdateEvents();
    OnManiScreenDataUpdate();
}

// ---- the level chest ----

void MainScreenManager::OnLvlChestOPen() {
    auto* ui = UiManager::Instance;
    // With no chest waiting, a tap tells the player which level to reach.
    if (!IsLevelChest) {
        if (ui) {
            setText(ui->RechLevelText, "Reach " + SetINt() + " to open!");
            setActive(ui->LevelChestOpen, true);
        }
        return;
    }
    if (auto* b = boarding()) setActive(b->InfoLevelChest, false);
    if (neighbours.SetToDefault) neighbours.SetToDefault(true);
    if (ui && ui->LvlChest)
        if (auto* anim = ui->LvlChest->GetComponent<engine::Animator>()) anim->SetBool("Idle", false);
    // Draws and shows the reward without granting it; the claim calls the same method with false.
    SetLevelChestRandom(true);
    levelChestOpened_ = true;
    if (ui) setActive(ui->LvlChestPanel, true);
    chestSound();
    paintChest(false, false);
    if (ui) StartCoroutine(EnableBtn(ui->LvlChestClaim, true));
}

// Works in two passes over one reward. With true it draws, fills the slots and marks a booster
// introduction as due; with false it pays what the kept draw gives. Both passes need a level above
// 10 and a stored "NO", and otherwise do nothing.
void MainScreenManager::SetLevelChestRandom(bool issetimg) {
    if (myLevelInt <= 10 || isLvlChestClaim() != "NO") return;
    const int level = myLevelInt;
    // Drawn in the showing pass alone; a new draw at the claim could pay something other than what
    // was shown. Lower levels need no draw.
    if (issetimg && level >= 110) randomRewardLevelChest = engine::Random::RangeInclusive(0, 100);
    const LevelChestReward reward = LevelChestRewardFor(level, randomRewardLevelChest);
    if (issetimg) {
        if (neighbours.NeedToShowInt) neighbours.NeedToShowInt(true, reward.slots());
        // A missing icon or slot is passed over, so short lists in the scene do not stop the
        // reward.
        auto icon = [this](std::size_t i) { return i < BomusImg.size() ? BomusImg[i] : nullptr; };
        auto slot = [&](std::size_t i, const engine::SpritePtr& sprite, const std::string& text) {
            if (i < LevelChestBonus.size())
                if (auto* img = LevelChestBonus[i].get()) {
                    img->sprite = sprite;
                    img->gameObject()->SetActive(true);
                }
            if (i < LevelChestBonustext.size()) setText(LevelChestBonustext[i], text);
        };
        // The first slot holds one kind of booster, tested as hints, darts, then timers. The icons
        // sit in BomusImg as 0 hint, 1 dart, 2 unlimited hours, 3 timer.
        if (reward.hints) slot(0, icon(0), "+" + std::to_string(reward.hints));
        else if (reward.darts) slot(0, icon(1), "+" + std::to_string(reward.darts));
        else slot(0, icon(3), "+" + std::to_string(reward.timers));
        // The second slot is for unlimited hours, and is hidden when there are none so that an
        // earlier chest's entry does not stay.
        if (reward.unlimitedHours) slot(1, icon(2), std::to_string(reward.unlimitedHours) + "Hr");
        else if (LevelChestBonus.size() > 1)
            if (auto* img = LevelChestBonus[1].get()) img->gameObject()->SetActive(false);
        // The booster's introduction is due once the chest showed it.
        if (auto* b = boarding()) {
            // These ranges match the chests at 41, with 3 timers, and 61, with 3 darts. If the
            // reward table moves, they have to move with it.
            if (level >= 40 && level < 50 && !b->_boardingData.IsLockTimer) {
                b->_boardingData.IsLockTimer = true;
                b->EncodeData();
            }
            if (level >= 60 && level < 70 && !b->_boardingData.IsLockDart) {
                b->_boardingData.IsLockDart = true;
                b->EncodeData();
            }
        }
        return;
    }
    // The grant and the end of the wait are one write: a chest is granted once.
    PlayerPrefs::SetAll({{"TotalHint", GameManager::TotalHint() + reward.hints},
                         {"TotalTimer", GameManager::TotalTimer() + reward.timers},
                         {"TotalDirt", GameManager::TotalDirt() + reward.darts},
                         {"isLvlChestClaim", std::string("YES")}});
    if (reward.unlimitedHours)
        if (auto* store = StoreManagerU::Instance) store->AddUnlimitedHours(reward.unlimitedHours);
    // Without this, the next checkforLvlChest() would store "NO" again and offer the paid chest
    // once more.
    isLevelChestOpen = false;
    if (auto* gm = GameManager::Instance) gm->SaveUserData();
}

void MainScreenManager::OnLevelChestClaim() {
    if (!levelChestOpened_) return;  // a claim pays the chest that was opened, once
    levelChestOpened_ = false;
    auto* ui = UiManager::Instance;
    // The paying pass does nothing unless "NO" is stored; it writes "YES" together with the grant.
    isLvlChestClaim("NO");
    SetLevelChestRandom(false);
    if (ui) {
        setActive(ui->LvlChestPanel, false);
        StartCoroutine(EnableBtn(ui->LvlChestClaim, false));
    }
    if (auto* b = boarding()) {
        const BoardingData& d = b->_boardingData;
        // At most one introduction opens per claim, the dart's before the timer's.
        if (d.IsLockDart && !d.isDirtInfoPanelShown) setActive(BoosetDart, true);
        else if (d.IsLockTimer && !d.isTimerInfoPanelShown) setActive(BoosetTimer, true);
    }
    if (ui) ui->isLevelLockedAfterWinning = false;
    if (neighbours.HideRewardSlots) neighbours.HideRewardSlots(true);
    if (ui && ui->isNewChapterUnlocked && ui->enableUnlockEpisodeScreen && ui->isNewChapterUnlocked())
        ui->enableUnlockEpisodeScreen();
    if (auto* b = boarding()) b->EncodeData();
    auto* gm = GameManager::Instance;
    if (gm && gm->neighbours.GenerateLevelUi) gm->neighbours.GenerateLevelUi();
    if (gm) gm->SaveUserData();
    IsLevelChest = false;
    // On a chest level SetINt() still names the goal just reached, so the label is moved on by
    // hand: at level 11, NO is 12 and the text becomes "Level 22".
    if (ui && (myLevelInt - 1) % 10 == 0) setText(ui->RechLevel, "Level " + std::to_string(NO + 10));
    paintChest(false, false);
    // Runs 2 seconds later, by which time a refresh may have found another chest; resetBool()
    // checks for that.
    Invoke("resetBool", kClaimFlagDelay, [this] { resetBool(); });
}

void MainScreenManager::resetBool() {
    // The claim already ended the wait; a chest due since then keeps waiting.
    if (isLevelChestOpen || IsLevelChest) return;
    isLvlChestClaim("YES");
}

// Closing the introduction also clears the open mark, as the timer's version below does.
void MainScreenManager::ClaimNewBoosterLevel() {
    setActive(BoosetDart, false);
    isLevelChestOpen = false;
}

void MainScreenManager::ClaimNewBoosterTimer() {
    setActive(BoosetTimer, false);
    isLevelChestOpen = false;
}

// ---- panel commands ----

void MainScreenManager::OnSettingScreen() {
    clickSound();
    if (auto* ui = UiManager::Instance) setActive(ui->SettingScreen, true);
}

void MainScreenManager::CloseSettingScreen() {
    clickSound();
    if (auto* ui = UiManager::Instance) setActive(ui->SettingScreen, false);
}

// Takes the handle by value because the routine outlives the call that started it. Showing and
// hiding wait equally long, so a claim made soon after an opening still ends with the button
// hidden.
engine::Routine MainScreenManager::EnableBtn(engine::Handle<engine::GameObject> btn, bool state) {
    co_await engine::wait_seconds(kClaimButtonDelay);
    setActive(btn, state);
}

// Shows a panel after 4 seconds, and skips it if it is gone by then.
engine::Routine MainScreenManager::OpenBooster(engine::Handle<engine::GameObject> panel) {
    co_await engine::wait_seconds(kBoosterPanelDelay);
    setActive(panel, true);
}

void MainScreenManager::ClosePanel(engine::GameObject* panel) {
    if (panel) panel->SetActive(false);
}

void MainScreenManager::EnableEpisodeUnlock() {
    if (auto* ui = UiManager::Instance) ui->EnableEpisodeUnlock();
}
