/*
 * Sends a butterfly across the screen at intervals, a limited number of times a day, and pays
 * coins for catching it and watching a video. StartButterfly plans the flight, and Update moves it
 * through `centerpos` to `endPos` and looks for a tap. A catch then passes through two flags:
 * `offerOpen_` while the offer is shown, and `rewardOwed_` from the video's reward until
 * CloseGetRewardPopUp pays. The day and its count live in PlayerPrefs, so they outlast a restart.
 */
#include "game/play/ButterFlyManager.h"

#include "game/backend/DataHandler.h"
#include "game/backend/PlayFabManager.h"
#include "game/play/GameManager.h"
#include "game/shell/IronSourceAdManager.h"
#include "game/shell/effects/VFXManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Random.h"

using engine::Log;
using engine::PlayerPrefs;

ButterFlyManager* ButterFlyManager::Instance = nullptr;

int ButterFlyManager::ButterflyShowCount() { return PlayerPrefs::GetInt("ButterflyShowCount", 0); }
void ButterFlyManager::ButterflyShowCount(int value) { PlayerPrefs::SetInt("ButterflyShowCount", value); }
std::string ButterFlyManager::butterflyShowDay() { return PlayerPrefs::GetString("butterflyShowDay", ""); }
void ButterFlyManager::butterflyShowDay(const std::string& value) { PlayerPrefs::SetString("butterflyShowDay", value); }

// Clears the pointer only if it names this object, so destroying a second manager leaves the
// registered one in place.
ButterFlyManager::~ButterFlyManager() {
    if (Instance == this) Instance = nullptr;
}

void ButterFlyManager::Awake() {
    if (!Instance) Instance = this;
}

void ButterFlyManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The day is checked once at the start, and the first attempt follows only after a full interval.
void ButterFlyManager::Start() {
    dayCheck(false);
    InvokeRepeating("StartButterfly", kAttemptSeconds, kAttemptSeconds, [this] { StartButterfly(); });
}

// Compares calendar days on the device's local clock. Any different day resets the count,
// including an earlier one after the clock is set back, and so does a stored text that cannot be
// parsed.
void ButterFlyManager::dayCheck(bool log) {
    const engine::DateTime now = engine::DeviceClock::nowLocal();
    const engine::DateTime today = engine::DateTime::fromCivil(now.year(), now.month(), now.day());
    const auto stored = engine::DateTime::parse(butterflyShowDay());
    if (stored && stored->dayNumber() == today.dayNumber()) return;
    // Both in one write: a new day never keeps yesterday's count.
    PlayerPrefs::SetAll({{"butterflyShowDay", today.text()}, {"ButterflyShowCount", 0}});
    if (log && stored) Log::info("Reset butterflyData");
}

void ButterFlyManager::StartButterfly() {
    auto* gm = GameManager::Instance;
    if (!gm || gm->LevelReached() < gm->butterflyEnableAfterLevel || isButterFlyShowing) return;
    // Has to come before the count is read, or the first attempt after midnight would be judged by
    // yesterday's count.
    dayCheck(true);
    const int count = ButterflyShowCount();
    if (count > kPerDay - 1) return;
    ButterflyShowCount(count + 1);

    // Picks a random child of one side as the start or end point; a missing or childless side
    // gives the zero vector.
    auto pick = [](const engine::Handle<engine::GameObject>& side) {
        auto* g = side.get();
        if (!g || g->children().empty()) return engine::Vector3{};
        const auto& c = g->children();
        return c[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(c.size())))]->position();
    };
    const int direction = engine::Random::Range(0, 2);
    const engine::Vector3 a = pick(startPosTransform), b = pick(endPosTransform);
    auto* fly = butterFly.get();
    if (!fly) return;
    // One draw decides the direction by swapping the two points, so both sides serve as start and
    // as end.
    startPos = direction == 0 ? a : b;
    endPos = direction == 0 ? b : a;
    fly->transform.localScale = {direction == 0 ? 1.0f : -1.0f, 1, 1};

    centerReachedAt = 0;
    // The kind, 0 to 2, selects the animation here and later the reward table and the picture of
    // the offer.
    const int kind = engine::Random::Range(0, 3);
    // The upper bound is exclusive, so a flight has 10 or 11 middle points.
    const int points = engine::Random::Range(10, 12);
    const float cx = engine::Screen::width() / 2.0f, cy = engine::Screen::height() / 2.0f;
    centerpos.clear();
    // Scatters the points around the screen's centre, up to 2 units sideways and 4 up or down.
    // With `unitPixels` at 100 and a width of 1080, x falls between 340 and 740.
    for (int i = 0; i < points; ++i)
        centerpos.push_back({cx + engine::Random::Range(-2.0f, 2.0f) * unitPixels,
                             cy + engine::Random::Range(-4.0f, 4.0f) * unitPixels, fly->position().z});
    // Placed before it is switched on, so it does not flash up at the spot where the last flight
    // ended.
    fly->setPosition(startPos);
    currentButterfly = kind;
    // CatchButterfly switches the collider off, so each new flight has to switch it on again.
    if (auto* col = fly->GetComponent<engine::Collider2D>()) col->setEnabled(true);
    fly->SetActive(true);
    if (auto* anim = fly->GetComponent<engine::Animator>()) anim->SetInteger("INT", kind);
    isReachedAtCenter = false;
    isButterFlyFlying = true;
}

// Scale 1 is used for flight toward smaller x, and -1 mirrors the picture for the other way.
void ButterFlyManager::face(float fromX, float toX) {
    if (auto* fly = butterFly.get()) fly->transform.localScale.x = toX < fromX ? 1.0f : -1.0f;
}

// One frame's step toward a point at 2 units a second; true within 0.2 units.
bool ButterFlyManager::moveToward(const engine::Vector3& target) {
    // The object is not checked here; Update calls this only when the butterfly exists.
    auto* fly = butterFly.get();
    const engine::Vector3 at = fly->position();
    const engine::Vector3 d = target - at;
    const float dist = d.magnitude();
    const float step = 2.0f * unitPixels * engine::Time::deltaTime();
    // A step that would overshoot lands exactly on the target, and a distance of zero is never
    // divided by. With `unitPixels` at 100 and a frame of 0.02 seconds the step is 4 pixels.
    fly->setPosition(dist <= step || dist <= 0 ? target : at + d * (step / dist));
    return engine::Vector3::Distance(fly->position(), target) < 0.2f * unitPixels;
}

void ButterFlyManager::Update() {
    auto* fly = butterFly.get();
    if (isButterFlyFlying && fly) {
        if (isButterFlyShowing) {
            fly->SetActive(false);  // held, hidden, under a play round
        } else {
            // The position and the next point were kept while it was hidden, so the flight goes on
            // from where it stopped.
            fly->SetActive(true);
            if (!isReachedAtCenter) {
                // `centerReachedAt` is the index of the point being flown to. The bounds test must
                // stand first, since moveToward both moves the butterfly and reports arrival.
                if (centerReachedAt < static_cast<int>(centerpos.size()) &&
                    moveToward(centerpos[static_cast<std::size_t>(centerReachedAt)])) {
                    const float reachedX = centerpos[static_cast<std::size_t>(centerReachedAt)].x;
                    ++centerReachedAt;
                    if (centerReachedAt < static_cast<int>(centerpos.size())) {
                        face(reachedX, centerpos[static_cast<std::size_t>(centerReachedAt)].x);
                    } else {
                        // After the last middle point it turns toward the exit, and the following
                        // frames fly to `endPos`.
                        face(fly->position().x, endPos.x);
                        isReachedAtCenter = true;
                    }
                } else if (centerReachedAt >= static_cast<int>(centerpos.size())) {
                    // Reached when there are no middle points at all; the flight then goes
                    // straight on to its end.
                    isReachedAtCenter = true;
                }
            } else if (moveToward(endPos)) {
                // The flight ended without a catch, so it closes with no offer.
                fly->SetActive(false);
                isButterFlyFlying = false;
                isReachedAtCenter = false;
            }
        }
    }
    // Tested after the movement, so the tap is compared with this frame's position. A hidden
    // butterfly is not active and cannot be caught.
    if (engine::Input::GetMouseButtonDown(0) && fly && fly->activeInHierarchy()) {
        auto* cam = engine::Camera::main();
        const engine::Vector2 screen = engine::Input::mousePosition();
        const engine::Vector3 world = cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : engine::Vector3{screen.x, screen.y, 0};
        auto hit = engine::Physics2D::OverlapPoint(world.xy());
        if (hit && hit.gameObject() == fly) CatchButterfly();
    }
}

// Ends the flight and opens the offer. The flying flag makes a second call during the same flight
// do nothing.
void ButterFlyManager::CatchButterfly() {
    auto* fly = butterFly.get();
    if (!fly || !isButterFlyFlying) return;
    EnableGetCoinAdPopUp();
    fly->SetActive(false);
    isButterFlyFlying = false;
    isReachedAtCenter = false;
    if (auto* col = fly->GetComponent<engine::Collider2D>()) col->setEnabled(false);
    Log::info(fly->name);
    if (auto* d = DataHandler::Instance) d->SaveData();
}

const std::vector<int>& ButterFlyManager::thresholdsOf(int kind) const {
    return kind == 0 ? butterFly1Reward : kind == 1 ? butterFly2Reward : butterFly3Reward;
}

// Thresholds are exclusive upper bounds in ascending order. With 50, 80 and 101, a draw of 49
// gives 0, 50 gives 1 and 80 gives 2. A draw below none of them keeps the previous index.
int ButterFlyManager::RewardIndexFor(const std::vector<int>& thresholds, int draw, int previous) {
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        if (draw < thresholds[i]) return static_cast<int>(i);
    return previous;
}

void ButterFlyManager::EnableGetCoinAdPopUp() { EnableGetCoinAdPopUp(engine::Random::RangeInclusive(1, 100)); }

// Takes the draw as a parameter, so a given number leads to a known reward. The sprite, the amount
// and both texts are set before the popup is shown.
void ButterFlyManager::EnableGetCoinAdPopUp(int draw) {
    coinRewardId = RewardIndexFor(thresholdsOf(currentButterfly), draw, coinRewardId);
    if (currentButterfly >= 0 && currentButterfly < static_cast<int>(butterflySpriteList.size()) &&
        butterflySpriteList[static_cast<std::size_t>(currentButterfly)]) {
        if (auto* image = butterflyImage.get()) image->sprite = butterflySpriteList[static_cast<std::size_t>(currentButterfly)];
    } else {
        Log::warning("no picture for butterfly kind " + std::to_string(currentButterfly) + ": the offer shows without it");
    }
    // An index outside the value list leaves the earlier amount in place.
    if (coinRewardId >= 0 && coinRewardId < static_cast<int>(coinRewardValue.size()))
        noOfCoinToGiveReward = coinRewardValue[static_cast<std::size_t>(coinRewardId)];
    const std::string text = std::to_string(noOfCoinToGiveReward) + " coins";
    if (auto* t = butterFlyRewardCoinText.get()) t->text = text;
    if (auto* t = getRewardCoinText.get()) t->text = text;
    if (auto* p = adPopUp.get()) p->SetActive(true);
    offerOpen_ = true;
}

void ButterFlyManager::WatchVideoAdClick() {
    if (auto* ads = IronSourceAdManager::Instance) ads->ShowRewardVideo("ButterflyTap");
}

void ButterFlyManager::CloseWatchAdPopup() {
    // The video's reward for an offer on screen; any other call pays nothing.
    if (!offerOpen_) {
        Log::info("butterfly reward with no offer open: nothing to pay");
        return;
    }
    // The open offer becomes an owed reward in one step, so a second reward call for the same
    // offer finds nothing open.
    offerOpen_ = false;
    rewardOwed_ = true;
    if (auto* p = getRewardPopup.get()) p->SetActive(true);
    if (auto* p = adPopUp.get()) p->SetActive(false);
}

// Turning the offer down also clears the flag, so a reward arriving later pays nothing.
void ButterFlyManager::CloseAdPopUp() {
    offerOpen_ = false;
    if (auto* p = adPopUp.get()) p->SetActive(false);
}

void ButterFlyManager::CloseGetRewardPopUp() {
    if (auto* p = getRewardPopup.get()) p->SetActive(false);
    if (!rewardOwed_) return;  // paid already
    // Cleared before the coins are added, so closing the popup again cannot pay twice.
    rewardOwed_ = false;
    const int coins = noOfCoinToGiveReward;
    if (auto* pf = PlayFabManager::Instance) pf->setCoins(pf->getCoins() + coins);
    // The total is raised directly here only when there is no VFXManager; otherwise the amount is
    // handed to the coin effect.
    if (auto* vfx = VFXManager::Instance) vfx->PlayCoinParticle(coins);
    else GameManager::TotalCoin(GameManager::TotalCoin() + coins);
}

// Restarts the schedule so that the next attempt comes after 1 second instead of a full interval.
// The old timer is cancelled first, or two would run side by side; during a flight the schedule
// stays as it is.
void ButterFlyManager::AfterComplete41LevelShowButterfly() {
    if (isButterFlyFlying) return;
    CancelInvoke("StartButterfly");
    InvokeRepeating("StartButterfly", 1, kAttemptSeconds, [this] { StartButterfly(); });
}
