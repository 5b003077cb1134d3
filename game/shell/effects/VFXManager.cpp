/*
 * Pays out coin and star rewards in steps while their effects play. A grant is first written to
 * the store as owed; coroutines then move it into the totals, lowering the debt in the same write
 * that raises the total. Queued coin grants run one at a time because they share CoinAdd. Each
 * chain remembers generation_ from its start, and creditWhatIsOwed raises that number, so a chain
 * that wakes after a stop ends instead of paying again.
 */
#include "game/shell/effects/VFXManager.h"

#include <algorithm>

#include "game/backend/DataHandler.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/WinGameManager.h"
#include "game/shell/MainScreenManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

using engine::Log;
using engine::PlayerPrefs;

VFXManager* VFXManager::Instance = nullptr;

namespace {

constexpr float kFirstStarDelay = 0.7f;
constexpr float kStarPeriod = 0.4f;
constexpr float kStarShowDelay = 0.3f;
constexpr float kStarCloseDelay = 0.1f;
constexpr float kNoNewStarDelay = 0.2f;
constexpr float kRewardDelay = 0.5f;
constexpr int kStarChestStars = 20;

// Takes a pointer to member, so the clip is read from the sound manager only once that is known to
// exist.
void playSound(const engine::AudioClipPtr SoundManager::*clip) {
    if (auto* s = SoundManager::Instance) s->SoundManage(s->*clip);
}

}  // namespace

VFXManager::~VFXManager() {
    // Only the registered instance clears the pointer; a surplus one being destroyed must not
    // unregister the first.
    if (Instance == this) Instance = nullptr;
}

// A negative stored value reads as nothing owed, so settling can never lower a total.
int VFXManager::CoinsOwed() { return std::max(0, PlayerPrefs::GetInt(kCoinsOwedKey, 0)); }
int VFXManager::StarsOwed() { return std::max(0, PlayerPrefs::GetInt(kStarsOwedKey, 0)); }

void VFXManager::Awake() {
    // A surplus instance leaves before the settling below, so its waking does not pay out what the
    // first is still counting.
    if (Instance) return;
    Instance = this;
    // A count-up or count-in that the end of the last run cut short.
    creditWhatIsOwed();
}

void VFXManager::OnDisable() { creditWhatIsOwed(); }

void VFXManager::OnDestroy() {
    creditWhatIsOwed();
    if (Instance == this) Instance = nullptr;
}

// The first matching range wins: 50 gives five ticks of 5, 15 gives fifteen ticks of 1, 250 gives
// nine ticks of 25. For a positive coin, step times ticks never exceeds coin, so the remainder
// left for the last step is not negative.
VFXManager::CountUpPlan VFXManager::CountUpSteps(int coin) {
    if (coin <= 0) return {1, 0};
    if (coin <= 10) return {1, coin};
    if (coin <= 20 && coin % 2 == 0) return {2, 5};
    if (coin > 20 && coin <= 50 && coin % 5 == 0) return {5, 5};
    if (coin > 50 && coin <= 100 && coin % 10 == 0) return {10, 5};
    if (coin > 100) return {coin / 10, 9};
    return {1, coin};
}

// ---- the store side ----

void VFXManager::creditCoins(int amount, const engine::Preferences::Writes& alongWith) {
    // Skips the store write when nothing changes, as in the last step of a 10-coin grant, whose
    // ten ticks of 1 have already paid it all.
    if (amount <= 0 && alongWith.empty()) return;
    engine::Preferences::Writes writes = alongWith;
    writes.emplace_back("TotalCoin", GameManager::TotalCoin() + amount);
    writes.emplace_back(kCoinsOwedKey, std::max(0, CoinsOwed() - amount));
    PlayerPrefs::SetAll(writes);
}

void VFXManager::creditStar() {
    PlayerPrefs::SetAll({{"TotalStar", GameManager::TotalStar() + 1}, {kStarsOwedKey, std::max(0, StarsOwed() - 1)}});
}

// Settles both debts at once. The queue can simply be dropped because PlayCoinParticle adds a
// grant to the stored debt before queuing it. With a total of 100 and a grant of 50, a stop after
// three ticks of 5 finds 115 and 35 owed, and leaves 150. A repeated call, such as OnDestroy after
// OnDisable, finds nothing owed and returns without writing.
void VFXManager::creditWhatIsOwed() {
    ++generation_;  // the running chains end
    grants_.clear();
    countUpRunning_ = false;
    starsRunning_ = false;
    CoinAdd = 0;
    StarAdd = 0;
    const int coins = CoinsOwed(), stars = StarsOwed();
    if (coins == 0 && stars == 0) return;
    Log::info("Reward counting stopped early: " + std::to_string(coins) + " coins and " + std::to_string(stars) +
              " stars credited at once");
    PlayerPrefs::SetAll({{"TotalCoin", GameManager::TotalCoin() + coins},
                         {kCoinsOwedKey, 0},
                         {"TotalStar", GameManager::TotalStar() + stars},
                         {kStarsOwedKey, 0}});
    showCoins();
}

void VFXManager::showCoins() {
    if (auto* ui = UiManager::Instance)
        if (auto* t = ui->CoinTxt.get()) t->text = std::to_string(GameManager::TotalCoin());
}

void VFXManager::showStars() {
    auto* ui = UiManager::Instance;
    if (!ui) return;
    const int total = GameManager::TotalStar();
    // The slider is given the raw total while the label stops at the chest's size: 7 reads "7/20",
    // 23 reads "20/20".
    if (auto* s = ui->StarChestSlider.get()) s->value(static_cast<float>(total));
    if (auto* t = ui->TotalStar.get())
        t->text = total >= kStarChestStars ? "20/20" : std::to_string(total) + "/20";
}

// ---- labels ----

void VFXManager::removeLater(engine::GameObject* g, double seconds) {
    if (!g) return;
    // The delayed call holds a handle and tests it when it fires, since the object may be gone by
    // then.
    engine::Handle<engine::GameObject> h(g);
    // A named call keeps running on a deactivated object, so the copy goes.
    Invoke("RemoveEffectCopy", seconds, [h] {
        if (auto* o = h.get()) o->scene().Destroy(o);
    });
}

void VFXManager::showLabel(engine::Vector3 at, int coin) {
    auto* templ = coinText.get();
    if (!templ) return;
    // Each reward gets its own copy, so overlapping labels do not overwrite each other's text.
    engine::GameObject* copy = gameObject()->scene().Instantiate(*templ, templ->parent());
    copy->setPosition(at);
    copy->SetActive(true);
    if (copy->childCount() > 0)
        if (auto* t = copy->children()[0]->GetComponent<engine::Text>()) t->text = "+" + std::to_string(coin);
    removeLater(copy, kLabelSeconds);
}

// ---- the coin count-up ----

void VFXManager::PlayCoinParticle(int coin, const engine::Preferences::Writes& alongWith) {
    // A negative amount becomes zero, but the grant is still queued, so alongWith is written and
    // the closing steps of a count-up still run.
    coin = std::max(0, coin);
    showLabel({0, 0, 0}, coin);
    // The end target goes to the counter first; activating starts the fly-in.
    if (auto* fly = coinParticleGameWin.get(); fly && !fly->activeSelf()) {
        if (neighbours.PlayCoinFlyIn)
            neighbours.PlayCoinFlyIn(coinEndPoint ? coinEndPoint->position() : engine::Vector3{});
        fly->SetActive(true);
    }
    playSound(&SoundManager::Coin_Collect);
    lastTotalCoinCount = GameManager::TotalCoin();
    // The grant is owed from this moment: written with what it comes with.
    engine::Preferences::Writes writes = alongWith;
    // Adds to the debt instead of replacing it, because earlier grants may be partly unpaid: 30
    // still owed plus a new 50 makes 80.
    writes.emplace_back(kCoinsOwedKey, CoinsOwed() + coin);
    PlayerPrefs::SetAll(writes);
    grants_.push_back(coin);
    // When a count-up is already running, its last step takes this grant from the queue.
    if (!countUpRunning_) startNextGrant(kFirstTickDelay);
}

void VFXManager::startNextGrant(float delay) {
    if (grants_.empty()) {
        countUpRunning_ = false;
        return;
    }
    const int coin = grants_.front();
    grants_.pop_front();
    // Stays set across queued grants and drops only when the queue is empty; until then
    // PlayCoinParticle must not start a second chain on the shared CoinAdd.
    countUpRunning_ = true;
    StartCoroutine(DelayCoinAdded(coin, delay));
}

// Pays one grant. For 50 coins it waits 1 second, adds 5 on each of five ticks 0.13 seconds apart,
// and on the sixth pass adds the remaining 25.
engine::Routine VFXManager::DelayCoinAdded(int coin, float time) {
    const std::uint64_t mine = generation_;
    const CountUpPlan plan = CountUpSteps(coin);
    for (;;) {
        Log::info("Coin count-up: amount " + std::to_string(coin) + ", step " + std::to_string(plan.step) + ", ticks " +
                  std::to_string(plan.ticks) + ", done " + std::to_string(CoinAdd) + ", total " +
                  std::to_string(GameManager::TotalCoin()));
        co_await engine::wait_seconds(time);
        if (mine != generation_) co_return;  // stopped: the rest was credited then
        if (CoinAdd < plan.ticks) {
            ++CoinAdd;
            creditCoins(plan.step);
            // Subtracts ticks, not coins, so small grants fall silent near their end: 5 coins
            // sound on the first two ticks only, 50 coins on all five.
            if (coin - CoinAdd >= 3) playSound(&SoundManager::Coin_Collect);
            showCoins();
            time = kTickPeriod;
            continue;
        }
        // The last step: what the ticks did not add. Only this grant's own
        // coins are added, so spends and other grants meanwhile stand.
        creditCoins(coin - CoinAdd * plan.step);
        showCoins();
        Log::info("Coin count-up done: " + std::to_string(coin) + " added, total " +
                  std::to_string(GameManager::TotalCoin()));
        if (auto* ui = UiManager::Instance) ui->isLevelLockedAfterWinning = false;
        if (auto* gm = GameManager::Instance) gm->Score = 0;
        // Must be zero before the next grant starts, since that chain compares the same counter
        // with its own number of ticks.
        CoinAdd = 0;
        startNextGrant(kFirstTickDelay);
        if (auto* ui = UiManager::Instance) ui->OpenSurpriseGiftPopup();
        co_return;
    }
}

// Pays the whole amount in one go after 0.3 seconds, outside the queue. It may overlap a ticking
// count-up, because each credit lowers the shared debt by its own amount only.
void VFXManager::AddCoinAfterWinGame(int coin) {
    coin = std::max(0, coin);
    auto* burst = coinParticle.get();
    showLabel(burst ? burst->position() : engine::Vector3{}, coin);
    if (burst) burst->SetActive(true);
    PlayerPrefs::SetInt(kCoinsOwedKey, CoinsOwed() + coin);
    StartCoroutine(DelayCoinAddAfterGameWin(coin));
}

engine::Routine VFXManager::DelayCoinAddAfterGameWin(int coins) {
    const std::uint64_t mine = generation_;
    Log::info("Delay Coin Added for level win :" + std::to_string(coins));
    co_await engine::wait_seconds(0.3f);
    // After a stop this amount has already been paid from the stored debt.
    if (mine != generation_) co_return;
    creditCoins(coins);
    showCoins();
    if (auto* gm = GameManager::Instance) gm->Score = 0;
}

void VFXManager::CoinPlay(int coins) {
    // Without a main camera the marker stays at the origin.
    engine::Vector3 at{};
    if (auto* cam = engine::Camera::main()) {
        const engine::Vector2 p = engine::Input::mousePosition();
        at = cam->ScreenToWorldPoint({p.x, p.y, 0});
        at.z = 0;
    }
    engine::GameObject* marker = gameObject()->scene().CreateObject("CoinPlayMarker");
    marker->setPosition(at);
    PlayCoinGameplay(coins + 1, marker);
    removeLater(marker, 3);
}

void VFXManager::PlayCoinGameplay(int coin, engine::GameObject* StartPos) {
    if (auto* templ = coinParticleGameplAy.get()) {
        engine::GameObject* copy = gameObject()->scene().Instantiate(*templ, templ->parent());
        // The copy gets its count and starting point before it is activated.
        if (neighbours.SpawnGameplayCoins)
            neighbours.SpawnGameplayCoins(copy, coin, StartPos ? StartPos->position() : engine::Vector3{});
        copy->SetActive(true);
        removeLater(copy, 3);
    }
    if (auto* s = SoundManager::Instance) s->CoinGamePlay(coin);
}

// ---- the level-end stars ----

engine::Routine VFXManager::DelayReward(int coin, int star) { return RunDelayReward(engine::Handle<VFXManager>(this), coin, star); }

// Static, with a handle to the manager, because the routine runs on the caller's object and may
// outlive the manager; after the wait, self is looked up again before use.
engine::Routine VFXManager::RunDelayReward(engine::Handle<VFXManager> self, int, int star) {
    co_await engine::wait_seconds(kRewardDelay);
    const int earned = CountDown::Instance ? CountDown::Instance->StarCount : 0;
    const int before = WinGameManager::Instance ? WinGameManager::Instance->previousLvlStar : 0;
    // A missing instance counts as 0 stars. With no new stars the crown animation starts after 0.5
    // plus 0.2 seconds, and no count-in runs.
    if (earned == before) {
        co_await engine::wait_seconds(kNoNewStarDelay);
        if (auto* ui = UiManager::Instance) ui->StartCrownAnim();
        co_return;
    }
    if (auto* me = self.get()) me->PlayStarParticle(star);
    else if (auto* ui = UiManager::Instance) ui->StartCrownAnim();  // no effect to count in: the chain goes on
}

void VFXManager::PlayStarParticle(int maxParticle) {
    if (auto* p = starParticle.get()) p->SetActive(true);
    if (neighbours.SpawnStars) neighbours.SpawnStars(maxParticle);
    if (maxParticle > 0) PlayerPrefs::SetInt(kStarsOwedKey, StarsOwed() + maxParticle);
    starsRunning_ = true;
    // Started even for zero stars, because the end of the chain also saves the data and starts the
    // crown animation.
    StartCoroutine(DelaySatrAdded(maxParticle, kFirstStarDelay));
}

// Counts stars in one by one. Three stars are credited 0.7, 1.1 and 1.5 seconds after the start;
// the pass at 1.9 finds none left, and the closing steps run at 2.0.
engine::Routine VFXManager::DelaySatrAdded(int Star, float time) {
    const std::uint64_t mine = generation_;
    for (;;) {
        co_await engine::wait_seconds(time);
        if (mine != generation_) co_return;
        if (StarAdd < Star) {
            ++StarAdd;
            if (auto* s = SoundManager::Instance) {
                s->PlayEndSfx();
                s->SoundManage(s->star_Gain);
            }
            creditStar();
            if (neighbours.CheckWhichTaskToday) neighbours.CheckWhichTaskToday("NoOfStar");
            // The 0.3 second delay is shorter than the star period, so each new total is shown
            // before the next star is credited.
            Invoke("ShowStarTotal", kStarShowDelay, [] { showStars(); });
            time = kStarPeriod;
            continue;
        }
        co_await engine::wait_seconds(kStarCloseDelay);
        // Checked again because a stop can also fall within the closing delay, and the closing
        // steps must not run after it.
        if (mine != generation_) co_return;
        if (auto* s = SoundManager::Instance) s->PitchReset();
        StarAdd = 0;
        starsRunning_ = false;
        if (auto* m = MainScreenManager::Instance) m->MainScreenUpdateEvents();
        auto* gm = GameManager::Instance;
        if (gm && gm->LevelReached() == gm->butterflyEnableAfterLevel && neighbours.AfterComplete41LevelShowButterfly)
            neighbours.AfterComplete41LevelShowButterfly();
        if (auto* d = DataHandler::Instance) d->SaveData();
        if (auto* ui = UiManager::Instance) ui->StartCrownAnim();
        co_return;
    }
}
