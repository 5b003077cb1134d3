#pragma once
// The team chat: connects the chat service for the player's team channel,
// keeps the downloaded history and posts team notices. Implements the chat
// client's listener; the client is serviced each frame. The newest instance
// wins.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/common/Key.h"
#include "platform/backend/Types.h"
#include "platform/chat/Chat.h"
#include "platform/engine/Json.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

struct MessageItem {
    std::string senderName;
    std::string senderPlayfabId;
    std::string message;
    std::string messageTimestampstr;
    bool islifeRequest = false;
    MessageItem() = default;
    // Stamped with the device's UTC time now; `timeStamp` is not used.
    MessageItem(bool lifeRequest, std::string sender, std::string text, std::string senderId,
                const std::string& timeStamp = std::string());
    std::string MakeJson() const;
};
ENGINE_JSON_RECORD(MessageItem, senderName, senderPlayfabId, message, messageTimestampstr, islifeRequest)

struct MessageList {
    std::vector<MessageItem> Messages;
};
ENGINE_JSON_RECORD(MessageList, Messages)

// A team mate's online status on the chat service.
struct FriendStatus {
    std::string FriendName;  // the member's team user name
    std::string Status = "Offline";
    explicit FriendStatus(std::string friendName) : FriendName(std::move(friendName)) {}
    FriendStatus(std::string friendName, std::string status)
        : FriendName(std::move(friendName)), Status(std::move(status)) {}
};

struct GroupUpdateType {
    enum class UpdateType { Joined = 0, Left = 1, Kicked = 2 };
};

class ChatManager : public engine::Behaviour, public chat::ChatListener {
public:
    static ChatManager* Instance;

    std::unique_ptr<chat::ChatClient> chatClient;
    std::string GroupName;  // the team's channel: its group id
    MessageList DownloadedMessages;
    std::string chatVersion = "1.0";
    bool NewMember = false;  // the player just joined an open team: the next subscription greets it

    int TotalOnlineFriends = 0;  // entries of the friend list that are online

    // Connects for the player's team channel (a player in no team connects
    // and subscribes to nothing). A client made earlier is disconnected
    // first: there is one connection at a time. A connect the service refuses
    // (a token that has run out, as on a resume an hour later) asks the
    // session for a new token, once until a connect succeeds.
    void AuthenticateWithPlayfab(const std::string& token);
    // Publishes and stores one chat line as the player (the filtered text).
    void SendMessagesByPassingValue(const std::string& message);
    // The same with the text of the send field, which is emptied.
    void SendMessages();
    engine::Handle<engine::InputField> messageToSend;
    // A life-request ping on the team channel: team mates reload the requests.
    void sendEnergyRequest();
    const std::vector<FriendStatus>& friends() const { return friends_; }
    void AddFriends(const std::string& friendUsername);
    void SetOnline();
    void SetOffline();
    void OnChatEnabled();
    void OnChatDisabled();
    void Unsubscribe();
    // A membership change of the team: the server writes its notice to the
    // history itself (a player may not post one), so nothing is sent; on
    // leaving, the channel is left.
    void GroupUpdate(const std::string& groupUsername, GroupUpdateType::UpdateType updateType);
    void OnHistory(const backend::FunctionReply& reply);

    struct Neighbours {
        std::function<const Key*()> CurrentMember;       // PlayFabManager.currentMember
        std::function<std::string()> PhotonAppId;        // PlayFabManager.PhotonAppId
        std::function<std::string()> PlayFabUserId;      // PlayFabManager.PlayFabUserId
        std::function<void()> ClearAllChatMsg;           // the chat screen's bubbles
        std::function<void()> ShowAllPreviousMsgs;       // redraws the history
        std::function<void()> GetLifeRequests;           // PlayPabUiController.GetLifeRequests
        std::function<void()> GetPhotonDetails;          // PlayFabManager.GetPhotonDetails: a new chat token
    } neighbours;

    // ---- chat::ChatListener ----
    void OnConnected() override;
    void OnDisconnected() override;
    void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override;
    void OnStatusUpdate(const std::string& user, int status, bool gotMessage, const std::string& message) override;
    void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    // The chat service goes before the scene: the connection is closed here.
    void OnApplicationQuit() override { closeClient(); }

private:
    void downloadHistory();
    bool chatOn() const;
    void closeClient();
    void countOnline();

    void connect();

    std::vector<FriendStatus> friends_;  // one entry per team member
    std::string appId_;
    chat::AuthenticationValues auth_;  // kept for the reconnect on resume
    bool connecting_ = false;          // a connect is asked and not answered yet
    bool tokenRenewed_ = false;        // a new token was asked since the last connection
};
