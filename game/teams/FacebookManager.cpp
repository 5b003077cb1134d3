#include "game/teams/FacebookManager.h"

#include <exception>

#include "platform/device/SecureStorage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/social/Social.h"

using engine::Log;

FacebookManager* FacebookManager::Instance = nullptr;

void FacebookManager::Awake() {
    if (!Instance) Instance = this;
}

void FacebookManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void FacebookManager::FBLogin() { StartCoroutine(FBLoginRoutine()); }

engine::Routine FacebookManager::FBLoginRoutine() {
    engine::Handle<FacebookManager> self(this);
    co_await engine::wait_seconds(3);
    if (!self) co_return;
    auto& sdk = social::Sdk::instance();
    if (sdk.IsLoggedIn()) {
        Log::info("Already Logged In");
        if (neighbours.ShowLoadingScreen) neighbours.ShowLoadingScreen(false);
        co_return;
    }
    sdk.LogInWithReadPermissions({"public_profile", "email"}, [self](const social::LoginResult& result) {
        FacebookManager* fm = self.get();
        if (!fm) return;
        if (!result.ok()) {
            if (fm->neighbours.ShowLoadingScreen) fm->neighbours.ShowLoadingScreen(false);
            if (fm->neighbours.ShowLoginFailedPopup) fm->neighbours.ShowLoginFailedPopup();
            return;
        }
        fm->isLoggedIn = true;
        engine::PlayerPrefs::SetString("Login_Type", "Facebook");
        // The token and the user id are credentials: protected storage, where the
        // back-end session reads both, never plain preference text.
        try {
            auto store = device::SecureStorage::forCurrentEngine();
            store.set("FacebookToken", result.Token->TokenString);
            store.set("FacebookId", result.Token->UserId);
        } catch (const std::exception& e) {
            Log::error(std::string("social credentials not kept: ") + e.what());
        }
        social::Sdk::instance().API("me?fields=first_name,last_name", [self](const social::GraphResult& g) {
            FacebookManager* fm = self.get();
            if (!fm || !g.Error.empty() || !g.ResultDictionary.is_object()) return;
            fm->firstName = g.ResultDictionary.value("first_name", "");
            fm->lastName = g.ResultDictionary.value("last_name", "");
            bool noName = !fm->neighbours.Username || fm->neighbours.Username().empty();
            if (noName && fm->neighbours.setUsername) fm->neighbours.setUsername(fm->firstName + " " + fm->lastName);
        });
        if (fm->neighbours.LoadProfilePicture) fm->neighbours.LoadProfilePicture();
        if (fm->neighbours.LinkWithFacebookOrLogin) fm->neighbours.LinkWithFacebookOrLogin();
    });
}

engine::Routine FacebookManager::LogoutFromFacebook() {
    engine::Handle<FacebookManager> self(this);
    auto& sdk = social::Sdk::instance();
    sdk.LogOut();
    // The SDK ends its session on a later frame; one that never does must not
    // hold the sign-out forever.
    const double until = engine::Time::unscaledTime() + logOutMaxWait;
    while (sdk.IsLoggedIn()) {
        if (engine::Time::unscaledTime() >= until) {
            Log::warning("social sign-out: the SDK still reports a session after " + std::to_string(logOutMaxWait) +
                         " s; signing out anyway");
            break;
        }
        Log::info("Logging Out");
        co_await engine::next_frame();
        if (!self) co_return;
    }
    FacebookManager* fm = self.get();
    if (!fm) co_return;
    Log::info("Logout Successful");
    fm->isLoggedIn = false;
    if (fm->neighbours.ShowLoadingScreen) fm->neighbours.ShowLoadingScreen(false);
    if (fm->neighbours.AfterLogout) fm->neighbours.AfterLogout();
}
