// The daily challenge's panel on the online screens' controller: the popup with
// the task, its progress and countdown, the claim, and the home screen's daily
// button. The countdown ticks once a second from the back-end's end time; while
// it runs and today's task is not claimed, the day's game events count.
#include <cstdio>
#include <exception>
#include <string>

#include "game/backend/PlayPabUiController.h"
#include "game/levels/DailyChallengeMechanicManager.h"
#include "game/levels/EventControllerScript.h"
#include "game/play/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

namespace {

// A handle with no object behind it is skipped, so the panel still works when a label is not bound
// in the scene.
void setText(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (auto* text = t.get()) text->text = s;
}

void setActiveOf(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// Reads the leading integer of a back-end text: "12" and "12abc" both give 12. Text with no
// leading number, or a number too large for an int, makes stoi throw and gives 0, which as a total
// means a task of no steps.
int number(const std::string& s) {
    try {
        return std::stoi(s);
    } catch (const std::exception&) {
        return 0;
    }
}

// The task picture's index in dailyEventItemSpList; -1 leaves the picture as it is.
int pictureIndex(const std::string& id) {
    // Ids must match exactly, case included, and the numbers must follow the order of the pictures
    // in the list.
    const std::pair<const char*, int> table[] = {{"NoOf3Star", 0},        {"NoOfFirstTimeWin", 1},
                                                 {"NoOfClearedLevel", 2}, {"NoOfWinWithin1Minute", 3},
                                                 {"NoOfButterfly", 4},    {"NoOfBoosterUsages", 5}};
    for (auto [name, index] : table)
        if (id == name) return index;
    return -1;
}

}  // namespace

// Holds the marker of the last claimed task, in the form DailyEventMarker builds, and not a bare
// task id. It lives in the preferences, so a claim still counts after a restart.
std::string PlayPabUiController::todayTaskId() { return engine::PlayerPrefs::GetString(kTodayTaskIdKey, ""); }
void PlayPabUiController::todayTaskId(const std::string& value) { engine::PlayerPrefs::SetString(kTodayTaskIdKey, value); }

// "NoOfButterfly" with objective 7 becomes "NoOfButterfly@7". The objective id is included so that
// the same kind of task under another objective is not taken for the claimed one. Stored markers
// are compared with this text, so a change of format would make an earlier claim unrecognised.
std::string PlayPabUiController::DailyEventMarker(const std::string& taskId, int objectiveId) {
    return taskId.empty() ? std::string() : taskId + "@" + std::to_string(objectiveId);
}

std::string PlayPabUiController::DailyEventMarkerToday() const {
    auto* daily = DailyChallengeMechanicManager::Instance;
    return DailyEventMarker(daily ? daily->dailyTaskId : std::string(), dailyObjectiveId);
}

// Hours are not wrapped into days: 3725 gives "01:02:05" and 90000 gives "25:00:00". A negative
// count shows as zero.
std::string PlayPabUiController::DailyEventTimeText(int s) {
    if (s < 0) s = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
    return buf;
}

void PlayPabUiController::UpdateDailyEventUI(const std::string& id, const std::string& totalObjectives,
                                             const std::string& currentObjectives, const std::string& title,
                                             const std::string& desc, int objectiveId) {
    setText(dailyEventTitleText, "Daily Challenge");
    // This id and the manager's task id together form today's marker, so both are replaced in the
    // same call. With only one of them new, the countdown and the home button would compare a
    // marker that belongs to no task.
    dailyObjectiveId = objectiveId;
    if (auto* daily = DailyChallengeMechanicManager::Instance) daily->dailyTaskId = id;

    // With "3" of "4" the label reads 3/4 and the home button fills to 0.75. The float casts below
    // matter, since an integer division would give 0.
    const int total = number(totalObjectives), current = number(currentObjectives);
    setText(dailyEventSliderText, currentObjectives + "/" + totalObjectives);
    // A task of no steps shows no progress (and offers no claim).
    if (auto* fill = dailyEventHomeButtonFillImg.get()) fill->fillAmount(total > 0 ? float(current) / float(total) : 0.0f);
    if (auto* bar = dailyEventTaskCompleteSlider.get()) {
        bar->maxValue = static_cast<float>(total);
        bar->value(static_cast<float>(current));
    }

    // The texts are compared, not the numbers, so "05" does not match "5". The test on total keeps
    // "0" of "0", or an unreadable total, from offering a claim.
    const bool complete = total > 0 && totalObjectives == currentObjectives;
    // The popup is reused from task to task, so both branches set the same buttons, slider and
    // timer. One left out of a branch would keep the state of the previous task.
    if (!complete) {
        setText(dailyTaskNameText, title);
        setText(dailyEventDescriptionText, desc);
        // A new day after a completed one shows its steps again.
        setActiveIf(dailyEventTestingButton, showDailyEventTestingButton);
        setActiveOf(dailyEventTaskCompleteSlider.get(), true);
        setActiveIf(dailyEventClaimButton, false);
        setActiveIf(dailyEventCloseButton, true);
        setActiveOf(timerTextDailyEventPopupScreen.get(), true);
    } else {
        setActiveIf(dailyEventTestingButton, false);
        setActiveOf(dailyEventTaskCompleteSlider.get(), false);
        setActiveIf(dailyEventClaimButton, true);
        setActiveIf(dailyEventCloseButton, false);
        setText(dailyEventDescriptionText, "Good work! Congratulations!");
        setActiveOf(timerTextDailyEventPopupScreen.get(), false);
    }

    auto* daily = DailyChallengeMechanicManager::Instance;
    if (daily && daily->isDailyTaskAvailable) {
        const int index = pictureIndex(id);
        if (auto* img = dailyEventItemImage.get(); img && index >= 0 && index < static_cast<int>(dailyEventItemSpList.size()))
            img->sprite = dailyEventItemSpList[static_cast<std::size_t>(index)];
    }
}

void PlayPabUiController::GetDailyEventTime() {
    // Cancelling first keeps a second call from stacking another repeat, which would take two
    // seconds off per tick. The first tick comes one second after this call.
    CancelInvoke("SetTimerValueOfDailyEvent");
    InvokeRepeating("SetTimerValueOfDailyEvent", 1, 1, [this] { SetTimerValueOfDailyEvent(); });
}

// One tick of the countdown. From 1 it goes to 0, shows "00:00:00" and leaves the task available;
// the next tick takes the other branch and closes it. The repeat is not cancelled here, so a new
// end time with an unclaimed marker opens the task again at the next tick.
void PlayPabUiController::SetTimerValueOfDailyEvent() {
    auto* daily = DailyChallengeMechanicManager::Instance;
    auto* gm = GameManager::Instance;
    const bool homeShown = gm && gm->isDailyEventEnabled;
    if (totalSecondOfDailyEvent >= 1 && todayTaskId() != DailyEventMarkerToday()) {
        if (daily) daily->isDailyTaskAvailable = true;
        totalSecondOfDailyEvent -= 1;
        const std::string text = DailyEventTimeText(totalSecondOfDailyEvent);
        setText(timerTextDailyEventPopupScreen, text);
        setText(timerTextForHomeDailyEventButon, text);
        if (homeShown) {
            setActiveOf(timerTextForHomeDailyEventButon.get(), true);
            // The button needs a level above the limit: with a limit of 20, level 20 is still
            // locked and 21 is not. gm cannot be null here because homeShown already required it.
            const bool butterflyLocked = daily && daily->dailyTaskId == "NoOfButterfly" &&
                                         gm->LevelReached() <= gm->butterflyEnableAfterLevel;
            if (!butterflyLocked) setActiveIf(DailyEventHomeButtonObj, true);
        }
    } else {
        if (daily) daily->isDailyTaskAvailable = false;
        if (auto* fill = dailyEventHomeButtonFillImg.get()) fill->fillAmount(0);
        if (homeShown) {
            setActiveOf(timerTextForHomeDailyEventButon.get(), false);
            setActiveIf(DailyEventHomeButtonObj, false);
        }
    }
}

void PlayPabUiController::DailyEventHomeButtonClick() {
    if (todayTaskId() == DailyEventMarkerToday()) {
        ShowAnyMsgWithText("all Task Completed");
        return;
    }
    setActiveIf(dailyEventPopupScreen, true);
    setActiveIf(dailyEventPopupLoaderObj, true);
    if (auto* events = EventControllerScript::Instance) events->GetTodayEventDetails();
}

// The claim asks the back-end; only its answer credits the coins
// (EventControllerScript). The loader covers the popup until it comes.
void PlayPabUiController::DailyEventClaimButtonClick() {
    // Checked before the loader goes up, since without the controller no answer would come to
    // follow it.
    auto* events = EventControllerScript::Instance;
    if (!events) return;
    setActiveIf(dailyEventPopupLoaderObj, true);
    events->CompletedAllObjectives();
}

// Only resets the display; the claim itself is recorded by DailyEventMarkClaimed.
void PlayPabUiController::DailyEventClaimed() {
    setActiveIf(dailyEventPopupScreen, false);
    if (auto* fill = dailyEventHomeButtonFillImg.get()) fill->fillAmount(0);
}

// Stores the marker of the task now loaded, so it must run before UpdateDailyEventUI brings in
// another one. From then on the stored and current markers match: the next tick hides the home
// button and ends the task's availability.
void PlayPabUiController::DailyEventMarkClaimed() {
    todayTaskId(DailyEventMarkerToday());
    DailyEventClaimed();
}

// Hides the popup only; the countdown keeps ticking behind it.
void PlayPabUiController::DailyEventCloseButtonClick() { setActiveIf(dailyEventPopupScreen, false); }

void PlayPabUiController::DailyEventCompleteSingleTask() {
    if (!showDailyEventTestingButton) return;  // a developer aid only
    setActiveIf(dailyEventPopupLoaderObj, true);
    if (auto* events = EventControllerScript::Instance) events->CompletedSingleObjective();
}
