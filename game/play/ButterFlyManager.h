#pragma once
// The butterfly coin bonus: now and then, outside the play rounds, a
// butterfly flies across the home screens on a random zig-zag path. Caught
// (tapped, or pressed at the console), it offers coins for a rewarded video
// ("ButterflyTap"); the reward is drawn from a table per butterfly kind. Ten
// a day at most, one attempt every 300 s, from a level set in the scene on.
// The first instance wins.
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class ButterFlyManager : public engine::Behaviour {
public:
    static ButterFlyManager* Instance;
    ~ButterFlyManager() override;

    engine::Handle<engine::GameObject> startPosTransform;  // children: the points of one side
    engine::Handle<engine::GameObject> endPosTransform;    // and of the other
    engine::Vector3 startPos, endPos;
    std::vector<engine::Vector3> centerpos;  // the flight's waypoints
    int centerReachedAt = 0;
    engine::Handle<engine::GameObject> butterFly;  // with a 2D collider and an animator
    engine::Handle<engine::GameObject> adPopUp;
    engine::Handle<engine::GameObject> getRewardPopup;
    engine::Handle<engine::Image> butterflyImage;
    std::vector<engine::SpritePtr> butterflySpriteList;
    engine::Handle<engine::Text> butterFlyRewardCoinText;
    engine::Handle<engine::Text> getRewardCoinText;  // the reward popup's amount
    int currentButterfly = 0;
    std::vector<int> butterFly1Reward, butterFly2Reward, butterFly3Reward;  // ascending thresholds in 1..101
    std::vector<int> coinRewardValue;
    int coinRewardId = 0;
    int noOfCoinToGiveReward = 0;
    bool isButterFlyShowing = false;  // a play round is on screen
    bool isButterFlyFlying = false;
    bool isReachedAtCenter = false;
    // The flight in the scene's pixels: one unit of the waypoint box (x in
    // -2..2, y in -4..4 around the screen's centre) and of the speed (2 units
    // a second, a waypoint reached within 0.2 units).
    float unitPixels = 180;

    static constexpr double kAttemptSeconds = 300;
    static constexpr int kPerDay = 10;

    static int ButterflyShowCount();  // "ButterflyShowCount", 0
    static void ButterflyShowCount(int value);
    static std::string butterflyShowDay();  // "butterflyShowDay", empty
    static void butterflyShowDay(const std::string& value);

    void StartButterfly();
    void CancelInvokeForButterfly() { isButterFlyShowing = true; }
    void RestartForButterfly() { isButterFlyShowing = false; }
    void AfterComplete41LevelShowButterfly();
    void WatchVideoAdClick();
    void CloseWatchAdPopup();
    void CloseAdPopUp();
    void OnGetRewardBtnClick() { CloseGetRewardPopUp(); }
    void CloseGetRewardPopUp();
    // The catch: the offer opens, the butterfly goes.
    void CatchButterfly();
    void EnableGetCoinAdPopUp();
    void EnableGetCoinAdPopUp(int draw);  // with the draw 1..100 made

    // The reward index a draw picks from a kind's thresholds: the first i
    // with draw < thresholds[i], else `previous`.
    static int RewardIndexFor(const std::vector<int>& thresholds, int draw, int previous);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void dayCheck(bool log);
    void face(float fromX, float toX);
    bool moveToward(const engine::Vector3& target);
    const std::vector<int>& thresholdsOf(int kind) const;
    bool offerOpen_ = false;   // caught, the offer not yet closed or paid by a video
    bool rewardOwed_ = false;  // the video paid: the reward popup's button credits once
};
