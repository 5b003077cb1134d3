// The arena and revenge layers over the scripted back-end of the search
// tests: the revenge popup's cards, the revenge and arena requests with their
// own error callbacks, the conversion of arena details and the battle test
// scene's reports.
#include "tests/rankings/SearchFixture.h"

#include "game/rankings/ArenaUtilities.h"
#include "game/rankings/RevengeUtils.h"
#include "game/rankings/UIBattleScene.h"
#include "game/rankings/UIRevengePopup.h"

namespace {

// Adds to the search fixture a builder for the revenge popup and a reader for the cards it ends up
// with. The scripted transport, the engine and the matchmaker come from the base, so a test has to
// set the board before it calls popup().
class ArenaTest : public SearchFixture {
protected:
    // A popup whose cards are made under it, started when the scene is built.
    UIRevengePopup* popup(const std::vector<std::string>& ids) {
        // The reply is scripted before the scene is built, so that it is in place whenever the
        // popup asks for its revenge list. A reply set after the build could come too late.
        transport->results["GetRevengeData"] = engine::Json{{"maxTicketCount", 3}, {"currentTicketCount", 1}, {"revengeIDs", ids}};
        UIRevengePopup* p = nullptr;
        // The pointer is filled through the captured reference and returned right after, which
        // relies on build() running the lambda before it returns.
        e.build([&](engine::Scene& s) {
            auto* root = s.CreateObject("RevengePopup");
            p = root->AddComponent<UIRevengePopup>();
            p->spawnTransform = s.CreateObject("Cards", root);
            // The template is a factory that takes the parent for the new card. It wires the name
            // and rating texts and nothing else, so a test that looks at another part of a card
            // has to wire that part here first.
            p->cardTemplate = [&s](engine::GameObject* parent) {
                auto* card = s.CreateObject("RevengeCard", parent)->AddComponent<UIPlayerInfoCard>();
                card->playerNameText = s.CreateObject("Name", card->gameObject())->AddComponent<engine::Text>();
                card->playerMMRText = s.CreateObject("MMR", card->gameObject())->AddComponent<engine::Text>();
                return card;
            };
        });
        return p;
    }
    // Gives the ids in the order of infoCards and skips entries that test false, so an emptied
    // slot neither counts as a card nor gets dereferenced.
    std::vector<std::string> cardIds(UIRevengePopup* p) {
        std::vector<std::string> out;
        for (auto& c : p->infoCards)
            if (c) out.push_back(c->GetPlayerId());
        return out;
    }
};

// Three ids are asked for while the board lacks P3. In the first case P2 and P4 get cards in the
// order of the list and P3 yields one null report. In the second case no read succeeds, so there
// are no cards and three reports.
TEST_F(ArenaTest, RevengeCardsForTheListedPlayersOnTheBoardInOrder) {
    board({entry("P1", "Me", 0, 450), entry("P2", "Bo", 1, 440), entry("P4", "Di", 2, 430)});
    struct Case {
        const char* what;
        bool failRead;
        std::vector<std::string> cards;
        int nulls;
    } cases[] = {
        {"the second not on the board", false, {"P2", "P4"}, 1},
        {"every lookup read fails", true, {}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes the matchmaker read the board again. Otherwise the second case could be answered
        // from the list the first one kept, and failReads would have no effect.
        mm->masterListInit = false;
        transport->failReads = c.failRead;
        // The capture starts before the popup exists and ends with the iteration, so the count
        // takes in the popup's start and nothing from the previous case.
        engine::LogCapture log;
        UIRevengePopup* p = popup({"P2", "P3", "P4"});
        run(1);
        EXPECT_EQ(cardIds(p), c.cards);
        int nulls = 0;
        for (const auto& l : log.lines()) nulls += l.find("Player Revenge Data is null!") != std::string::npos;
        EXPECT_EQ(nulls, c.nulls);  // every id is looked up, also after a failed read
    }
}

// The tap has two effects that must go together: the card leaves the popup, and GameDataManager
// learns that a revenge is on and against whom. The P4 card shows that the other entry is left
// alone.
TEST_F(ArenaTest, AFightTapDropsTheCardAndMarksTheRevenge) {
    board({entry("P1", "Me", 0, 450), entry("P2", "Bo", 1, 440), entry("P4", "Di", 2, 430)});
    UIRevengePopup* p = popup({"P2", "P4"});
    run(1);
    ASSERT_EQ(cardIds(p).size(), 2u);
    // A plain pointer taken out of the list before the tap. It is not used after OnFightClicked,
    // because the card may no longer exist then.
    UIPlayerInfoCard* first = p->infoCards[0].get();
    EXPECT_EQ(first->playerMMRText->text, "MMR:440");
    first->OnFightClicked();
    // No frame is run between the tap and this check, so the card has to be gone from the list by
    // the time OnFightClicked returns.
    EXPECT_EQ(cardIds(p), std::vector<std::string>{"P4"});
    EXPECT_TRUE(GameDataManager::Instance->isDoingRevenge);
    EXPECT_EQ(GameDataManager::Instance->revengeId, "P2");
}

// Both buttons send the player's id and the opponent's id in the same places, whichever list is to
// grow. The flag alone carries the direction: true for the first button, false for the second.
TEST_F(ArenaTest, TheBattleScenesRevengeButtonsDifferOnlyInDidWin) {
    GameDataManager::Instance->playerData = PlayerMatchmakerData("P1", "Me", 450, 0, 1, "");
    GameDataManager::Instance->opponentData = PlayerMatchmakerData("P2", "Bo", 440, 1, 1, "");
    UIBattleScene* scene = nullptr;
    e.build([&](engine::Scene& s) { scene = s.CreateObject("UIBattleScene")->AddComponent<UIBattleScene>(); });
    // Drops what building the scene may have sent, so that the indexes 0 and 1 below belong to the
    // two button calls.
    transport->clearSentRequests();
    scene->OnAddPlayerToOpponentRevenge();
    scene->OnAddOpponentToPlayerRevenge();
    // Read without running the engine, so each handler must hand over its request within the call
    // itself.
    auto sent = transport->sentFunctions();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].argsText, R"({"PlayerPlayFabId":"P1","OpponentPlayFabId":"P2","didWin":true})");
    EXPECT_EQ(sent[1].argsText, R"({"PlayerPlayFabId":"P1","OpponentPlayFabId":"P2","didWin":false})");
    for (const auto& r : sent) {
        EXPECT_EQ(r.functionName, "UpdateRevengeList");
        EXPECT_EQ(r.api, "ExecuteLegacyFunction");
        EXPECT_NE(r.bodyText.find("\"specificRevision\":2133"), std::string::npos);
        EXPECT_NE(r.bodyText.find("\"generatePlayStreamEvent\":true"), std::string::npos);
    }
}

// The rating is the one in the reply's MasterLeaderBoardMMR, 1210, not a sum worked out on the
// client. It has to reach the card, the shared record and the matchmaker's record, while the
// opponent keeps 440.
TEST_F(ArenaTest, AWinPutsTheNewRatingOnTheLobbysPlayerCard) {
    GameDataManager::Instance->playerData = PlayerMatchmakerData("P1", "Me", 450, 0, 1, "");
    GameDataManager::Instance->opponentData = PlayerMatchmakerData("P2", "Bo", 440, 1, 1, "");
    // The two numbers are far apart on purpose of the check: using the points instead would give
    // 15, and adding them to the old rating 465, neither of which passes for 1210.
    transport->results["OnPVPFinish"] = engine::Json{{"MasterLeaderBoardMMR", 1210}, {"LeaderboardCategoryPoints", 15}};
    UIBattleScene* scene = nullptr;
    e.build([&](engine::Scene& s) { scene = s.CreateObject("UIBattleScene")->AddComponent<UIBattleScene>(); });
    // Lets the scene start before the requests are cleared, so that the single request expected
    // below is the one for the win.
    run(0.1);
    transport->clearSentRequests();
    scene->OnRegularWinTapped();
    run(0.1);
    auto sent = transport->sentFunctions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].argsText,
              R"({"result":"Win","leaderboardCategory":"ArenaMMR","masterLeaderboardName":"ArenaMMR","playerId":"P1"})");
    EXPECT_EQ(lobby->playerView->playerMMRText->text, "MMR:1210");
    EXPECT_EQ(GameDataManager::Instance->playerData->mmr, 1210);
    EXPECT_EQ(mm->playerData.mmr, 1210);
    EXPECT_EQ(GameDataManager::Instance->opponentData->mmr, 440);
}

// An err that is present and empty means success, and one with text goes to the error callback
// word for word. A reply without the key is not taken for a success, though no error text comes
// with it.
TEST_F(ArenaTest, RerollAnswersByItsErrText) {
    struct Case {
        engine::Json reply;
        int successes;
        std::string error;
    } cases[] = {
        {engine::Json{{"err", ""}}, 1, ""},
        {engine::Json{{"err", "no opponent to re-roll"}}, 0, "no opponent to re-roll"},
        {engine::Json{{"other", 1}}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        transport->results["PVPReRollEnemy"] = c.reply;
        int successes = 0;
        std::string error;
        // Both callbacks write to locals of this iteration, so the run that follows has to deliver
        // the answer before the iteration ends.
        ArenaUtilities::RerollArena([&] { ++successes; }, [&](const std::string& err) { error = err; });
        run(0.1);
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(error, c.error);
    }
}

// One request is scripted to succeed and the other to fail. The counters show that the failed
// ticket reaches its own callback and leaves that of the details request untouched.
TEST_F(ArenaTest, EachArenaRequestHasItsOwnErrorCallback) {
    transport->results["GetUserArenaDetails"] = engine::Json{{"playFabId", "P2"}, {"mmrWeekly", 420}, {"mmrMonthly", 900}};
    transport->failing.insert("ConsumeRevengeTicket");
    int detailsFailed = 0, ticketFailed = 0;
    std::optional<PlayerMatchmakerData> record;
    ArenaDataConversionUtil::GetUserMatchmakingData(
        "P2", [&](const PlayerMatchmakerData& r) { record = r; }, [&] { ++detailsFailed; });
    run(0.1);
    ArenaUtilities::ConsumeRevengeTicket([](int) {}, [&] { ++ticketFailed; });
    run(0.1);
    EXPECT_EQ(detailsFailed, 0);
    EXPECT_EQ(ticketFailed, 1);
    ASSERT_TRUE(record);
    // The record's rating comes from mmrWeekly. The monthly value is not carried over: the reply
    // has 900 and the record still says 0.
    EXPECT_EQ(record->mmr, 420);
    EXPECT_EQ(record->mmrMonthly, 0);
}

TEST_F(ArenaTest, NoStoredArenaRecordReadsTheTitlesRecord) {
    transport->apiReplies["GetUserData"] = engine::Json{{"data", engine::Json::object()}};
    // The record is JSON text stored as a string inside the JSON reply, so it has to be parsed a
    // second time. The 25 can only come from here, as the user data above is empty.
    transport->apiReplies["GetTitleData"] =
        engine::Json{{"data", {{"pvpArenaKey", R"({"vestrileCost":25,"lastOpponentPlayfabID":"","usedFreeTicket":false})"}}}};
    std::optional<ArenaModel> got;
    ArenaUtilities::GetUserArenaEntryConditionDetails([&](const ArenaModel& m) { got = m; });
    run(0.2);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->vestrileCost, 25);
}

// Clearing resets the id to an empty text and the weekly rating to -1, which differs from a real
// rating of 0. The avatar address is the exception and survives.
TEST(ArenaRecordsTest, ClearingAPlayerKeepsTheAvatar) {
    ArenaPlayer p = ArenaPlayer::FromJson(engine::Json{{"avatarUrl", "http://a/b.png"}, {"playFabId", "P2"}, {"level", 3}});
    p.ClearData();
    EXPECT_EQ(p.avatarUrl, "http://a/b.png");
    EXPECT_EQ(p.mmrWeekly, -1);
    EXPECT_EQ(p.playFabId, "");
}

}  // namespace
