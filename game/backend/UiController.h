#pragma once
// The back-end test panel: texts, input fields, lists and buttons over the
// back-end managers (login, name, currency counters, teams, chat, team lives,
// spin wheel, tournaments, inbox). It is a developer panel: the component is
// always in the scene, since the session's fan-out and the store's grant
// replies call it, but its objects show only with the program's developer
// option. The newest instance wins.
//
// Every operation checks what it needs (a manager, a record, a scene object,
// a number in a text, a child index) and logs and stops when it is missing.
#include <string>
#include <vector>

#include "game/economy/EconomyRecords.h"
#include "game/teams/TeamRecords.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class UiController : public engine::Behaviour {
public:
    static UiController* Instance;

    // ---- login and name ----
    engine::Handle<engine::GameObject> loginPanel;
    engine::Handle<engine::InputField> username, password;
    engine::Handle<engine::GameObject> setUserNamePanel;
    engine::Handle<engine::InputField> newUserName;
    engine::Handle<engine::Text> SetUserNameErrorMessage;
    // ---- level display ----
    engine::Handle<engine::Text> LevelText, ExpText, requiredExpText;
    engine::Handle<engine::Image> ExpBar;
    // ---- currency counters ----
    engine::Handle<engine::Text> coinsText, livesText, spinWheelsText, timersText, hintsText, b1, b2, b3, timerText;
    // ---- team creation ----
    engine::Handle<engine::InputField> groupName, groupDescription, RequiredLevel;
    engine::Handle<engine::Toggle> isGroupOpenToggle;
    engine::Handle<engine::Image> iconImage;
    engine::Handle<engine::GameObject> groupOptionsPanel;
    // ---- team lists ----
    engine::Handle<engine::GameObject> groupButton, groupsListPanel, groupInfoPanel, memberInfoPanel, groupInfoPanelParent,
        groupapplicationPanel, groupapplicationPanelParent, PromotionPanel, membersPanel, applyButton, makeSubLeader,
        makeLeader;
    engine::Handle<engine::Text> apiResponse;
    engine::Handle<engine::InputField> GroupUsername;
    // ---- chat ----
    engine::Handle<engine::GameObject> msgPanel, msgPanelParent;
    engine::Handle<engine::SnappingList> verticalScrollSnapMessages;
    // ---- team lives ----
    engine::Handle<engine::GameObject> lifeReceivedPanel, lifeReceivedPanelParent, lifeRequestPanel, lifeRequestPanelParent;
    engine::Handle<engine::SnappingList> verticalScrollSnapLivesReceived, verticalScrollSnapLifeMessages;
    // ---- spin wheel ----
    engine::Handle<engine::GameObject> spinWheelPanel, spinWheelItemsParent, SpinWheelItem;
    // ---- daily event ----
    engine::Handle<engine::Text> eventText, eventTitle, eventDesc;
    // ---- tournaments ----
    engine::Handle<engine::GameObject> TournamentPanel, singlePlayerPanel, singlePlayerPanelParent, groupTournamentPanel,
        groupPlayerPanelParent;
    engine::Handle<engine::SnappingList> verticalScrollSnapPersonalTournament, verticalScrollSnapGroupTournament;
    // ---- inbox ----
    engine::Handle<engine::GameObject> InboxPanelParent, GiftPanel, ClaimGiftButton;
    engine::Handle<engine::Text> MessageCount, InboxTextDescription;

    // ---- operations (bound to the panel's buttons) ----
    void showSetUserNamePanelForAndroidUser();
    void TurnOffSetUserNamePanelForAndroidUser();
    void showError(const std::string& errorMessage);
    void UpdateLevelSystemUI(const std::string& level, int exp, int requiredExp);
    void setUsernameFromButton();
    void LoginWithPlayfab();
    void LoginWithDevice();
    void OpenGroupOptions();
    void CreateGroupOnButtonPress();
    // `pressed` is the button just pressed, whose picture the icon takes.
    void setGoupIcon(const std::string& groupIcon, engine::GameObject* pressed = nullptr);
    void CreateButtonsBaseOnList(const GroupsData& groupsData);
    void SetText(const std::string& result);
    void ApplyToGroup();
    void PopulateGroupOfCurrentPlayer();
    void PopulateGroupMembers();
    void PopulateGroupApplications(const GroupApplications& applications);
    void showMessage(const std::string& senderName, const std::string& message);
    void ShowAllPreviousMsgs();
    void RequestLife();
    void GetLifeRequests();
    void GetUserLifeMessages();
    void UpdateEnergyMessages();
    void updateUiOnSingleLifeRequest(const LifeRequestItem& item);
    void showAllRequestsOnPanelOpen();
    void UpdateCurrency();
    void OnSignOut();
    void removeAllFromSnap(engine::SnappingList* snap);
    void PopulateSpinWheelItems();
    void startTheSpin();
    // The stop button: ends the highlight on the item it shows.
    void stopSpin();
    void StopTheWheel(int selectedItem);
    void updateEventUI(const std::string& totalObjectives, const std::string& currentObjectives,
                       const std::string& title, const std::string& desc);
    void populatePersonalTournament();
    void populateGroupTournament();
    void refreshLeaderboard();
    void refreshGroupLeaderboard();
    void RefreshInbox(const GiftsResponse& inboxResponse);

    engine::Routine SpinTheWheel();
    engine::Routine EvaluateTheWheel();
    bool spinRunning() const { return spinRunning_; }
    int highlightedItem() const { return highlighted_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool iskeepSpining = false;
    bool spinRunning_ = false;   // from the start of a spin until its evaluation went out
    int highlighted_ = -1;
    std::string selectedGroupIcon;
    void highlight(int index);
};
