// The battle test scene from the console: the developer's lobby button, the
// lobby's Battle, a win reported to the server (taken once a duel can be
// over), the two revenge updates (the one matching the result taken, the
// other refused) and the way back home.
#include <gtest/gtest.h>

#include "app/Console.h"
#include "app/Game.h"
#include "game/backend/PlayFabManager.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/rankings/UIBattleLobby.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "server/RoundClaims.h"
#include "server/Store.h"
#include "tests/app/GameFixture.h"

namespace {

TEST(BattleSceneConsoleTest, ABattleWonFromTheLobbyRaisesTheRatingAndTakesTheMatchingRevenge) {
    apptest::TempDir dir{"mv-battle"};
    auto game = std::make_unique<Game>(apptest::optionsFor(dir.path, 5, true));
    game->start();
    Console console(game->engine());
    ASSERT_TRUE(apptest::fastUntil(*game, [] { return FakePlayerHandler::Instance && FakePlayerHandler::Instance->PlayerData; }, 90));
    const std::string me = FakePlayerHandler::Instance->PlayerData->playFabId;
    const int before = FakePlayerHandler::Instance->PlayerData->mmr;

    // A matched duel: the search's "SetPVPData" and the lobby's opponent.
    std::string rival;
    game->backend().server().withStore([&](server::Store& s) {
        for (auto& e : s.leaderboardAroundPlayer("ArenaMMR", me, 10))
            if (e.playerId != me) rival = e.playerId;
        return 0;
    });
    ASSERT_FALSE(rival.empty());
    bool set = false;
    backend::ExecuteLegacyFunctionRequest req;
    req.functionName = "SetPVPData";
    req.functionParameter = engine::Json{{"lastOpponentPlayfabID", rival}};
    game->backend().client().executeLegacyFunction(req, [&](const backend::FunctionReply& r) { set = r.hasResult(); }, nullptr);
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return set; }, 5));
    ASSERT_TRUE(apptest::fastUntil(*game, [] { return UIBattleLobby::Instance && UIBattleLobby::Instance->playerData; }, 10));
    UIBattleLobby::Instance->opponentData = PlayerMatchmakerData(rival, "Rival", 1000, 0, 1, "");

    EXPECT_EQ(console.execute("press TestBattleLobbyButton").output, "pressed TestBattleLobbyButton\n");
    EXPECT_NE(console.look().find("LobbyPlayerMMR: MMR:" + std::to_string(before)), std::string::npos) << console.look();
    console.execute("press Battle");
    apptest::fastFrames(*game, 1);
    ASSERT_NE(console.look().find("BattleWinButton"), std::string::npos) << console.look();
    // A result reported sooner than a duel can be played is refused; once it can be over, it is taken.
    console.execute("press BattleWinButton");
    apptest::fastFrames(*game, 1);
    EXPECT_EQ(console.look().find("BattleLobbyPlayerMMR: MMR:" + std::to_string(before + 15)), std::string::npos)
        << console.look();
    apptest::fastFrames(*game, server::kRoundSecondsAtLeast);
    console.execute("press BattleWinButton");
    apptest::fastFrames(*game, 1);
    EXPECT_NE(console.look().find("BattleLobbyPlayerMMR: MMR:" + std::to_string(before + 15)), std::string::npos)
        << console.look();

    engine::LogCapture log;
    console.execute("press AddOpponentToPlayerRevengeButton");  // a loss the server never heard of
    apptest::fastFrames(*game, 0.5);
    console.execute("press AddPlayerToOpponentRevengeButton");
    apptest::fastFrames(*game, 0.5);
    EXPECT_FALSE(log.contains("Opponent was added to player revenge list!"));
    EXPECT_TRUE(log.contains("UpdateRevengeList was refused"));
    EXPECT_TRUE(log.contains("Player was added to opponent revenge list!"));

    console.execute("press BattleHomeButton");
    // The game's own scene again (this new player is still at its welcome
    // screen, under the developer page until that is closed).
    ASSERT_TRUE(apptest::fastUntil(*game, [&] {
        if (console.look().find(" DeveloperPanelClose") != std::string::npos) console.execute("press DeveloperPanelClose");
        return console.look().find("WelcomeConfirm") != std::string::npos;
    }, 60)) << console.look();
    EXPECT_EQ(console.look().find("BattleWinButton"), std::string::npos);
}

}  // namespace
