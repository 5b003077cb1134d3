#pragma once
// The team chat screen: draws the team's stored history as bubbles and notice
// rows (only the entries not drawn yet), polls the history every 3 s while a
// team screen shows, loads applications (leaders of closed teams) every 6th
// and life requests every 8th poll, tests the connection every 10 s, shows the
// online count and keeps the badge of unseen rows. Text comes from the touch
// keyboard and goes through the word filter. The newest instance wins.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

// One bubble: sender, text and time.
class ChatMessageItem : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(ChatMessageItem)
    std::string userName, msgStr, seenTimeStr;
    engine::Handle<engine::Text> userNameText, msgText, seenTimeText;
    void SetData();

protected:
    bool wantsUpdate() const override { return false; }
};

class ChatScreenManager : public engine::Behaviour {
public:
    static ChatScreenManager* instance;
    static int callCount;  // history draws since the program started
    static constexpr double kPollSeconds = 3.0;
    static constexpr double kConnectionTestSeconds = 10.0;
    static constexpr int kTeamSizeLimit = 30;
    static constexpr const char* kSeenRowsKey = "newMsgRqstMember";

    bool IsEditorTest = false;
    engine::Handle<engine::Button> askLifeGreenButton;
    engine::Handle<engine::GameObject> askLifeGrayButton;
    engine::Handle<engine::Text> askLifeTimerText;
    engine::Handle<engine::GameObject> otherBubbleTemplate, ownBubbleTemplate, noticeTemplate;
    engine::Handle<engine::Text> onlineMamberText;
    engine::Handle<engine::GameObject> chatPanelContentPanrent;
    int maxChatLimit = 120;
    std::string placeHodetStr = "Write a message";
    bool isMsgSend = false;
    engine::Handle<engine::InputField> msgField;
    engine::Handle<engine::GameObject> notCompletedObj;
    engine::Handle<engine::GameObject> disableTextObj;
    int lastListCount = 0;
    std::vector<engine::Handle<engine::GameObject>> AllChatMsgObjList;
    bool isInternetAbilable = false;
    int RequestCount = 0;
    engine::Handle<engine::Text> newMsgRqstMemberCountText;
    int newMsgCount = 0;
    engine::Handle<engine::Image> teamIconImg;  // the team's badge and name, written by the team screens
    engine::Handle<engine::Text> teamNameText;

    void ShowAllPreviousMsgs();
    void RefreshMsgFromDownload();
    void ChatButtonClick();
    void GetKeyboardActivity();
    void AskLifeButtonClick();
    void ClearAllChatMsg();
    void SetOnlinePlayerCount();
    void RefreshForNewMsgRqstMember();
    void CheckInternetConnection();
    int rowCount() const;

    struct Neighbours {
        // The connection test; its callback answers once.
        std::function<void(std::function<void(bool)>)> TestConnection;
        std::function<void(const std::string&)> Replace;  // BadWordFinderManager.Replace
        std::function<void()> GetLifeRequests;            // PlayPabUiController.GetLifeRequests
    } neighbours;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool shown(const engine::Handle<engine::GameObject>& g) const;
    void loadApplicationsIfLeader(bool firstDraw);
    engine::TouchKeyboard* keyboard_ = nullptr;
};
