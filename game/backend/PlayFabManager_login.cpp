/*
 * Chooses a login from the stored kind and carries it out by device id, user name or social token.
 * A success stores PlayFabUserId, then sets up a new account or loads the data of a returning one,
 * and starts the fan-out. A failure leads to a later retry, registration, the device account or a
 * message to the player, depending on its error code. PlayFabUserId doubles as the sign of an open
 * session: while it is set, LoginFailed and OpenDeviceAccountInstead do nothing, and signOut
 * clears it.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "game/backend/GF_SaveLoad.h"
#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/backend/SaveData.h"
#include "platform/backend/Client.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/SecureStorage.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/social/Social.h"

using engine::Log;
using engine::PlayerPrefs;

// Set by Awake and cleared by OnDestroy, so it is null while no manager exists and has to be
// tested before use.
PlayFabManager* PlayFabManager::Instance = nullptr;

namespace {
constexpr const char* kLoginType = "Login_Type";

// Reports the missing client itself, so the methods that use it just return on null.
backend::Client* client() {
    auto* c = backend::Client::currentOrNull();
    if (!c) Log::error("PlayFabManager: no back-end client");
    return c;
}

// Replies may arrive after the session component is gone; they are dropped then.
template <class Fn>
auto guarded(PlayFabManager* self, Fn fn) {
    // The reply type is left open, so the same wrapper serves success and error callbacks. The
    // function gets the living manager as its first argument; it should use that one and capture
    // only values, because the handle does not protect a captured pointer.
    return [h = engine::Handle<PlayFabManager>(self), fn = std::move(fn)](const auto& reply) {
        if (auto* p = h.get()) fn(*p, reply);
    };
}
}  // namespace

void PlayFabManager::applySettings(const engine::Settings& section) {
    // Each field's present value is passed as the fallback, so a key that the section lacks leaves
    // the field as it was.
    PlayFabTitleId = section.getString("PlayFabTitleId", PlayFabTitleId);
    NoFacebookLogging = section.getBool("NoFacebookLogging", NoFacebookLogging);
    PhotonAppId = section.getString("PhotonAppId", PhotonAppId);
}

// The move has to come before SessionManagement asks for the social token: a token still lying in
// the preferences would look missing there. Instance is set first, so it already points here while
// the other two steps run.
void PlayFabManager::Awake() {
    Instance = this;
    moveLegacySocialCredentials();
    GF_SaveLoad::LoadProgress();
}

void PlayFabManager::OnDestroy() {
    // A newer manager may have put itself into Instance in its own Awake; the old one must not
    // clear that.
    if (Instance == this) Instance = nullptr;
}

// Looks for the controller again whenever none is held, since it may appear later than this
// manager. The result can be null and is tested by the callers.
PlayPabUiController* PlayFabManager::controller() {
    if (!uiController) uiController = PlayPabUiController::Instance;
    return uiController.get();
}

// ---- protected storage of the social credentials ----

std::optional<std::string> PlayFabManager::storedSocialCredential(const char* name) {
    auto value = device::SecureStorage::forCurrentEngine().get(name);
    // An empty entry counts as none, so callers only have to test whether a value is there.
    if (value && value->empty()) return std::nullopt;
    return value;
}

void PlayFabManager::storeSocialCredential(const char* name, const std::string& value) {
    device::SecureStorage::forCurrentEngine().set(name, value);
}

void PlayFabManager::moveLegacySocialCredentials() {
    for (const char* name : {kFacebookToken, kFacebookId}) {
        if (!PlayerPrefs::HasKey(name)) continue;
        std::string plain = PlayerPrefs::GetString(name, "");
        // The try block stands inside the loop, so a failure with one credential does not keep the
        // other from being moved.
        try {
            // A value already in protected storage wins over the plain one. The plain entry is
            // deleted after that, whether it was copied, empty or outdated.
            if (!plain.empty() && !storedSocialCredential(name)) storeSocialCredential(name, plain);
            PlayerPrefs::DeleteKey(name);
        } catch (const std::exception& e) {
            // Keep the plain entry: losing the credential is worse than one more start with it.
            Log::error(std::string("the social credential could not be moved to protected storage: ") + e.what());
        }
    }
}

// ---- choosing the login ----

namespace {
// The stored login kind; absent, or a value that is none of the three kinds
// (damaged: another text, a number, a huge value), reads as no kind, so the
// start takes a fresh device login instead of none at all.
std::string storedLoginKind() {
    if (!PlayerPrefs::HasKey(kLoginType)) return {};
    std::string kind = PlayerPrefs::GetString(kLoginType, "");
    if (kind == "Guest" || kind == "LoginWithPlayfab" || kind == "Facebook") return kind;
    const std::size_t shown = 40;
    // At most 40 characters of the damaged value go into the log, followed by dots if it was
    // longer.
    Log::warning("the stored login kind \"" + kind.substr(0, shown) + (kind.size() > shown ? "...\"" : "\"") +
                 " is not one of Guest, LoginWithPlayfab, Facebook; it reads as none (a device login)");
    return {};
}
}  // namespace

// Entry point of the login and also what the retry timer runs, so it reads the stored kind afresh
// on each call. sessionManagementString keeps the kind this attempt began with; OnDataReceived
// later compares it with the kind that the login stored.
void PlayFabManager::SessionManagement() {
    if (auto* c = client()) c->setTitleId(PlayFabTitleId);
    sessionManagementString = storedLoginKind();
    const std::string& kind = sessionManagementString;
    if (kind.empty()) {
        LoginGuest();
    } else if (kind == "Facebook") {
        // With social logins switched off, a device that last used one gets its device account.
        // Otherwise a stored token goes straight to the back-end, and without one the social login
        // manager is asked first.
        if (NoFacebookLogging) LoginGuest();
        else if (storedSocialCredential(kFacebookToken)) LoginWithFacebook();
        else FaceBook_Login();
    } else if (kind == "Guest") {
        LoginGuest();
    } else {  // "LoginWithPlayfab"
        username = SaveData::Current().Username;
        if (username.empty() || password.empty()) {
            // The stored pair is gone (the file was removed or could not be
            // read): rather than send an empty login, open the device account.
            Log::warning("SessionManagement: no stored user name and password; using the device login");
            LoginGuest();
            return;
        }
        LoginWithPlayFab(username, password);
    }
}

// Unlike SessionManagement it sets neither the title id nor sessionManagementString. For the kind
// "LoginWithPlayfab" it starts no login at all.
void PlayFabManager::LoginWithDevice() {
    const std::string kind = storedLoginKind();
    if (kind == "Facebook") {
        if (NoFacebookLogging) LoginGuest();
        else FaceBook_Login();
    } else if (kind.empty() || kind == "Guest") {
        LoginGuest();
    }
}

// ---- device login ----

void PlayFabManager::LoginGuest() {
    auto* c = client();
    if (!c) return;
    Log::info("Title id is : " + c->titleId());
    backend::LoginWithAndroidDeviceIdRequest req;
    req.androidDevice = device::DeviceInfo::deviceModel();
    req.androidDeviceId = ReturnDeviceId();
    req.os = device::DeviceInfo::operatingSystem();
    // A device id the back-end does not know opens a new account instead of failing; newlyCreated
    // tells DeviceLoginSuccess which of the two happened.
    req.createAccount = true;
    c->loginWithAndroidDeviceId(
        req, guarded(this, [](PlayFabManager& self, const backend::LoginResult& r) { self.DeviceLoginSuccess(r); }),
        guarded(this, [](PlayFabManager& self, const backend::Error& e) {
            Log::error("Error logging in player with custom ID: " + e.message);
            self.LoginFailed(e);
        }));
}

// The id and the kind are stored before any request starts: the requests read PlayFabUserId, and
// OnDataReceived reads the kind. A new account receives a first member record and the unowned
// progress, while a returning one has its data loaded and compared.
void PlayFabManager::DeviceLoginSuccess(const backend::LoginResult& result) {
    LoginSucceeded();
    PlayFabUserId = result.playerId;
    PlayerPrefs::SetString(kLoginType, "Guest");
    if (result.newlyCreated) {
        sendDataOnAccountRegisteration();
        SetPlayerAvatar("1");
        UploadUnsentProgress();
    } else {
        getDataOnAccountLogin();
    }
    DeviceLoginCalls();
}

// The device login and UnlinkDevices both take the id from here, so the id that gets unlinked is
// the one that logs in.
std::string PlayFabManager::ReturnDeviceId() const { return device::DeviceInfo::deviceUniqueIdentifier(); }

// ---- user-name login and registration ----

void PlayFabManager::LoginWithPlayFab(const std::string& user, const std::string& pass) {
    const SaveData& stored = SaveData::Current();
    // A complete stored pair whose file still exists takes the place of the arguments; the
    // arguments count only when there is no such pair.
    bool storedPair = stored.hasCompletePair() && GF_SaveLoad::CheckIfFileExists();
    std::string u = storedPair ? stored.Username : user;
    std::string p = storedPair ? stored.Password : pass;
    Log::info(std::string("LoginWithPlayFab: path ") + (storedPair ? "2" : "3") + ", user name " + u);
    // Kept in the members because RegisterAccount needs the pair after this call has ended, when
    // the back-end does not know the name.
    username = u;
    password = p;
    auto* c = client();
    if (!c) return;
    c->setTitleId(PlayFabTitleId);
    if (u.empty() || p.empty()) {
        Log::warning("LoginWithPlayFab: a user name and a password are both needed");
        return;
    }
    backend::LoginWithUsernameRequest req;
    req.username = u;
    req.password = p;
    req.titleId = PlayFabTitleId;
    // The success handler carries its own copies of the pair, so the pair that gets saved is the
    // accepted one even if another attempt has changed the members meanwhile.
    c->loginWithUsername(req,
                         guarded(this,
                                 [storedPair, u, p](PlayFabManager& self, const backend::LoginResult& r) {
                                     self.usernameLoginSucceeded(r, storedPair, u, p);
                                 }),
                         guarded(this, [](PlayFabManager& self, const backend::Error& e) { self.OnLoginFail(e); }));
}

void PlayFabManager::usernameLoginSucceeded(const backend::LoginResult& result, bool storedPair,
                                            const std::string& user, const std::string& pass) {
    // The login kind and the credential file are kept only now that the
    // back-end accepted the pair: a mistyped name or password on the panel
    // leaves the device's earlier login as it was.
    PlayerPrefs::SetString(kLoginType, "LoginWithPlayfab");
    try {
        if (!storedPair) {
            SaveData& record = SaveData::Current();
            record.Username = user;
            record.Password = pass;
            record.hashOfSaveData.clear();
            GF_SaveLoad::SaveProgress();
        } else if (GF_SaveLoad::loadedLegacyForm()) {
            // The pair came from the file, so there is nothing new to record; the save only
            // replaces the legacy form of the file.
            GF_SaveLoad::SaveProgress();
        }
    } catch (const std::exception& e) {
        // A file that cannot be written costs the stored pair and not the session: the login goes
        // on below.
        Log::error(std::string("the credential file could not be written: ") + e.what());
    }
    OnLoginSuccess(result);
}

// Common end of the user-name and social logins. first_login, raised by RegisterAccount or
// socialLoginResult, marks the account as new; it is used once and reset, so the next login counts
// as a returning one.
void PlayFabManager::OnLoginSuccess(const backend::LoginResult& result) {
    LoginSucceeded();
    PlayFabUserId = result.playerId;
    if (first_login) {
        sendDataOnAccountRegisteration();
        first_login = false;
        // Depends on the login kind having been stored before this method is called, as
        // usernameLoginSucceeded and socialLoginResult do for new accounts.
        if (PlayerPrefs::GetString(kLoginType, "") == "Facebook") SetUserNameOnPlayFab();
        else SetPlayerAvatar("2");
        UploadUnsentProgress();
    } else {
        getDataOnAccountLogin();
    }
    OnLoginCalls();
}

// Sorts failures three ways: an unknown user name is registered, a passing failure is tried again
// later, and any other refusal opens the device account.
void PlayFabManager::OnLoginFail(const backend::Error& error) {
    Log::info("i show result here " + std::to_string(error.code));
    // The code and the name are both tested, so either form of the same error leads to
    // registration.
    if (error.code == backend::ErrorCode::AccountNotFound || error.name == "AccountNotFound") {
        RegisterAccount();
        return;
    }
    Log::warning("user-name login failed: " + error.report());
    // Nothing stored is touched: the credential file and the progress stay.
    if (IsPassingLoginFailure(error)) {
        LoginFailed(error);  // no answer, or the service is down: the same pair again later
    } else {
        // The pair is refused (wrong password, the name taken by another account).
        OpenDeviceAccountInstead("the user-name login cannot succeed");
    }
}

void PlayFabManager::OpenDeviceAccountInstead(const std::string& why) {
    // Only while nothing else is logged in: the player is not left at the splash.
    if (!PlayFabUserId.empty()) return;
    Log::warning(why + "; the device account opens instead");
    LoginGuest();
}

// Registers the pair that LoginWithPlayFab left in the members and then logs in with it.
// first_login is raised only once the registration has succeeded, so that OnLoginSuccess sets the
// account up as new.
void PlayFabManager::RegisterAccount() {
    auto* c = client();
    if (!c) return;
    backend::RegisterUserRequest req;
    req.username = username;
    req.password = password;
    req.titleId = PlayFabTitleId;
    req.requireBothUsernameAndEmail = false;
    c->registerUser(req,
                    guarded(this,
                            [](PlayFabManager& self, const backend::RegisterUserResult&) {
                                self.first_login = true;
                                self.LoginWithPlayFab(self.username, self.password);
                            }),
                    guarded(this, [](PlayFabManager& self, const backend::Error& e) {
                        // A second AccountNotFound here would loop register and login.
                        if (e.code == backend::ErrorCode::AccountNotFound) {
                            Log::warning("registration failed: " + e.report());
                            self.OpenDeviceAccountInstead("the user name cannot be registered");
                            return;
                        }
                        // Other errors are sorted as for a login: UsernameNotAvailable counts as a
                        // refusal and ends at the device account, a lost connection books a retry.
                        self.OnLoginFail(e);
                    }));
}

// ---- failed logins ----

bool PlayFabManager::IsPassingLoginFailure(const backend::Error& error) {
    switch (error.code) {
        case backend::ErrorCode::InvalidParams:
        case backend::ErrorCode::AccountNotFound:
        case backend::ErrorCode::InvalidUsernameOrPassword:
        case backend::ErrorCode::UsernameNotAvailable:
        case backend::ErrorCode::NotAuthorized:
        case backend::ErrorCode::LinkedIdentifierAlreadyClaimed:
        case backend::ErrorCode::AccountAlreadyLinked:
        case backend::ErrorCode::AccountNotLinked:
        case backend::ErrorCode::InvalidTitleId:
        case backend::ErrorCode::NotAuthorizedByTitle:
        case backend::ErrorCode::SocialNetworkError:
            return false;  // a refusal: the same request gets the same answer
        // A code that is not listed counts as passing and is tried again. A new code whose answer
        // would stay the same has to join the list above, or the retries would go on for as long
        // as it is returned.
        default:
            return true;   // no answer, the service down or failing inside
    }
}

// Doubles the first pause once for each earlier failure, up to the longest pause. With 5 and 60
// seconds, for example, 0 to 4 failures give 5, 10, 20, 40 and 60. The loop stops at the limit, so
// a large count neither runs long nor overflows. Progress uploads use the same steps with their
// own count.
float PlayFabManager::RetryPause(int failures) const {
    float pause = retryFirstPause;
    for (int i = 0; i < failures && pause < retryLongestPause; ++i) pause *= 2;
    return std::min(pause, retryLongestPause);
}

void PlayFabManager::LoginFailed(const backend::Error& error) {
    // With a session open nothing waits for this login (a second login from
    // a panel, say): the session stays as it is.
    if (!PlayFabUserId.empty()) return;
    // The count is passed on before it is raised, so the first failure in a row waits for the
    // shortest pause.
    const float pause = RetryPause(loginRetryCount++);
    const int seconds = static_cast<int>(std::lround(pause));
    const std::string reason = error.code == backend::ErrorCode::ConnectionError ? "no answer from the server"
                               : !error.name.empty()                            ? error.name
                                                                                : "error " + std::to_string(error.code);
    Log::warning("login failed (" + error.report() + "); it is tried again in " + std::to_string(seconds) + " s");
    if (neighbours.ShowLoginTrouble)
        neighbours.ShowLoginTrouble("Login failed (" + reason + "). Trying again in " + std::to_string(seconds) + " s");
    CancelInvoke("RetryLogin");
    // Starts again from SessionManagement and not from the failed request, so the kind stored by
    // then decides which login is tried. Cancelling the earlier booking first leaves a single
    // retry waiting.
    Invoke("RetryLogin", pause, [this] { SessionManagement(); });
}

// A login may succeed while a retry is still booked, after the player used a panel for instance.
// Without the cancel, that retry would start another login on top of the open session.
void PlayFabManager::LoginSucceeded() {
    loginRetryCount = 0;
    CancelInvoke("RetryLogin");
}

// ---- new accounts and returning accounts ----

void PlayFabManager::sendDataOnAccountRegisteration() {
    auto* c = client();
    if (!c) return;
    backend::GetAccountInfoRequest req;
    // The caller must have stored PlayFabUserId already; it names the account whose info is read.
    req.playerId = PlayFabUserId;
    c->getAccountInfo(req,
                      guarded(this,
                              [](PlayFabManager& self, const backend::AccountInfo& info) {
                                  const std::string& id = info.titlePlayerId;
                                  // The new Key has to come with a member record, because the next
                                  // line dereferences MemberPersonalData without a test. That
                                  // record then goes up as the account's first one.
                                  self.currentMember = Key(id, id, 1, 0, 64, 0, kTitlePlayerAccount, kTitlePlayerAccount);
                                  self.UpdateUserReadOnlyData(engine::toJsonText(*self.currentMember.MemberPersonalData));
                              }),
                      guarded(this, [](PlayFabManager& self, const backend::Error& e) { self.failUpdate(e); }));
}

// Called for new accounts only; for a returning account OnDataReceived decides what happens to
// marked progress. A marker that names some account is left alone, so that account's progress is
// not copied into the new one.
void PlayFabManager::UploadUnsentProgress() {
    // Progress that no account has received ("*": made before any login, or
    // kept when the back-end's store had to be replaced) goes to the new one.
    if (PlayerPrefs::GetString(kUploadPending, "") != "*") return;
    Log::info("the device's progress goes up to the new account");
    if (neighbours.SaveUserData) neighbours.SaveUserData();
    // As after any login that read progress: the home screen shows it.
    if (neighbours.UpdateAllDataScreen) neighbours.UpdateAllDataScreen();
}

// Two separate requests whose answers may come in either order. Both can replace the member
// record, so the one that arrives later stays.
void PlayFabManager::getDataOnAccountLogin() {
    GetUserReadOnlyData();
    GetGameDataApiCall();
}

void PlayFabManager::failUpdate(const backend::Error& error) { Log::error("Updated data fail " + error.report()); }

// ---- social-network login and linking ----

void PlayFabManager::LinkWithFacebookOrLogin() { LoginWithFacebook(); }

void PlayFabManager::FaceBook_Login() {
    if (neighbours.FBLogin) neighbours.FBLogin();
    else Log::warning("FaceBook_Login: the social login manager is not in the scene");
}

// Needs both the stored id and the stored token, although only the token is sent. If either is
// missing, the social login manager is asked instead.
void PlayFabManager::LoginWithFacebook() {
    auto token = storedSocialCredential(kFacebookToken);
    if (!storedSocialCredential(kFacebookId) || !token) {
        FaceBook_Login();
        return;
    }
    auto* c = client();
    if (!c) return;
    backend::LoginWithSocialTokenRequest req;
    req.accessToken = *token;
    req.titleId = PlayFabTitleId;
    // No account is created for an unknown social identity: the back-end answers AccountNotFound,
    // and socialLoginError then links it to the open session or opens the device account.
    req.createAccount = false;
    c->loginWithSocialToken(
        req, guarded(this, [](PlayFabManager& self, const backend::LoginResult& r) { self.socialLoginResult(r); }),
        guarded(this, [](PlayFabManager& self, const backend::Error& e) { self.socialLoginError(e); }));
}

void PlayFabManager::socialLoginResult(const backend::LoginResult& result) {
    socialRetryCount = 0;
    if (auto* ui = controller()) ui->isFacebookLoggedIn = true;
    if (!result.newlyCreated) {
        OnLoginSuccess(result);
        return;
    }
    // Both are set before the link request goes out, because OnLoginSuccess reads them when the
    // link is confirmed.
    first_login = true;
    PlayerPrefs::SetString(kLoginType, "Facebook");
    auto* c = client();
    auto current = social::Sdk::instance().CurrentAccessToken();
    if (!c || !current) {
        Log::warning("the new social account could not be linked: no access token");
        return;
    }
    backend::LinkSocialAccountRequest link;
    link.accessToken = current->TokenString;
    link.forceLink = true;
    // For a new account the login is completed only after the link is confirmed, so the handler
    // keeps its own copy of the login result until then.
    c->linkSocialAccount(
        link,
        guarded(this, [result](PlayFabManager& self, const backend::EmptyResult&) { self.OnLoginSuccess(result); }),
        guarded(this, [](PlayFabManager& self, const backend::Error& e) { self.FailedlLinking(e); }));
}

void PlayFabManager::socialLoginError(const backend::Error& error) {
    Log::error("Error logging in player with facebook ID: " + error.message + "\n" + error.report());
    Log::error(std::to_string(error.code));
    if (error.code == backend::ErrorCode::SocialNetworkError) {
        // Raised before the comparison, so the limit counts the retries and not the first attempt:
        // with a limit of 2, the third failure in a row stops.
        if (++socialRetryCount <= kMaxSocialRetries) {
            FaceBook_Login();
            return;
        }
        // The social network keeps failing: stop and let the player choose.
        Log::warning("the social network keeps failing; the social login stops here");
        // Reset so that a later attempt by the player gets the full number of retries again.
        socialRetryCount = 0;
        if (auto* ui = controller()) {
            setActiveIf(ui->loadingScreenForAllOther, false);
            setActiveIf(ui->facebookLoginFailedPopup, true);
        }
    } else if (error.code == backend::ErrorCode::AccountNotFound) {
        // No account to link the social account to while none is logged in.
        if (PlayFabUserId.empty()) OpenDeviceAccountInstead("no account for the social login");
        else LinkWithFacebook();
    } else if (IsPassingLoginFailure(error)) {
        // Only a passing failure books a retry; a refusal that none of the branches names ends
        // with the log lines above.
        LoginFailed(error);
    }
}

// Ties the stored social identity to the account that is already logged in; it does not start a
// login of its own.
void PlayFabManager::LinkWithFacebook() {
    auto token = storedSocialCredential(kFacebookToken);
    auto* c = client();
    if (!c) return;
    if (!token) {
        Log::warning("LinkWithFacebook: no social access token stored");
        return;
    }
    backend::LinkSocialAccountRequest req;
    req.accessToken = *token;
    req.forceLink = true;
    c->linkSocialAccount(req,
                         guarded(this,
                                 [](PlayFabManager& self, const backend::EmptyResult&) {
                                     if (auto* ui = self.controller()) ui->isFacebookLoggedIn = true;
                                     // The device id is given up only after the social link is
                                     // confirmed. In the opposite order, a failed link could leave
                                     // the account with no way to log in.
                                     self.UnlinkDevices();
                                     self.OnFacebookLinkingSuccess();
                                 }),
                         guarded(this, [](PlayFabManager& self, const backend::Error& e) { self.FailedlLinking(e); }));
}

// Afterwards a device login no longer finds this account and creates a new one, since LoginGuest
// asks for an account to be created.
void PlayFabManager::UnlinkDevices() {
    auto* c = client();
    if (!c) return;
    backend::UnlinkAndroidDeviceIdRequest req;
    req.androidDeviceId = ReturnDeviceId();
    c->unlinkAndroidDeviceId(
        req, [](const backend::EmptyResult&) { Log::info("the device id no longer opens this account"); },
        guarded(this, [](PlayFabManager& self, const backend::Error& e) { self.FailedlLinking(e); }));
}

void PlayFabManager::OnFacebookLinkingSuccess() {
    if (auto* ui = controller()) {
        setActiveIf(ui->facebookLoginSuccessPopup, true);
        setActiveIf(ui->loadingScreenForAllOther, false);
    }
}

void PlayFabManager::FailedlLinking(const backend::Error& error) { Log::error("linking failed: " + error.report()); }

void PlayFabManager::SuccessfulLinking(const backend::EmptyResult&) { first_login = true; }

std::string PlayFabManager::IsFacebookSignOut() const { return PlayerPrefs::GetString("IsFacebookSignOut", ""); }
void PlayFabManager::IsFacebookSignOut(const std::string& value) { PlayerPrefs::SetString("IsFacebookSignOut", value); }

// ---- sign-out ----

void PlayFabManager::signOut() {
    GF_SaveLoad::DeleteProgress();
    // This also removes the login kind, the pending marker and the save stamp, so the next start
    // finds no kind and takes the device login.
    PlayerPrefs::DeleteAll();
    // The social credentials were preference entries once; the wipe covers
    // them where they live now.
    try {
        // Protected storage may throw. The failure is logged, and the rest of the sign-out still
        // runs.
        device::SecureStorage store = device::SecureStorage::forCurrentEngine();
        store.remove(kFacebookToken);
        store.remove(kFacebookId);
    } catch (const std::exception& e) {
        Log::error(std::string("the social credentials could not be removed: ") + e.what());
    }
    // An empty member replaces the old one, so a later SendPlayerData cannot send the former
    // player's record.
    currentMember = Key();
    if (neighbours.ClanClearData) neighbours.ClanClearData();
    if (neighbours.TradeClearData) neighbours.TradeClearData();
    // With the id cleared, no session counts as open any more: LoginFailed may book retries again,
    // and OpenDeviceAccountInstead may open the device account.
    PlayFabUserId.clear();
    username.clear();
    password.clear();
    if (auto* ui = controller()) ui->OnSignOut();
    SpinWheels = Timers = Lives = Energies = Coins = Hints = 0;
    if (neighbours.InboxSignOut) neighbours.InboxSignOut();
    // Asks for the client directly and not through client(), since having none is no error when
    // signing out.
    if (auto* c = backend::Client::currentOrNull()) c->signOut();
    if (neighbours.LogoutFromFacebook) neighbours.LogoutFromFacebook();
}
