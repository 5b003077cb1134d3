#pragma once
// The rating prompt after a won level at level index 10, 27 and 46: do you
// enjoy the game? Yes leads to a star row and the store page; not really to
// an offer of a feedback mail with the device and version filled in. Asked at
// most three times, never again once the player went to the store page. The
// level end waits while it is open and goes on through
// UiManager::ContinueAfterRatingPopUp.
//
// The entry point for a level end or the chapter popup is
// RatingManager::Instance->ShoWAndCheckForOtherScript(). Every check counts
// ("SaveImageCount"), but one level end asks at most once: a second check at
// the level index that already asked opens nothing and counts no prompt.
//
// The first instance wins and is kept across scene loads; later ones are left
// alone.
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class RatingManager : public engine::Behaviour {
public:
    static RatingManager* Instance;
    ~RatingManager() override;

    engine::Handle<engine::GameObject> enjoySceen;
    engine::Handle<engine::GameObject> submitScreen;
    engine::Handle<engine::GameObject> feedBackScreen;
    engine::SpritePtr selectStar;
    engine::SpritePtr unselectStar;
    engine::Handle<engine::GameObject> starObj;  // one child per star, in order
    std::string rateUsGoogleUrl;  // setting: the store page opened by submit
    std::string rateUsAppleUrl;   // setting; never used
    std::string supportEmail;     // setting: where the feedback mail goes

    static int RateInfo();  // "RateInfo", 0; 1: never ask again
    static void RateInfo(int value);
    static int TotalShowCount();  // "TotalShowCount", 0
    static void TotalShowCount(int value);
    static int StageCount();  // "SaveImageCount", 0
    static void StageCount(int value);

    // The check after a win: true when the prompt was opened.
    bool ShoWAndCheckForOtherScript();
    bool ShowPromtPopup();
    void ShowRatingAfter26Level();

    void OnYesEnjoyScreenBtnClick();
    void OnNotReallyEnjoyScreenBtnClick();
    void OnNotNowEnjoyScreenBtnClick();
    void OnSubmitBtnClick();
    void OnCancelSubmitScreenBtnClick();
    void OnOkSureFeedBackScreenBtnClick();
    void OnNoThanksFeedBackBtnClick();
    void StarBtnClick(int index);

    // The feedback mail's "mailto:" link.
    std::string FeedbackMailLink() const;
    // Form-style URL escaping (UTF-8 percent-encoding, a space as "+"), then
    // every "+" as "%20".
    static std::string MyEscapeURL(const std::string& text);

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void continueLevelEnd(bool alsoAt10);
    int askedAtLevel_ = -1;  // the level index whose level end has asked already
};
