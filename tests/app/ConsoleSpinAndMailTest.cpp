// The daily spin wheel and the mailbox played at the console by a returning
// player at level index 20, through the embedded back-end.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/Game.h"
#include "game/play/GameManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/effects/VFX_AnimationRandomPlayer.h"
#include "game/shell/widgets/RewardTransactionItem.h"
#include "game/shell/widgets/SpecialButton.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Preferences.h"
#include "tests/app/GameFixture.h"
#include "tests/app/ListCheck.h"

namespace {

// Drives a whole game through its text console: the tests press buttons by name, read the screen
// back as text, and check it against the GameManager totals and the components in the scene. The
// fixture owns a temporary folder, the game that starts from it and a console bound to that game's
// engine. A press also runs one sixtieth of a second of game time, while until keeps the game
// running until a condition holds or its seconds are used up. Both tests first close the wheel
// that opened by itself, because the home screen's buttons are needed afterwards.
struct ConsoleSpinAndMail : ::testing::Test {
    // Declared first so that it is destroyed last, after the game that keeps its data in the
    // folder.
    apptest::TempDir dir;
    std::unique_ptr<Game> game;
    std::unique_ptr<Console> console;
    void SetUp() override {
        // A first start makes the account, a second saves the player's progress
        // at level index 20 on the back-end; the test is the player's return.
        game = apptest::returningPlayer(dir.path, 20);
        console = std::make_unique<Console>(game->engine());
    }
    // The console refers to the game's engine, so it has to go before the game does.
    void TearDown() override {
        console.reset();
        game.reset();
    }
    std::string look() { return console->look(); }
    // Cuts one line out of the screen text, from the label up to the line break. The label must be
    // there: without it at is npos and substr throws.
    std::string buttons() {
        const std::string l = look();
        const auto at = l.find("buttons:");
        return l.substr(at, l.find('\n', at) - at);
    }
    // The spaces on both sides make this a whole-name match, so ClaimBtn is not found inside
    // MailClaimBtn. The space added at the end lets the last button of the line match too.
    bool lists(const std::string& button) { return (buttons() + " ").find(" " + button + " ") != std::string::npos; }
    bool until(const std::function<bool()>& pred, double seconds) { return apptest::fastUntil(*game, pred, seconds); }
    // The answer is taken before the frame runs, so it tells how the command itself went; the
    // frame then lets the game react before the next look.
    std::string press(const std::string& name) {
        std::string out = console->execute("press " + name).output;
        apptest::fastFrames(*game, 1.0 / 60);
        return out;
    }
};

TEST_F(ConsoleSpinAndMail, TheWheelPaysItsDrawnPrizeAndTheWelcomeGiftIsClaimedOnce) {
    // At level index 20 the wheel opens by itself once; closed, the home wheel button opens it.
    ASSERT_TRUE(until([&] { return lists("TurnButton"); }, 60)) << look();
    ASSERT_EQ(press("CloseSpinWheelBtn"), "pressed CloseSpinWheelBtn\n");
    ASSERT_TRUE(until([&] { return lists("routleBtn"); }, 60)) << look();
    ASSERT_EQ(press("routleBtn"), "pressed routleBtn\n");
    ASSERT_TRUE(lists("TurnButton")) << look();
    // Taken before the turn because the prize is already in the totals when the claim text
    // appears, before ClaimBtn is pressed.
    const int coins = GameManager::TotalCoin(), hints = GameManager::TotalHint(), darts = GameManager::TotalDirt(),
              timers = GameManager::TotalTimer();
    ASSERT_EQ(press("TurnButton"), "pressed TurnButton\n");
    apptest::fastFrames(*game, 1);
    press("CloseSpinWheelBtn");  // refused while the wheel turns
    EXPECT_NE(look().find("panels: spinWheelPopup"), std::string::npos) << look();
    ASSERT_TRUE(until([&] { return look().find("claimText: +") != std::string::npos; }, 15)) << look();
    std::smatch m;
    const std::string claim = look();
    // The match keeps iterators into claim, so the text must be a named string that outlives m.
    // From "claimText: +50 Coins" it yields n = 50 and unit = "Coins".
    ASSERT_TRUE(std::regex_search(claim, m, std::regex("claimText: \\+(\\d+) (Coins|Hints|Darts|Timers)"))) << claim;
    const int n = std::stoi(m[1]);
    const std::string unit = m[2];
    // The prize is not known beforehand, so all four totals are checked: with 200 coins and "+50
    // Coins", coins must be 250 and the other three unchanged.
    EXPECT_EQ(GameManager::TotalCoin(), coins + (unit == "Coins" ? n : 0));
    EXPECT_EQ(GameManager::TotalHint(), hints + (unit == "Hints" ? n : 0));
    EXPECT_EQ(GameManager::TotalDirt(), darts + (unit == "Darts" ? n : 0));
    EXPECT_EQ(GameManager::TotalTimer(), timers + (unit == "Timers" ? n : 0));
    ASSERT_EQ(press("ClaimBtn"), "pressed ClaimBtn\n");
    ASSERT_TRUE(until([&] { return look().find("remainText: Remaining today : 4/5") != std::string::npos; }, 5))
        << look();
    apptest::fastFrames(*game, 3);  // the spins unlock 3 s after the stop
    ASSERT_EQ(press("CloseSpinWheelBtn"), "pressed CloseSpinWheelBtn\n");
    if (unit == "Coins") {
        EXPECT_NE(look().find("CoinTxt: " + std::to_string(coins + n)), std::string::npos) << look();
    }

    // The mailbox lists the welcome gift; its claim counts once.
    ASSERT_TRUE(until([&] { return lists("MailBtn"); }, 5)) << look();
    ASSERT_TRUE(until([&] { return look().find("InboxNotificationOnSettingText: 1") != std::string::npos; }, 40))
        << look();
    ASSERT_EQ(press("MailBtn"), "pressed MailBtn\n");
    EXPECT_NE(look().find("MailTitle: Welcome to Mirevale!"), std::string::npos) << look();
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "InboxPanelParent"));
    ASSERT_EQ(press("MailRow1"), "pressed MailRow1\n");
    const std::string detail = look();
    EXPECT_NE(detail.find("+100"), std::string::npos) << detail;
    EXPECT_NE(detail.find("+2"), std::string::npos) << detail;
    // Read afresh, since the wheel may have raised either total; the gift's 100 and 2 are measured
    // from here.
    const int beforeCoins = GameManager::TotalCoin(), beforeHints = GameManager::TotalHint();
    ASSERT_EQ(press("MailClaimBtn"), "pressed MailClaimBtn\n");
    EXPECT_FALSE(lists("MailClaimBtn")) << "the claim closes the mailbox";
    apptest::fastFrames(*game, 6);
    EXPECT_EQ(GameManager::TotalCoin(), beforeCoins + 100);
    EXPECT_EQ(GameManager::TotalHint(), beforeHints + 2);
    ASSERT_EQ(press("MailBtn"), "pressed MailBtn\n");
    EXPECT_NE(look().find("NoMailText: No mail yet"), std::string::npos) << look();
    apptest::fastFrames(*game, 35);  // the next poll
    // A gift counted again by the poll would raise this total, and one delivered again would bring
    // back MailRow1.
    EXPECT_EQ(GameManager::TotalCoin(), beforeCoins + 100);
    EXPECT_EQ(look().find("MailRow1"), std::string::npos);
}

// The mail rows sound as they are pressed, the opened mail lists the gift's
// rewards one to a row, and the wheel's home button wiggles now and then.
TEST_F(ConsoleSpinAndMail, TheMailRowsSoundTheRewardsAreRowsAndTheWheelButtonWiggles) {
    ASSERT_TRUE(until([&] { return lists("TurnButton"); }, 60)) << look();
    ASSERT_EQ(press("CloseSpinWheelBtn"), "pressed CloseSpinWheelBtn\n");
    ASSERT_TRUE(until([&] { return lists("routleBtn"); }, 60)) << look();
    engine::GameObject* wheelButton = game->engine().scene().Find("routleBtn");
    auto* wiggle = wheelButton->GetComponent<engine::Animation>();
    ASSERT_TRUE(wiggle && wheelButton->GetComponent<VFX_AnimationRandomPlayer>());
    // The animation may have played already, so the bounds below apply to the difference.
    const int wiggles = wiggle->playCount();
    apptest::fastFrames(*game, 20);
    // In 20 s, gaps of 5 s give 4 wiggles and gaps of 1 s give 20. One is allowed either way for a
    // gap cut off at the edges, so 3 to 21 pass.
    EXPECT_GE(wiggle->playCount() - wiggles, 20 / 5 - 1) << "one wiggle every 1 to 5 s";
    EXPECT_LE(wiggle->playCount() - wiggles, 20 + 1);

    ASSERT_TRUE(until([&] { return look().find("InboxNotificationOnSettingText: 1") != std::string::npos; }, 40))
        << look();
    ASSERT_EQ(press("MailBtn"), "pressed MailBtn\n");
    engine::GameObject* row = game->engine().scene().Find("MailRow1");
    ASSERT_NE(row, nullptr) << look();
    auto* sounding = row->GetComponent<SpecialButton>();
    auto* source = row->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(sounding && source && SoundManager::Instance);
    ASSERT_EQ(press("MailRow1"), "pressed MailRow1\n");
    // An absolute count, unlike the wiggles: the row must not have sounded before this press.
    EXPECT_EQ(source->playCount(), 1);
    EXPECT_EQ(source->clip, SoundManager::Instance->BtnSound);
    std::vector<std::string> rewards;
    for (int i = 1; i <= 4; ++i) {
        // The search includes inactive objects, so an unused slot is still found and must have its
        // label. Whether it counts as a reward is decided below, by its visibility and text.
        engine::GameObject* slot = game->engine().scene().FindIncludingInactive("RewardSlot" + std::to_string(i));
        auto* reward = slot ? slot->GetComponent<RewardTransactionItem>() : nullptr;
        ASSERT_TRUE(reward && reward->label) << i;
        if (isVisible(reward->label->gameObject()) && !reward->label->text.empty()) rewards.push_back(reward->label->text);
    }
    // Comparing the whole list fixes the order and the number of rewards as well as their texts.
    EXPECT_EQ(rewards, (std::vector<std::string>{"+100", "+2"})) << look();
}

}  // namespace
