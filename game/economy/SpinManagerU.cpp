#include "game/economy/SpinManagerU.h"

#include "game/common/ServerFunction.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "platform/engine/Log.h"

using engine::Log;

SpinManagerU* SpinManagerU::Instance = nullptr;

void SpinManagerU::Awake() {
    if (!Instance) Instance = this;
}

void SpinManagerU::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string SpinManagerU::TableForLevel(int levelIndex) {
    if (levelIndex < 120) return "SpinWheel1";
    if (levelIndex >= 220) return "SpinWheel3";
    return "SpinWheel2";
}

int SpinManagerU::spinsLeft() const {
    if (!TradeSystemController::Instance) return 0;
    return TradeSystemController::Instance->SpinsLeft().value_or(0);
}

void SpinManagerU::SpinButtonClick() {
    int level = GameManager::Instance ? GameManager::Instance->LevelReached() : 0;
    shownTable = TableForLevel(level);
    if (auto* g = spinPopup.get()) g->SetActive(true);
    if (!tables.count(shownTable)) {
        Log::info("spin load");
        if (neighbours.TestInternet) neighbours.TestInternet([](bool) {});
        if (auto* g = loadingOverlay.get()) g->SetActive(true);
        if (auto* g = wheel.get()) g->SetActive(false);
        return;
    }
    if (auto* g = loadingOverlay.get()) g->SetActive(false);
    if (auto* g = wheel.get()) g->SetActive(true);
    int index = shownTable == "SpinWheel1" ? 0 : shownTable == "SpinWheel2" ? 1 : 2;
    if (auto* img = wheelBackground.get())
        if (index < static_cast<int>(wheelBackgrounds.size())) img->sprite = wheelBackgrounds[index];
}

void SpinManagerU::LoadSpinWheelTable(const std::string& spinWheelName) {
    engine::Handle<SpinManagerU> self(this);
    ServerFunction::Legacy(
        "getSpinWheelInfo", engine::Json(SpinWheelNameArgs{spinWheelName}),
        [self, spinWheelName](const backend::FunctionReply& r) {
            auto* s = self.get();
            if (!s) return;
            if (auto table = ServerFunction::Parse<SpinWheel>(r, "getSpinWheelInfo")) s->tables[spinWheelName] = *table;
            if (spinWheelName == "SpinWheel1") {
                if (s->neighbours.LoadSpinTimer) s->neighbours.LoadSpinTimer();
                s->LoadSpinWheelTable("SpinWheel2");
                s->LoadSpinWheelTable("SpinWheel3");
            }
        },
        ServerFunction::LogFailure("getSpinWheelInfo"));
}

void SpinManagerU::StopInvoke() {
    CancelInvoke("DeductTimer");
    isTimerStarted = false;
}

void SpinManagerU::spin() {
    if (neighbours.ShowLoadingScreen) neighbours.ShowLoadingScreen(true);
    int level = GameManager::Instance ? GameManager::Instance->LevelReached() : 0;
    isSpinning = true;
    engine::Handle<SpinManagerU> self(this);
    ServerFunction::Legacy(
        "evaluateSpinWheel", engine::Json(SpinWheelNameArgs{TableForLevel(level)}),
        [self](const backend::FunctionReply& r) {
            auto* s = self.get();
            if (!s) return;
            s->isSpinning = false;
            if (s->neighbours.ShowLoadingScreen) s->neighbours.ShowLoadingScreen(false);
            if (s->neighbours.OnWheelResult) s->neighbours.OnWheelResult(ServerFunction::ResultText(r));
        },
        [self](const backend::Error& e) {
            Log::error("evaluateSpinWheel failed: " + std::to_string(e.code));
            if (auto* s = self.get()) {
                s->isSpinning = false;
                if (s->neighbours.ShowLoadingScreen) s->neighbours.ShowLoadingScreen(false);
            }
        });
}

void SpinManagerU::GiveReward() {
    Log::info("free spin available here");
    isFreeSpinAvailable = true;
    int sw = spinsLeft();
    if (sw != 5)
        if (auto* t = remainingText.get()) t->text = "Remaining today : " + std::to_string(sw) + "/5";
    if (isSpinning) return;
    if (sw > 0)
        spin();
    else
        ShowVideoAdForSpin();
}

void SpinManagerU::ShowVideoAdForSpin() {
    if (isSpinning) return;
    int sw = spinsLeft();
    if (isFreeSpinAvailable && sw > 0) {
        spin();
    } else if (sw > 0) {
        if (neighbours.ShowRewardVideo) neighbours.ShowRewardVideo("ExtraSpin");
    } else {
        if (neighbours.ShowNotification) neighbours.ShowNotification("you reached at max watch ad for today!");
        if (TradeSystemController::Instance) TradeSystemController::Instance->LoadVirtualCurrency();
        SpinButtonClick();
    }
}

void SpinManagerU::StartTimer() {
    if (notifyAfterRefill) {
        if (neighbours.SendNotificationForGivenTime)
            neighbours.SendNotificationForGivenTime(secondsToRecharge, "Your daily spin is ready! \U0001F381",
                                                    "Get an amazing reward in today\u2019s spin!", "");
        notifyAfterRefill = false;
    }
    CancelInvoke("DeductTimer");
    isTimerStarted = true;
    InvokeRepeating("DeductTimer", 1, 1, [this] { DeductTimer(); });
}

void SpinManagerU::DeductTimer() {
    if (secondsToRecharge > 0) --secondsToRecharge;
    if (secondsToRecharge <= 0) StopInvoke();
}
