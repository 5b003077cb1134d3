// The daily challenge on the device: the countdown, which game events count,
// the panel a reply fills, the claim that only the back-end's answer pays, and
// the home button. The back-end is a script that answers each function at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/backend/PlayPabUiController.h"
#include "game/levels/DailyChallengeMechanicManager.h"
#include "game/levels/EventControllerScript.h"
#include "game/levels/Install_daily.h"
#include "game/play/GameManager.h"
#include "platform/backend/Client.h"
#include "platform/backend/Transport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

// Answers each server function with the body scripted for its name (no result when none).
class DailyTransport : public backend::Transport {
public:
    // Keyed by server function name. A test may change an entry between calls, and the next
    // request for that function gets the new body.
    std::map<std::string, engine::Json> bodies;

protected:
    // Replies are always marked ok, so a refusal is scripted as an "errorMessage" inside the body,
    // not as a failed transport. Any api name that starts with "Login" gets the fixed player;
    // everything else is treated as a function call.
    void send(backend::WireRequest request, Done done) override {
        backend::WireReply reply;
        reply.ok = true;
        if (request.api.rfind("Login", 0) == 0) {
            reply.body = {{"playerId", "P1"}, {"sessionTicket", "ticket"}, {"titlePlayerId", "E1"}};
        } else {
            const std::string name = request.body.value("functionName", "");
            reply.body = {{"functionName", name}};
            // The scripted keys are merged over the reply, which already holds the function's
            // name. A function without an entry is thus answered without a "functionResult".
            if (auto it = bodies.find(name); it != bodies.end()) reply.body.update(it->second);
        }
        done(std::move(reply));
    }
};

// The id doubles as picture name and as part of the title, so texts on the panel can be traced to
// their task. The day goes into objectiveId, and id and day together form the claim marker, as in
// "NoOfStar@20000".
engine::Json objective(const std::string& id, int total, int done, int day = 20000) {
    return {{"Image", id}, {"Id", id}, {"totalTasks", total}, {"completedTasks", done},
            {"objectiveId", day}, {"Title", "Title " + id}, {"Desc", "Desc " + id}};
}

class Daily : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<DailyTransport> transport = std::make_shared<DailyTransport>();
    std::unique_ptr<backend::Client> client;
    PlayPabUiController* ui = nullptr;
    GameManager* gm = nullptr;
    DailyChallengeMechanicManager* daily = nullptr;
    EventControllerScript* events = nullptr;
    // Filled by the replacement for the coin animation in SetUp. An empty marker would mean that
    // coins were credited without marking the task as claimed.
    std::vector<std::pair<int, std::string>> coins;  // each credit and the marker written with it

    void SetUp() override {
        static int count = 0;
        // The process id keeps test programs that run side by side apart, and the counter does the
        // same for the tests within one process.
        folder = std::filesystem::temp_directory_path() / ("daily-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        std::filesystem::create_directories(folder);
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{folder.string()});
        client = std::make_unique<backend::Client>(engine_->mainQueue(), transport);
        client->loginWithCustomId(backend::LoginWithCustomIdRequest{}, nullptr, nullptr);
        engine_->build([&](engine::Scene& s) {
            gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            gm->isDailyEventEnabled = true;
            // The button test relies on this limit: its butterfly rows use level 3, below it, and
            // level 9, above it.
            gm->butterflyEnableAfterLevel = 8;
            ui = s.CreateObject("PlayPabUiController")->AddComponent<PlayPabUiController>();
            auto* msg = s.CreateObject("showAnyMsgObj");
            ui->showAnyMsgObj = msg;
            ui->showAnyMsgText = msg->AddComponent<engine::Text>();
            msg->SetActive(false);
            s.CreateObject("mainscreen");
            InstallDaily(s, engine::Settings{});
            daily = s.FindObjectOfType<DailyChallengeMechanicManager>(true);
            events = s.FindObjectOfType<EventControllerScript>(true);
            // Stands in for the coin animation. It notes the amount and the marker, then stores
            // the writes it was handed, because later checks for an already claimed task depend on
            // the stored todayTaskId.
            events->neighbours.PlayCoinParticle = [this](int n, const engine::Preferences::Writes& with) {
                std::string marker;
                for (auto& [key, value] : with)
                    if (key == "todayTaskId") marker = std::get<std::string>(value);
                coins.emplace_back(n, marker);
                engine::PlayerPrefs::SetAll(with);
            };
        });
        // One frame lets work left from the login and the scene's start run. The list is cleared
        // after it, so a test sees only the requests it causes.
        step();
        transport->clearSentRequests();
    }
    void TearDown() override {
        // The client was built on the engine's main queue, so it has to go before the engine does.
        // The folder is removed last, once nothing uses it.
        client.reset();
        engine_.reset();
        std::filesystem::remove_all(folder);
    }
    void step() { engine_->step(1.0f / 60); }
    void advance(double s) { engine_->advance(s); }
    // Reading empties the list, so each call returns only what was sent since the call before.
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        for (const auto& r : transport->sentFunctions()) out.push_back(r.functionName);
        transport->clearSentRequests();
        return out;
    }
    // Today's task as the back-end gives it, then its end time and the first tick.
    void Today(const engine::Json& task, const std::string& endTime = "3725") {
        // The same task also answers CompletedSingleObjective, so a counted event brings back
        // unchanged progress unless the test scripts another reply.
        transport->bodies["GetTodayEventDetails"] = {{"functionResult", task}};
        transport->bodies["CompletedSingleObjective"] = {{"functionResult", task}};
        transport->bodies["GetDailyEventEndTime"] = {{"functionResult", endTime}};
        events->GetTodayEventDetails();
        events->GetDailyEventEndTime();
        // A request goes out and its reply takes effect on different frames, so the tests step
        // once before reading what was sent and twice before reading what a reply changed.
        step();
        step();
        // Slightly more than a second, enough for exactly one tick of the countdown.
        advance(1.05);
        sent();
    }
    // A handle that points at nothing counts as not shown.
    bool shown(const engine::Handle<engine::GameObject>& g) const { return g && g->activeSelf(); }
};

TEST_F(Daily, TheCountdownTicksFromTheEndTimeAndAnEndTimeThatIsNotANumberIsIgnored) {
    Today(objective("NoOfStar", 3, 0));
    // The end time is 3725 seconds, and one tick has passed: 3724 is 1 hour (3600), 2 minutes
    // (120) and 4 seconds.
    EXPECT_EQ(ui->timerTextDailyEventPopupScreen->text, "01:02:04");
    EXPECT_EQ(ui->timerTextForHomeDailyEventButon->text, "01:02:04");
    EXPECT_TRUE(daily->isDailyTaskAvailable);
    EXPECT_TRUE(shown(ui->DailyEventHomeButtonObj));

    struct Case {
        engine::Json body;
    } ignored[] = {{{{"functionResult", "soon"}}}, {{{"functionResult", "12x"}}}, {engine::Json::object()}};
    // The replies are a word, a number with a letter behind it, and a body without any result.
    // "12x" must be refused as a whole, not read as 12.
    for (const auto& c : ignored) {
        SCOPED_TRACE(c.body.dump());
        // The steps of all three rows add up to 0.1 seconds, which leaves the countdown next to no
        // time to move the total by itself.
        const int before = ui->totalSecondOfDailyEvent;
        transport->bodies["GetDailyEventEndTime"] = c.body;
        events->GetDailyEventEndTime();
        step();
        step();
        EXPECT_EQ(ui->totalSecondOfDailyEvent, before);
    }
    EXPECT_EQ(PlayPabUiController::DailyEventTimeText(3724), "01:02:04");
    EXPECT_EQ(PlayPabUiController::DailyEventTimeText(0), "00:00:00");

    // At the end of the event nothing counts and the home button goes.
    transport->bodies["GetDailyEventEndTime"] = {{"functionResult", "1"}};
    events->GetDailyEventEndTime();
    step();
    step();
    // Two ticks' time for an end time of one second, so the countdown is sure to have run out.
    advance(2.1);
    EXPECT_FALSE(daily->isDailyTaskAvailable);
    EXPECT_FALSE(shown(ui->DailyEventHomeButtonObj));
}

TEST_F(Daily, OnlyTodaysTaskCountsAndEachCountedEventReportsOneStep) {
    daily->CheckWhichTaskToday("NoOfClearedLevel");  // before the first reply: nothing counts
    EXPECT_TRUE(sent().empty());
    Today(objective("NoOfClearedLevel", 3, 0));
    struct Case {
        const char* event;
        int counter;
        std::vector<std::string> sends;
    } cases[] = {{"NoOfStar", 0, {}},
                 {"NoOfClearedLevel", 1, {"CompletedSingleObjective"}},
                 {"NoOfClearedLevel", 2, {"CompletedSingleObjective"}},
                 {"Unknown", 2, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        daily->CheckWhichTaskToday(c.event);
        step();
        EXPECT_EQ(sent(), c.sends);
        EXPECT_EQ(DailyChallengeMechanicManager::NoOfClearedLevel(), c.counter);
    }
    // The NoOfStar event of the first row left its own counter alone too, since it was not today's
    // task.
    EXPECT_EQ(DailyChallengeMechanicManager::NoOfStar(), 0);
}

TEST_F(Daily, MissesCountOnlyOnALevelWithoutMissDay) {
    struct Case {
        const char* task;
        int misses;
    } cases[] = {{"NoOfStar", 0}, {"NoOfLevelWithoutMiss", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        // Both rows share one engine and the count is reached through a static accessor, so it is
        // set back by hand before each task.
        DailyChallengeMechanicManager::TempWithoutMiss(0);
        Today(objective(c.task, 3, 0));
        daily->CountMissForDailyTask();
        daily->CountMissForDailyTask();
        EXPECT_EQ(DailyChallengeMechanicManager::TempWithoutMiss(), c.misses);
    }
}

TEST_F(Daily, ACompleteTaskOffersTheClaimAndOnlyThePaidAnswerCreditsTheCoinsOnce) {
    Today(objective("NoOfStar", 3, 1));
    EXPECT_EQ(ui->dailyEventTitleText->text, "Daily Challenge");
    EXPECT_EQ(ui->dailyEventSliderText->text, "1/3");
    EXPECT_FALSE(shown(ui->dailyEventClaimButton));
    EXPECT_FALSE(shown(ui->dailyEventTestingButton));  // a developer aid, hidden in the normal program
    ui->DailyEventCompleteSingleTask();
    EXPECT_TRUE(sent().empty());

    // Refused (the back-end does not count the steps done): nothing is credited.
    transport->bodies["CompletedAllObjectives"] = {{"errorMessage", "today's task is not complete"}};
    // The handler is called directly although the button is hidden. The decision lies with the
    // back-end, and its refusal leaves the task open for a later claim.
    ui->DailyEventClaimButtonClick();
    step();
    step();
    EXPECT_TRUE(coins.empty());
    EXPECT_TRUE(daily->isDailyTaskAvailable);

    // A single event takes the panel from 1 of 3 to 3 of 3, because it shows the numbers of the
    // reply and not a count kept on the device.
    transport->bodies["CompletedSingleObjective"] = {{"functionResult", objective("NoOfStar", 3, 3)}};
    daily->CheckWhichTaskToday("NoOfStar");
    step();
    step();
    EXPECT_TRUE(shown(ui->dailyEventClaimButton));
    EXPECT_FALSE(shown(ui->dailyEventCloseButton));
    EXPECT_FALSE(shown(ui->dailyEventTaskCompleteSlider->gameObject()));
    EXPECT_EQ(ui->dailyEventDescriptionText->text, "Good work! Congratulations!");
    EXPECT_FALSE(shown(ui->timerTextDailyEventPopupScreen->gameObject()));

    engine::Json paid = objective("NoOfStar", 3, 3);
    // The amount to credit comes with the answer; the 100 recorded below is this value.
    paid["coinsGranted"] = 100;
    transport->bodies["CompletedAllObjectives"] = {{"functionResult", paid}};
    // Opened by hand, so that finding it hidden below shows that the paid answer closed it.
    ui->dailyEventPopupScreen->SetActive(true);
    ui->DailyEventClaimButtonClick();
    EXPECT_TRUE(coins.empty());  // nothing before the answer
    step();
    step();
    ASSERT_EQ(coins.size(), 1u);
    // The marker is handed over together with the coins in one set of writes, so the credit and
    // the claimed state are stored together.
    EXPECT_EQ(coins[0], (std::pair<int, std::string>{100, "NoOfStar@20000"}));
    EXPECT_FALSE(shown(ui->dailyEventPopupScreen));
    EXPECT_EQ(ui->dailyEventHomeButtonFillImg->fillAmount(), 0.0f);

    // From the next tick on nothing counts and the home button is gone.
    advance(1.05);
    // Drops whatever the claim and the tick sent, so the empty list below speaks only for the
    // event and the button press that follow.
    sent();
    EXPECT_FALSE(daily->isDailyTaskAvailable);
    EXPECT_FALSE(shown(ui->DailyEventHomeButtonObj));
    daily->CheckWhichTaskToday("NoOfStar");
    ui->DailyEventHomeButtonClick();
    step();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(ui->showAnyMsgText->text, "all Task Completed");
    EXPECT_TRUE(shown(ui->showAnyMsgObj));
    // Neither the tick nor the press on the home button may credit the reward a second time.
    EXPECT_EQ(coins.size(), 1u);
}

TEST_F(Daily, AClaimRefusedAsPaidAlreadyMarksTheTaskClaimedWithoutCoins) {
    Today(objective("NoOfStar", 3, 3));
    // This one message is told apart from other refusals. Another error leaves the task open, but
    // this one stores the marker as a payment would, only without coins, so the player is not
    // offered the same claim again.
    transport->bodies["CompletedAllObjectives"] = {{"errorMessage", EventControllerScript::kAlreadyClaimed}};
    ui->DailyEventClaimButtonClick();
    step();
    step();
    EXPECT_TRUE(coins.empty());
    EXPECT_EQ(PlayPabUiController::todayTaskId(), "NoOfStar@20000");
    advance(1.05);
    EXPECT_FALSE(daily->isDailyTaskAvailable);
}

TEST_F(Daily, ANewDayWithYesterdaysTaskIdIsNotTakenForClaimed) {
    // The marker holds the day as well as the id. "NoOfStar@20000" differs from today's
    // "NoOfStar@20001", while a comparison of ids alone would lock the new day's task.
    PlayPabUiController::todayTaskId("NoOfStar@20000");  // claimed yesterday
    Today(objective("NoOfStar", 3, 0, 20001));
    EXPECT_TRUE(daily->isDailyTaskAvailable);
    daily->CheckWhichTaskToday("NoOfStar");
    step();
    EXPECT_EQ(sent(), std::vector<std::string>{"CompletedSingleObjective"});
    // Yesterday's claim showed the claim button; the new day shows its steps again.
    EXPECT_FALSE(shown(ui->dailyEventClaimButton));
    EXPECT_TRUE(shown(ui->dailyEventCloseButton));
}

TEST_F(Daily, ATaskOfNoStepsShowsNoProgressAndNoClaim) {
    // Zero of zero is a trap twice over: the fill would divide by zero, and "done equals total"
    // would hold without any work. The fill must be 0 and the claim must stay hidden.
    Today(objective("NoOfStar", 0, 0));
    EXPECT_EQ(ui->dailyEventHomeButtonFillImg->fillAmount(), 0.0f);
    EXPECT_EQ(ui->dailyEventSliderText->text, "0/0");
    EXPECT_FALSE(shown(ui->dailyEventClaimButton));
}

TEST_F(Daily, TheHomeButtonWaitsForTheButterflyLevelAndTheSettingButCountingGoesOn) {
    struct Case {
        const char* task;
        int level;
        bool enabled;
        bool button;
    } cases[] = {{"NoOfButterfly", 3, true, false},
                 {"NoOfButterfly", 9, true, true},
                 {"NoOfStar", 3, true, true},
                 {"NoOfStar", 3, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.task) + " " + std::to_string(c.level));
        gm->LevelReached(c.level);
        gm->isDailyEventEnabled = c.enabled;
        // Hidden before every row, so a button that shows was turned on by this row and not left
        // over from the one before.
        ui->DailyEventHomeButtonObj->SetActive(false);
        Today(objective(c.task, 3, 0));
        EXPECT_TRUE(daily->isDailyTaskAvailable);
        EXPECT_EQ(shown(ui->DailyEventHomeButtonObj), c.button);
        // Counting depends on the task alone: rows with a hidden button must still report their
        // step.
        daily->CheckWhichTaskToday(c.task);
        step();
        EXPECT_EQ(sent(), std::vector<std::string>{"CompletedSingleObjective"});
    }
}

TEST_F(Daily, TheHomeButtonOpensThePopupUnderItsLoaderUntilTheTaskArrives) {
    Today(objective("NoOfClearedLevel", 3, 1));
    ui->DailyEventHomeButtonClick();
    // The popup and its loader appear within the press itself, before any frame has run, so the
    // player never waits on an unchanged screen.
    EXPECT_TRUE(shown(ui->dailyEventPopupScreen));
    EXPECT_TRUE(shown(ui->dailyEventPopupLoaderObj));
    step();
    EXPECT_EQ(sent(), std::vector<std::string>{"GetTodayEventDetails"});
    step();
    EXPECT_FALSE(shown(ui->dailyEventPopupLoaderObj));
    EXPECT_EQ(ui->dailyTaskNameText->text, "Title NoOfClearedLevel");
    // The picture is chosen by task, not by the image name in the reply: NoOfClearedLevel uses
    // index 2 of the list, so the list's order matters.
    EXPECT_EQ(ui->dailyEventItemImage->sprite, ui->dailyEventItemSpList[2]);
}

}  // namespace
