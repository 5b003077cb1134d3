/*
 * Signs the player in and out through the social SDK and fetches the name, token and pictures of
 * the account. A login passes from FBLogin through LoginResultCallback to InitializeSession, which
 * starts the name request and the avatar routine; that routine stores the credentials and then
 * starts the back-end link. The large picture takes its own path, into a file and on to the
 * profile editor. FBLogout waits for the SDK's session to end before it clears the state. Replies
 * come in later frames, so code that touches this object afterwards holds a handle and tests it
 * first.
 */
#include "game/teams/FacebookManager.h"

#include <exception>
#include <memory>

#include "game/teams/EditProfileScript.h"
#include "platform/backend/Client.h"
#include "platform/device/SecureStorage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/social/Social.h"

using engine::Log;

FacebookManager* FacebookManager::Instance = nullptr;

namespace {

// Limit for each picture download, 8 * 1024 * 1024 = 8388608 bytes, set on the request before it
// is sent.
constexpr std::size_t kMaxPictureBytes = 8u * 1024u * 1024u;

// A user id as the social network hands them out: letters and digits only,
// so that it cannot reach past its own place in an address.
bool plainId(const std::string& id) {
    // An empty id or one longer than 64 characters fails too. "1024" passes, while "10/24" fails
    // on the slash.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// "{0}"-style text with the given values in place.
std::string format(std::string text, std::initializer_list<std::string> values) {
    int i = 0;
    for (const std::string& v : values) {
        const std::string mark = "{" + std::to_string(i++) + "}";
        // The search goes on behind the inserted value, so a value that contains its own mark
        // cannot keep the loop running forever. "/{0}/picture" with "12" gives "/12/picture".
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + v.size()))
            text.replace(at, mark.size(), v);
    }
    return text;
}

// A downloaded picture, or none (logged) when the download failed or its bytes are no picture.
engine::TexturePtr downloadedPicture(const engine::HttpRequest& req, const std::string& what) {
    if (!req.ok()) {
        Log::warning(what + " download failed: " + req.error() + " (" + std::to_string(req.responseCode()) + ")");
        return nullptr;
    }
    std::string error;
    auto texture = engine::Texture2D::decode(req.data(), &error);
    // A picture without area is refused as well, because the callers build the sprite's rectangle
    // from the width and height.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        Log::warning(what + " is not a picture; it is ignored: " + error);
        return nullptr;
    }
    return texture;
}

}  // namespace

void FacebookManager::applySettings(const engine::Settings& section) {
    // The current value is passed as the fallback, so a key that is absent from the section leaves
    // its field as it was.
    defaultTitleId = section.getString("defaultTitleId", defaultTitleId);
    graphHost = section.getString("graphHost", graphHost);
    logOutMaxWait = section.get<double>("logOutMaxWait", logOutMaxWait);
    pictureTimeout = section.get<double>("pictureTimeout", pictureTimeout);
}

// ---- lifecycle ----

void FacebookManager::Awake() {
    // A second instance returns from this branch before the title id and SDK setup, so it never
    // replaces the kept one or starts the SDK again. The handle covers the case that the scene
    // removes it before the delayed call.
    if (Instance && Instance != this) {
        // The kept one goes on; this copy of a reloaded scene leaves shortly.
        engine::Handle<FacebookManager> self(this);
        Invoke("destroy", 0.2, [self] {
            if (auto* fm = self.get()) fm->destroy();
        });
        return;
    }
    Instance = this;
    // Only an object without a parent is marked to survive scene loads.
    if (!gameObject()->parent()) gameObject()->scene().DontDestroyOnLoad(gameObject());
    // The default fills a gap only: a title id the client already has is kept.
    if (auto* c = backend::Client::currentOrNull(); c && c->titleId().empty() && !defaultTitleId.empty())
        c->setTitleId(defaultTitleId);
    auto& sdk = social::Sdk::instance();
    // The SDK can already be running when this object wakes; then the app is only activated and
    // Init is not called a second time.
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    engine::Handle<FacebookManager> self(this);
    sdk.Init(
        [] {
            auto& s = social::Sdk::instance();
            if (s.IsInitialized()) s.ActivateApp();
            else Log::error("Facebook Initialization Failed");
        },
        [self](bool isGameShown) {
            if (auto* fm = self.get()) fm->OnHideUnity(isGameShown);
        });
}

void FacebookManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Hiding the game sets the time scale to 0, which stops scaled time, and showing it sets 1.
// FBLogout measures its limit in unscaled time and so is not held up by this.
void FacebookManager::OnHideUnity(bool isGameShown) { engine().setTimeScale(isGameShown ? 1.0f : 0.0f); }

void FacebookManager::MakeSingleton() {
    // Takes the place only when it is free, so calling it on a second instance changes nothing.
    if (!Instance) Instance = this;
}

// Removes the whole game object, not just this component.
void FacebookManager::destroy() { gameObject()->scene().Destroy(gameObject()); }

void FacebookManager::loading(bool on) {
    if (neighbours.ShowLoadingScreen) neighbours.ShowLoadingScreen(on);
}

// ---- login ----

void FacebookManager::FBLogin() { StartCoroutine(WaitForFacebook()); }

engine::Routine FacebookManager::WaitForFacebook() {
    engine::Handle<FacebookManager> self(this);
    co_await engine::wait_seconds(3);
    if (!self) co_return;
    // The flag is read after the wait, so a session set up during those three seconds ends the
    // routine here without a second login request.
    if (IsloggedIn) {
        Log::info("Already Logged In");
        loading(false);
        co_return;
    }
    social::Sdk::instance().LogInWithReadPermissions({"public_profile", "email"}, [self](const social::LoginResult& r) {
        if (auto* fm = self.get()) fm->LoginResultCallback(r);
    });
}

void FacebookManager::LoginResultCallback(const social::LoginResult& result) {
    auto& sdk = social::Sdk::instance();
    auto token = sdk.CurrentAccessToken();
    // The SDK's own state decides, and both a session and a token are needed. The result's
    // Cancelled and Error only choose the wording of the log.
    if (sdk.IsLoggedIn() && token) {
        MyUniqueFbId = token->UserId;
        for (const std::string& permission : token->Permissions) Log::info(permission);
        // Must be stored before InitializeSession, which returns at once for any other login type.
        engine::PlayerPrefs::SetString("Login_Type", "Facebook");
        InitializeSession();
        return;
    }
    Log::warning(result.Cancelled ? std::string("the social login was cancelled")
                                  : "the social login failed: " + result.Error);
    loading(false);
    if (neighbours.ShowLoginFailedPopup) neighbours.ShowLoginFailedPopup();
}

void FacebookManager::InitializeSession() {
    if (engine::PlayerPrefs::GetString("Login_Type", "") != "Facebook") return;
    // From here on a new FBLogin ends early in WaitForFacebook, until FBLogout clears the flag.
    IsloggedIn = true;
    if (auto token = social::Sdk::instance().CurrentAccessToken()) MyUniqueFbId = token->UserId;
    GetName();
    StartCoroutine(DownloadPlayerAvatar());
    // Tells the editor to make the social picture the avatar when AddFbPicOnSpriteList runs;
    // without it the picture would only join the list.
    if (auto* profile = EditProfileScript::Instance) profile->isFbLogfinWithSetting = true;
    if (neighbours.SetButtonText) neighbours.SetButtonText("Sign out from Facebook");
}

void FacebookManager::GetName() {
    engine::Handle<FacebookManager> self(this);
    social::Sdk::instance().API("me?fields=first_name,last_name", [self](const social::GraphResult& g) {
        FacebookManager* fm = self.get();
        if (!fm) return;
        if (!g.Error.empty()) {
            Log::warning("the social name could not be read: " + g.Error);
            return;
        }
        const engine::Json& j = g.ResultDictionary;
        // A missing key and a value that is not text both become empty text, so one test below
        // covers them.
        auto text = [&j](const char* key) {
            auto it = j.find(key);
            return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        // Only the first name is required. "Ann" and "Lee" give "Ann Lee".
        if (!j.is_object() || text("first_name").empty()) {
            Log::warning("the social name reply is not a name; it is ignored");
            return;
        }
        fm->MyFbName = text("first_name") + " " + text("last_name");
        // A name the player already has is kept. Without a Username hook the name counts as empty.
        const bool noName = !fm->neighbours.Username || fm->neighbours.Username().empty();
        if (noName && fm->neighbours.setUsername) fm->neighbours.setUsername(fm->MyFbName);
    });
}

engine::Routine FacebookManager::DownloadPlayerAvatar() {
    engine::Handle<FacebookManager> self(this);
    co_await engine::next_frame();
    if (!self) co_return;
    // The token is read again after the frame's wait, since the session may have ended in between;
    // then nothing is stored or linked.
    auto token = social::Sdk::instance().CurrentAccessToken();
    if (!token) {
        Log::warning("the social session ended before its token could be kept");
        co_return;
    }
    // Credentials: protected storage, where the back-end session reads both.
    try {
        auto store = device::SecureStorage::forCurrentEngine();
        store.set("FacebookToken", token->TokenString);
        store.set("FacebookId", token->UserId);
    } catch (const std::exception& e) {
        // A storage failure is logged and does not stop the picture request or the link step
        // below.
        Log::error(std::string("social credentials not kept: ") + e.what());
    }
    getMyProfilePicture(token->UserId);
    // Comes after the storage block because the back-end session reads the token and the id from
    // there.
    if (neighbours.LinkWithFacebookOrLogin) neighbours.LinkWithFacebookOrLogin();
}

// ---- the picture ----

void FacebookManager::getMyProfilePicture(const std::string&) {
    engine::Handle<FacebookManager> self(this);
    // The request asks for "me", the signed-in user, so the id argument is not used.
    social::Sdk::instance().API("/me?fields=picture.width(200).height(200)", [self](const social::GraphResult& g) {
        FacebookManager* fm = self.get();
        if (!fm) return;
        if (!g.Error.empty()) {
            Log::warning("Error retreiving image: " + g.Error);
            return;
        }
        auto reply = engine::parseJson(g.RawResult);
        if (!reply || !reply->is_object()) {
            Log::warning("the social picture reply is not a JSON object; it is ignored");
            return;
        }
        // Steps one level down per key, with the pointer on the current node:
        // {"picture":{"data":{"url":"X"}}} ends on "X". A node that is not an object is treated
        // like a missing key and ends the walk. The pointer stays valid because the reply lives
        // until the callback returns.
        const engine::Json* at = &*reply;
        for (const char* key : {"picture", "data", "url"}) {
            auto it = at->is_object() ? at->find(key) : at->end();
            if (it == at->end()) {
                Log::warning(std::string("the social picture reply has no \"") + key + "\"; it is ignored");
                return;
            }
            at = &*it;
        }
        if (!at->is_string() || at->get<std::string>().empty()) {
            Log::warning("the social picture address is not text; it is ignored");
            return;
        }
        fm->MyFbAvatarUrl = at->get<std::string>();
        // The hook's routine and the local load both work from this address and run independently,
        // so one does not wait for the other.
        if (fm->neighbours.UploadPlayerProfilePictureAsAvatar)
            fm->StartCoroutine(fm->neighbours.UploadPlayerProfilePictureAsAvatar(fm->MyFbAvatarUrl));
        fm->StartCoroutine(fm->loadImageMy(fm->MyFbAvatarUrl));
    });
}

// The address is taken by value because the routine outlives the call that started it; a reference
// could point at text that is gone after the first wait.
engine::Routine FacebookManager::loadImageMy(std::string url) {
    engine::Handle<FacebookManager> self(this);
    auto req = engine::HttpRequest::Get(url);
    req->timeoutSeconds = pictureTimeout;
    req->maxBytes = kMaxPictureBytes;
    req->send();
    ENGINE_WAIT_UNTIL([req] { return req->isDone(); });
    // The object may have gone during the download, so this test has to come before neighbours is
    // used.
    if (!self) co_return;
    auto texture = downloadedPicture(*req, "the social picture");
    if (!texture) co_return;
    auto picture = engine::Sprite::Create(
        texture, engine::Rect{0, 0, float(texture->width()), float(texture->height())}, {0.5f, 0.5f}, 32);
    if (neighbours.DisplayMyFbProfilePic) neighbours.DisplayMyFbProfilePic(picture);
}

// The argument is not used; the routine works with MyUniqueFbId, which the login fills in.
void FacebookManager::GetFbProfilePic(const std::string&) { StartCoroutine(DownloadImageFromFBUrl()); }

engine::Routine FacebookManager::DownloadImageFromFBUrl() {
    engine::Handle<FacebookManager> self(this);
    Log::info("DownLoadFromServer facebook:" + MyUniqueFbId);
    // The id becomes part of the request's path, so it is tested before the address is put
    // together. It is also empty before the first login, and then no request goes out.
    if (!plainId(MyUniqueFbId) || graphHost.empty()) {
        Log::warning("no social user id or picture host for the large picture");
        co_return;
    }
    auto req = engine::HttpRequest::Get(graphHost + "/" + MyUniqueFbId + "/picture?type=large");
    req->timeoutSeconds = pictureTimeout;
    req->maxBytes = kMaxPictureBytes;
    req->send();
    // The handle is tested after every frame, so the routine ends soon after the object goes
    // instead of waiting for the download.
    while (!req->isDone()) {
        co_await engine::end_of_frame();
        if (!self) co_return;
    }
    auto texture = downloadedPicture(*req, "the large social picture");
    if (!texture) co_return;
    const std::string folder = engine::Files::persistentDataPath() + "/ProfileImages";
    const std::string path = engine::Files::persistentDataPath() + kProfilePicture;
    // The bytes have already been decoded once, so a reply that is no picture does not reach the
    // disk. They are written as received, and the folder has to exist first. If either step fails,
    // the editor gets no picture.
    if (!engine::Files::createDirectories(folder) || !engine::Files::writeFile(path, req->data())) {
        Log::error("the large social picture could not be written to " + path);
        co_return;
    }
    co_await engine::wait_seconds(1);
    if (!self) co_return;
    // An editor that already holds a social picture keeps it; ResetData empties the place at
    // sign-out. fbPicSp must be set before AddFbPicOnSpriteList, which does nothing while it is
    // null.
    if (auto* profile = EditProfileScript::Instance; profile && !profile->fbPicSp) {
        profile->fbPicSp = engine::Sprite::Create(
            texture, engine::Rect{0, 0, float(texture->width()), float(texture->height())}, {0, 0}, 100);
        profile->AddFbPicOnSpriteList();
    }
    Log::info("Download done : " + path);
}

// ---- graph requests by id ----

bool FacebookManager::ValidateResult(const social::GraphResult& result) { return result.Error.empty() && !result.Cancelled; }

// A reply without a text "name" goes to errorCallback even when the SDK reports no error, so that
// callback cannot count on Error being filled. Both callbacks are copied into the lambda because
// the reply may come after this call has returned.
void FacebookManager::GetFacebookUserName(const std::string& id, GraphCallback successCallback,
                                          GraphCallback errorCallback) {
    social::Sdk::instance().API("/" + id, [successCallback, errorCallback](const social::GraphResult& g) {
        // The tests run in this order so that the name is read only from an object that has it.
        const bool named = g.ResultDictionary.is_object() && g.ResultDictionary.contains("name") &&
                           g.ResultDictionary["name"].is_string();
        if (ValidateResult(g) && named) {
            Log::info(format("FacebookManager.GetFacebookUserName => Success! (name: {0})",
                             {g.ResultDictionary["name"].get<std::string>()}));
            if (successCallback) successCallback(g);
        } else if (errorCallback) {
            errorCallback(g);
        }
    });
}

void FacebookManager::GetFacebookUserPicture(const std::string& id, int width, int height,
                                             GraphCallback successCallback, GraphCallback errorCallback) {
    // The marks follow the order of the values, not their place in the text: {1} is the height and
    // {2} the width. Id "12", width 200 and height 100 give
    // "/12/picture?type=square&height=100&width=200".
    const std::string query = format("/{0}/picture?type=square&height={1}&width={2}",
                                     {id, std::to_string(height), std::to_string(width)});
    social::Sdk::instance().API(query, [successCallback, errorCallback](const social::GraphResult& g) {
        // A reply without a texture counts as a failure too, even when its Error is empty.
        if (ValidateResult(g) && g.Texture) {
            if (successCallback) successCallback(g);
        } else if (errorCallback) {
            errorCallback(g);
        }
    });
}

// ---- sign-out ----

void FacebookManager::LogoutFromFacebook() { StartCoroutine(FBLogout()); }

engine::Routine FacebookManager::FBLogout() {
    engine::Handle<FacebookManager> self(this);
    auto& sdk = social::Sdk::instance();
    sdk.LogOut();
    // The SDK ends its session on a later frame; one that never does must not
    // hold the sign-out forever.
    const double until = engine::Time::unscaledTime() + logOutMaxWait;
    // A session that has already ended skips the loop, and the sign-out finishes in the same
    // frame.
    while (sdk.IsLoggedIn()) {
        // The limit uses unscaled time because OnHideUnity can set the time scale to 0, and scaled
        // time would then never reach it.
        if (engine::Time::unscaledTime() >= until) {
            Log::warning("social sign-out: the SDK still reports a session after " + std::to_string(logOutMaxWait) +
                         " s; signing out anyway");
            break;
        }
        Log::info("Logging Out");
        co_await engine::next_frame();
        // If the object goes during the wait, none of the steps below run.
        if (!self) co_return;
    }
    FacebookManager* fm = self.get();
    if (!fm) co_return;
    Log::info("Logout Successful");
    // Clearing the flag lets the next FBLogin reach the SDK's login again.
    fm->IsloggedIn = false;
    if (fm->neighbours.SetButtonText) fm->neighbours.SetButtonText("Sign in with Facebook");
    fm->loading(false);
    if (fm->neighbours.AfterLogout) fm->neighbours.AfterLogout();
    // Takes the social picture out of the avatar list and sets the stored avatar back to index 0.
    if (auto* profile = EditProfileScript::Instance) profile->ResetData();
}
