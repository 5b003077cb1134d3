#pragma once
// The social-network SDK as the game uses it: initialise, log in with read
// permissions, the logged-in state with its access token and user id, log out,
// graph requests and app activation. This stand-in answers from a script that
// tests and the program fill; answers arrive on the main thread on a later
// frame, never inside the call. It keeps a record of what was asked, without
// the access token.
//
//   auto& sdk = social::Sdk::instance();
//   sdk.script().nextLogin = social::Script::Login::Succeed;
//   sdk.script().token = "EAAB...";  sdk.script().userId = "1029384756";
//   sdk.script().firstName = "Ada";  sdk.script().lastName = "Lo";
//   sdk.script().pictureUrl = "file:///.../profile.png";
//   sdk.script().graph["me?fields=first_name,last_name"] = R"({"first_name":"Ada"})";  // a reply of its own
//
// Without a reply of its own in `graph`, a query is answered from the account
// of the script: "me?fields=first_name,last_name", "/me?fields=picture..." (the
// picture address), "/ID" (the name) and "/ID/picture?..." (the picture read
// from a file address). Anything else answers an error.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Json.h"
#include "platform/engine/Texture.h"

namespace social {

struct AccessToken {
    std::string TokenString;
    std::string UserId;
    std::vector<std::string> Permissions;
};

struct LoginResult {
    bool Cancelled = false;
    std::string Error;                       // empty on success and on cancel
    std::optional<AccessToken> Token;        // set on success
    bool ok() const { return !Cancelled && Error.empty() && Token.has_value(); }
};

struct GraphResult {
    std::string Error;                       // empty on success
    bool Cancelled = false;
    std::string RawResult;                   // the reply text
    engine::Json ResultDictionary;           // the reply as JSON (null when not JSON)
    engine::TexturePtr Texture;              // picture requests: the picture, when one came
};

struct Script {
    enum class Login { Succeed, Cancel, Fail };
    Login nextLogin = Login::Succeed;
    std::string failMessage = "The user denied the request";
    std::string token = "social-test-token";
    std::string userId = "100000000000001";
    // The account's name and picture address; empty: those queries answer an error.
    std::string firstName;
    std::string lastName;
    std::string pictureUrl;
    bool initSucceeds = true;
    bool logOutHangs = false;       // the SDK keeps reporting its session after LogOut
    bool dialogHidesGame = true;    // the login dialog covers the game for a frame
    // Graph query -> reply text, before the account's own answers.
    std::map<std::string, std::string> graph;
};

class Sdk {
public:
    static Sdk& instance();

    // onHideUnity(isGameShown) is told when the SDK's own dialogs cover the game and when they go.
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity = {});
    bool IsInitialized() const { return initialized_; }
    void ActivateApp();
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const LoginResult&)> callback);
    bool IsLoggedIn() const { return token_.has_value(); }
    std::optional<AccessToken> CurrentAccessToken() const { return token_; }
    // Logging out takes effect on a later frame, as the platform's does.
    void LogOut();
    void API(const std::string& query, std::function<void(const GraphResult&)> callback);

    // The social network's token check, as a game back-end asks it: the user id
    // of a token this SDK handed out at a login. Any thread.
    std::optional<std::string> tokenOwner(const std::string& token) const;
    // A token of an earlier run that the network still honours.
    void honourToken(const std::string& token, const std::string& userId);

    Script& script() { return script_; }
    // What was asked, in order: "Init", "ActivateApp", "LogIn public_profile,email", "LogOut", "API <query>".
    const std::vector<std::string>& calls() const { return calls_; }
    // Logged in at once, as if an earlier session were still valid.
    void setLoggedIn(const AccessToken& token);
    void reset();

private:
    void post(std::function<void()> fn);
    GraphResult answer(const std::string& query) const;
    Script script_;
    std::vector<std::string> calls_;
    std::optional<AccessToken> token_;
    bool initialized_ = false;
    std::function<void(bool)> onHideUnity_;
    mutable std::mutex issuedMutex_;
    std::map<std::string, std::string> issued_;  // token -> user id
};

}  // namespace social
