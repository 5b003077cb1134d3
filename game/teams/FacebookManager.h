#pragma once
// The social-network login: logs in with the read permissions, keeps the
// token and the user id in protected storage, reads the name and the profile
// picture, hands over to the back-end session's login or link, and signs out.
// It survives scene reloads; a later copy destroys itself.
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Texture.h"

namespace social {
struct GraphResult;
struct LoginResult;
}  // namespace social

class FacebookManager : public engine::Behaviour {
public:
    static FacebookManager* Instance;

    std::string MyUniqueFbId;   // the social account's user id
    std::string MyFbName;       // first name, a blank and last name
    std::string MyFbAvatarUrl;  // address of the account's 200 x 200 picture
    bool IsloggedIn = false;    // a social session is active

    // Settings.
    std::string defaultTitleId;           // the back-end title id when none is set yet
    std::string graphHost;                // the large picture's host
    double logOutMaxWait = 5;             // seconds (unscaled) the sign-out waits for the SDK to end its session
    double pictureTimeout = 30;           // seconds a picture download may take
    void applySettings(const engine::Settings& section);

    using GraphCallback = std::function<void(const social::GraphResult&)>;

    // Returns at once; the login runs as the timed routine WaitForFacebook.
    void FBLogin();
    engine::Routine WaitForFacebook();
    void LoginResultCallback(const social::LoginResult& result);
    void InitializeSession();
    engine::Routine DownloadPlayerAvatar();
    void getMyProfilePicture(const std::string& userID);
    engine::Routine loadImageMy(std::string url);
    // Returns at once; the sign-out runs as the timed routine FBLogout.
    void LogoutFromFacebook();
    engine::Routine FBLogout();
    void GetFbProfilePic(const std::string& userId);
    engine::Routine DownloadImageFromFBUrl();
    void GetFacebookUserName(const std::string& id, GraphCallback successCallback, GraphCallback errorCallback);
    void GetFacebookUserPicture(const std::string& id, int width, int height, GraphCallback successCallback,
                                GraphCallback errorCallback);
    static bool ValidateResult(const social::GraphResult& result);
    void MakeSingleton();
    void UserWishesToLink() {}
    void destroy();

    // Where the large picture is written, under the data folder.
    static constexpr const char* kProfilePicture = "/ProfileImages/fbProfile.png";

    struct Neighbours {
        std::function<void(bool)> ShowLoadingScreen;         // PlayPabUiController.loadingScreenForAllOther
        std::function<void()> ShowLoginFailedPopup;          // facebookLoginFailedPopup
        std::function<std::string()> Username;               // PlayFabManager.username
        std::function<void(const std::string&)> setUsername; // PlayFabManager.setUsername
        std::function<void()> LinkWithFacebookOrLogin;       // PlayFabManager.LinkWithFacebookOrLogin
        std::function<engine::Routine(std::string)> UploadPlayerProfilePictureAsAvatar;  // PlayFabManager's routine
        std::function<void(engine::SpritePtr)> DisplayMyFbProfilePic;  // PlayPabUiController.DisplayMyFbProfilePic
        std::function<void(const std::string&)> SetButtonText;         // settingFacebookButtonText
        std::function<void()> AfterLogout;                   // the session's flag, the disconnected popup
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void OnHideUnity(bool isGameShown);
    void GetName();
    void loading(bool on);
};
