#include "game/teams/FacebookManager.h"

#include <exception>

#include "platform/device/SecureStorage.h"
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
        // The token is a credential: protected storage, never plain preference text.
        try {
            device::SecureStorage::forCurrentEngine().set("FacebookToken", result.Token->TokenString);
        } catch (const std::exception& e) {
            Log::error(std::string("social token not kept: ") + e.what());
        }
        engine::PlayerPrefs::SetString("FacebookId", result.Token->UserId);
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
    ENGINE_WAIT_UNTIL([&sdk] { return !sdk.IsLoggedIn(); });
    FacebookManager* fm = self.get();
    if (!fm) co_return;
    fm->isLoggedIn = false;
    if (fm->neighbours.ShowLoadingScreen) fm->neighbours.ShowLoadingScreen(false);
    if (fm->neighbours.AfterLogout) fm->neighbours.AfterLogout();
}
