#include "game/teams/ChatManager.h"

#include "game/common/ServerFunction.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

using engine::Log;

ChatManager* ChatManager::Instance = nullptr;

MessageItem::MessageItem(bool lifeRequest, std::string sender, std::string text, std::string senderId)
    : senderName(std::move(sender)), senderPlayfabId(std::move(senderId)), message(std::move(text)),
      messageTimestampstr(engine::DeviceClock::nowLocal().text()), islifeRequest(lifeRequest) {}

std::string MessageItem::MakeJson() const { return engine::toJsonText(*this); }

void ChatManager::Awake() { Instance = this; }

void ChatManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ChatManager::Update() {
    if (chatClient) chatClient->Service();
}

bool ChatManager::chatOn() const {
    const Key* me = neighbours.CurrentMember ? neighbours.CurrentMember() : nullptr;
    return me && me->getChatEnabled();
}

void ChatManager::AuthenticateWithPlayfab(const std::string& token) {
    const Key* me = neighbours.CurrentMember ? neighbours.CurrentMember() : nullptr;
    if (!me || !me->MemberGroup) {
        Log::warning("chat: the player has no team group");
        return;
    }
    chatClient = std::make_unique<chat::ChatClient>(*this, chat::ConnectionProtocol::Udp);
    chatClient->ChatRegion = "EU";
    GroupName = me->MemberGroup->Id;
    chat::AuthenticationValues auth;
    auth.UserId = me->GetGroupUsername();
    auth.AddAuthParameter("username", neighbours.PlayFabUserId ? neighbours.PlayFabUserId() : "");
    auth.AddAuthParameter("token", token);
    chatClient->Connect(neighbours.PhotonAppId ? neighbours.PhotonAppId() : "", chatVersion, auth);
}

void ChatManager::OnConnected() {
    if (GroupName.empty() || !chatClient) return;
    if (chatOn()) downloadHistory();
    chatClient->Subscribe({GroupName});
    if (neighbours.GetLifeRequests) neighbours.GetLifeRequests();
}

void ChatManager::downloadHistory() {
    if (ClanSystemController::Instance) ClanSystemController::Instance->DownloadMessagesFromSharedGroupObject(GroupName);
}

void ChatManager::OnHistory(const backend::FunctionReply& reply) {
    if (!reply.hasResult() || !chatOn()) return;
    if (auto list = ServerFunction::Parse<MessageList>(reply, "DownloadMessagesFromSharedGroupObject")) {
        DownloadedMessages = *list;
        if (neighbours.ShowAllPreviousMsgs) neighbours.ShowAllPreviousMsgs();
    }
}

void ChatManager::OnChatEnabled() { downloadHistory(); }

void ChatManager::OnChatDisabled() {
    DownloadedMessages.Messages.clear();
    if (neighbours.ClearAllChatMsg) neighbours.ClearAllChatMsg();
}

void ChatManager::Unsubscribe() {
    if (chatClient) chatClient->Unsubscribe({GroupName});
    DownloadedMessages = MessageList{};
}

void ChatManager::GroupUpdate(const std::string& groupUsername, GroupUpdateType::UpdateType updateType) {
    std::string text;
    switch (updateType) {
        case GroupUpdateType::UpdateType::Joined: text = groupUsername + " Joined the Team"; break;
        case GroupUpdateType::UpdateType::Left: text = groupUsername + " Left the Team"; break;
        case GroupUpdateType::UpdateType::Kicked: text = groupUsername + " was kicked from the team"; break;
        default: return;
    }
    std::string json = MessageItem(false, "adminSend", text, "").MakeJson();
    if (chatClient) chatClient->PublishMessage(GroupName, json);
    if (ClanSystemController::Instance) ClanSystemController::Instance->UploadMessageToSharedGroupObject(GroupName, json);
    if (updateType == GroupUpdateType::UpdateType::Left) Unsubscribe();
}

void ChatManager::OnGetMessages(const std::string& /*channel*/, const std::vector<std::string>& /*senders*/,
                                const std::vector<std::string>& messages) {
    bool lifeRequest = false;
    for (const auto& m : messages)
        if (auto item = engine::fromJsonText<MessageItem>(m); item && item->islifeRequest) lifeRequest = true;
    if (lifeRequest && neighbours.GetLifeRequests) neighbours.GetLifeRequests();
}
