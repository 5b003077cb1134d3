/*
 * Creates the two daily managers, then builds the daily popup and the home screen's daily button
 * and stores their parts in PlayPabUiController. The controller owns the behaviour: clicks go to
 * its methods, and the texts, bars and pictures made here are left for it to fill. It must
 * therefore be in the scene already. The home button also needs the home screen's left column, and
 * is left out when that is not found.
 */
#include "game/levels/Install_daily.h"

#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/levels/DailyChallengeMechanicManager.h"
#include "game/levels/EventControllerScript.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace {

using scenekit::label;
using scenekit::node;

// Takes active before size, the reverse of scenekit::button, so a call can set the visibility and
// leave the size at 300 by 100. It returns the object instead of the Button, as the controller's
// fields hold objects.
engine::GameObject* button(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at,
                           std::function<void()> onClick, bool active = true, engine::Vector2 size = {300, 100}) {
    return scenekit::button(s, parent, name, at, std::move(onClick), size, active)->gameObject();
}

// Turns a controller method into a click handler. The controller is looked up at each click, so a
// click while there is none does nothing.
std::function<void()> onPanel(void (PlayPabUiController::*fn)()) {
    return [fn] {
        if (auto* p = PlayPabUiController::Instance) (p->*fn)();
    };
}

}  // namespace

void InstallDaily(engine::Scene& scene, const engine::Settings& settings) {
    scene.CreateObject("EventControllerScript")->AddComponent<EventControllerScript>();
    scene.CreateObject("DailyChallengeMechanicManager")->AddComponent<DailyChallengeMechanicManager>();
    auto* ui = scene.FindObjectOfType<PlayPabUiController>(true);
    // The two managers above are created even without the controller; the popup and the home
    // button are not.
    if (!ui) return;
    // Read before the popup is built, because the testing button takes its visibility from this
    // field.
    ui->showDailyEventTestingButton = settings.section("UiController").getBool("showDeveloperPanel", false);

    // The task pictures, by the index the task ids are given.
    const char* pictures[] = {"NoOf3Star", "NoOfFirstTimeWin", "NoOfClearedLevel", "NoOfWinWithin1Minute",
                              "NoOfButterfly", "NoOfBoosterUsages"};
    // Sprites are appended in the order of the names, so the list has to be empty before for the
    // indexes to match. The colours tell the pictures apart: from the first to the last, red rises
    // from 0.2 to 0.8 and green falls from 0.8 to 0.3.
    for (std::size_t i = 0; i < std::size(pictures); ++i)
        ui->dailyEventItemSpList.push_back(
            scenekit::solidSprite(pictures[i], {0.2f + 0.12f * float(i), 0.8f - 0.1f * float(i), 0.4f, 1}));

    // ---- the popup ----
    engine::GameObject* root = node(scene, nullptr, "DailyEventCanvas");
    engine::GameObject* popup = scenekit::popup(scene, root, "dailyEventPopupScreen");
    ui->dailyEventPopupScreen = popup;
    node(scene, popup, "DailyEventBox", true, {540, 960}, {900, 1100})->AddComponent<engine::Image>()->color = {0.1f, 0.2f, 0.35f, 1};
    ui->dailyEventTitleText = label(scene, popup, "dailyEventTitleText", {540, 1400}, {700, 80});
    ui->dailyTaskNameText = label(scene, popup, "dailyTaskNameText", {540, 1280}, {700, 80});
    ui->dailyEventDescriptionText = label(scene, popup, "dailyEventDescriptionText", {540, 1180}, {800, 80});
    ui->dailyEventItemImage = node(scene, popup, "dailyEventItemImage", true, {540, 1000}, {200, 200})->AddComponent<engine::Image>();
    auto* bar = node(scene, popup, "dailyEventTaskCompleteSlider", true, {540, 830}, {700, 50})->AddComponent<engine::Slider>();
    // The bar counts tasks, so it holds its value to whole steps.
    bar->wholeNumbers = true;
    ui->dailyEventTaskCompleteSlider = bar;
    ui->dailyEventSliderText = label(scene, popup, "dailyEventSliderText", {540, 760}, {300, 60});
    ui->timerTextDailyEventPopupScreen = label(scene, popup, "timerTextDailyEventPopupScreen", {540, 680}, {300, 60});
    // Starts hidden, unlike the close button, so a reward cannot be claimed before the button is
    // switched on.
    ui->dailyEventClaimButton =
        button(scene, popup, "dailyEventClaimButton", {540, 560}, onPanel(&PlayPabUiController::DailyEventClaimButtonClick), false);
    ui->dailyEventCloseButton =
        button(scene, popup, "dailyEventCloseButton", {900, 1440}, onPanel(&PlayPabUiController::DailyEventCloseButtonClick), true,
               {120, 120});
    ui->dailyEventTestingButton =
        button(scene, popup, "dailyEventTestingButton", {540, 440}, onPanel(&PlayPabUiController::DailyEventCompleteSingleTask),
               ui->showDailyEventTestingButton);
    // The loader covers the popup while its reply is on the way.
    engine::GameObject* loader = node(scene, popup, "dailyEventPopupLoaderObj", false);
    loader->AddComponent<engine::CanvasGroup>();
    label(scene, loader, "dailyEventLoaderText", {540, 960}, {400, 80})->text = "Loading...";
    ui->dailyEventPopupLoaderObj = loader;

    // ---- the home screen's button ----
    if (engine::GameObject* column = scenekit::homePlace(scene, scenekit::kHomeLeftColumn)) {
        // A child is placed in the same screen coordinates as its parent, not relative to it, so
        // its offset is added to this point: the bar lies at y = 1250 and the countdown at y =
        // 1308.
        const engine::Vector2 at{140, 1300};
        engine::GameObject* homeButton =
            button(scene, column, "DailyEventHomeButtonObj", at, onPanel(&PlayPabUiController::DailyEventHomeButtonClick),
                   false, scenekit::kHomeCell);
        ui->DailyEventHomeButtonObj = homeButton;
        // The day's progress fills a bar along the button's foot.
        auto* fill = node(scene, homeButton, "dailyEventHomeButtonFillImg", true, at + engine::Vector2{0, -50}, {220, 14})
                         ->AddComponent<engine::Image>();
        fill->color = {0.35f, 0.85f, 0.45f, 1};
        fill->type = engine::ImageType::Filled;
        // The bar starts empty and fills as progress is reported.
        fill->fillAmount(0);
        ui->dailyEventHomeButtonFillImg = fill;
        ui->timerTextForHomeDailyEventButon =
            label(scene, homeButton, "timerTextForHomeDailyEventButon", at + engine::Vector2{0, 8}, {220, 60});
    }
}
