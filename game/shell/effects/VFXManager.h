#pragma once
// The coin and star reward effects of the home screen, and the path by which
// their rewards reach the totals: a coin grant is counted into "TotalCoin" in
// small ticks, a level's new stars one by one into "TotalStar". The first
// instance wins.
//
// Every grant and every spend counts exactly once: the ticks add to the total
// as it stands (never set it to a snapshot), and what a grant still owes is
// kept in the store with each tick. A count-up or count-in cut short (the
// object deactivated, the scene reloaded) credits the rest when it stops; one
// cut by the end of the process credits it at the next start.
#include <deque>
#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Routine.h"

class VFXManager : public engine::Behaviour {
public:
    static VFXManager* Instance;
    ~VFXManager() override;

    // ---- scene references ----
    engine::Handle<engine::GameObject> coinText;              // the "+N" label template; its first child has the text
    engine::Handle<engine::GameObject> coinParticle;          // win-coin burst (AddCoinAfterWinGame)
    engine::Handle<engine::GameObject> coinParticleGameWin;   // the coin fly-in to the home counter
    engine::Handle<engine::GameObject> coinParticleGameplAy;  // template of the touch-point coin burst
    engine::Handle<engine::GameObject> collectionParticle;
    engine::Handle<engine::GameObject> starParticle;          // the star box effect
    engine::Handle<engine::GameObject> coinEndPoint;          // the home coin counter

    int CoinAdd = 0;             // ticks done by the running coin count-up
    int xx = 0;
    int lastTotalCoinCount = 0;  // the coin total when the running count-up started (diagnostics)
    int StarAdd = 0;             // stars counted by the running star count-in

    // Coins granted and not credited yet, and stars of a count-in not added yet.
    static constexpr const char* kCoinsOwedKey = "CoinCountUpOwed";
    static constexpr const char* kStarsOwedKey = "StarCountInOwed";
    static int CoinsOwed();
    static int StarsOwed();

    // How a grant is counted up: `ticks` ticks of `step` coins, the last step
    // adding what is still missing.
    struct CountUpPlan {
        int step = 1;
        int ticks = 0;
    };
    static CountUpPlan CountUpSteps(int coin);
    static constexpr float kFirstTickDelay = 1.0f;
    static constexpr float kTickPeriod = 0.13f;
    static constexpr float kLabelSeconds = 2.0f;

    // The coin effect and the count-up that credits `coin`. `alongWith` is
    // written in the same store write as the grant (a chest taking its stars).
    void PlayCoinParticle(int coin, const engine::Preferences::Writes& alongWith = {});
    // The level-end reward; runs on the caller's object.
    engine::Routine DelayReward(int coin, int star);
    void PlayStarParticle(int maxParticle);
    void AddCoinAfterWinGame(int coin);
    void CoinPlay(int xx);
    void PlayCoinGameplay(int coin, engine::GameObject* StartPos);

    // True while a coin count-up runs or waits.
    bool countingUp() const { return countUpRunning_; }
    bool countingIn() const { return StarAdd > 0 || starsRunning_; }

    // Calls into effects and subsystems not built here; an unset one is skipped.
    struct Neighbours {
        std::function<void(engine::Vector3 endTarget)> PlayCoinFlyIn;  // VFX_RewardsAttractor on coinParticleGameWin
        std::function<void(int count)> SpawnStars;                      // VFX_StarBoxSpawner.SpawnStars on starParticle
        // VFXCoinGamePlayAttacker on a copy of coinParticleGameplAy: MaxParticles and SpawnReward.
        std::function<void(engine::GameObject* copy, int coin, engine::Vector3 from)> SpawnGameplayCoins;
        std::function<void(const std::string&)> CheckWhichTaskToday;  // DailyChallengeMechanicManager ("NoOfStar")
        std::function<void()> AfterComplete41LevelShowButterfly;      // ButterFlyManager
    } neighbours;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine DelayCoinAdded(int coin, float time);
    engine::Routine DelaySatrAdded(int Star, float time);
    engine::Routine DelayCoinAddAfterGameWin(int coins);
    static engine::Routine RunDelayReward(engine::Handle<VFXManager> self, int coin, int star);
    void showLabel(engine::Vector3 at, int coin);
    void removeLater(engine::GameObject* g, double seconds);
    void startNextGrant(float delay);
    void creditCoins(int amount, const engine::Preferences::Writes& alongWith = {});
    void creditStar();
    void creditWhatIsOwed();
    static void showCoins();
    static void showStars();

    std::deque<int> grants_;  // grants waiting for the running count-up to end
    bool countUpRunning_ = false;
    bool starsRunning_ = false;
    std::uint64_t generation_ = 0;  // a stop makes the running chains end
};
