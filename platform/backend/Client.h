#pragma once
// The back-end client: one asynchronous call per back-end API. Each takes a
// request record, a success callback and a failure callback; exactly one of
// them runs, on the main thread, during a later drain of the main queue (the
// engine drains it at the start of each frame) - never inside the call.
//
// Usage (game code):
//   auto& client = backend::Client::current();
//   backend::LoginWithAndroidDeviceIdRequest req;
//   req.androidDeviceId = deviceId; req.createAccount = true;
//   client.loginWithAndroidDeviceId(req,
//       [](const backend::LoginResult& r) { /* r.playerId, r.newlyCreated */ },
//       [](const backend::Error& e) { engine::Log::error(e.report()); });
//
//   backend::ExecuteEntityFunctionRequest call;
//   call.functionName = "GetPlayerCountry";
//   call.functionParameter = engine::Json(SomeArgs{...});   // keys in field order
//   client.executeEntityFunction(call,
//       [](const backend::FunctionReply& r) { if (auto text = r.resultText()) ...; },
//       [](const backend::Error& e) { ... e.code ... });
//
// Tests and the app build the embedded back-end with backend::EmbeddedBackend
// (platform/backend/Embedded.h), which makes a server, an in-process transport
// and a client over the engine's main queue.
//
// A login success keeps the session ticket and player id in the client; calls
// that need a session fail with NotAuthorized (on a later frame) without one.
// When the server no longer takes the ticket (a session runs out after a
// day), the client sends the same login again, without making an account,
// and then the refused call once more; only if that fails does the call fail.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/backend/Error.h"
#include "platform/backend/Transport.h"
#include "platform/backend/Types.h"
#include "platform/engine/MainQueue.h"

namespace backend {

template <class T>
using ResultCallback = std::function<void(const T&)>;
using ErrorCallback = std::function<void(const Error&)>;

class Client {
public:
    // The queue must outlive the client; destroy the client before the engine.
    Client(engine::MainQueue& mainQueue, std::shared_ptr<Transport> transport);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The client of this process (the one most recently created).
    static Client& current();
    static Client* currentOrNull();

    Transport& transport() { return *transport_; }
    void setTitleId(const std::string& id);
    std::string titleId() const;

    // ---- logins (each create-or-fail as its request says) ----
    void loginWithAndroidDeviceId(const LoginWithAndroidDeviceIdRequest& request, ResultCallback<LoginResult> onSuccess,
                                  ErrorCallback onError);
    void loginWithCustomId(const LoginWithCustomIdRequest& request, ResultCallback<LoginResult> onSuccess,
                           ErrorCallback onError);
    // An unknown name fails with AccountNotFound, a wrong password with InvalidUsernameOrPassword.
    void loginWithUsername(const LoginWithUsernameRequest& request, ResultCallback<LoginResult> onSuccess,
                           ErrorCallback onError);
    // An invalid token fails with SocialNetworkError (1143).
    void loginWithSocialToken(const LoginWithSocialTokenRequest& request, ResultCallback<LoginResult> onSuccess,
                              ErrorCallback onError);
    // A taken name fails with UsernameNotAvailable. Success also signs the client in.
    void registerUser(const RegisterUserRequest& request, ResultCallback<RegisterUserResult> onSuccess,
                      ErrorCallback onError);
    void linkSocialAccount(const LinkSocialAccountRequest& request, ResultCallback<EmptyResult> onSuccess,
                           ErrorCallback onError);
    void unlinkSocialAccount(const UnlinkSocialAccountRequest& request, ResultCallback<EmptyResult> onSuccess,
                             ErrorCallback onError);
    void unlinkAndroidDeviceId(const UnlinkAndroidDeviceIdRequest& request, ResultCallback<EmptyResult> onSuccess,
                               ErrorCallback onError);

    bool isLoggedIn() const;
    std::string playerId() const;        // empty when not logged in
    std::string titlePlayerId() const;
    // Forgets the session on this side. Replies in flight still arrive, but a
    // login sent before the sign-out does not sign the client in again.
    void signOut();

    // ---- account ----
    void getAccountInfo(const GetAccountInfoRequest& request, ResultCallback<AccountInfo> onSuccess,
                        ErrorCallback onError);
    void updateDisplayName(const UpdateDisplayNameRequest& request, ResultCallback<UpdateDisplayNameResult> onSuccess,
                           ErrorCallback onError);
    void updateAvatarUrl(const UpdateAvatarUrlRequest& request, ResultCallback<EmptyResult> onSuccess,
                         ErrorCallback onError);

    // ---- data ----
    void getUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onSuccess,
                     ErrorCallback onError);
    void updateUserData(const UpdateUserDataRequest& request, ResultCallback<UpdateUserDataResult> onSuccess,
                        ErrorCallback onError);
    // Read-only data has no client write: server functions alone write it.
    void getUserReadOnlyData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onSuccess,
                             ErrorCallback onError);
    void getTitleData(const GetTitleDataRequest& request, ResultCallback<GetTitleDataResult> onSuccess,
                      ErrorCallback onError);

    // ---- catalog, inventory, time ----
    void getCatalogItems(const GetCatalogItemsRequest& request, ResultCallback<GetCatalogItemsResult> onSuccess,
                         ErrorCallback onError);
    void getUserInventory(const GetUserInventoryRequest& request, ResultCallback<GetUserInventoryResult> onSuccess,
                          ErrorCallback onError);
    void getTime(const GetTimeRequest& request, ResultCallback<GetTimeResult> onSuccess, ErrorCallback onError);

    // ---- leaderboards, statistics, chat ----
    void getLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                    ResultCallback<GetLeaderboardAroundPlayerResult> onSuccess, ErrorCallback onError);
    void updatePlayerStatistics(const UpdatePlayerStatisticsRequest& request, ResultCallback<EmptyResult> onSuccess,
                                ErrorCallback onError);
    void getChatToken(const GetChatTokenRequest& request, ResultCallback<GetChatTokenResult> onSuccess,
                      ErrorCallback onError);

    // ---- server functions ----
    // Unknown names fail with FunctionNotFound; a function that fails inside
    // answers success with no result (FunctionReply::hasResult() false).
    void executeLegacyFunction(const ExecuteLegacyFunctionRequest& request, ResultCallback<FunctionReply> onSuccess,
                               ErrorCallback onError);
    void executeEntityFunction(const ExecuteEntityFunctionRequest& request, ResultCallback<FunctionReply> onSuccess,
                               ErrorCallback onError);

    // What the client shares with its replies in flight (defined in Client.cpp).
    struct State;

private:
    using ReplyHandler = std::function<void(const WireReply&)>;
    void call(const std::string& api, engine::Json body, bool needsSession, ReplyHandler handler,
              ErrorCallback onError);
    template <class Result>
    void simple(const std::string& api, engine::Json body, bool needsSession, ResultCallback<Result> onSuccess,
                ErrorCallback onError);
    template <class Result>
    void login(const std::string& api, engine::Json body, ResultCallback<Result> onSuccess, ErrorCallback onError);

    engine::MainQueue& queue_;
    std::shared_ptr<Transport> transport_;
    std::shared_ptr<State> state_;
};

}  // namespace backend
