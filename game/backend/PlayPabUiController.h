#pragma once
// The controller of the online screens: the login panel and its popups here;
// other subsystems add the members of their own screens (team, inbox, lives,
// profile) in their own PlayPabUiController_*.cpp files. The newest instance
// wins.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/common/Key.h"
#include "game/economy/EconomyRecords.h"
#include "game/teams/TeamRecords.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"

class UIBattleLobby;
class TeamItemManager;
struct GroupsData;
class InboxItemScript;
class RequestingToLifeItem;
struct GiftsResponse;
class MyTeamScreenManager;
class KickPromoteScreenManager;
class TeamInfoManager;
class ChangeGroupScreenManager;
class RequestingToJoinItem;

class PlayPabUiController : public engine::Behaviour {
public:
    static PlayPabUiController* Instance;

    // ---- login panel (PlayPabUiController_login.cpp) ----
    bool IsEditorOrNot = false;                          // developer login-panel mode, a scene setting
    engine::Handle<engine::GameObject> loginPanel;
    engine::Handle<engine::InputField> username;
    engine::Handle<engine::InputField> password;
    engine::Handle<engine::GameObject> loadingScreenForAllOther;
    engine::Handle<engine::GameObject> facebookLoginSuccessPopup;
    engine::Handle<engine::GameObject> facebookLoginFailedPopup;
    engine::Handle<engine::GameObject> facebookLogOutPopup;
    engine::Handle<engine::GameObject> facebookDisconnectedPopup;
    bool isFacebookLoggedIn = false;                     // the social login or link succeeded
    bool isFacebookLoginRequestFromSetting = false;      // the social login began on the settings screen

    // "DeviceLoginFirstTime": 1 once a login has completed on this device.
    static int DeviceLoginFirstTime();
    static void DeviceLoginFirstTime(int value);

    // Steps other subsystems run when the controller starts (validators, badge picker).
    std::vector<std::function<void()>> startSteps;

    void applySettings(const engine::Settings& section);

    // Buttons of the login panel and its popups.
    void LoginWithPlayfab();
    void LoginWithDevice();
    void FacebookLoginSuccessContinueBttunClick();
    void FacebookLoginFailedTryAgainButtonClick();
    void FacebbokLogoutYesBuutonClick();
    void FacebookDisconnectedContinueButtonClick();

    // ---- opponent search and star tournament entry points (game/rankings/PlayPabUiController_rankings.cpp) ----
    static int IsStarTournamnetStarted();  // "IsStarTournamnetStarted", 0: not joined
    static void IsStarTournamnetStarted(int value);
    bool isPersonalTournamentStarted = false;
    engine::Handle<engine::GameObject> starTournamentInfoPopup;
    void SearchForPlayers();
    void StopMatchingFindCorutine();
    void AddStarOnPersonalTournament(int noOfStar);
    void ShowStarTournamentInfoPopup();
    // The star tournament's screens (the intro, the home button and its
    // countdown, the popup with its list and claim panels, the tournament
    // screen's tabs) and the leaderboard screen.
    int totalSecondOfPersonalTournament = 0;
    int TempCountToStarTournamnet = 0;
    int tclick1 = 0, tclick2 = 0;
    engine::Handle<engine::GameObject> starTurnamnetHomeBtn;
    engine::Handle<engine::Text> starTournamentHomeTimer;
    engine::Handle<engine::Text> starTournamentTimerText;
    engine::Handle<engine::GameObject> starTournamentPopup;
    engine::Handle<engine::GameObject> starTournamentNotClaimPopup;
    engine::Handle<engine::GameObject> starTournamentClimPopup;
    engine::Handle<engine::GameObject> starTournamnetScrollViewObj;
    engine::Handle<engine::GameObject> starTournamnetCloseBtn;
    engine::Handle<engine::Image> starTournamentClimPopupRewardImg;
    engine::Handle<engine::Text> starTournamentClimPopupRankText;
    engine::Handle<engine::Text> starTournamentClimPopupRewardText;
    std::vector<engine::SpritePtr> coinAndHintIconList;  // 0 the coin icon, 1 the hint icon
    engine::Handle<engine::GameObject> starTournamentEmptyTextObj;
    engine::Handle<engine::GameObject> starTournamentMySeletedObj;  // carries a TeamItemManager
    engine::Handle<engine::GameObject> starPersonalTournamentContainer;
    engine::Handle<engine::GameObject> statPersonalTournamentLoaderObj;
    engine::Handle<engine::Text> starTournamentHomeMainRankText;
    engine::Handle<engine::Text> starTournamentMainRankText;
    engine::Handle<engine::GameObject> tournamentButtonGroupObj;
    engine::Handle<engine::GameObject> tournamentmyTeamContainer;
    engine::Handle<engine::GameObject> tournametContainer;
    engine::Handle<engine::GameObject> tournamentLoaderObj;
    engine::Handle<engine::GameObject> playerLearderBoardPanelParent;
    engine::Handle<engine::GameObject> grouptLearderBoardPanelParent;
    engine::Handle<engine::GameObject> friendsLearderBoardPanelPanel;
    engine::Handle<engine::GameObject> leaderBoardLoaderobj;
    engine::Handle<engine::GameObject> leaderBoardTabButtonObj;
    engine::Handle<engine::GameObject> playerLeaderBoardScreen;
    engine::Handle<engine::GameObject> groupLeaderBoardScreen;
    engine::Handle<engine::GameObject> friendLeaderBoardScreen;
    engine::Handle<engine::GameObject> claimButton;
    std::vector<engine::SpritePtr> rankSprite;         // ranks 1 to 3
    // Slot 0 on a medal (dark on its light metal), slot 1 on a row.
    std::vector<engine::Color> rankTextColor{{0.12f, 0.08f, 0.02f, 1.0f}, {1, 1, 1, 1}};
    // The rows of the tournament lists and of the leaderboard lists.
    engine::Handle<TeamItemManager> tournamentItemTemplate;
    engine::Handle<TeamItemManager> leaderBoardItemTemplate;
    void StarTournamnetInfoOnContinueButtonClick();
    void ShowStarTournamnetHomeButton(bool isActive);
    void ResetStarTournamnetPopup(bool isReset);
    void StarPersonalTournamentBtnClick();
    void StarTournamentClaimPopupSetData(int rankNumber);
    void GetPersonalTournamentTime();
    void SetTimerValueOfPersonalTournament();
    void StarTournamentDecreaseTimeAfterPuase(int DecreaseSecound);
    void StarTournamentRefereshEvery10Sec();
    void TournamentChangeTabAndScreen();
    void TournnametMyTeamButtonClick();
    void TournamentTeamButtonClick();
    void populatePersonalTournament();
    void populateGroupTournament();
    void TeamEventClaimButton(bool on);
    void LeaderBoardChangeTabAndScreen();
    void PlayerLeaderboard();
    void GroupLeaderboard();
    void FriendsLeaderboard();
    // The end-time reply: the seconds left, and the tick started again.
    void StartPersonalTournamentCountdown(int seconds);
    static std::string TournamentTimeText(int seconds);  // "01:01:00", hours past two digits as they come
    struct RankingsNeighbours {
        std::function<void(engine::SpritePtr, const std::string&)> Matched;  // MatchingScreenManager.Matched
        std::function<int()> LastWinStars;      // CountDown.StarCount: the stars of the last won level
        std::function<void()> SaveUserData;     // GameManager.SaveUserData
        std::function<void()> LoadVirtualCurrency;  // TradeSystemController.LoadVirtualCurrency
    } rankings;
    engine::Handle<UIBattleLobby> uIBattleLobby;      // the battle lobby, which runs the search's steps
    engine::RoutineHandle searchForMatching;          // the lobby's search routine, run here
    engine::RoutineHandle LoadOpponentImage;          // the lobby's opponent-picture routine
    engine::RoutineHandle GameInitializeAfterDelay;   // the lobby's delayed hand-over

    // ---- team screens and name checks (game/teams/PlayPabUiController_teams.cpp) ----
    std::vector<std::string> specialAndSymbolCharacterList;  // a scene setting
    engine::Color yellowTabColor{1.0f, 0.82f, 0.0f, 1.0f};
    // The letter filter's notice: shown until 1.02 s after the last refused
    // character; its first child's animator takes "IsGo".
    engine::Handle<engine::GameObject> NotificationObj;
    static constexpr float kNoticeSeconds = 1.02f;
    std::vector<engine::SpritePtr> AllIcon;                  // the team badges; a badge id is an index here
    engine::Handle<engine::GameObject> badgeItemTemplate;    // carries a Button and an Image
    engine::Handle<engine::GameObject> badgeItemContainer;
    // The create screen.
    engine::Handle<engine::InputField> groupName;
    engine::Handle<engine::InputField> groupDescription;
    engine::Handle<engine::Image> iconImage;
    engine::Handle<engine::Text> OpenCloseTeamTypeText;  // "Open" or "Closed"
    engine::Handle<engine::Text> requiredLevelText;
    int currentRequiredLevelCount = 0;
    engine::Handle<engine::GameObject> askUserNamePopup;
    engine::Handle<engine::InputField> askUserNameText;
    engine::Handle<engine::GameObject> teamNameAlreadyExistPopup;
    std::vector<std::string> AllGroupName;  // known team names for the name-taken test
    bool isAlreadyNameExist = false;
    static constexpr int kCreateTeamPrice = 100;
    static constexpr int kRequiredLevelStep = 10;
    engine::Handle<engine::GameObject> createAndTeamButtonObj;  // tabs of the no-team set: list, create, search
    engine::Handle<engine::GameObject> chatAndMyTeamButtonObj;  // tabs of the member set: chat, my team
    engine::Handle<engine::GameObject> teamAllScreen;
    engine::Handle<engine::GameObject> createGroupScreen;
    engine::Handle<engine::GameObject> searchScreen;
    engine::Handle<engine::GameObject> myTeamScreen;
    engine::Handle<engine::GameObject> chatSreen;
    engine::Handle<engine::GameObject> teamInfoScreen;
    engine::Handle<engine::GameObject> teamLoaderObj;        // the team tab's own loading cover
    engine::Handle<engine::GameObject> teamCommanLoaderObj;  // the loading cover shared by the team screens
    engine::Handle<engine::GameObject> groupsListPanel;      // parent of the team rows
    engine::Handle<TeamItemManager> teamItemPrefeb;          // the team row template
    int lastTotalGroupCount = 0;                  // teams in the last list reply; 0 again after leaving a team
    std::vector<std::string> AllGroupNameList;    // names that have a row; the list's key
    engine::Handle<TeamItemManager> currentSelectenTeamItemController;
    bool isPromoteToColederPlayer = false;        // the next membership load only refreshes the role
    bool isRefreshForNotAnyGroupInJoin = false;   // the "no team" poll runs
    bool isCreateGroupeSuccess = false;           // a team was just created: its information is not read back
    bool isPromoteCheck = false;                  // a role change reloads the member list
    static constexpr float kNotAnyGroupPollSeconds = 10;
    static constexpr float kGroupListReloadSeconds = 15;
    static constexpr float kTeamTabLoaderSeconds = 3;
    char32_t nameValidation(char32_t c, int index);
    bool CheckSpecialCharAndSymbolsInString(const std::string& name) const;
    void CreateBadgeIcon();
    // The create screen's buttons: the checks in order, then the team is
    // created (or the user-name popup asked first). The device takes the
    // price when "CreateGroup" is sent and gives it back when it is refused.
    void CreateGroupOnButtonPress();
    void ContinueCreateTeamButton();
    void SetGroupTypeNextPrevButtonClick(int index);     // 0 "Open", else "Closed"
    void SetRequiredLevelNextPrevButtonClick(int index);  // 0 down, else up, by 10 within LevelReached
    void setGoupIcon(const std::string& groupIcon, const engine::SpritePtr& sprite = nullptr);
    void FalseNotifiactionObj();
    void WaitToFalseNotificationObj();
    // Shows the letter notice at a world position, sets its first child's
    // "IsGo" and restarts its hide timer. The notices stand on the screen's
    // middle line (the world's x 0 where the canvas is centred on it; here the
    // world is in screen pixels).
    void ShowNameNotice(engine::Vector3 world);
    static float NoticeMiddleX();
    void sendCreateGroup(const std::string& name);
    // The three switches between the screen sets.
    void TeamInfoChangeTabAndScreen();            // member set: my team
    void TeamInfoChangeTabAndScreenAfterLeave();  // no-team set: create
    void ChangeTeamAfterUpdateUiOfCloseGroup();   // no-team set: search
    void TeamButtonClick();                       // the tab's loader, then all teams
    // The list of all teams from a reply: rows for names not listed yet, the
    // player's own teams removed, the 15 s reload and the 3 s loader armed.
    void CreateButtonsBaseOnList(const GroupsData& groupsData);
    void CheckOfAllPlayerAndThisPlayerAndRemoveThisPlayer();
    void LoadGroupListEvery15Second();
    void DisbleTeamTabLoader();
    // The rows shown in the team list, in order.
    std::vector<TeamItemManager*> TeamRows() const;
    // The "no team" poll: asks the membership again every 10 s while
    // isRefreshForNotAnyGroupInJoin stays on.
    void InvokeForRefreshForNotAnyGroup();
    void RefreshForNotAnyGroupInJoin();
    void CancelInvokeForNotAnyGroup();
    struct TeamsNeighbours {
        std::function<void(engine::GameObject*, int)> SetSelectionOnMyTeb;  // TabGroup.SetSelectionOnMyTeb on a tab row
        std::function<void()> SetAfterLoadAllTeam;                           // SearchManager.SetAfterLoadAllTeam
        std::function<void()> ClearSearchGroups;     // SearchManager.allGroups and searchHistoryGroups emptied
        // The team information screen takes the tapped row (teamInfoManager).
        std::function<void(TeamItemManager&)> ShowTeamInfo;
        std::function<void(const std::string&)> ShowNotification;  // NotificationHandler.ShowNotification
        std::function<void()> OnManiScreenDataUpdate;               // MainScreenManager.OnManiScreenDataUpdate
        // BadWordFinderManager.GetBadWords(msg, msg1): true when bad words were found (its popup shows).
        std::function<bool(const std::string&, const std::string&)> GetBadWords;
        // EditInformationOfMyTeam: true while the edit screen shows; then it takes the badge.
        std::function<bool(const std::string&, const engine::SpritePtr&)> EditScreenTakesBadge;
    } teams;

    // ---- my team, member actions, leaving (game/teams/PlayPabUiController_myteam.cpp) ----
    engine::Handle<MyTeamScreenManager> myTeamScreenManager;
    std::vector<engine::Handle<engine::GameObject>> AllMemberListObj;  // the my-team rows, in list order
    std::vector<Key> allMemberClassList;   // the member each row shows (its key), at the same positions
    int rankNoForMyTeam = 0;
    int rankNoForTeamInfo = 0;
    bool isActiveMyTeamChatTab = false;    // the member screens were opened since the last leave
    bool teamTypeOperOrClose = true;       // the own team is open
    engine::Handle<engine::GameObject> kickAndPromotePopup;  // child 0: the panel placed by the tapped row
    engine::Handle<KickPromoteScreenManager> kickPromoteScreenManager;
    engine::Handle<engine::GameObject> promoteTebrinToCoLeaderPopup;
    engine::Handle<engine::GameObject> demoteTebrinToCoLeaderPopup;
    engine::Handle<engine::GameObject> kickTebrinOutOfYourTeam;
    engine::Handle<engine::Text> promoteUserNameText;
    engine::Handle<engine::Text> demoteUserNameText;
    engine::Handle<engine::Text> kickUserNameText;
    engine::Handle<engine::GameObject> currentSelectedGameKickObject;  // the member row tapped last
    engine::Handle<engine::GameObject> leaveTeamPopup;
    static constexpr float kMemberListRefreshSeconds = 15;
    static constexpr float kAfterCreateMembersSeconds = 1;
    static constexpr int kTeamSizeLimit = 30;
    // Opening the member screens on the player's team (membership reload, open join, creation).
    void JoinAfterSecondTimeOpenGameCallThis();
    void ChangeUIJoinOnOpenGroup();
    void AfterCreateGroupThenShowScreen();
    void AfterCreateSomeWaitAndCall();
    // The member list reply: fills whichever member list is on screen.
    void CrateGroupInfoPopupAllMamberInfo();
    // Keeps the rows that stay, appends new members, removes those gone.
    void RefreshMeberListOfMyTeam();
    void GroupMemberListAreRefreshEvery15Second();
    void CancelInvokeForGroupMemberListAreRefreshEvery15Second();
    void MyScreenMyTeamButtonClick();
    // A leader or co-leader acts on members and admins; the leader also on co-leaders (to demote).
    static bool CanTapMemberRow(const std::string& ownRoleId, const std::string& rowRoleId);
    void RefreshGroupListAfterPromote();
    void KickOutPlayerDestroy();
    void LeaveTeamPopupOpen();             // the own team popup's leave button
    void LeaveTeamPopupYesButtonClick();
    void LeaveGroupThenAfterChangeScreen();
    void ClearAllDataAfterLeaveGroup();
    // The lives screen's buttons that open a tab of the tab bar.
    void LifeEmptyjoinButtonClick(int index);
    void LifeScreenEmptyAskLivesButtonClick(int index);
    struct MyTeamNeighbours {
        std::function<void()> FillTeamInfoMemberRows;                // the team information screen's rows
        std::function<void(MyTeamScreenManager&)> ShowOwnTeamInfo;   // editAndTeamInfoManager takes the own team
        std::function<void()> ClearApplicationLists;                 // the team applications' lists emptied
        std::function<engine::GameObject*()> TeamInfoContent;        // teamInfoManager.contentObj
        std::function<void(int)> MainTeamTabOnclick;                 // mainTeamTabButton.Onclick(index)
    } myteam;
    // ---- team information, joining, applications, editing (game/teams/PlayPabUiController_teaminfo.cpp) ----
    engine::Handle<TeamInfoManager> teamInfoManager;          // on teamInfoScreen: a team being looked at
    engine::Handle<TeamInfoManager> editAndTeamInfoManager;   // on editAndTeamInfoPopup: the own team
    engine::Handle<engine::GameObject> editAndTeamInfoPopup;
    engine::Handle<engine::GameObject> joinGroupGetUserNamePopup;
    engine::Handle<engine::InputField> joinUsernameInputBox;
    engine::Handle<engine::GameObject> changeGroupePopup;
    engine::Handle<ChangeGroupScreenManager> changeGroupScreenManager;
    bool IsChangeGroupScreen = false;                         // a change of team is under way
    engine::Handle<engine::GameObject> groupapplicationPanel;  // the application row template (RequestingToJoinItem)
    // The listed applications and their rows, at the same positions.
    std::vector<PlayerApplication> AllListOfApplicationOfCurrentGroup;
    std::vector<engine::Handle<engine::GameObject>> allListOfApplicationOfCurrentGroupObj;
    engine::Handle<RequestingToJoinItem> requestingToJoinItemScript;  // the application row last acted on
    engine::Handle<engine::GameObject> editTeamLoaderObj;
    static constexpr std::size_t kDescriptionLineLength = 40;
    void ApplyJoinUserNamePopupBtnClick();
    void CloseJoinUserNamePopupBtnClick();
    void ApplyToGroup();
    // The leaders' application rows in the chat feed from an applications reply.
    void PopulateGroupApplications(const GroupApplications& currentGroupApplications);
    void DeleteApplicationRequestForAdmineAccepted();
    // Takes an application row out of both lists and destroys it.
    void RemoveApplicationRow(RequestingToJoinItem& row);
    void UpdateInformationOfCurrentGroup();
    void UpdateGroupName() {}
    // Lines of 40 characters (not bytes), "\n" between them, none at the end.
    static std::string DescriptionText(const std::string& des);
    // The member rows of the team information screen from the last member list.
    void CrateTeamInfoMemberRows();
    // The team information reply: the information screen of the opened row,
    // the own team's popup, then the edit screen's saved values. Throws when
    // a screen element is missing.
    void ShowTeamInformation(const NewGroupInformation& info, std::optional<int> badge, bool hasResult);
    // The selected row's join button turns "Pending" after an application.
    void ShowJoinPending();
    // A change of team whose leave went through: join or apply to the new team.
    void ContinueChangeOfTeam();
    struct TeamInfoNeighbours {
        // The own team's information popup from a reply (isLoadData on the my-team screen).
        std::function<void(const NewGroupInformation&, bool hasResult)> FillOwnTeamInformation;
        // The my-team and chat badges (null: kept) and teamTypeOperOrClose.
        std::function<void(const engine::SpritePtr& badge, bool open)> UpdateMyTeamBadgeAndType;
        std::function<void()> LeaveTeamPopupOpen;  // the leave confirmation
        std::function<engine::SpritePtr()> MyTeamBadge;  // the my-team screen's badge sprite
    } teamInfo;

    // ---- where my team meets the team information screens (PlayPabUiController_myteam.cpp) ----
    void ShowOwnTeamInfoPopup(MyTeamScreenManager& screen);  // the my-team screen's information button
    void FillOwnTeamInformation(const NewGroupInformation& info, bool hasResult);
    void UpdateMyTeamBadgeAndType(const engine::SpritePtr& badge, bool open);  // null badge: kept
    engine::SpritePtr MyTeamBadge() const;
    void ClearApplicationLists();
    engine::GameObject* TeamInfoContent() const;

    // ---- profile, name panel, message strip and level display (PlayPabUiController_progress.cpp) ----
    engine::Handle<engine::GameObject> setUserNamePanel;
    engine::Handle<engine::InputField> newUserName;
    engine::Handle<engine::Image> FacebookProfile;
    engine::Handle<engine::GameObject> showAnyMsgObj;
    engine::Handle<engine::Text> showAnyMsgText;
    engine::Handle<engine::Text> LevelText;
    engine::Handle<engine::Text> ExpText;
    engine::Handle<engine::Text> requiredExpText;
    engine::Handle<engine::Image> ExpBar;
    void UpdateLevelSystemUI(const std::string& level, int exp, int requiredExp);
    void DisplayMyFbProfilePic(engine::SpritePtr picture);
    void setUsernameFromButton();
    void showError(const std::string& message);
    void showSetUserNamePanelForAndroidUser();
    void TurnOffSetUserNamePanelForAndroidUser();
    void ShowAnyMsgWithText(const std::string& message);
    void WaitToFalseShowAnyMsgObj();
    struct ProfileNeighbours {
        // BadWordFinderManager.GetBadWords(name, ""): true when the name holds a bad word.
        std::function<bool(const std::string&)> GetBadWords;
        // EditProfileScript: has a social picture, stores and lists one, avatar count, selects the social picture.
        std::function<bool()> HasSocialPicture;
        std::function<void(engine::SpritePtr)> AddSocialPicture;
        std::function<void()> SelectSocialPicture;
    } profile;

    // ---- the settings panel's social button (game/shell/SettignManagerScript.cpp) ----
    engine::Handle<engine::Text> settingFacebookButtonText;  // the inbox's screens are the mailbox's below

    // ---- daily challenge panel and home button (game/levels/PlayPabUiController_daily.cpp) ----
    int totalSecondOfDailyEvent = 0;                     // seconds left of the daily event
    // "todayTaskId": the marker of the last claimed task, its id and event day
    // (DailyEventMarker), so that a later day of the same task is not taken for claimed.
    static constexpr const char* kTodayTaskIdKey = "todayTaskId";
    static std::string todayTaskId();
    static void todayTaskId(const std::string& value);
    static std::string DailyEventMarker(const std::string& taskId, int objectiveId);
    int dailyObjectiveId = 0;                            // the event day of today's task
    std::string DailyEventMarkerToday() const;
    engine::Handle<engine::GameObject> dailyEventPopupScreen;
    engine::Handle<engine::GameObject> dailyEventPopupLoaderObj;
    engine::Handle<engine::Text> dailyEventTitleText;
    engine::Handle<engine::Text> dailyTaskNameText;
    engine::Handle<engine::Text> dailyEventDescriptionText;
    engine::Handle<engine::Slider> dailyEventTaskCompleteSlider;
    engine::Handle<engine::Text> dailyEventSliderText;
    engine::Handle<engine::Text> timerTextDailyEventPopupScreen;
    engine::Handle<engine::Image> dailyEventItemImage;
    std::vector<engine::SpritePtr> dailyEventItemSpList;
    engine::Handle<engine::GameObject> dailyEventClaimButton;
    engine::Handle<engine::GameObject> dailyEventCloseButton;
    engine::Handle<engine::GameObject> dailyEventTestingButton;
    engine::Handle<engine::GameObject> DailyEventHomeButtonObj;
    engine::Handle<engine::Image> dailyEventHomeButtonFillImg;
    engine::Handle<engine::Text> timerTextForHomeDailyEventButon;
    // The testing button (a step without play) shows only with the developer option.
    bool showDailyEventTestingButton = false;
    void UpdateDailyEventUI(const std::string& id, const std::string& totalObjectives,
                            const std::string& currentObjectives, const std::string& title, const std::string& desc,
                            int objectiveId = 0);
    void GetDailyEventTime();
    void SetTimerValueOfDailyEvent();
    void DailyEventHomeButtonClick();
    void DailyEventClaimButtonClick();
    void DailyEventCloseButtonClick();
    void DailyEventCompleteSingleTask();
    // The back-end paid the claim (the coins are on their way) or refused it
    // as paid already: today's task is claimed on the device.
    void DailyEventClaimed();
    void DailyEventMarkClaimed();
    static std::string DailyEventTimeText(int seconds);  // "01:02:04"

    // ---- mailbox of gifts (game/economy/PlayPabUiController_inbox.cpp) ----
    engine::Handle<InboxItemScript> openMailInboxItemScript;  // the detail view
    engine::Handle<engine::Text> MessageCount;
    engine::Handle<engine::GameObject> InboxPanelParent;       // the list
    engine::Handle<engine::GameObject> GiftPanel;              // row template carrying an InboxItemScript
    engine::Handle<engine::GameObject> InboxNotificationOnSettingIcon;
    engine::Handle<engine::GameObject> InboxNotificationOnSettingOnInboxIcon;
    engine::Handle<engine::Text> InboxNotificationOnSettingText;
    engine::Handle<engine::Text> InboxNotificationOnSettingOnInboxIconText;
    std::vector<engine::SpritePtr> InboxRewardItemSp;  // slot pictures: 0 coins, 1 hints, 2 timers, 4 darts
    engine::Handle<engine::GameObject> mailInboxScreen;
    engine::Handle<engine::GameObject> mailListPopup;
    engine::Handle<engine::GameObject> noMailPopup;
    engine::Handle<engine::GameObject> openMailPopup;
    void RefreshInbox(const GiftsResponse& inboxResponse);
    void MailBoxPopupCloseButtonClick();
    // The mailbox's button: the list, or the empty-mailbox note without gifts.
    void OpenMailBox();

    // ---- lives between team mates (game/teams/PlayPabUiController_lives.cpp) ----
    engine::Handle<engine::GameObject> lifeRequestPanel;           // request row template (RequestingToLifeItem)
    std::vector<LifeRequestItem> tempLifeRequestList;               // requests that have a row, in row order
    std::vector<engine::Handle<engine::GameObject>> allEnergyRequestObjList;  // their rows
    int lastLoadIndex = 0;
    engine::Handle<RequestingToLifeItem> thisPlayerRequestingToLifeMnager;  // the own request's row
    engine::Handle<engine::GameObject> lifeReceivedPanel;          // received-life row template (GetEnergyItemScript)
    engine::Handle<engine::GameObject> lifeReceivedPanelParent;
    engine::Handle<engine::GameObject> EnergyParticleObj;
    engine::Handle<engine::GameObject> energyComanLoaderObj;
    // Child 0 the view without team; child 1 the team view (child 0 "nothing
    // received", child 1 the received list).
    engine::Handle<engine::GameObject> LifeScreen;
    engine::Handle<engine::GameObject> joinBtnLifePopUp;
    engine::Handle<engine::Text> newLifeGetCountText;               // its parent is the badge
    int newLifeCount = 0;
    static constexpr const char* kSeenLivesKey = "newLifeGet";
    static constexpr double kNotCompletedSeconds = 2.2;
    void GetLifeRequests();
    void RequestLife();
    void showAllRequestsOnPanelOpen();
    void UpdateEnergyMessages();
    void ShowClaimedLife();
    void EnergyFalseMethod();
    void RefreshForNewMsgRqstMember();
    void LifeHomeButtonClick();
    // The team group every life call names: the own membership's, else the team viewed.
    std::string lifeGroupId() const;

    void OnSignOut() {}
    void UpdateCurrency() {}

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};

// Shows or hides a scene object that may be absent.
inline void setActiveIf(const engine::Handle<engine::GameObject>& obj, bool on) {
    if (auto* g = obj.get()) g->SetActive(on);
}
