// The social sign-in played at the console from the settings panel: a first
// social login of a device player reaches the back-end in the same run (the
// back-end then holds the social identity and the picture address), the
// social picture becomes the avatar, and the sign-out ends in its popup.
#include <gtest/gtest.h>

#include <string>

#include "app/Console.h"
#include "app/Game.h"
#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/EditProfileScript.h"
#include "game/teams/FacebookManager.h"
#include "platform/device/SecureStorage.h"
#include "platform/engine/Preferences.h"
#include "platform/social/Social.h"
#include "server/Store.h"
#include "tests/app/GameFixture.h"

namespace {

struct ConsoleSocial : ::testing::Test {
    apptest::TempDir dir;
    std::unique_ptr<Game> game;
    std::unique_ptr<Console> console;
    void SetUp() override {
        social::Sdk::instance().reset();
        game = std::make_unique<Game>(apptest::optionsFor(dir.path));
        engine::PlayerPrefs::SetInt("IsWelcomeScreen", 1);
        engine::PlayerPrefs::SetInt("LEVELREACHED", 1);  // past the first level: the home screen
        game->start();
        console = std::make_unique<Console>(game->engine());
    }
    void TearDown() override {
        console.reset();
        game.reset();
        social::Sdk::instance().reset();
    }
    std::string run(const std::string& line) {
        Console::Result r = console->execute(line);
        apptest::fastFrames(*game, r.waitSeconds > 0 ? r.waitSeconds : 1.0 / 60);
        return r.output;
    }
    std::string look() { return console->look(); }
    bool lists(const std::string& button) {
        const std::string l = look();
        const auto at = l.find("buttons:");
        if (at == std::string::npos) return false;
        return (l.substr(at, l.find('\n', at) - at) + " ").find(" " + button + " ") != std::string::npos;
    }
    bool shows(const std::string& text) { return look().find(text) != std::string::npos; }
    template <class Fn>
    auto store(Fn&& fn) {
        return game->backend().server().withStore(std::forward<Fn>(fn));
    }
};

TEST_F(ConsoleSocial, AFirstSocialLoginReachesTheBackEndAndTheSignOutEndsInItsPopup) {
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return lists("SettingBtn"); }, 60)) << look();
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return PlayFabManager::Instance && !PlayFabManager::Instance->PlayFabUserId.empty(); }, 60));
    const std::string account = PlayFabManager::Instance->PlayFabUserId;
    const social::Script& social = social::Sdk::instance().script();
    ASSERT_FALSE(social.pictureUrl.empty()) << "the program scripts the stand-in's picture";

    ASSERT_EQ(run("press SettingBtn"), "pressed SettingBtn\n") << look();
    run("wait 0.5");
    EXPECT_TRUE(shows("settingFacebookButtonText: Sign in with Facebook")) << look();
    ASSERT_EQ(run("press SettingFacebookBtn"), "pressed SettingFacebookBtn\n") << look();
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return lists("ContinueButton"); }, 30)) << look();
    EXPECT_TRUE(PlayPabUiController::Instance->isFacebookLoggedIn);

    // The device account now opens with the social identity, and carries its picture address.
    EXPECT_EQ(store([&](server::Store& s) { return s.identitiesOf(account, server::IdentityKind::Social); }),
              std::vector<std::string>{social.userId});
    ASSERT_TRUE(apptest::fastUntil(*game, [&] {
        return store([&](server::Store& s) { return s.findPlayer(account)->avatarUrl; }) ==
               std::optional<std::string>(social.pictureUrl);
    }, 10));
    EXPECT_EQ(device::SecureStorage::forCurrentEngine().get("FacebookId"), std::optional<std::string>(social.userId));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("FacebookId"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("FacebookToken"));

    // The shipped picture is the chosen avatar: the last entry, drawn first.
    auto* profile = EditProfileScript::Instance;
    ASSERT_TRUE(profile->fbPicSp && profile->fbPicSp->texture());
    EXPECT_EQ(profile->fbPicSp->texture()->width(), 200);
    EXPECT_EQ(EditProfileScript::ProfileIndex(), int(profile->profileSpList.size()) - 1);
    ASSERT_EQ(run("press ContinueButton"), "pressed ContinueButton\n") << look();
    ASSERT_EQ(run("press SettingBtn"), "pressed SettingBtn\n") << look();
    run("wait 0.5");
    EXPECT_TRUE(shows("settingFacebookButtonText: Sign out from Facebook")) << look();
    ASSERT_EQ(run("press EditProfileBtn"), "pressed EditProfileBtn\n") << look();
    EXPECT_EQ(profile->containerOfProfileItem->GetChild(0)->name,
              "ProfileItem" + std::to_string(profile->profileSpList.size() - 1));
    // The social name opens the field; continue keeps the social picture as the avatar.
    EXPECT_TRUE(shows("changeUserNameInputField (input): Ada Lo\n")) << look();
    ASSERT_EQ(run("press EditProfileContinueBtn"), "pressed EditProfileContinueBtn\n") << look();
    const int social_index = int(profile->profileSpList.size()) - 1;
    EXPECT_FALSE(profile->editProfilePopup->activeSelf()) << look();
    ASSERT_TRUE(apptest::fastUntil(*game, [&] {
        return store([&](server::Store& s) {
            auto data = s.getData(account, server::DataSpace::User, {"GameData"});
            return data.count("GameData") &&
                   data["GameData"].value.find("\"profileIndex\":" + std::to_string(social_index)) != std::string::npos;
        });
    }, 10)) << "the progress record carries the chosen picture";
    EXPECT_EQ(store([&](server::Store& s) { return s.findPlayer(account)->displayName; }), std::optional<std::string>("Ada Lo"));

    // Sign out: the confirmation, then the disconnected popup.
    ASSERT_EQ(run("press SettingFacebookBtn"), "pressed SettingFacebookBtn\n") << look();
    ASSERT_TRUE(lists("YesButton")) << look();
    ASSERT_EQ(run("press YesButton"), "pressed YesButton\n") << look();
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return PlayPabUiController::Instance->facebookDisconnectedPopup->activeSelf(); }, 10))
        << look();
    EXPECT_TRUE(lists("ContinueButton")) << look();
    EXPECT_FALSE(FacebookManager::Instance->IsloggedIn);
    EXPECT_EQ(PlayPabUiController::Instance->settingFacebookButtonText->text, "Sign in with Facebook");
    EXPECT_FALSE(profile->fbPicSp);
    EXPECT_EQ(EditProfileScript::ProfileIndex(), 0);
}

// The next start of a social player logs in with the kept token, without the
// social dialog, into the same account.
TEST_F(ConsoleSocial, TheNextStartLogsInWithTheKeptTokenIntoTheSameAccount) {
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return lists("SettingBtn"); }, 60)) << look();
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return PlayFabManager::Instance && !PlayFabManager::Instance->PlayFabUserId.empty(); }, 60));
    const std::string account = PlayFabManager::Instance->PlayFabUserId;
    ASSERT_EQ(run("press SettingBtn"), "pressed SettingBtn\n") << look();
    run("wait 0.5");
    ASSERT_EQ(run("press SettingFacebookBtn"), "pressed SettingFacebookBtn\n") << look();
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return lists("ContinueButton"); }, 30)) << look();

    console.reset();
    game.reset();
    social::Sdk::instance().reset();  // a new process: no social session
    game = std::make_unique<Game>(apptest::optionsFor(dir.path));
    game->start();
    console = std::make_unique<Console>(game->engine());
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return PlayFabManager::Instance && !PlayFabManager::Instance->PlayFabUserId.empty(); }, 60));
    EXPECT_EQ(PlayFabManager::Instance->PlayFabUserId, account);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Login_Type", ""), "Facebook");
    for (const std::string& call : social::Sdk::instance().calls()) EXPECT_EQ(call.rfind("LogIn", 0), std::string::npos) << call;
}

// A device player's avatar grid holds the game's pictures only: the blank
// stand-in of an avatar index is no social picture.
TEST_F(ConsoleSocial, ADevicePlayersGridHasNoSocialPicture) {
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return lists("SettingBtn"); }, 60)) << look();
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return PlayFabManager::Instance && PlayFabManager::Instance->PlayerAvatar; }, 60));
    run("wait 1");
    auto* profile = EditProfileScript::Instance;
    EXPECT_FALSE(profile->fbPicSp);
    EXPECT_EQ(profile->profileSpList.size(), 12u);
}

}  // namespace
