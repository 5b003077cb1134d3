#pragma once
// The social-network login: logs in with the read permissions, keeps the
// token (in protected storage) and the user id, reads the name and the
// profile picture, and hands over to the back-end session's linking; and the
// social sign-out.
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class FacebookManager : public engine::Behaviour {
public:
    static FacebookManager* Instance;

    bool isLoggedIn = false;
    std::string firstName;
    std::string lastName;
    double logOutMaxWait = 5;  // seconds (unscaled) the sign-out waits for the SDK to end its session

    // Returns at once; the login runs as a timed routine on this component.
    void FBLogin();
    engine::Routine FBLoginRoutine();
    engine::Routine LogoutFromFacebook();

    struct Neighbours {
        std::function<void(bool)> ShowLoadingScreen;         // PlayPabUiController.loadingScreenForAllOther
        std::function<void()> ShowLoginFailedPopup;          // facebookLoginFailedPopup
        std::function<std::string()> Username;               // PlayFabManager.username
        std::function<void(const std::string&)> setUsername; // PlayFabManager.setUsername
        std::function<void()> LinkWithFacebookOrLogin;       // PlayFabManager.LinkWithFacebookOrLogin
        std::function<void()> LoadProfilePicture;            // the profile picture request
        std::function<void()> AfterLogout;                   // settings text, popups, profile reset
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
