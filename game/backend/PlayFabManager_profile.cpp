/*
 * Reads the player's account from the back-end, writes name and avatar changes back, and turns the
 * stored avatar string into a sprite for the screens. GetAccountInfo starts the flow: its reply
 * fills username, currentMember and avatarUrl, then either downloads the avatar or stores a
 * default one. An avatar change is written to the back-end first; once accepted it updates
 * avatarUrl, which DownloadAvatar reads and passes through showAvatar. Replies and routines can
 * outlive the manager, so those that use it hold an engine::Handle and test it before touching
 * members. Without a current back-end client the requests return silently.
 */
#include <openssl/evp.h>

#include <memory>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "platform/backend/Client.h"
#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;

// The player's public profile on the back-end: display name, avatar and country.

void PlayFabManager::applyProfileSettings(const engine::Settings& section) {
    // Each current value is passed as its own fallback, so a key absent from the section leaves
    // that setting unchanged.
    PlayerDataKey = section.getString("PlayerDataKey", PlayerDataKey);
    GameDataKey = section.getString("GameDataKey", GameDataKey);
    AvailableCountries = section.get<std::vector<CountryClass>>("AvailableCountries", AvailableCountries);
    avatarUploadMaxWait = section.getFloat("avatarUploadMaxWait", avatarUploadMaxWait);
    avatarDownloadTimeout = section.getFloat("avatarDownloadTimeout", avatarDownloadTimeout);
}

void PlayFabManager::GetAccountInfo() {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::GetAccountInfoRequest req;
    req.playerId = PlayFabUserId;
    c->getAccountInfo(
        req,
        [h = engine::Handle<PlayFabManager>(this)](const backend::AccountInfo& info) {
            // The reply may arrive after the manager is destroyed; the handle then gives null and
            // the reply is dropped.
            auto* self = h.get();
            if (!self) return;
            self->currentMember.setTitleId(info.titlePlayerId, kTitlePlayerAccount, kTitlePlayerAccount);
            if (info.displayName) {
                self->setUsername(*info.displayName);
                self->currentMember.setGroupUsername(*info.displayName);
            }
            Log::info("result.AccountInfo.TitleInfo.AvatarUrl:" + info.avatarUrl.value_or(""));
            // A stored avatar is only downloaded. A missing or empty one goes through
            // SetPlayerAvatar, which saves "2" on the back-end and then shows it, so a later
            // account read finds a value.
            if (info.avatarUrl && !info.avatarUrl->empty()) {
                self->avatarUrl = *info.avatarUrl;
                self->StartCoroutine(self->DownloadAvatar());
            } else {
                self->SetPlayerAvatar("2");
            }
            // Without a display name in the reply, username was not overwritten above, so the name
            // already held locally is what gets sent.
            if (!info.displayName && engine::PlayerPrefs::GetString("Login_Type", "") == "Facebook")
                self->SetUserNameOnPlayFab();
        },
        [](const backend::Error& e) { Log::warning("Updated data fail " + e.report()); });
}

// Changes the local name only; sending it is the job of SetUserNameOnPlayFab.
void PlayFabManager::setUsername(const std::string& uname) {
    Log::info("before " + username);
    username = uname;
    Log::info("after " + username);
}

// Sends the given name but leaves username alone and does not run NameStoredCalls. The callbacks
// capture nothing of the manager, so no handle is needed.
void PlayFabManager::SetUserNameOnPlayFab(const std::string& userName) {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::UpdateDisplayNameRequest req;
    req.displayName = userName;
    c->updateDisplayName(
        req, [](const backend::UpdateDisplayNameResult&) { Log::info("Successfully Changed"); },
        [](const backend::Error& e) {
            if (auto* ui = PlayPabUiController::Instance) ui->showError(e.message);
            else Log::info("error message SetUserNameErrorMessage:" + e.message);
        });
}

// Sends the stored username, which must therefore be set before the call.
void PlayFabManager::SetUserNameOnPlayFab() {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::UpdateDisplayNameRequest req;
    req.displayName = username;
    c->updateDisplayName(
        req,
        [h = engine::Handle<PlayFabManager>(this)](const backend::UpdateDisplayNameResult& r) {
            Log::info("Successfully Changed");
            // Passes on the name the back-end returned, not the one that was sent.
            if (auto* self = h.get()) self->NameStoredCalls(r.displayName);
        },
        [](const backend::Error& e) {
            if (auto* ui = PlayPabUiController::Instance) ui->showError(e.message);
            else Log::info("error message SetUserNameErrorMessage:" + e.message);
        });
}

// Takes a web address or a stock index such as "2". avatarUrl changes only in the success
// callback, so a refused update keeps the previous avatar.
void PlayFabManager::SetPlayerAvatar(const std::string& url) {
    Log::info("New Avatar Is" + url);
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::UpdateAvatarUrlRequest req;
    req.imageUrl = url;
    c->updateAvatarUrl(
        req,
        [h = engine::Handle<PlayFabManager>(this), url](const backend::EmptyResult&) {
            auto* self = h.get();
            if (!self) return;
            self->avatarUrl = url;
            self->StartCoroutine(self->DownloadAvatar());
        },
        [](const backend::Error& e) { Log::error("SetPlayerAvatar failed " + std::to_string(e.code)); });
}

// The blank texture is built on the first call and shared by later ones; each call wraps it in a
// new sprite.
engine::SpritePtr PlayFabManager::stockAvatar() {
    // A blank 200 x 200 picture: the screens draw the chosen stock avatar over it.
    static const engine::TexturePtr blank = [] {
        auto t = std::make_shared<engine::Texture2D>(200, 200);
        t->name = "stock avatar";
        return t;
    }();
    return engine::Sprite::Create(blank, engine::Rect{0, 0, 200, 200}, {0.5f, 0.5f}, 32);
}

namespace {
// Only web addresses are fetched; an avatar index or any other scheme is not.
bool webAddress(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0 && url.size() > std::char_traits<char>::length(p); };
    return starts("http://") || starts("https://");
}
}  // namespace

// Every picture, downloaded or blank, ends here. The controller, its image and the lobby hook may
// each be absent and are then skipped.
void PlayFabManager::showAvatar(engine::SpritePtr picture, bool downloaded) {
    PlayerAvatar = picture;
    // Only a downloaded picture may become the profile's social picture; the
    // blank stand-in of an avatar index or a failed download is shown only.
    if (auto* ui = controller()) {
        if (downloaded) ui->DisplayMyFbProfilePic(picture);
        else if (auto* img = ui->FacebookProfile.get()) img->sprite = picture;
    }
    if (neighbours.SetBattleLobbyPlayerSprite) neighbours.SetBattleLobbyPlayerSprite(picture);
}

engine::Routine PlayFabManager::DownloadAvatar() {
    engine::Handle<PlayFabManager> self(this);
    // A copy, because avatarUrl may change while the request is pending.
    std::string url = avatarUrl;
    if (!webAddress(url)) {
        if (url.find("://") != std::string::npos) Log::warning("the avatar address is not a web address; not fetched");
        showAvatar(stockAvatar(), false);
        co_return;
    }
    auto req = engine::HttpRequest::Get(url);
    req->timeoutSeconds = avatarDownloadTimeout;
    // Caps the reply at 8 MiB (8,388,608 bytes).
    req->maxBytes = 8u * 1024u * 1024u;
    req->send();
    ENGINE_WAIT_UNTIL([req] { return req->isDone(); });
    // The manager may have gone during the wait, so this test must precede any use of self.
    if (!self) co_return;
    engine::SpritePtr picture;
    if (req->ok()) {
        std::string error;
        if (auto tex = engine::Texture2D::decode(req->data(), &error))
            picture = engine::Sprite::Create(tex, engine::Rect{0, 0, float(tex->width()), float(tex->height())},
                                             {0.5f, 0.5f}, 32);
        else Log::warning("the avatar picture could not be read: " + error);
    } else {
        Log::warning("the avatar download failed: " + req->error() + " (" + std::to_string(req->responseCode()) + ")");
    }
    // A failed download shows the stock avatar rather than a broken picture.
    if (picture) self->showAvatar(picture, true);
    else self->showAvatar(stockAvatar(), false);
}

// Waits for a login, then stores the avatar. url is taken by value so that it stays valid across
// the waits.
engine::Routine PlayFabManager::UploadPlayerProfilePictureAsAvatar(std::string url) {
    engine::Handle<PlayFabManager> self(this);
    Log::info("Coming here to updated Avatar 1");
    float waited = 0;
    for (;;) {
        // Both pointers are fetched again each round because either object may appear or vanish
        // between waits. The login test comes before the time limit, so a login found on the last
        // round still counts.
        auto* c = backend::Client::currentOrNull();
        auto* ui = PlayPabUiController::Instance;
        if ((c && c->isLoggedIn()) || (ui && ui->isFacebookLoggedIn)) break;
        // Bounded: a login that never comes must not keep this routine alive for good.
        if (waited >= self->avatarUploadMaxWait) {
            Log::warning("no login for the avatar upload; it is dropped");
            co_return;
        }
        co_await engine::wait_seconds(0.25f);
        // Counts the requested waits, not measured time: with a limit of 1, there are four waits
        // and five login tests.
        waited += 0.25f;
        if (!self) co_return;
    }
    Log::info("Coming here to updated Avatar 2");
    self->SetPlayerAvatar(url);
}

void PlayFabManager::GetPlayerCountry() {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::ExecuteEntityFunctionRequest req;
    req.functionName = "GetPlayerCountry";
    c->executeEntityFunction(
        req,
        [h = engine::Handle<PlayFabManager>(this)](const backend::FunctionReply& r) {
            auto* self = h.get();
            if (!self) return;
            auto code = r.resultText();
            // A reply without text returns before the reset, so the previous country is kept.
            if (!code) {
                Log::warning("Unexpected Output");
                return;
            }
            Log::info("GetPlayerCountry:" + *code);
            // Cleared before the search, so a code missing from AvailableCountries leaves no
            // country rather than an outdated one.
            self->PlayerCountry.reset();
            for (const auto& country : self->AvailableCountries)
                if (country.CountryCode == *code) {
                    self->PlayerCountry = country;
                    break;
                }
        },
        [](const backend::Error& e) { Log::warning("errorCallback:" + e.message); });
}

// GetAccountInfo copies the display name into this group name, so a player whose reply carried one
// passes.
bool PlayFabManager::CheckIfGroupUserNameAlreadyExists() {
    std::string name = currentMember.GetGroupUsername();
    Log::info("Group Username is :" + name);
    return !name.empty();
}

// Without a group name the panel opens and nothing is applied for; with one the panel closes and
// the application goes ahead.
void PlayFabManager::ToOpenEnterGroupUserNameOrNot() {
    bool exists = CheckIfGroupUserNameAlreadyExists();
    Log::info(std::string("Group Name Exists Or Not") + (exists ? "True" : "False"));
    if (!exists) {
        setActiveIf(EnterUserNamePanel, true);
        return;
    }
    setActiveIf(EnterUserNamePanel, false);
    if (neighbours.ApplyToGroup) neighbours.ApplyToGroup();
}

std::string PlayFabManager::EncodeImageToBase64(const engine::Texture2D& texture) {
    std::string png = texture.EncodeToPNG();
    if (png.empty()) return {};
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock also
    // writes a closing NUL, hence the extra byte. For 10 bytes: 4 groups, 16 characters, 17
    // allocated.
    std::string out(4 * ((png.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()));
    // The returned length excludes the NUL, so this trims it off; 17 becomes 16 in that example.
    out.resize(n > 0 ? std::size_t(n) : 0);
    return out;
}
