/*
 * Runs infinite-life periods through named back-end functions. A request goes out through send()
 * or, for a token that a purchase owes, from a stored journal of debts. A reply that parses as a
 * period record is kept in bonusLifeTimer, lets LifeManager settle the losses that waited for it,
 * and then starts or stops the one-second countdown. When the countdown runs out, the server is
 * asked to end the period, and its answer takes the same path. CheckIfBonusLifeExpired() starts
 * this chain and also sends the debts that are still open.
 */
#include "game/economy/InfiniteLivesController.h"

#include <cstdio>

#include "game/common/ServerFunction.h"
#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/GrantJournal.h"
#include "game/economy/LifeManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

using engine::Log;

InfiniteLivesController* InfiniteLivesController::Instance = nullptr;

const char* const InfiniteLivesController::TokenLabels[4] = {
    "Conusume Infinite Life For 2 Hours \n Remaining : ",
    "Conusume Infinite Life For 6 Hours \n Remaining : ",
    "Conusume Infinite Life For 12 Hours \n Remaining : ",
    "Conusume Infinite Life For 24 Hours \n Remaining : ",
};

namespace {
// Whole total hours, minutes and seconds: 30 hours read "30:00:00".
std::string hoursMinutesSeconds(std::int64_t seconds) {
    // A pause can take the count below zero, which reads as 00:00:00. For example, 3725 seconds
    // give 1 hour, 62 % 60 = 2 minutes and 5 seconds: "01:02:05".
    if (seconds < 0) seconds = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return buf;
}
}  // namespace

void InfiniteLivesController::Awake() {
    if (!Instance) Instance = this;
}

void InfiniteLivesController::OnDestroy() {
    // Only the instance that holds the slot clears it, so destroying a later copy leaves the first
    // one reachable.
    if (Instance == this) Instance = nullptr;
}

void InfiniteLivesController::send(const std::string& name, std::optional<engine::Json> args) {
    // The answer may come after this object is destroyed, so the callbacks hold a handle and give
    // up when it reads null.
    engine::Handle<InfiniteLivesController> self(this);
    ServerFunction::Legacy(
        name, std::move(args),
        [self, name](const backend::FunctionReply& r) {
            auto* c = self.get();
            if (!c) return;
            // rfind with position 0 is a prefix test: the four "ConsumeB" replies carry a period
            // record and go to onPeriod() under the name they were sent with.
            if (name.rfind("Consume", 0) == 0) {
                c->onPeriod(name, r);
                return;
            }
            // OnSuccessfulResponse() chooses by functionName, so a reply that came without one
            // gets the name of its request, on a copy because the reply is const.
            backend::FunctionReply named = r;
            if (named.functionName.empty()) named.functionName = name;
            c->OnSuccessfulResponse(named);
        },
        [self, name](const backend::Error& e) {
            auto* c = self.get();
            if (!c) return;
            c->OnFailedResponse(e);
            // Until a record comes the lives rules wait: ask again, a few times.
            if (name == "CheckIfExpired" && c->retriesLeft_ > 0) {
                // With checkRetries at 3, one check sends at most four requests: the first and
                // three repeats. A failed call of another name is logged and not repeated here.
                --c->retriesLeft_;
                c->Invoke("CheckIfExpiredRetry", c->checkRetryDelay, [self] {
                    if (auto* me = self.get()) me->send("CheckIfExpired");
                });
            }
        });
}

void InfiniteLivesController::onPeriod(const std::string& name, const backend::FunctionReply& reply) {
    if (name == "ConsumeB1") Log::info("ConsumeB1: " + ServerFunction::ResultText(reply));
    auto timer = ServerFunction::Parse<::BonusLifeTimer>(reply, name);
    // A reply that does not parse leaves the last record and its countdown as they were.
    if (!timer) return;
    storeRecord(*timer);
    Bonus_Life_timer_init();
}

namespace {
GrantJournal& owedTokens() {
    // Built at first use and shared by the static OweInfiniteLife(), which can record a debt while
    // no controller exists.
    static GrantJournal journal("OwedInfiniteLives");
    return journal;
}
// Indexed by the number of the InfiniteLifeType, so this order has to follow the enum's: 0 is
// "ConsumeB1" and 3 is "ConsumeB4".
const char* const kConsumeNames[4] = {"ConsumeB1", "ConsumeB2", "ConsumeB3", "ConsumeB4"};
}  // namespace

void InfiniteLivesController::OweInfiniteLife(InfiniteLife::InfiniteLifeType type, const std::string& grant) {
    // This only writes the debt down; ConsumeOwedInfiniteLives() sends it, at the next check or
    // when called directly.
    owedTokens().open(grant, {{"kind", static_cast<int>(type)}});
}

void InfiniteLivesController::ConsumeOwedInfiniteLives() {
    for (const auto& owed : owedTokens().openOfPlayer()) {
        const std::string grant = owed.value("id", "");
        const int kind = owed.value("kind", -1);
        // A stored number outside 0 to 3 would index past kConsumeNames; an entry without "kind"
        // reads as -1 and ends here too.
        if (kind < 0 || kind > 3) {
            Log::error("an owed infinite life of no known kind is dropped: " + owed.dump());
            owedTokens().drop(grant);
            continue;
        }
        // A check can run again before the first answer is in; the failed insert then skips the
        // token. The set lives in memory only, so after a restart the journal alone decides what
        // is sent.
        if (!owedInFlight_.insert(grant).second) continue;
        const std::string name = kConsumeNames[kind];
        engine::Handle<InfiniteLivesController> self(this);
        ServerFunction::Legacy(
            name, engine::Json{{"grant", grant}},
            [self, name, grant](const backend::FunctionReply& r) {
                // Answered: the token is taken (now or by an earlier try), or
                // the server holds none for it; either way it is owed no more.
                if (!r.hasResult()) Log::warning(name + " for " + grant + " refused: " + r.errorMessage);
                // Closed before the handle is looked at: the journal outlives the controller, and
                // the debt is settled even if the controller is gone.
                owedTokens().close(grant);
                if (auto* c = self.get()) {
                    c->owedInFlight_.erase(grant);
                    c->onPeriod(name, r);
                }
            },
            [self, grant](const backend::Error& e) {
                if (auto* c = self.get()) {
                    c->owedInFlight_.erase(grant);
                    c->OnFailedResponse(e);  // still owed: sent again at the next check
                }
            });
    }
}

void InfiniteLivesController::CheckIfBonusLifeExpired() {
    retriesLeft_ = checkRetries;
    // A repeat still waiting from an earlier check would otherwise send its own request beside
    // this one.
    CancelInvoke("CheckIfExpiredRetry");
    send("CheckIfExpired");
    ConsumeOwedInfiniteLives();
}

void InfiniteLivesController::ExpireBonusLife() { send("ExpireBonusLife"); }

void InfiniteLivesController::ConumeInfiniteLife(InfiniteLife::InfiniteLifeType LifeType) {
    switch (LifeType) {
        case InfiniteLife::InfiniteLifeType::B1: ConsumeB1(); break;
        case InfiniteLife::InfiniteLifeType::B2: ConsumeB2(); break;
        case InfiniteLife::InfiniteLifeType::B3: ConsumeB3(); break;
        case InfiniteLife::InfiniteLifeType::B4: ConsumeB4(); break;
    }
}

// These calls name no grant, unlike the ones for owed tokens, and leave nothing in the journal to
// send again after a failure.
void InfiniteLivesController::ConsumeB1() { send("ConsumeB1"); }
void InfiniteLivesController::ConsumeB2() { send("ConsumeB2"); }
void InfiniteLivesController::ConsumeB3() { send("ConsumeB3"); }
void InfiniteLivesController::ConsumeB4() { send("ConsumeB4"); }

void InfiniteLivesController::storeRecord(const ::BonusLifeTimer& record) {
    bonusLifeTimer = record;
    // Losses that waited for the record are settled by it.
    if (LifeManager::Instance) LifeManager::Instance->SettlePendingLifeLoss();
}

void InfiniteLivesController::OnSuccessfulResponse(const backend::FunctionReply& result) {
    const std::string& name = result.functionName;
    if (name == "CheckIfExpired" || name == "ExpireBonusLife") {
        auto timer = ServerFunction::Parse<::BonusLifeTimer>(result, name);
        if (!timer) return;
        if (name == "CheckIfExpired") {
            // The check is answered, so neither a waiting repeat nor the remaining count may ask
            // again.
            retriesLeft_ = 0;
            CancelInvoke("CheckIfExpiredRetry");
        }
        storeRecord(*timer);
        Bonus_Life_timer_init();
        // Only the reply to a check starts this, not the one that ends a period, and the new
        // record is already stored by then.
        if (name == "CheckIfExpired" && LifeManager::Instance) LifeManager::Instance->StartCheckUserCloseWhilePlaying();
        return;
    }
    Log::info("Successfully executed " + name);
    Log::info(ServerFunction::ResultText(result));
}

void InfiniteLivesController::OnFailedResponse(const backend::Error& error) {
    Log::error("infinite lives request failed: " + std::to_string(error.code));
}

void InfiniteLivesController::Bonus_Life_timer_init() {
    if (LifeManager::Instance) LifeManager::Instance->UpdateLife();
    if (BonusRunning()) {
        SetInfiniteLivesOnUi(true);
        auto start = engine::DateTime::parse(bonusLifeTimer->startTime);
        auto end = engine::DateTime::parse(bonusLifeTimer->endTime);
        // A record can arrive while a countdown runs; left alone, two of them would each take a
        // second off timeDifference.
        CancelInvoke("BonusLifeTimer");
        if (!start || !end) {
            Log::error("the bonus-life record's times do not read: \"" + bonusLifeTimer->startTime + "\", \"" +
                       bonusLifeTimer->endTime + "\"");
            return;
        }
        // The count comes from the record's two times and not from the device clock: 10:00:00 to
        // 12:00:00 gives 7200, which first shows as "01:59:59" one second later.
        timeDifference = end->seconds - start->seconds;
        InvokeRepeating("BonusLifeTimer", 1, 1, [this] { BonusLifeTimer(); });
        return;
    }
    // No period: a countdown left from an earlier one may not ask to end it again.
    CancelInvoke("BonusLifeTimer");
    timeToDisplay = "00:00";
    SetInfiniteLivesOnUi(false);
}

void InfiniteLivesController::BonusLifeTimer() {
    timeDifference -= secondDiff;
    timeToDisplay = hoursMinutesSeconds(timeDifference);
    if (auto* clock = DayAndHoursCheck::instance)
        if (auto* t = clock->lifeTimer.get()) t->text = timeToDisplay;
    // Stopped before asking, or the ticks that follow would each send "ExpireBonusLife" again. The
    // test is below 1 and not equal to 0 because a pause can carry the count past zero.
    if (timeDifference < 1) {
        CancelInvoke("BonusLifeTimer");
        ExpireBonusLife();
    }
}

void InfiniteLivesController::SetInfiniteLivesOnUi() { SetInfiniteLivesOnUi(BonusRunning()); }

void InfiniteLivesController::SetInfiniteLivesOnUi(bool enable) {
    if (auto* g = InfiniteImage.get()) g->SetActive(enable);
}

void InfiniteLivesController::SetUpInfiniteLives(int b1, int b2, int b3, int b4) {
    BonusLife1 = b1;
    BonusLife2 = b2;
    BonusLife3 = b3;
    BonusLife4 = b4;
    SetUpButtonsForInfiniteLives();
}

void InfiniteLivesController::DestroyAllChildern(engine::GameObject* parent) {
    if (!parent) return;
    for (auto* child : parent->children()) gameObject()->scene().Destroy(child);
}

void InfiniteLivesController::SetUpButtonsForInfiniteLives() {
    engine::GameObject* panel = InfiniteLiveParentPanel.get();
    engine::GameObject* templ = InfiniteLifeButton.get();
    // Checked before the old buttons are destroyed, so a missing template leaves the panel as it
    // is.
    if (!panel || !templ) return;
    DestroyAllChildern(panel);
    const int counts[4] = {BonusLife1, BonusLife2, BonusLife3, BonusLife4};
    for (int kind = 0; kind < 4; ++kind) {
        // A kind with no tokens gets no button: counts of 2, 0, 1, 0 make "InfiniteLifeB1" and
        // "InfiniteLifeB3".
        if (counts[kind] <= 0) continue;
        engine::GameObject* copy = gameObject()->scene().Instantiate(*templ, panel);
        copy->name = std::string("InfiniteLife") + "B" + std::to_string(kind + 1);
        copy->SetActive(true);
        if (auto* t = copy->GetComponentInChildren<engine::Text>(true))
            t->text = TokenLabels[kind] + std::to_string(counts[kind]);
        if (auto* b = copy->GetComponent<engine::Button>()) {
            engine::Handle<InfiniteLivesController> self(this);
            // The loop index is captured by value and doubles as the enum value, so the row order
            // here must stay that of InfiniteLifeType.
            b->onClick.add([self, kind] {
                if (auto* c = self.get()) c->ConumeInfiniteLife(static_cast<InfiniteLife::InfiniteLifeType>(kind));
            });
        }
    }
}

void InfiniteLivesController::DecreaseTimeAfterBackToPause(double pauseTime) {
    // The fraction is cut off, so 12.9 seconds take 12. A count that falls below 1 here is acted
    // on by the next tick of the countdown.
    timeDifference -= static_cast<std::int64_t>(pauseTime);
    Log::info("bonus life time after the pause: " + hoursMinutesSeconds(timeDifference));
}
