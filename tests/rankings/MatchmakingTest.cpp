// The opponent search end to end over a scripted back-end whose replies can be
// held back: the lobby's steps, the matchmaker's ticks and hand-over, the
// leaderboard and last-opponent requests, the own record and the cards.
#include "tests/rankings/SearchFixture.h"

namespace {

using MatchmakingTest = SearchFixture;

// P1 is the searching player, which leaves P2 as the one possible opponent. The second search
// therefore passes only if having met P2 in the first does not rule it out for good.
TEST_F(MatchmakingTest, TheOtherPlayerIsFoundAndFoundAgainByTheNextSearch) {
    board({entry("P1", "Me", 3, 450), entry("P2", "Bo", 4, 440)});
    for (int search = 1; search <= 2; ++search) {
        SCOPED_TRACE(search);
        hub->SearchForPlayers();
        // At 0.25 s a tick, 3 s leaves room for about twelve draws, so a few draws of the player
        // itself do not use up the time.
        run(3);
        ASSERT_EQ(matches.size(), static_cast<std::size_t>(search));
        EXPECT_EQ(matches.back().name, "Bo");
        EXPECT_FALSE(matches.back().picture);  // no avatar address: the name alone
        ASSERT_TRUE(GameDataManager::Instance->opponentData);
        EXPECT_EQ(GameDataManager::Instance->opponentData->playFabId, "P2");
        // The requests are not cleared between the searches, so the count runs on: 1 after the
        // first search and 2 after the second.
        EXPECT_EQ(transport->count("SetPVPData"), search);
    }
    auto sent = transport->sentFunctions();
    EXPECT_EQ(sent.back().argsText, R"({"lastOpponentPlayfabID":"P2"})");
    // One read per search; the ticks ask nothing.
    EXPECT_EQ(transport->count("GetLeaderboardAroundPlayer"), 2);
}

// Predicts from a seed how many draws a search needs, then runs the real search from the same seed
// and compares the time it took. This shows that a refused draw is paid for with a whole tick and
// not redrawn at once.
TEST_F(MatchmakingTest, ADrawnSelfOrMetPlayerCostsATick) {
    struct Case {
        const char* what;
        std::vector<std::string> candidates;
        std::vector<std::string> met;
    } cases[] = {
        {"the player and one other", {"P1", "P2"}, {}},
        {"one met, one not", {"P1", "P2", "P3"}, {"P2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::Json> entries;
        for (std::size_t i = 0; i < c.candidates.size(); ++i)
            entries.push_back(entry(c.candidates[i], "N" + c.candidates[i], static_cast<int>(i), 450));
        board(entries);
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            // The ticks this seed needs: one per draw until a player neither
            // the player nor met comes up.
            engine::Random::seed(seed);
            int ticks = 0;
            std::string pick;
            do {
                ++ticks;
                // Has to mirror the matchmaker's own draw: one Range call per tick over the whole
                // board, with the upper bound excluded. An additional use of the generator in the
                // search would shift the sequence and break the prediction.
                pick = c.candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(c.candidates.size())))];
            } while (pick == "P1" || std::find(c.met.begin(), c.met.end(), pick) != c.met.end());
            // Seeds that hit a valid player at the first draw prove nothing about refusals and are
            // passed over. Seed 40 is used whatever it gives, so each case runs one search.
            if (ticks < 2 && seed < 40) continue;  // look for a seed that draws a refused one first
            mm->encounteredValidIDs = c.met;
            matches.clear();
            transport->clearSentRequests();
            // The prediction has used up part of the sequence, so the generator is set back to its
            // start for the real search.
            engine::Random::seed(seed);
            mm->FindMatch(*lobby->playerData, nullptr);
            const double start = e.time();
            double foundAt = -1;
            // Game time moves on in run(), so a listener set here still hears the answer. An empty
            // answer leaves foundAt at -1, which the assertion below turns into a failure.
            mm->onFoundMatch = [&](std::optional<PlayerMatchmakerData> r) {
                if (r) foundAt = e.time();
            };
            run(3);
            ASSERT_GE(foundAt, 0);
            const double spent = foundAt - start;
            // For two ticks the window is 0.49 to 0.60 s. A search with one tick more would need
            // at least 0.75 s and fall outside, while the 0.1 s of slack covers frame steps and
            // replies.
            EXPECT_GT(spent, 0.25 * ticks - 0.01);
            EXPECT_LT(spent, 0.25 * ticks + 0.1);
            // The listener refers to foundAt, which goes out of scope with this iteration, so it
            // must be removed before another search can call it.
            mm->ClearListeners();
            break;
        }
    }
}

// Stops the search in three different phases and then lets the outstanding replies in. No phase
// may still produce a match, and a stop before the draw must also prevent the recording request.
TEST_F(MatchmakingTest, AStoppedSearchAnswersNothingAndSendsNoSetPvpData) {
    board({entry("P1", "Me", 3, 450), entry("P2", "Bo", 4, 440)});
    struct Case {
        const char* when;
        bool holdRead, holdSet;
        // The 0.1 s is shorter than one tick of 0.25 s, so those searches are stopped before their
        // first draw. The 1.0 s gives the third one time to draw P2 and send SetPVPData.
        double before;  // game time before the stop
        int setPvpSent;
    } cases[] = {
        {"the read pending", true, false, 0.1, 0},
        {"ticking", false, false, 0.1, 0},
        {"SetPVPData pending", false, true, 1.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        matches.clear();
        transport->clearSentRequests();
        transport->holdReads = c.holdRead;
        transport->holdSetPvp = c.holdSet;
        hub->SearchForPlayers();
        run(c.before);
        hub->StopMatchingFindCorutine();
        // Releasing comes after the stop, so the held replies arrive at a search that is already
        // over. The 3 s that follow would show a late reaction.
        transport->holdReads = transport->holdSetPvp = false;
        transport->releaseAll();
        run(3);
        EXPECT_TRUE(matches.empty());
        // A request that had gone out before the stop cannot be taken back, hence the 1 in the
        // third case. The count must not grow afterwards.
        EXPECT_EQ(transport->count("SetPVPData"), c.setPvpSent);
    }
}

// The warning does not end the second search. It still finds Bo although the first search never
// got the answer to its recording request.
TEST_F(MatchmakingTest, ASearchWhileSetPvpDataIsPendingWarnsAndRunsOn) {
    board({entry("P1", "Me", 3, 450), entry("P2", "Bo", 4, 440)});
    transport->holdSetPvp = true;
    hub->SearchForPlayers();
    run(1);
    // Makes sure the first search has really got as far as the recording, as the warning depends
    // on that state.
    ASSERT_EQ(transport->count("SetPVPData"), 1);
    engine::LogCapture log;
    // This lets new requests through, but releaseAll is not called, so the first reply stays held.
    // The one match below therefore belongs to the second search.
    transport->holdSetPvp = false;
    hub->SearchForPlayers();
    run(3);
    EXPECT_TRUE(log.contains("Currently loading player! Cannot find match."));
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].name, "Bo");
}

// P2 is the only possible opponent and is already marked as met, so it can be found only after the
// met list is emptied. The two ids that are not on the board must not keep that from happening.
TEST_F(MatchmakingTest, StaleMetIdsStillEmptyTheList) {
    board({entry("P1", "Me", 3, 450), entry("P2", "Bo", 4, 440)});
    mm->encounteredValidIDs = {"OLD1", "P2", "OLD2"};
    hub->SearchForPlayers();
    run(3);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].name, "Bo");
}

// Two opponents are available and the run lasts well beyond the first find, so a search that went
// on widening after its answer would show up as a second match or a second SetPVPData.
TEST_F(MatchmakingTest, OneOpponentPerSearchAlsoWhenWideningAfterEachTick) {
    mm->DoSearchAgain = true;
    board({entry("P1", "Me", 3, 450), entry("P2", "Bo", 4, 440), entry("P3", "Cy", 5, 430)});
    hub->SearchForPlayers();
    run(5);
    EXPECT_EQ(matches.size(), 1u);
    EXPECT_EQ(transport->count("SetPVPData"), 1);
}

// A search that cannot find or record an opponent answers the matching
// screen once, with no opponent (the screen plays a placeholder): at once
// when a step fails, after the lobby's SearchTimeout when a reply never
// comes or nobody can be drawn.
TEST_F(MatchmakingTest, EverySearchThatCannotMatchAnswersWithAPlaceholderOnce) {
    struct Case {
        const char* what;
        bool ownRecord;
        std::vector<engine::Json> entries;
        bool failRead;
        const char* failing;   // a server function that fails
        const char* holding;   // a server function that never answers
        // Separates a step that fails, which is answered at once, from a reply that stays out,
        // where nothing but the lobby's timeout ends the search.
        bool waitsForTheTimeout;
        // True where the board yields no candidate, whether it is empty, unreadable or holds just
        // the player. A failure around the last-opponent record ends the search without this
        // message.
        bool noEnemyLogged;
    } cases[] = {
        {"no own record", false, {entry("P2", "Bo", 0, 440)}, false, "", "", false, false},
        {"a board of only the player", true, {entry("P1", "Me", 0, 450)}, false, "", "", false, true},
        {"a failed read", true, {}, true, "", "", false, true},
        {"an empty board", true, {}, false, "", "", false, true},
        {"the last-opponent record fails", true, {entry("P2", "Bo", 0, 440)}, false, "GetPVPData", "", false, false},
        {"the opponent cannot be recorded", true, {entry("P2", "Bo", 0, 440)}, false, "SetPVPData", "", false, false},
        {"the last-opponent record never comes", true, {entry("P2", "Bo", 0, 440)}, false, "", "GetPVPData", true, false},
        {"the recording never answers", true, {entry("P2", "Bo", 0, 440)}, false, "", "SetPVPData", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        matches.clear();
        transport->clearSentRequests();
        transport->failReads = c.failRead;
        // The sets and held replies live in the shared transport, so they are emptied before each
        // case. A function left in them would make the next case fail for the wrong reason.
        transport->failing.clear();
        transport->holding.clear();
        if (*c.failing) transport->failing.insert(c.failing);
        if (*c.holding) transport->holding.insert(c.holding);
        transport->held.clear();
        board(c.entries);
        if (!c.ownRecord) lobby->playerData.reset();
        engine::LogCapture log;
        hub->SearchForPlayers();
        run(3);
        // After 3 s the failing cases have answered and the held ones have not, which is what
        // tells the two ways of ending apart.
        EXPECT_EQ(matches.size(), c.waitsForTheTimeout ? 0u : 1u);
        // Runs the full timeout on top of the 3 s already spent, so it has expired for the held
        // cases. The cases already answered get the same time to show a wrong second answer.
        run(lobby->SearchTimeout);
        ASSERT_EQ(matches.size(), 1u) << "answered once";
        // No picture and an empty name are how the matching screen is told that there is no
        // opponent.
        EXPECT_FALSE(matches[0].picture);
        EXPECT_EQ(matches[0].name, "");
        int noEnemy = 0;
        for (const auto& l : log.lines()) noEnemy += l.find("Could not find an enemy!") != std::string::npos;
        EXPECT_EQ(noEnemy, c.noEnemyLogged ? 1 : 0);  // reported once, then nothing
        // An upper limit and not an exact count, since a search may end before it reads the board.
        // What it rules out is a repeated read after a failure.
        EXPECT_LE(transport->count("GetLeaderboardAroundPlayer"), 1);
        // A reply that comes after the answer changes nothing.
        transport->releaseAll();
        run(1);
        EXPECT_EQ(matches.size(), 1u);
        // Puts back the own record that the first case removed and clears the loading mark that an
        // unanswered recording can leave, so that the next case starts from the same state.
        lobby->playerData = PlayerMatchmakerData("P1", "Me", 450, 3, 1, "");
        mm->loadingPlayer = false;
    }
}

// The order of the cases matters. The first read fails and must not be kept as an empty list, the
// second lookup reads again and keeps the result, and the last two are served from it without
// asking.
TEST_F(MatchmakingTest, GetPlayerDataLooksUpTheMasterListOnce) {
    struct Case {
        const char* what;
        std::string id;
        bool failRead;
        bool found;
    } cases[] = {
        {"a failed read answers none", "P2", true, false},
        {"on the board", "P2", false, true},
        {"outside the 100 around the player", "P77", false, false},
        {"on the board, from the kept list", "P3", false, true},
    };
    board({entry("P1", "Me", 0, 450), entry("P2", "Bo", 1, 440), entry("P3", "Cy", 2, 430, "http://x/c.png")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        transport->failReads = c.failRead;
        engine::LogCapture log;
        int answers = 0;
        std::optional<PlayerMatchmakerData> got;
        // Counts the answers as well as storing the last one, because a lookup that answered twice
        // would otherwise look the same as a correct one.
        mm->GetPlayerData(c.id, [&](std::optional<PlayerMatchmakerData> r) {
            ++answers;
            got = r;
        });
        run(0.2);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(got.has_value(), c.found);
        if (got) {
            EXPECT_EQ(got->playFabId, c.id);
            EXPECT_EQ(got->level, 1);
            ASSERT_TRUE(got->partyData);
            // The checks cover the range 0 to 199 and no exact value, as the board entries made
            // here give no attack level.
            EXPECT_GE(got->partyData->partyAttackLevel, 0);
            EXPECT_LE(got->partyData->partyAttackLevel, 199);
        }
        // The message about a missing player is expected only when the list could be read, as with
        // P77. After a failed read nothing is known about who is on the board.
        if (!c.found && !c.failRead) {
            EXPECT_TRUE(log.contains("data does not exist in leaderboard! " + c.id));
        }
    }
    // P77 is not in the kept list, and still its lookup causes no new read. Otherwise the count
    // would be 3.
    EXPECT_EQ(transport->count("GetLeaderboardAroundPlayer"), 2);  // the failed one and the one kept
    EXPECT_EQ(mm->masterListCache.size(), 3u);
}

// Both requests are out before either is answered. If they shared one callback slot, the second
// would overwrite the first and the reply A would end up in the wrong list.
TEST_F(MatchmakingTest, TwoReadsInARowGetTheirOwnReplies) {
    transport->holdReads = true;
    // The boards are handed out in the order of the reads, A for the first and B for the second,
    // so a mix-up shows in the ids.
    transport->boards = {engine::Json::array({entry("A", "a", 0, 1)}), engine::Json::array({entry("B", "b", 0, 1)})};
    std::vector<std::string> first, second;
    int failures = 0;
    LeaderboardUtils::RequestLeaderboard("ArenaMMR", 0, 100, LeaderboardUtils::FullProfile(),
                                         [&](const LeaderboardUtils::Entries& l) { first.push_back(l[0].playerId); },
                                         [&] { ++failures; });
    LeaderboardUtils::RequestLeaderboard("ArenaMMR", 0, 100, LeaderboardUtils::FullProfile(),
                                         [&](const LeaderboardUtils::Entries& l) { second.push_back(l[0].playerId); },
                                         [&] { ++failures; });
    transport->releaseAll();
    run(0.1);
    // Comparing whole lists also proves that each success callback ran exactly once.
    EXPECT_EQ(first, std::vector<std::string>{"A"});
    EXPECT_EQ(second, std::vector<std::string>{"B"});
    EXPECT_EQ(failures, 0);
    // The profile asks the linked accounts too.
    EXPECT_NE(transport->sentRequests().back().bodyText.find("\"showLinkedAccounts\":true"), std::string::npos);
}

// A reply belongs to the login that asked for it. When the user id has changed by the time it
// arrives, it must neither set the record nor start the lobby, and the new login has to read for
// itself.
TEST_F(MatchmakingTest, OwnRecordOfAnEarlierLoginIsDropped) {
    FakePlayerHandler* h = FakePlayerHandler::Instance;
    std::string session = "P1";
    // The handler asks for the id through this function, and the lambda reads the local variable
    // each time. Assigning to session is therefore enough to act out a new login.
    h->neighbours.PlayFabUserId = [&] { return session; };
    int lobbies = 0;
    h->neighbours.InitBattleLobby = [&] { ++lobbies; };
    board({entry("P1", "Me", 0, 450), entry("P9", "New", 1, 300)});
    transport->holdReads = true;
    h->StartCoroutine(h->GetLeaderboard());
    // The read has to be on its way by now, because the switch of login below is meant to fall
    // between the request and its reply.
    run(2.2);
    session = "P9";  // another login while the read is out
    transport->releaseAll();
    run(0.2);
    // The late reply lists both P1 and P9, yet no record is kept, not even the one that would
    // match the new login.
    EXPECT_FALSE(h->PlayerData);
    EXPECT_EQ(lobbies, 0);

    transport->holdReads = false;
    h->StartCoroutine(h->GetLeaderboard());  // that login's own read
    run(2.2);
    ASSERT_TRUE(h->PlayerData);
    EXPECT_EQ(h->PlayerData->playFabId, "P9");
    // The rating 300 lies between 150 and 399, which is tier 1, and that number ends the board's
    // name.
    EXPECT_EQ(h->PlayerData->playerCurrentLeaderboard, "ArenaMMR_Rank_1");
    ASSERT_TRUE(GameDataManager::Instance->playerData);
    // GameDataManager has a record of its own in which the tier board's name is empty, so code
    // that needs the name must take it from the handler's record.
    EXPECT_EQ(GameDataManager::Instance->playerData->playerCurrentLeaderboard, "");
    // One call in total, made for the second read. The dropped reply has added none.
    EXPECT_EQ(lobbies, 1);
}

// ---- search parameters ----

TEST(ArenaSearchParameters, TiersByRating) {
    ArenaMatchmakingSearchParameter p;
    // The rows sit on both sides of each limit: tiers 1 to 5 begin at 150, 400, 700, 1000 and
    // 1300. A negative rating falls into tier 0 instead of below it.
    struct Case {
        int mmr, tier;
    } cases[] = {{149, 0}, {150, 1}, {399, 1}, {400, 2}, {699, 2}, {700, 3}, {999, 3},
                 {1000, 4}, {1299, 4}, {1300, 5}, {-5, 0}};
    for (const auto& c : cases) EXPECT_EQ(p.GetTier(c.mmr), c.tier) << c.mmr;
    EXPECT_EQ(p.GetPlayerCurrentLeaderBoardName(450), "ArenaMMR_Rank_2");
    // The size equals the highest mode number. The steps of the next test run through modes 0, 1
    // and 2, so a loop over the modes has to include this value.
    EXPECT_EQ(p.SearchEnumSize(), 2);
    EXPECT_EQ(p.GetTierString(5), "CHAMPION");
    // A tier without a name of its own is shown as its number instead of failing.
    EXPECT_EQ(p.GetTierString(9), "9");
}

// The mode goes 0, 1, 2 before the tier changes and the mode starts over at 0. From tier 2 the
// search first goes up to 3, then down to 1, and stays there while the modes go on cycling.
TEST(ArenaSearchParameters, ATierTwoPlayerWidensModesThenTiers) {
    ArenaMatchmakingSearchParameter p;
    std::map<int, MatchmakingLeaderboardEntry> tiers;
    // Fills the caller's map with one board for each tier, keyed by the tier number 0 to 5.
    p.Initialize(PlayerMatchmakerData("P1", "Me", 450, 0, 1, ""), tiers);
    EXPECT_EQ(tiers.size(), 6u);
    EXPECT_EQ(tiers[3].leaderboardName, "ArenaMMR_Rank_3");
    // Set by hand so that the steps start from a known tier, whatever Initialize has left there.
    p.currentSearchTier = 2;
    struct Step {
        int mode, tier;
    } steps[] = {{1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}, {0, 1}, {1, 1}, {2, 1}, {0, 1}};
    for (const auto& s : steps) {
        p.ChangeSearchParameters(nullptr, false);
        EXPECT_EQ(p.currentSearchMode, s.mode);
        EXPECT_EQ(p.currentSearchTier, s.tier);
    }
}

// The flag matters in mode 2 alone, where a candidate is refused unless it is true. The record
// comes with an acceptance and is absent on a refusal, so the caller can rely on the two agreeing.
TEST(ArenaSearchParameters, ModeTwoRefusesUnlessALastOpponentIsKnown) {
    ArenaMatchmakingSearchParameter p;
    backend::PlayerLeaderboardEntry candidate;
    candidate.playerId = "P2";
    struct Case {
        int mode;
        bool previous, accepted;
    } cases[] = {{0, false, true}, {1, false, true}, {2, false, false}, {2, true, true}};
    for (const auto& c : cases) {
        p.currentSearchMode = c.mode;
        bool accepted = false, record = false;
        // The results are checked right after the call, so the answer has to come before
        // OnPlayerFound returns.
        p.OnPlayerFound(candidate, c.previous, [&](bool a, std::optional<PlayerMatchmakerData> r) {
            accepted = a;
            record = r.has_value();
        });
        EXPECT_EQ(accepted, c.accepted) << c.mode << c.previous;
        EXPECT_EQ(record, c.accepted);
    }
}

TEST(MatchmakerRecords, ACopySharesThePartyAndDropsTheTierBoard) {
    PlayerMatchmakerData a("P1", "Me", 450, 3, 1, "u");
    a.partyData = std::make_shared<PlayerMatchamkingPartyData>();
    a.playerCurrentLeaderboard = "ArenaMMR_Rank_2";
    a.winStreak = 4;
    PlayerMatchmakerData b = PlayerMatchmakerData::CopyOf(a);
    // Written through the copy and read through the original: both point to the same party object.
    // Code that wants to change the party of one record alone must give it a new object first.
    b.partyData->partyAttackLevel = 77;
    EXPECT_EQ(a.partyData->partyAttackLevel, 77);
    EXPECT_EQ(b.playerCurrentLeaderboard, "");
    // The streak of 4 is not copied either and starts at 0, whereas the rating of 450 is.
    EXPECT_EQ(b.winStreak, 0);
    EXPECT_EQ(b.mmr, 450);
}

// ---- cards ----

TEST_F(MatchmakingTest, CardShowsTheRatingAndKeepsItsImageForAPictureIndex) {
    UIPlayerInfoCard* card = lobby->opponentView.get();
    ASSERT_NE(card, nullptr);
    auto kept = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4), {0, 0, 4, 4});
    card->playerAvatarImage->sprite = kept;
    // The avatar field holds "2", an index and not an address, so there is nothing to download and
    // the sprite set above must still be there after the run.
    card->Initialize(PlayerMatchmakerData("P2", "Bo", 450, 1, 1, "2"), false);
    run(0.1);
    EXPECT_EQ(card->playerMMRText->text, "MMR:450");
    EXPECT_EQ(card->playerNameText->text, "Bo");
    EXPECT_EQ(card->playerAvatarImage->sprite, kept);
    // The two groups of objects exclude each other: with a record the first is shown and the
    // second hidden, so a card never shows both states at once.
    for (auto& o : card->hasEntryDataObject) EXPECT_TRUE(o->activeSelf());
    for (auto& o : card->NoEntryDataObject) EXPECT_FALSE(o->activeSelf());

    std::vector<std::string> heard;
    card->AddListener([&](const std::string& id) {
        heard.push_back(id);
        EXPECT_FALSE(GameDataManager::Instance->isDoingRevenge);  // the listeners hear it first
    });
    // Calls the listeners before it marks the revenge, which the check inside the listener depends
    // on. A listener therefore cannot read the new opponent from GameDataManager and has to use
    // the id it is given.
    card->OnFightClicked();
    EXPECT_EQ(heard, std::vector<std::string>{"P2"});
    EXPECT_TRUE(GameDataManager::Instance->isDoingRevenge);
    EXPECT_EQ(GameDataManager::Instance->revengeId, "P2");
}

}  // namespace
