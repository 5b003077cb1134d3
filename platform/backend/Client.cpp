/*
 * Sends back-end requests through a transport and hands the replies to callbacks on the main
 * queue, while keeping the player's session. Each public method turns its request into JSON and
 * goes through a login or a plain path, which meet in one call function that adds the ticket and
 * dispatches. A reply handler on the transport side does no more than post to the main queue;
 * parsing and user callbacks happen when that queue is drained. When the server refuses a session
 * call as not authorised, the stored login is sent again and the call repeated once. Session data
 * lives in a shared state object that replies in flight keep alive after the client is destroyed.
 */
#include "platform/backend/Client.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace backend {

namespace {
// The client constructed last; a raw pointer that owns nothing and is cleared by that client's
// destructor.
Client* gCurrent = nullptr;
}

// Shared with the replies in flight, so that a reply arriving after the
// client is gone is dropped instead of touching it.
struct Client::State {
    // Guards the queue pointer and the session fields. It isn't recursive, so callbacks that may
    // come back into the client must run with it released.
    std::mutex mutex;
    engine::MainQueue* queue = nullptr;  // null once the client is destroyed
    bool alive = true;                   // main thread only
    std::string titleId;
    std::string ticket;
    std::string playerId;
    std::string titlePlayerId;
    // A login or renewal remembers the number it started with and leaves the session alone if the
    // number has changed by the time its reply is handled.
    std::uint64_t generation = 0;        // raised by signOut
    // The login that opened the session, sent again (it creates no account)
    // when the server no longer takes the session's ticket.
    std::optional<WireRequest> renewal;
    bool renewing = false;                             // main thread only
    std::vector<std::function<void(bool)>> waiting;    // main thread only: calls held for the renewal
};

namespace {

using ReplyHandler = std::function<void(const WireReply&)>;

// Replies hold the transport weakly: a reply must never be what keeps the
// transport alive (its last owner would then end it from its own worker).
using TransportRef = std::weak_ptr<Transport>;

void dispatch(const std::shared_ptr<Client::State>& state, const TransportRef& transport, WireRequest request,
              ReplyHandler handler, ErrorCallback onError, bool mayRenew);

void deliverError(const std::shared_ptr<Client::State>& state, const WireReply& reply, const ErrorCallback& onError) {
    // Checked again here because the client may have been destroyed while a renewal was under way.
    if (!state->alive || !onError) return;
    Error e{reply.errorCode, reply.errorName, reply.errorMessage};
    // A reply without an error name gets the one that belongs to its code.
    if (e.name.empty()) e.name = errorNameFor(e.code);
    onError(e);
}

// Runs `done` on the main thread once the session has a ticket the server may
// take again: true when a renewal (this one, or one made since `usedTicket`
// was sent) signed the same player in again, false otherwise. Calls that fail
// together wait for one renewal.
void renewSession(const std::shared_ptr<Client::State>& state, const TransportRef& transportRef,
                  const std::string& usedTicket, std::function<void(bool)> done) {
    auto transport = transportRef.lock();
    if (!transport) {
        done(false);
        return;
    }
    WireRequest renewal;
    std::uint64_t generation = 0;
    std::string playerId;
    {
        // A unique_lock, so that it can be released before done runs: the retry in dispatch locks
        // the same mutex to read the ticket.
        std::unique_lock<std::mutex> lock(state->mutex);
        const bool signedOut = state->ticket.empty() || !state->renewal;
        // Say two calls go out with ticket A and both are refused. The first one's renewal stores
        // ticket B; when the second is handled, B differs from A, so it may retry at once without
        // another login.
        const bool renewedSince = !state->ticket.empty() && state->ticket != usedTicket;
        if (signedOut || renewedSince) {
            lock.unlock();
            done(renewedSince);
            return;
        }
        state->waiting.push_back(std::move(done));
        // A login is already on its way, and its reply will answer this call with the others in
        // the list.
        if (state->renewing) return;
        state->renewing = true;
        renewal = *state->renewal;
        // Captured to recognise, when the reply is handled, a sign-out or a change of player that
        // happened meanwhile.
        generation = state->generation;
        playerId = state->playerId;
    }
    // Submitted after the lock's block has ended, since the reply callback takes the same mutex.
    // This goes straight to the transport and not through dispatch, so a refused renewal can't
    // start another one.
    transport->submit(std::move(renewal), [state, generation, playerId](WireReply reply) {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!state->queue) return;
        state->queue->post([state, generation, playerId, reply = std::move(reply)] {
            // With the client gone, the calls held for this renewal are dropped without an answer.
            if (!state->alive) return;
            bool renewed = false;
            if (reply.ok) {
                LoginResult r{};
                fromJson(reply.body, r);
                // This lock ends with the enclosing block, before the waiting calls run and take
                // the mutex themselves.
                std::lock_guard<std::mutex> lock(state->mutex);
                // Only the same player, and not after a sign-out.
                if (state->generation == generation && r.playerId == playerId && !r.sessionTicket.empty()) {
                    // Just the ticket changes: the player is the same, and the stored login stays
                    // usable for the next renewal.
                    state->ticket = r.sessionTicket;
                    renewed = true;
                }
            }
            // The list is emptied and the flag cleared before any waiter runs. A waiter that leads
            // to another renewal then joins a new list and can start a new login, instead of
            // changing the list being walked.
            auto waiting = std::move(state->waiting);
            state->waiting.clear();
            state->renewing = false;
            // A failed renewal leaves the old ticket in place, so a later refused call tries to
            // renew again.
            for (auto& w : waiting) w(renewed);
        });
    });
}

void dispatch(const std::shared_ptr<Client::State>& state, const TransportRef& transportRef, WireRequest request,
              ReplyHandler handler, ErrorCallback onError, bool mayRenew) {
    auto sender = transportRef.lock();
    if (!sender) return;  // the back-end is gone with its replies
    // A refused session is renewed once and the call sent again; the server
    // ran nothing of the refused call, so nothing happens twice.
    std::optional<WireRequest> again;
    // Copied before the request is moved into the transport. When renewal isn't allowed this stays
    // empty, which is what the reply code tests.
    if (mayRenew) again = request;
    TransportRef transport = transportRef;
    sender->submit(std::move(request), [state, transport, handler = std::move(handler), onError,
                                           again = std::move(again)](WireReply reply) {
        // Held across the post: the client's destructor takes the same mutex, so it can't finish
        // between the null check and the use of the queue.
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!state->queue) return;
        state->queue->post([state, transport, handler, onError, again, reply = std::move(reply)] {
            // The client may be destroyed after the reply was queued and before the queue is
            // drained, so the check above isn't enough.
            if (!state->alive) return;
            if (reply.ok) {
                if (handler) handler(reply);
                return;
            }
            // Logins are dispatched without renewal, so a login refused as not authorised reports
            // its error here and doesn't trigger a second login.
            if (reply.errorCode != ErrorCode::NotAuthorized || !again) {
                deliverError(state, reply, onError);
                return;
            }
            // Passes the ticket this call was sent with, which lets renewSession see whether a
            // newer one already exists.
            renewSession(state, transport, again->sessionTicket, [state, transport, handler, onError, again, reply](bool renewed) {
                if (!renewed) {
                    // The caller gets the refusal of its own call, not the error of the renewal
                    // login.
                    deliverError(state, reply, onError);
                    return;
                }
                WireRequest retry = *again;
                {
                    // The ticket is read at this moment because the copy still carries the refused
                    // one. The lock is released before dispatch, whose reply callback needs it.
                    std::lock_guard<std::mutex> lock(state->mutex);
                    retry.sessionTicket = state->ticket;
                }
                // No renewal this time: a second refusal goes to the error callback, which keeps a
                // call from looping.
                dispatch(state, transport, std::move(retry), handler, onError, false);
            });
        });
    });
}

// The request that opens the same session again: the same login without
// making an account, or for a registration the user-name login it set up.
WireRequest renewalOf(const std::string& api, const engine::Json& body) {
    WireRequest r;
    // Registering again would ask for a second account, so the renewal logs in with the user name
    // and password just registered.
    if (api == "RegisterUser") {
        r.api = "LoginWithUsername";
        r.body = engine::Json{{"username", body.value("username", "")},
                              {"password", body.value("password", "")},
                              {"titleId", body.value("titleId", "")}};
        return r;
    }
    r.api = api;
    r.body = body;
    // Changed just where the field exists. A device login sent with createAccount true is renewed
    // with false, so a renewal can't make a new account.
    if (r.body.is_object() && r.body.contains("createAccount")) r.body["createAccount"] = false;
    return r;
}

}  // namespace

Client::Client(engine::MainQueue& mainQueue, std::shared_ptr<Transport> transport)
    : queue_(mainQueue), transport_(std::move(transport)), state_(std::make_shared<State>()) {
    // Thrown before the client is made current, so a failed construction leaves the previous
    // current client as it was.
    if (!transport_) throw std::invalid_argument("backend::Client needs a transport");
    state_->queue = &queue_;
    // Replaces any earlier client as the current one without ending it.
    gCurrent = this;
}

Client::~Client() {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // The two fields stop replies at different stages: the null queue stops those still coming
        // from the transport, and the cleared flag stops those already queued. The flag is read on
        // the main thread without the mutex, so destroy the client on that thread.
        state_->queue = nullptr;
        state_->alive = false;
    }
    // A newer client may have taken over, and it must stay current. An older one isn't restored.
    if (gCurrent == this) gCurrent = nullptr;
}

Client& Client::current() {
    // Use currentOrNull where having no client is a normal case.
    if (!gCurrent) throw std::logic_error("no back-end client exists");
    return *gCurrent;
}

Client* Client::currentOrNull() { return gCurrent; }

void Client::setTitleId(const std::string& id) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Applies to calls made from now on; requests already sent keep the title id they were built
    // with.
    state_->titleId = id;
}

std::string Client::titleId() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->titleId;
}

bool Client::isLoggedIn() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // True means a ticket is held, not that the server still accepts it; an expired one shows up
    // when a call is refused.
    return !state_->ticket.empty();
}

std::string Client::playerId() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->playerId;
}

std::string Client::titlePlayerId() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->titlePlayerId;
}

// Works locally and sends nothing to the server. Clearing the stored login prevents a renewal, and
// raising the generation covers logins in flight: one started at 0 finds 1 when its reply is
// handled and leaves the ticket empty. Its success callback still runs.
void Client::signOut() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->ticket.clear();
    state_->playerId.clear();
    state_->titlePlayerId.clear();
    state_->renewal.reset();
    ++state_->generation;
}

void Client::call(const std::string& api, engine::Json body, bool needsSession, ReplyHandler handler,
                  ErrorCallback onError) {
    WireRequest request;
    request.api = api;
    request.body = std::move(body);
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Copied for logins as well, so a login made during a session carries the current ticket.
        request.sessionTicket = state_->ticket;
        // Fills in the title id just where the request has the field and left it empty; an
        // explicit id is kept.
        if (request.body.is_object() && request.body.contains("titleId") && request.body["titleId"] == "")
            request.body["titleId"] = state_->titleId;
    }
    auto state = state_;
    if (needsSession && request.sessionTicket.empty()) {
        // Refused on this side, but still answered on a later drain like any reply.
        queue_.post([state, onError] {
            // Checks the flag when run, so destroying the client first drops this answer too.
            if (state->alive && onError) onError(makeError(ErrorCode::NotAuthorized, "Not logged in"));
        });
        return;
    }
    // The last argument allows renewal exactly for calls that need a session.
    dispatch(state, transport_, std::move(request), std::move(handler), std::move(onError), needsSession);
}

// Wraps a typed callback in a handler that parses the body when the main queue runs it, so replies
// dropped for a destroyed client are not parsed. Being a template defined here, it has to be
// instantiated in this source file.
template <class Result>
void Client::simple(const std::string& api, engine::Json body, bool needsSession, ResultCallback<Result> onSuccess,
                    ErrorCallback onError) {
    call(
        api, std::move(body), needsSession,
        [onSuccess](const WireReply& reply) {
            Result r{};
            fromJson(reply.body, r);
            if (onSuccess) onSuccess(r);
        },
        std::move(onError));
}

// Like simple, but a successful reply also opens the session. It asks for no session itself, so it
// works when signed out and isn't renewed on refusal.
template <class Result>
void Client::login(const std::string& api, engine::Json body, ResultCallback<Result> onSuccess, ErrorCallback onError) {
    std::uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Read before the request goes out, so that a sign-out at any later point is noticed.
        generation = state_->generation;
    }
    auto state = state_;
    // Built before the body is moved into call, which would leave nothing to copy.
    WireRequest renewal = renewalOf(api, body);
    call(
        api, std::move(body), false,
        [state, generation, onSuccess, renewal = std::move(renewal)](const WireReply& reply) {
            Result r{};
            fromJson(reply.body, r);
            {
                // A login started before a sign-out does not sign the client in again.
                std::lock_guard<std::mutex> lock(state->mutex);
                // If either test fails the session stays as it was, yet the caller still gets the
                // result.
                if (state->generation == generation && !r.sessionTicket.empty()) {
                    state->ticket = r.sessionTicket;
                    state->playerId = r.playerId;
                    state->titlePlayerId = r.titlePlayerId;
                    // Stored under the same lock as the ticket and ids, so a renewal uses the
                    // login that opened this very session.
                    state->renewal = renewal;
                }
            }
            // Runs after the lock's block, because the callback may well call the client again and
            // would deadlock on the mutex.
            if (onSuccess) onSuccess(r);
        },
        std::move(onError));
}

void Client::loginWithAndroidDeviceId(const LoginWithAndroidDeviceIdRequest& request,
                                      ResultCallback<LoginResult> onSuccess, ErrorCallback onError) {
    login("LoginWithAndroidDeviceId", toJson(request), std::move(onSuccess), std::move(onError));
}

void Client::loginWithCustomId(const LoginWithCustomIdRequest& request, ResultCallback<LoginResult> onSuccess,
                               ErrorCallback onError) {
    login("LoginWithCustomId", toJson(request), std::move(onSuccess), std::move(onError));
}

void Client::loginWithUsername(const LoginWithUsernameRequest& request, ResultCallback<LoginResult> onSuccess,
                               ErrorCallback onError) {
    login("LoginWithUsername", toJson(request), std::move(onSuccess), std::move(onError));
}

void Client::loginWithSocialToken(const LoginWithSocialTokenRequest& request, ResultCallback<LoginResult> onSuccess,
                                  ErrorCallback onError) {
    login("LoginWithSocialToken", toJson(request), std::move(onSuccess), std::move(onError));
}

// Opens a session just as a login does, so no separate login is needed after registering.
void Client::registerUser(const RegisterUserRequest& request, ResultCallback<RegisterUserResult> onSuccess,
                          ErrorCallback onError) {
    login("RegisterUser", toJson(request), std::move(onSuccess), std::move(onError));
}

void Client::linkSocialAccount(const LinkSocialAccountRequest& request, ResultCallback<EmptyResult> onSuccess,
                               ErrorCallback onError) {
    // The true argument marks a call that needs a session: without a ticket it is answered with
    // NotAuthorized and nothing is sent.
    simple("LinkSocialAccount", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::unlinkSocialAccount(const UnlinkSocialAccountRequest& request, ResultCallback<EmptyResult> onSuccess,
                                 ErrorCallback onError) {
    simple("UnlinkSocialAccount", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::unlinkAndroidDeviceId(const UnlinkAndroidDeviceIdRequest& request, ResultCallback<EmptyResult> onSuccess,
                                   ErrorCallback onError) {
    simple("UnlinkAndroidDeviceId", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::getAccountInfo(const GetAccountInfoRequest& request, ResultCallback<AccountInfo> onSuccess,
                            ErrorCallback onError) {
    simple("GetAccountInfo", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::updateDisplayName(const UpdateDisplayNameRequest& request,
                               ResultCallback<UpdateDisplayNameResult> onSuccess, ErrorCallback onError) {
    simple("UpdateDisplayName", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::updateAvatarUrl(const UpdateAvatarUrlRequest& request, ResultCallback<EmptyResult> onSuccess,
                             ErrorCallback onError) {
    simple("UpdateAvatarUrl", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::getUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onSuccess,
                         ErrorCallback onError) {
    simple("GetUserData", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::updateUserData(const UpdateUserDataRequest& request, ResultCallback<UpdateUserDataResult> onSuccess,
                            ErrorCallback onError) {
    simple("UpdateUserData", toJson(request), true, std::move(onSuccess), std::move(onError));
}

// Shares its request and result types with getUserData; the API name alone selects the read-only
// data.
void Client::getUserReadOnlyData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onSuccess,
                                 ErrorCallback onError) {
    simple("GetUserReadOnlyData", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::getTitleData(const GetTitleDataRequest& request, ResultCallback<GetTitleDataResult> onSuccess,
                          ErrorCallback onError) {
    simple("GetTitleData", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::getCatalogItems(const GetCatalogItemsRequest& request, ResultCallback<GetCatalogItemsResult> onSuccess,
                             ErrorCallback onError) {
    simple("GetCatalogItems", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::getUserInventory(const GetUserInventoryRequest& request, ResultCallback<GetUserInventoryResult> onSuccess,
                              ErrorCallback onError) {
    simple("GetUserInventory", toJson(request), true, std::move(onSuccess), std::move(onError));
}

// Needs a session like the other queries, so the time can't be asked for before a login.
void Client::getTime(const GetTimeRequest& request, ResultCallback<GetTimeResult> onSuccess, ErrorCallback onError) {
    simple("GetTime", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::getLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                        ResultCallback<GetLeaderboardAroundPlayerResult> onSuccess,
                                        ErrorCallback onError) {
    simple("GetLeaderboardAroundPlayer", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::updatePlayerStatistics(const UpdatePlayerStatisticsRequest& request, ResultCallback<EmptyResult> onSuccess,
                                    ErrorCallback onError) {
    simple("UpdatePlayerStatistics", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::getChatToken(const GetChatTokenRequest& request, ResultCallback<GetChatTokenResult> onSuccess,
                          ErrorCallback onError) {
    simple("GetChatToken", toJson(request), true, std::move(onSuccess), std::move(onError));
}

void Client::executeLegacyFunction(const ExecuteLegacyFunctionRequest& request,
                                   ResultCallback<FunctionReply> onSuccess, ErrorCallback onError) {
    simple("ExecuteLegacyFunction", toJson(request), true, std::move(onSuccess), std::move(onError));
}

// Takes its own request type but answers with the same FunctionReply as the legacy call, so
// callers can handle both results alike.
void Client::executeEntityFunction(const ExecuteEntityFunctionRequest& request,
                                   ResultCallback<FunctionReply> onSuccess, ErrorCallback onError) {
    simple("ExecuteEntityFunction", toJson(request), true, std::move(onSuccess), std::move(onError));
}

}  // namespace backend
