// Shared flags, the home refresh, panel commands, the push hint reward, the
// store return, retries and the fade routines.
#include <algorithm>
#include <cmath>

#include "game/economy/LifeManager.h"
#include "game/levels/BoardingSystem.h"
#include "game/economy/StoreManagerU.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/shell/IronSourceAdManager.h"
#include "game/shell/MainScreenManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Preferences.h"

using engine::Log;
using engine::PlayerPrefs;

namespace {
// Push notifications whose hint reward was already paid, kept across runs so
// that opening the same push twice pays once.
constexpr const char* kPaidPushRewardsKey = "PaidPushHintRewards";
}  // namespace

int UiManager::userSpentCoinsForLevelClear() { return PlayerPrefs::GetInt("userSpentCoinsForLevelClear", 0); }
void UiManager::userSpentCoinsForLevelClear(int value) { PlayerPrefs::SetInt("userSpentCoinsForLevelClear", value); }
namespace {
// The running time of the level in play grows every frame. It is kept here and
// reaches the store when its whole seconds change or it is set outright, so a
// frame of play does not write the store. Per engine, as the store is.
struct LevelClearTime {
    explicit LevelClearTime(engine::Engine&) {}
    bool held = false;
    float value = 0, stored = 0;
};
}  // namespace

float UiManager::totalTimeToClearThisLevel() {
    auto& t = engine::Engine::current().system<LevelClearTime>();
    return t.held ? t.value : PlayerPrefs::GetFloat("totalTimeToClearThisLevel", 0);
}
void UiManager::totalTimeToClearThisLevel(float value) {
    auto& t = engine::Engine::current().system<LevelClearTime>();
    const bool growing = t.held && value > t.value && std::floor(value) == std::floor(t.stored);
    t.held = true;
    t.value = value;
    if (growing) return;
    t.stored = value;
    PlayerPrefs::SetFloat("totalTimeToClearThisLevel", value);
}

void UiManager::UpdateAllDataScreen() {
    StartInitialize();
    if (auto* m = MainScreenManager::Instance) {
        m->OnManiScreenDataUpdate();
        m->MainScreenUpdateEvents();
    }
}

void UiManager::StartInitialize() {
    UpdateLevelButtonText();
    auto* gm = GameManager::Instance;
    int level = gm ? gm->LevelReached() : 0;
    if (auto* b = routleBtn.get()) b->SetActive(gm && level >= gm->enableSpinAfterLevel);
    if (auto* b = winStreckBtn.get()) b->SetActive(gm && gm->isWinStreakEnable && level >= gm->winStreakEnableAfterLevel);
    CrownUpdate(false);
    if (auto* s = SoundManager::Instance)
        if (auto* src = s->Sound.get()) src->Stop();
}

void UiManager::UpdateLevelButtonText() {
    Log::info("Update from here");
    int level = GameManager::Instance ? GameManager::Instance->LevelReached() : 0;
    auto write = [](engine::Text* t, const std::string& caption) {
        if (t && t->text != caption) t->text = caption;
    };
    write(levelBtnText.get(), "Level " + std::to_string(level + 1));
    write(PrevBtnText.get(), "Level " + std::to_string(level));
    write(NextBtnText.get(), "Level " + std::to_string(level + 2));
    // The tap hint of the first levels names the level the play button starts,
    // and goes once a win has taken the player past them.
    engine::GameObject* tapHint = BoardingSystem::Instance ? BoardingSystem::Instance->Istap.get() : nullptr;
    if (level > 1) {
        if (tapHint) tapHint->SetActive(false);
        write(TapPanelLevelText.get(), "");
    } else if (tapHint && tapHint->activeSelf()) {
        write(TapPanelLevelText.get(), "Level " + std::to_string(level + 1));
    }
}

void UiManager::PanelAnimation(engine::GameObject* Panel, bool IsEnable, float, float) {
    if (Panel) Panel->SetActive(IsEnable);
}

engine::Routine UiManager::DelayPanelHide(float, engine::Handle<engine::GameObject> Panel, bool IsTrue) {
    co_await engine::wait_seconds(0);
    if (auto* p = Panel.get()) p->SetActive(IsTrue);
}

namespace {
// Remembers at most this many paid pushes; push ids are unique, so an old one
// coming back after that many others is not a concern.
constexpr std::size_t kPaidPushRewardsKept = 100;

engine::Json paidPushRewards() {
    auto paid = engine::parseJson(PlayerPrefs::GetString(kPaidPushRewardsKey, "[]"));
    return paid && paid->is_array() ? *paid : engine::Json::array();
}

bool pushRewardPaid(const std::string& id) {
    for (const auto& entry : paidPushRewards())
        if (entry.is_string() && entry.get<std::string>() == id) return true;
    return false;
}

void markPushRewardPaid(const std::string& id) {
    engine::Json list = paidPushRewards();
    list.push_back(id);
    while (list.size() > kPaidPushRewardsKept) list.erase(list.begin());
    PlayerPrefs::SetString(kPaidPushRewardsKey, list.dump());
}
}  // namespace

void UiManager::SetTheNoOfHintOfOneSignalNotification(int noOfHints, const std::string& notificationId) {
    if (noOfHints <= 0 || noOfHints > kMaxPushHintReward) {
        Log::warning("push hint reward of " + std::to_string(noOfHints) + " refused (allowed 1 to " +
                     std::to_string(kMaxPushHintReward) + ")");
        return;
    }
    if (!notificationId.empty() && (notificationId == pendingPushRewardId_ || pushRewardPaid(notificationId))) {
        Log::info("push hint reward " + notificationId + " was already paid or is waiting for its claim");
        return;
    }
    // The push counts as paid at the claim, so a reward closed unclaimed (the
    // app ended) can still be paid when the same push is opened again.
    pendingPushRewardId_ = notificationId;
    if (auto* s = OneSignalNotificationRewardScreen.get()) s->SetActive(true);
    rewardNoOfHints = noOfHints;
    if (auto* t = oneSignalNoOfHintGet.get()) t->text = "x" + std::to_string(noOfHints) + " HINTS";
    auto* cover = splaceLoadingScreen.get();
    if (!cover || !cover->activeSelf()) OneSignalHintNotificationRewardPopupEnable();
}

void UiManager::OneSignalHintNotificationRewardPopupEnable() {
    auto* screen = OneSignalNotificationRewardScreen.get();
    if (screen && screen->activeSelf())
        if (auto* popup = oneSignalNotificationRewardPopup.get()) popup->SetActive(true);
}

// While a won level's rewards still run the level buttons take no press:
// they show as not pressable rather than swallowing it. Late in the frame, so
// a lock set by this frame's updates and routines holds before the next input.
void UiManager::LateUpdate() { SetLevelLock(isLevelLockedAfterWinning); }

void UiManager::SetLevelLock(bool locked) {
    isLevelLockedAfterWinning = locked;
    for (const auto* caption : {&levelBtnText, &PrevBtnText, &NextBtnText})
        if (engine::Text* t = caption->get())
            if (engine::GameObject* parent = t->gameObject()->parent())
                if (auto* b = parent->GetComponent<engine::Button>()) b->interactable = !isLevelLockedAfterWinning;
}

void UiManager::Update() {
    if (!engine::Input::GetMouseButtonUp(0)) return;
    auto* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vector3 world = cam->ScreenToWorldPoint(engine::Vector3(engine::Input::mousePosition()));
    auto hit = engine::Physics2D::Raycast(world.xy(), engine::Vector2{0, 0});
    if (hit && hit.name() == "GetHintRewardClaim") OneSignalNotificationRewardClaimBtnClick();
}

void UiManager::OneSignalNotificationRewardClaimBtnClick() {
    if (auto* s = OneSignalNotificationRewardScreen.get()) s->SetActive(false);
    if (auto* p = oneSignalNotificationRewardPopup.get()) p->SetActive(false);
    int hints = rewardNoOfHints;
    rewardNoOfHints = 0;  // a second tap on the same reward pays nothing
    if (hints > 0) {
        if (!pendingPushRewardId_.empty()) markPushRewardPaid(pendingPushRewardId_);
        GameManager::TotalHint(GameManager::TotalHint() + hints);
        if (GameManager::Instance) GameManager::Instance->SaveUserData();
    }
    pendingPushRewardId_.clear();
    SpinFirstShowCheck(false, false);
}

void UiManager::BackToLevel(bool withPack) {
    if (!IsOpenShop) return;
    if (IsGamePLayArea) {
        IsGamePLayArea = false;
        if (auto* s = SoundManager::Instance)
            if (auto* src = s->bGAndModeBgSoundAS.get()) src->Play();
    }
    if (withPack)
        if (auto* gpm = currentModeGamePlayManager()) gpm->SetStorePurchessData();
    if (auto* store = StoreManagerU::Instance)
        if (auto* popup = store->ShopPopup.get()) popup->SetActive(false);
    if (GameManager::Instance) GameManager::Instance->IsPanelShow = false;
    IsOpenShop = false;
}

void UiManager::BackTolvlGetPack() { BackToLevel(true); }
void UiManager::BackTolvlGetOnlyCoin() { BackToLevel(false); }

void UiManager::PauseScreenRetry() {
    if (GameManager::TotalLife() <= 0) {
        if (auto* life = LifeManager::Instance) life->OpenPanel();
        return;
    }
    if (auto* gpm = currentModeGamePlayManager()) gpm->LvlFailScreenRetry();
}

void UiManager::PlayOnAmountAi() {
    if (GameManager::TotalLife() <= 0) {
        if (auto* life = LifeManager::Instance) life->OpenPanel();
        return;
    }
    if (auto* gpm = currentModeGamePlayManager()) gpm->LvlFailScreenRetry();
    if (auto* life = LifeManager::Instance) life->LifeReduce();
}

void UiManager::TimeUpWatchVideoAdButtonClick() {
    Log::info("vedio open for time ups");
    if (auto* ads = IronSourceAdManager::Instance) ads->ShowRewardVideo("Add30Secound");
}

void UiManager::WatchToAdd60Sec() {}

void UiManager::HideCheatingObject() {
    for (auto& h : CheatingObjList)
        if (auto* g = h.get()) g->SetActive(false);
}

engine::Routine UiManager::WaitAndPrintD(engine::Handle<engine::GameObject> PanelAlhpa,
                                         engine::Handle<engine::GameObject> HidePanel) {
    auto* obj = PanelAlhpa.get();
    auto* group = obj ? obj->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!group) co_return;
    engine::Handle<engine::CanvasGroup> g(group);
    float alpha = g->alpha;
    while (alpha > 0) {
        alpha -= engine::Time::deltaTime() * 3;
        co_await engine::wait_seconds(engine::Time::deltaTime());
        if (!g) co_return;
        g->alpha = alpha;
    }
    if (auto* h = HidePanel.get()) h->SetActive(false);
}

engine::Routine UiManager::WaitAndPrintU(engine::Handle<engine::GameObject> PanelAlhpa, float speed) {
    auto* obj = PanelAlhpa.get();
    auto* group = obj ? obj->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!group) co_return;
    engine::Handle<engine::CanvasGroup> g(group);
    float alpha = g->alpha;
    while (alpha < 1) {
        alpha += engine::Time::deltaTime() * speed;
        co_await engine::wait_seconds(engine::Time::deltaTime());
        if (!g) co_return;
        g->alpha = alpha;
    }
}

void UiManager::EnableSpinScreen() {}
