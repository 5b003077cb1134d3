/*
 * Keeps one chat connection for the team and moves chat lines through two channels.
 * AuthenticateWithPlayfab builds the client, Update services it, and the service's answers arrive
 * in the listener methods, where OnConnected fills the friend list, asks the history and
 * subscribes. A sent line is both published and uploaded to the team's stored history. What the
 * screen shows comes from that history through OnHistory; a published message is looked at only
 * for life-request pings.
 */
#include "game/teams/ChatManager.h"

#include <algorithm>

#include "game/common/ServerFunction.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

using engine::Log;

ChatManager* ChatManager::Instance = nullptr;

// The stamp is the device's UTC time at construction, whatever the caller passes.
MessageItem::MessageItem(bool lifeRequest, std::string sender, std::string text, std::string senderId,
                         const std::string& /*timeStamp*/)
    : senderName(std::move(sender)), senderPlayfabId(std::move(senderId)), message(std::move(text)),
      messageTimestampstr(engine::DeviceClock::nowUtc().text()), islifeRequest(lifeRequest) {}

std::string MessageItem::MakeJson() const { return engine::toJsonText(*this); }

void ChatManager::Awake() { Instance = this; }

void ChatManager::OnDestroy() {
    closeClient();
    if (Instance == this) Instance = nullptr;
}

void ChatManager::closeClient() {
    // May be called again after the client is gone, as when quitting is followed by OnDestroy.
    if (!chatClient) return;
    chatClient->Disconnect();
    chatClient.reset();
}

// Back from the background the connection is made again; the service then
// reports OnConnected, which fills the friend list and subscribes again.
void ChatManager::OnApplicationPause(bool paused) {
    // Without a client there has been no authentication yet, so there are no stored values to
    // connect with.
    if (paused || !chatClient) return;
    connect();
}

void ChatManager::connect() {
    // Set before the call, so that a disconnect reported ahead of OnConnected is read as a
    // refusal.
    connecting_ = true;
    chatClient->Connect(appId_, chatVersion, auth_);
}

void ChatManager::Update() {
    if (chatClient) chatClient->Service();
}

bool ChatManager::chatOn() const {
    // With no current member, chat counts as off.
    const Key* me = neighbours.CurrentMember ? neighbours.CurrentMember() : nullptr;
    return me && me->getChatEnabled();
}

void ChatManager::AuthenticateWithPlayfab(const std::string& token) {
    const Key* me = neighbours.CurrentMember ? neighbours.CurrentMember() : nullptr;
    // Every member-list load brings a new token: the old client goes first so
    // no connection is left behind.
    closeClient();
    chatClient = std::make_unique<chat::ChatClient>(*this, chat::ConnectionProtocol::Udp);
    chatClient->ChatRegion = "EU";
    // A player without a team connects too, and subscribes to nothing (OnConnected).
    GroupName = me && me->MemberGroup ? me->MemberGroup->Id : std::string();
    auth_ = {};
    auth_.UserId = me ? me->GetGroupUsername() : std::string();
    auth_.AddAuthParameter("username", neighbours.PlayFabUserId ? neighbours.PlayFabUserId() : "");
    auth_.AddAuthParameter("token", token);
    // The id and auth_ are kept in members because connect() uses them again on resume, when no
    // new token has come.
    appId_ = neighbours.PhotonAppId ? neighbours.PhotonAppId() : "";
    connect();
}

void ChatManager::OnConnected() {
    connecting_ = false;
    // A success allows one new token again, should a later connect be refused.
    tokenRenewed_ = false;
    const Key* me = neighbours.CurrentMember ? neighbours.CurrentMember() : nullptr;
    // A player without a team stops here, after the flags are settled but before any friend list
    // or subscription.
    if (!chatClient || !me || !me->MemberGroup) return;
    // The list is made anew on every connection: one entry per member, the
    // player's own among them; the service then tells their online status.
    friends_.clear();
    std::vector<std::string> names;
    if (auto* clan = ClanSystemController::Instance)
        for (const auto& m : clan->playFabClanData.groupMembers.groupMembers) {
            friends_.emplace_back(m.GroupUsername);
            names.push_back(m.GroupUsername);
        }
    // The new entries all start as Offline, so the count falls to 0 until OnStatusUpdate reports
    // who is there.
    countOnline();
    chatClient->AddFriends(names);
    SetOnline();
    // Read again here, since the team may have changed after AuthenticateWithPlayfab set it.
    GroupName = me->MemberGroup->Id;
    // Only the history depends on the chat switch. The subscription is made either way, so
    // life-request pings still arrive with chat off.
    if (chatOn()) downloadHistory();
    chatClient->Subscribe({GroupName});
    SetOnline();
    if (neighbours.GetLifeRequests) neighbours.GetLifeRequests();
}

void ChatManager::OnDisconnected() {
    SetOffline();
    // An established connection that drops ends here with no retry; OnApplicationPause connects
    // again on resume.
    if (!connecting_) return;
    // The service refused the token: one new token, whose arrival connects again.
    connecting_ = false;
    // This stops an endless loop of refusals: the first asks for a token and sets the flag, a
    // second in a row finds it set and gives up until a connect succeeds.
    if (tokenRenewed_ || !neighbours.GetPhotonDetails) return;
    tokenRenewed_ = true;
    Log::info("chat: the connection was refused; asking a new chat token");
    neighbours.GetPhotonDetails();
}

void ChatManager::OnSubscribed(const std::vector<std::string>& /*channels*/, const std::vector<bool>& /*results*/) {
    if (NewMember) {
        const Key* me = neighbours.CurrentMember ? neighbours.CurrentMember() : nullptr;
        // Cleared at the first subscription, so the one made after a reconnect does not greet
        // again.
        NewMember = false;
        if (me) GroupUpdate(me->GetGroupUsername(), GroupUpdateType::UpdateType::Joined);
    }
    if (chatClient) chatClient->PublishSubscribers(GroupName);
    SetOnline();
}

void ChatManager::OnStatusUpdate(const std::string& user, int status, bool /*gotMessage*/,
                                 const std::string& /*message*/) {
    auto it = std::find_if(friends_.begin(), friends_.end(), [&](const FriendStatus& f) { return f.FriendName == user; });
    // A user who is not in the list is ignored.
    if (it == friends_.end()) return;
    // 2 and 0 are the values SetOnline and SetOffline send; with any other status the entry keeps
    // what it had.
    if (status == 2) it->Status = "Online";
    else if (status == 0) it->Status = "Offline";
    else return;
    countOnline();
}

void ChatManager::countOnline() {
    // Counted afresh over the whole list, so a status reported twice cannot shift the total.
    TotalOnlineFriends = static_cast<int>(
        std::count_if(friends_.begin(), friends_.end(), [](const FriendStatus& f) { return f.Status == "Online"; }));
}

void ChatManager::AddFriends(const std::string& friendUsername) {
    // The new mate counts as online at once, before the service has reported; the next OnConnected
    // rebuilds the list.
    friends_.emplace_back(friendUsername, "Online");
    countOnline();
    if (chatClient) chatClient->AddFriends({friendUsername});
}

void ChatManager::SetOnline() {
    if (chatClient) chatClient->SetOnlineStatus(2);
}

void ChatManager::SetOffline() {
    if (chatClient) chatClient->SetOnlineStatus(0);
}

void ChatManager::SendMessagesByPassingValue(const std::string& message) {
    const Key* me = neighbours.CurrentMember ? neighbours.CurrentMember() : nullptr;
    // The text is built once, so the published and the stored line carry the same time stamp.
    std::string json = MessageItem(false, me ? me->GetGroupUsername() : "", message, me ? me->Id : "").MakeJson();
    if (chatClient) chatClient->PublishMessage(GroupName, json);
    if (ClanSystemController::Instance) ClanSystemController::Instance->UploadMessageToSharedGroupObject(GroupName, json);
}

void ChatManager::SendMessages() {
    auto* field = messageToSend.get();
    if (!field) return;
    const Key* me = neighbours.CurrentMember ? neighbours.CurrentMember() : nullptr;
    // The sender id stays empty on this path, so the chat screen can tell the line as the player's
    // own only by its name. The text is taken before the field is emptied.
    std::string json = MessageItem(false, me ? me->GetGroupUsername() : "", field->text(), "").MakeJson();
    field->text("");
    if (chatClient) chatClient->PublishMessage(GroupName, json);
    if (ClanSystemController::Instance) ClanSystemController::Instance->UploadMessageToSharedGroupObject(GroupName, json);
}

void ChatManager::sendEnergyRequest() {
    // Published but not uploaded, so a ping does not enter the stored history.
    if (chatClient) chatClient->PublishMessage(GroupName, MessageItem(true, "", "", "").MakeJson());
}

void ChatManager::downloadHistory() {
    if (ClanSystemController::Instance) ClanSystemController::Instance->DownloadMessagesFromSharedGroupObject(GroupName);
}

void ChatManager::OnHistory(const backend::FunctionReply& reply) {
    // Chat may have been turned off while the reply was on its way; the late history is then
    // dropped.
    if (!reply.hasResult() || !chatOn()) return;
    if (auto list = ServerFunction::Parse<MessageList>(reply, "DownloadMessagesFromSharedGroupObject")) {
        // The reply replaces the whole list, and the screen draws only the part beyond what it has
        // drawn before.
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
    // GroupName must still name the team being left. The client itself stays connected.
    if (chatClient) chatClient->Unsubscribe({GroupName});
    DownloadedMessages = MessageList{};
}

void ChatManager::GroupUpdate(const std::string& groupUsername, GroupUpdateType::UpdateType updateType) {
    Log::info("team change of " + groupUsername + ": the server posts its notice");
    // Joined and Kicked end at the log line above; only Left gives up the channel and the
    // downloaded history.
    if (updateType == GroupUpdateType::UpdateType::Left) Unsubscribe();
}

void ChatManager::OnGetMessages(const std::string& /*channel*/, const std::vector<std::string>& /*senders*/,
                                const std::vector<std::string>& messages) {
    // Several pings in one batch cause a single reload, and an entry that does not parse is passed
    // over.
    bool lifeRequest = false;
    for (const auto& m : messages)
        if (auto item = engine::fromJsonText<MessageItem>(m); item && item->islifeRequest) lifeRequest = true;
    if (lifeRequest && neighbours.GetLifeRequests) neighbours.GetLifeRequests();
}
