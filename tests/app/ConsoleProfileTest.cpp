// The edit-profile popup played at the console from the settings panel:
// a picture chosen, a name typed, continue, and the popup reopened.
#include <gtest/gtest.h>

#include <string>

#include "app/Console.h"
#include "app/Game.h"
#include "game/backend/PlayFabManager.h"
#include "game/teams/EditProfileScript.h"
#include "platform/engine/Preferences.h"
#include "tests/app/GameFixture.h"

namespace {

// Plays the edit-profile popup as a player would, through text commands on a running game. Each
// test gets its own temporary directory, game and console; commands go through run(), which also
// moves the game forward, while look() and lists() read the resulting screen as text. The test
// first waits for the home screen and a user id, then checks both the printed screen and the
// values held by the game's objects.
struct ConsoleProfile : ::testing::Test {
    apptest::TempDir dir;
    std::unique_ptr<Game> game;
    std::unique_ptr<Console> console;
    void SetUp() override {
        game = std::make_unique<Game>(apptest::optionsFor(dir.path));
        // Set between construction and start(), so the values are in place when the game starts.
        engine::PlayerPrefs::SetInt("IsWelcomeScreen", 1);
        engine::PlayerPrefs::SetInt("LEVELREACHED", 1);  // past the first level: the home screen
        game->start();
        console = std::make_unique<Console>(game->engine());
    }
    // The console was built on the game's engine, so it goes first.
    void TearDown() override {
        console.reset();
        game.reset();
    }
    // The output is captured before the frames run, so effects of a command show only in a later
    // look(). Without a requested wait, one frame's time of 1/60 second passes.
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
        // The added spaces make only whole names match: "Btn" is not found in "SettingBtn".
        return (l.substr(at, l.find('\n', at) - at) + " ").find(" " + button + " ") != std::string::npos;
    }
};

TEST_F(ConsoleProfile, APictureAndANameChosenInThePopupAreKeptAndShownOnReopening) {
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return lists("SettingBtn"); }, 60)) << look();
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return PlayFabManager::Instance && !PlayFabManager::Instance->PlayFabUserId.empty(); }, 60));
    ASSERT_EQ(run("press SettingBtn"), "pressed SettingBtn\n") << look();
    run("wait 0.5");
    ASSERT_EQ(run("press EditProfileBtn"), "pressed EditProfileBtn\n") << look();
    std::string popup = look();
    EXPECT_NE(popup.find("changeUserNameInputField (input): "), std::string::npos) << popup;
    EXPECT_FALSE(lists("ChatEnableBtn")) << "the popup covers the panel";
    ASSERT_EQ(run("press ProfileItem7"), "pressed ProfileItem7\n") << look();
    // The field opens with the user name; typing replaces it as a person
    // selecting it all would, and "" empties it. Digits and blanks are
    // dropped as they are typed.
    const std::string before = PlayFabManager::Instance->username;
    // Compares against the screen captured before the picture was pressed; the closing newline
    // rules out a longer name.
    EXPECT_NE(popup.find("changeUserNameInputField (input): " + before + "\n"), std::string::npos) << popup;
    EXPECT_EQ(run("type changeUserNameInputField \"\""), "changeUserNameInputField now reads \"\"\n");
    EXPECT_NE(look().find("changeUserNameInputField (input): \n"), std::string::npos) << look();
    EXPECT_EQ(run("type changeUserNameInputField Kes trel9"), "changeUserNameInputField now reads \"Kestrel\"\n");
    // Gives "Rosa", not "KestrelRosa", since each type command replaces the text.
    EXPECT_EQ(run("type changeUserNameInputField Ro 9sa"), "changeUserNameInputField now reads \"Rosa\"\n");
    ASSERT_EQ(run("press EditProfileContinueBtn"), "pressed EditProfileContinueBtn\n") << look();
    run("wait 1");
    EXPECT_EQ(PlayFabManager::Instance->username, "Rosa");
    EXPECT_EQ(EditProfileScript::ProfileIndex(), 7);
    EXPECT_TRUE(lists("ChatEnableBtn")) << look();

    ASSERT_EQ(run("press EditProfileBtn"), "pressed EditProfileBtn\n") << look();
    popup = look();
    EXPECT_NE(popup.find("changeUserNameInputField (input): Rosa\n"), std::string::npos) << popup;
}

}  // namespace
