/*
 * Decides after a level whether to open the rating prompt, and moves the player through its
 * screens by swapping which one is active. The saved counters limit the prompts over the game's
 * whole life, while askedAtLevel_ lives in memory and only stops a second question at the same
 * level. The buttons that leave the prompt go through continueLevelEnd, which hands control back
 * to UiManager.
 */
#include "game/shell/RatingManager.h"

#include <cstdio>

#include "game/play/GameManager.h"
#include "game/shell/UiManager.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"

using engine::Log;
using engine::PlayerPrefs;

RatingManager* RatingManager::Instance = nullptr;

namespace {
// Matched by equality, so a level index that is passed without a check is not made up for later.
constexpr int kAskAtLevels[] = {10, 27, 46};
constexpr int kMaxPrompts = 3;
constexpr int kNoContinueAtLevel = 10;

void setActive(const engine::Handle<engine::GameObject>& g, bool on) {
    if (auto* o = g.get()) o->SetActive(on);
}
// Without a GameManager the level is 0, which is not an asking level, so no prompt opens.
int levelReached() { return GameManager::Instance ? GameManager::Instance->LevelReached() : 0; }
}  // namespace

int RatingManager::RateInfo() { return PlayerPrefs::GetInt("RateInfo", 0); }
void RatingManager::RateInfo(int value) { PlayerPrefs::SetInt("RateInfo", value); }
int RatingManager::TotalShowCount() { return PlayerPrefs::GetInt("TotalShowCount", 0); }
void RatingManager::TotalShowCount(int value) { PlayerPrefs::SetInt("TotalShowCount", value); }
// The saved key differs from the method's name; changing it would restart the count for existing
// players.
int RatingManager::StageCount() { return PlayerPrefs::GetInt("SaveImageCount", 0); }
void RatingManager::StageCount(int value) { PlayerPrefs::SetInt("SaveImageCount", value); }

RatingManager::~RatingManager() {
    if (Instance == this) Instance = nullptr;
}

void RatingManager::Awake() {
    if (Instance) return;  // a later copy is left alone
    Instance = this;
    if (!gameObject()->parent()) gameObject()->scene().DontDestroyOnLoad(gameObject());
}

void RatingManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

bool RatingManager::ShoWAndCheckForOtherScript() {
    StageCount(StageCount() + 1);  // every check counts, also one that may not ask
    const int level = levelReached();
    // Continue (or the chapter popup) and then the chest's close or the crown
    // step of one level end each check: only the first may ask.
    if (level == askedAtLevel_) return false;
    bool atLevel = false;
    for (int l : kAskAtLevels) atLevel = atLevel || level == l;
    if (!atLevel || RateInfo() != 0) return false;
    // Set before the popup call, so a level whose prompt is refused by the limit is not tried
    // again either. With one prompt counted so far, the first check at 27 makes it two and opens;
    // a second check there returns above and leaves it at two.
    askedAtLevel_ = level;
    return ShowPromtPopup();
}

// The count is saved before the limit is tested. Calls one to three open the screen; the fourth
// stores 4, sets RateInfo to 1 and so ends the checks for good.
bool RatingManager::ShowPromtPopup() {
    const int count = TotalShowCount() + 1;
    TotalShowCount(count);
    if (count > kMaxPrompts) {
        RateInfo(1);
        return false;
    }
    setActive(enjoySceen, true);
    return true;
}

// Skips the level and RateInfo tests, but the prompt still counts towards the limit.
void RatingManager::ShowRatingAfter26Level() { ShowPromtPopup(); }

// At level index 10 only a caller passing true reaches UiManager; at other levels both values do.
void RatingManager::continueLevelEnd(bool alsoAt10) {
    if (!alsoAt10) {
        if (levelReached() == kNoContinueAtLevel) return;
        Log::info("close to continue button click////////////////////");
    }
    if (auto* ui = UiManager::Instance) ui->ContinueAfterRatingPopUp();
}

void RatingManager::OnYesEnjoyScreenBtnClick() {
    setActive(submitScreen, true);
    setActive(enjoySceen, false);
}

void RatingManager::OnNotReallyEnjoyScreenBtnClick() {
    setActive(feedBackScreen, true);
    setActive(enjoySceen, false);
}

void RatingManager::OnNotNowEnjoyScreenBtnClick() {
    setActive(enjoySceen, false);
    continueLevelEnd(false);
}

// The index counts from zero and fills the stars up to and including it: 2 selects the first
// three. A child without an image still takes a position.
void RatingManager::StarBtnClick(int index) {
    auto* stars = starObj.get();
    if (!stars) return;
    int i = 0;
    for (auto* star : stars->children()) {
        if (auto* image = star->GetComponent<engine::Image>()) image->sprite = i <= index ? selectStar : unselectStar;
        ++i;
    }
}

// RateInfo is set whatever stars were picked, as the row's state is not read here.
void RatingManager::OnSubmitBtnClick() {
    continueLevelEnd(false);
    engine::Application::OpenURL(rateUsGoogleUrl);
    RateInfo(1);
    setActive(submitScreen, false);
}

void RatingManager::OnCancelSubmitScreenBtnClick() {
    continueLevelEnd(false);
    setActive(submitScreen, false);
}

void RatingManager::OnOkSureFeedBackScreenBtnClick() {
    engine::Application::OpenURL(FeedbackMailLink());
    setActive(feedBackScreen, false);
    continueLevelEnd(true);
}

void RatingManager::OnNoThanksFeedBackBtnClick() {
    setActive(feedBackScreen, false);
    continueLevelEnd(false);
}

std::string RatingManager::MyEscapeURL(const std::string& text) {
    std::string out;
    // The unsigned type keeps bytes from 128 up at two hex digits, so "%", the digits and the
    // terminator fit the four chars. "a b+c" becomes "a+b%2Bc" here and "a%20b%2Bc" after the
    // second pass.
    for (unsigned char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '*';
        if (keep) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    // A literal "+" was escaped above, so each one left is a space.
    std::string spaced;
    for (char c : out) {
        if (c == '+') spaced += "%20";
        else spaced += c;
    }
    return spaced;
}

std::string RatingManager::FeedbackMailLink() const {
    const std::string body = "\r\nDevice model : " + device::DeviceInfo::deviceModel() + "\n Device OS : " +
                             device::DeviceInfo::operatingSystem() + "\n Game version : " +
                             engine::Application::version() + "\r\n Description :";
    return "mailto:" + supportEmail + "?subject=" + MyEscapeURL("Feedback for Mirevale") + "&body=" + MyEscapeURL(body);
}
