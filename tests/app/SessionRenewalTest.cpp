// A day away: the back-end session and the chat token have run out. The game
// signs in again when the server refuses its session and asks a new chat
// token when the chat service refuses the old one, so the team chat connects
// again on its own.
#include <gtest/gtest.h>

#include <string>

#include "app/Console.h"
#include "app/Game.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/ChatManager.h"
#include "platform/backend/Embedded.h"
#include "server/ChatBroker.h"
#include "server/GameFunctions.h"
#include "server/Server.h"
#include "server/Store.h"
#include "tests/app/GameFixture.h"

namespace {

struct SessionRenewal : apptest::ConsoleTest {
    int sent(const std::string& api) {
        int n = 0;
        for (const auto& r : game->backend().transport().sentRequests()) n += r.api == api;
        return n;
    }
    int logins() { return sent("LoginWithAndroidDeviceId") + sent("LoginWithCustomId") + sent("LoginWithUsername"); }
    bool chatting() {
        auto* chat = ChatManager::Instance;
        return chat && chat->chatClient && chat->chatClient->CanChat() && game->chatBroker().connectionCount() == 1;
    }
};

TEST_F(SessionRenewal, AfterADayAwayTheGameSignsInAgainAndTheChatConnectsWithANewToken) {
    ASSERT_NO_FATAL_FAILURE(createOwnTeam("Owls"));
    ASSERT_TRUE(until([&] { return chatting(); }, 10)) << "the team chat connects";
    apptest::fastFrames(*game, 20);  // the creation's follow-ups and their membership load are done

    // Only the refused connect may bring the new token: the member list's
    // reload, which asks one with each list, stays off meanwhile.
    PlayPabUiController::Instance->CancelInvokeForGroupMemberListAreRefreshEvery15Second();
    const int loginsBefore = logins();
    const int tokensBefore = sent("GetChatToken");
    auto& clock = game->backend().server().clock();
    clock.set(clock.now().addSeconds(server::kSessionSeconds + 60));
    game->engine().setApplicationPaused(true);
    apptest::fastFrames(*game, 1);
    game->engine().setApplicationPaused(false);

    // The resume connects with the old token, which is refused, so a new one
    // is asked; the lapsed session's first refused call signs the game in
    // again, and the calls go on with the new session.
    EXPECT_FALSE(chatting()) << "the old token still connects";
    ASSERT_TRUE(until([&] { return chatting() && sent("GetChatToken") > tokensBefore; }, 20))
        << "logins " << logins() - loginsBefore << ", token requests " << sent("GetChatToken") - tokensBefore;
    EXPECT_EQ(logins(), loginsBefore + 1) << "one sign-in for the calls the lapsed session refused";
    // The signed-in session serves the game's calls as before.
    const int membersAsked = sent("ExecuteEntityFunction");
    run("press MyTeamTab");
    ASSERT_TRUE(until([&] { return sent("ExecuteEntityFunction") > membersAsked && shows("myTeamMemberCount: 1/30"); }, 20))
        << look();
    EXPECT_EQ(logins(), loginsBefore + 1);
}

// The program's back-end serves the very functions the back-end's hostile
// argument test feeds (server::registerGameFunctions), and no other.
TEST(ProgramFunctions, TheEmbeddedBackEndRegistersTheGamesFunctions) {
    apptest::TempDir dir;
    Game game(apptest::optionsFor(dir.path));
    server::Server fed;
    server::registerGameFunctions(fed);
    EXPECT_EQ(game.backend().server().functionNames(), fed.functionNames());
}

}  // namespace
