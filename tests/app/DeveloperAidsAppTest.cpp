// The developer aids in the program: placed, and reached from the console,
// only with its developer option.
#include <gtest/gtest.h>

#include "app/Console.h"
#include "app/Game.h"
#include "game/shell/devaids/SpriteDataCollector.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"
#include "tests/app/GameFixture.h"

namespace {

// Builds and starts the whole game on a temporary folder, once without and once with the developer
// option, and drives it through console commands. SetUp puts the parameter into the game's
// options, so what the option adds is settled before the body runs. The body then repeats one
// cycle: a command, some fast frames for the scene to react, a look at the text or components that
// result.
struct DeveloperAidsInTheProgram : ::testing::TestWithParam<bool> {
    apptest::TempDir dir{"mv-aids"};
    std::unique_ptr<Game> game;
    void SetUp() override {
        game = std::make_unique<Game>(apptest::optionsFor(dir.path, 1, GetParam()));
        game->start();
        apptest::fastFrames(*game, 0.1);
    }
    void TearDown() override { game.reset(); }
};

TEST_P(DeveloperAidsInTheProgram, TheKeyboardDemoAndTheSpriteSwapAnswerTheConsole) {
    const bool developer = GetParam();
    Console console(game->engine());
    auto pressed = console.execute("press DemoKeyboardButton");
    // Without the option the root object is missing even from a search that includes inactive
    // objects, so hiding it would not pass.
    if (!developer) {
        EXPECT_NE(pressed.output.find("no button named"), std::string::npos);
        EXPECT_FALSE(game->engine().scene().FindIncludingInactive("DeveloperAids"));
        return;
    }
    EXPECT_EQ(pressed.output, "pressed DemoKeyboardButton\n");
    console.execute("type keyboard Hello");
    apptest::fastFrames(*game, 0.1);
    EXPECT_NE(console.look().find("Hello"), std::string::npos) << console.look();
    console.execute("type DemoInputField a1 b2");
    auto* field = game->engine().scene().FindIncludingInactive("DemoInputField")->GetComponent<engine::InputField>();
    // Typing "a1 b2" leaves "ab": the field drops the digits and the space.
    EXPECT_EQ(field->text(), "ab");

    engine::GameObject* pictures = game->engine().scene().FindIncludingInactive("SpritePanel");
    ASSERT_TRUE(pictures);
    auto* collector = pictures->GetComponent<SpriteDataCollector>();
    ASSERT_TRUE(collector);
    // Both are taken now because the swap below removes the collector from the panel.
    auto asset = collector->spriteDataAsset;
    auto atlas = collector->spriteAtlas;
    console.execute("press CollectSpritesButton");
    apptest::fastFrames(*game, 0.1);
    EXPECT_EQ(asset->SpriteDatas.size(), 2u);
    console.execute("press SwapToAtlasButton");
    apptest::fastFrames(*game, 0.2);
    EXPECT_FALSE(pictures->GetComponent<SpriteDataCollector>());
    // The wizard sits on the same object the collector left.
    auto* wizard = pictures->GetComponent<SpriteChangerWizard>();
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(wizard->finished());
    auto* coin = game->engine().scene().FindIncludingInactive("SpritePicture_coin")->GetComponent<engine::Image>();
    EXPECT_EQ(coin->sprite, atlas->GetSprite("coin"));
}

INSTANTIATE_TEST_SUITE_P(Program, DeveloperAidsInTheProgram, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Developer" : "Normal"; });

}  // namespace
