/*
 * Runs the opponent search as a chain of replies and coroutines: connection test, stored duel
 * record, matchmaker, saving the chosen opponent, then the picture download and the delayed
 * hand-over side by side. Steps that can outlast their search carry the number held in search_ and
 * drop out once it has moved on. A search that gets no opponent ends in GiveUpSearch, which sends
 * the matching screen a placeholder. Init fills the player's own card separately, and Battle
 * copies the records and loads the battle scene.
 */
#include "game/rankings/UIBattleLobby.h"

#include "game/backend/InternetCheckingManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/play/MatchingScreenManager.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/rankings/GameDataManager.h"
#include "game/rankings/MatchmakerUtils.h"
#include "game/rankings/MatchmakingSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Texture.h"

using engine::Log;

UIBattleLobby* UIBattleLobby::Instance = nullptr;

namespace {
constexpr int kAvatarPolls = 40;  // 10 s of 0.25 s polls for the player's picture
}  // namespace

void UIBattleLobby::Awake() {
    if (!Instance) Instance = this;
}

// Raising search_ makes replies and routines that carry the old number drop out. Instance is
// cleared only by the lobby that holds it, so the end of a second lobby leaves the first one
// reachable.
void UIBattleLobby::OnDestroy() {
    isDestroyed = true;
    ++search_;
    if (auto* m = MatchmakingSystem::Instance) m->ClearListeners();
    playerData.reset();
    opponentData.reset();
    if (Instance == this) Instance = nullptr;
}

// Tries three receivers and stops at the first: the screen set on this lobby, the hub's callback,
// then the global matching screen. answered_ is set before the call, so a GiveUpSearch for the
// same search made from inside the receiver does nothing. A null picture with an empty name is the
// placeholder.
void UIBattleLobby::AnswerMatchingScreen(engine::SpritePtr picture, const std::string& name) {
    answered_ = true;
    if (auto* screen = myMatchingScript.get()) {
        screen->Matched(std::move(picture), name);
        return;
    }
    // The hub's answer into the scene's matching screen.
    if (auto* hub = PlayPabUiController::Instance; hub && hub->rankings.Matched) {
        hub->rankings.Matched(std::move(picture), name);
        return;
    }
    if (auto* screen = MatchingScreenManager::instance)
        screen->Matched(std::move(picture), name);
    else
        Log::error("the lobby has no matching screen to answer");
}

// The number moves on without a new search: if Search took 5, this makes it 6, replies carrying 5
// no longer match, and the next Search takes 7. handedOver_ is set too, because OnOpponentFound
// receives no number and would otherwise accept a late opponent.
void UIBattleLobby::StopSearch() {
    ++search_;
    handedOver_ = true;
    CancelInvoke("SearchTimedOut");
    if (auto* m = MatchmakingSystem::Instance) m->StopSearch();
}

void UIBattleLobby::GiveUpSearch(std::uint64_t search, const std::string& why) {
    if (search != search_ || answered_) return;  // answered, stopped or replaced meanwhile
    Log::warning(why + ": the matching screen plays a placeholder");
    // Stopping comes first so that a pending reply of this search cannot answer the screen a
    // second time.
    StopSearch();
    AnswerMatchingScreen(nullptr, "");
}

// ---- the search ----

engine::Routine UIBattleLobby::Search() {
    // The handle shows after the wait whether the lobby still exists.
    engine::Handle<UIBattleLobby> self(this);
    const std::uint64_t search = ++search_;
    handedOver_ = false;
    answered_ = false;
    // Whatever of the search does not answer (a reply that never comes), the
    // matching screen is answered in time: a placeholder after SearchTimeout.
    CancelInvoke("SearchTimedOut");
    Invoke("SearchTimedOut", SearchTimeout, [this, search] { GiveUpSearch(search, "the opponent search timed out"); });
    co_await engine::next_frame();
    UIBattleLobby* l = self.get();
    if (!l || search != l->search_) co_return;
    l->CheckForInternet();
    if (search != l->search_) co_return;  // no connection: answered with a placeholder
    if (auto* g = GameDataManager::Instance) g->ClearRevenge();
    if (auto* card = l->opponentView.get()) card->ToggleView(false);
    if (!l->playerData)
        if (auto* f = FakePlayerHandler::Instance; f && f->PlayerData) l->playerData = f->PlayerData;
    if (!l->playerData) {
        // Without the player's own record there is no one to match: a placeholder at once.
        l->GiveUpSearch(search, "no own rating record");
        co_return;
    }
    l->CheckForPreviousEnemyID();
}

// Without a connection tester the answer is no at once, so search_ has already been raised when
// this returns; that is why Search compares the number straight after the call. If a tester
// replies later, the search goes on meanwhile, and a negative result still ends it unless the
// screen has been answered.
void UIBattleLobby::CheckForInternet() {
    engine::Handle<UIBattleLobby> self(this);
    const std::uint64_t search = search_;
    auto onResult = [self, search](bool connected) {
        UIBattleLobby* l = self.get();
        if (l && !connected) l->GiveUpSearch(search, "no connection");
    };
    InternetCheckingManager* net = InternetCheckingManager::Instance;
    if (net && net->_connectionTester)
        net->_connectionTester->TestInternet(onResult);
    else
        onResult(false);
}

void UIBattleLobby::CheckForPreviousEnemyID() {
    engine::Handle<UIBattleLobby> self(this);
    const std::uint64_t search = search_;
    MatchmakerUtils::GetPVPData(
        [self, search](const PvPUserData& record) {
            UIBattleLobby* l = self.get();
            if (!l || l->isDestroyed || search != l->search_) return;
            l->pvpUserData = record;
            if (auto* m = MatchmakingSystem::Instance) {
                auto* g = GameDataManager::Instance;
                m->LastOpponentPlayfabId(g && g->isDoingRevenge ? g->revengeId : record.lastOpponentPlayfabID);
            }
            l->BeginMatchFind();
        },
        [self, search] {
            if (UIBattleLobby* l = self.get()) l->GiveUpSearch(search, "the last-opponent record did not come");
        });
}

void UIBattleLobby::BeginMatchFind() {
    isDestroyed = false;
    MatchmakingSystem* m = MatchmakingSystem::Instance;
    // Returning here gives the screen no answer; the timeout set in Search is what then ends the
    // search.
    if (!m || !playerData) return;
    engine::Handle<UIBattleLobby> self(this);
    m->FindMatch(*playerData, [self](std::optional<PlayerMatchmakerData> record) {
        if (auto* l = self.get()) l->OnOpponentFound(std::move(record));
    });
}

void UIBattleLobby::OnOpponentFound(std::optional<PlayerMatchmakerData> record) {
    if (isDestroyed) {
        gameObject()->scene().Destroy(this);
        return;
    }
    if (!record) {
        Log::warning("Could not find an enemy!");
        GiveUpSearch(search_, "no opponent found");
        return;
    }
    if (handedOver_) return;  // a search hands over one opponent
    handedOver_ = true;
    if (auto* m = MatchmakingSystem::Instance) m->loadingPlayer = true;
    pvpUserData.lastOpponentPlayfabID = record->playFabId;
    engine::Handle<UIBattleLobby> self(this);
    const std::uint64_t search = search_;
    // The opponent is saved before the card or picture is touched, and a failed save counts as no
    // opponent. The callback holds its own copy because record ends with this call.
    MatchmakerUtils::SetPvPData(
        pvpUserData,
        [self, search, opponent = *record] {
            UIBattleLobby* l = self.get();
            if (!l || search != l->search_) return;  // stopped meanwhile
            if (auto* m = MatchmakingSystem::Instance) m->loadingPlayer = false;
            auto* hub = PlayPabUiController::Instance;
            engine::RoutineHandle picture = l->StartCoroutine(l->LoadOpponentImage(opponent));
            if (hub) hub->LoadOpponentImage = picture;
            if (auto* card = l->opponentView.get(); card && card->isActiveAndEnabled()) card->Initialize(opponent, false);
            // Must be set before GameInitializeAfterDelay wakes, since that routine quits when
            // either record is absent.
            l->opponentData = opponent;
            engine::RoutineHandle handOver = l->StartCoroutine(l->GameInitializeAfterDelay());
            if (hub) hub->GameInitializeAfterDelay = handOver;
        },
        [self, search] {
            UIBattleLobby* l = self.get();
            if (!l || search != l->search_) return;
            if (auto* m = MatchmakingSystem::Instance) m->loadingPlayer = false;
            // The opponent was found but not recorded: the search falls back as it does offline.
            l->GiveUpSearch(search, "the opponent could not be recorded");
        });
}

// An empty address, a failed request or undecodable bytes leave the picture null, and the
// opponent's name is still sent to the screen. The record is taken by value because the coroutine
// reads it after the caller's copy may be gone. If the timeout strikes during the download, the
// number no longer matches and the placeholder stands.
engine::Routine UIBattleLobby::LoadOpponentImage(PlayerMatchmakerData record) {
    engine::Handle<UIBattleLobby> self(this);
    const std::uint64_t search = search_;
    engine::SpritePtr picture;
    if (!record.avatarUrl.empty()) {
        auto request = engine::HttpRequest::Get(record.avatarUrl);
        request->send();
        while (!request->isDone()) co_await engine::next_frame();
        if (!request->ok()) {
            Log::error("opponent picture: " + (request->error().empty() ? "HTTP " + std::to_string(request->responseCode())
                                                                         : request->error()));
        } else {
            std::string error;
            if (auto texture = engine::Texture2D::decode(request->data(), &error))
                picture = engine::Sprite::Create(
                    texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                    {0, 0}, 0.01f);
            else
                Log::error("opponent picture is not a picture: " + error);
        }
    }
    UIBattleLobby* l = self.get();
    if (!l || search != l->search_) co_return;
    l->CancelInvoke("SearchTimedOut");
    l->AnswerMatchingScreen(picture, record.name);
}

// Waits MatchStartDelay, half a second by default, then fills the in-game names and
// GameDataManager, where UIBattleScene reads the pair. A stop during the wait leaves both
// untouched.
engine::Routine UIBattleLobby::GameInitializeAfterDelay() {
    engine::Handle<UIBattleLobby> self(this);
    const std::uint64_t search = search_;
    co_await engine::wait_seconds(MatchStartDelay);
    UIBattleLobby* l = self.get();
    if (!l || search != l->search_ || !l->playerData || !l->opponentData) co_return;
    if (auto* card = l->inGamePlayerView.get()) card->SetData(l->playerData->name);
    if (auto* card = l->inGameOpponentView.get()) card->SetData(l->opponentData->name);
    if (auto* g = GameDataManager::Instance) {
        g->playerData = PlayerMatchmakerData::CopyOf(*l->playerData);
        g->opponentData = PlayerMatchmakerData::CopyOf(*l->opponentData);
    }
}

// ---- start-up and buttons ----

void UIBattleLobby::Init() {
    StartCoroutine(WaitForData());
}

engine::Routine UIBattleLobby::WaitForData() {
    engine::Handle<UIBattleLobby> self(this);
    // The player's picture may still be on its way; a download that never
    // comes holds the card back only for a while, not for good.
    for (int polls = 0; polls < kAvatarPolls; ++polls) {
        UIBattleLobby* l = self.get();
        if (!l) co_return;
        const bool hasPicture = l->neighbours.HasPlayerAvatar && l->neighbours.HasPlayerAvatar();
        const std::string url = l->neighbours.PlayerAvatarUrl ? l->neighbours.PlayerAvatarUrl() : std::string();
        if (hasPicture || url.size() <= 1) break;
        co_await engine::wait_seconds(0.25);
    }
    UIBattleLobby* l = self.get();
    if (!l) co_return;
    // Overwrites the record even when the handler has none; the card then stays as it was, and
    // Search asks the handler again.
    if (auto* f = FakePlayerHandler::Instance) l->playerData = f->PlayerData;
    if (l->playerData)
        if (auto* card = l->playerView.get()) card->Initialize(*l->playerData, true);
    l->isDestroyed = false;
}

void UIBattleLobby::PopulateIndividualCard(PlayerInGameCard* card, const PlayerMatchmakerData& record) {
    if (card) card->SetData(record.name);
}

void UIBattleLobby::PopulateInGameUI(const PlayerMatchmakerData& player, const PlayerMatchmakerData& opponent) {
    PopulateIndividualCard(inGamePlayerView.get(), player);
    PopulateIndividualCard(inGameOpponentView.get(), opponent);
}

// A record this lobby lacks leaves the one already stored in GameDataManager in place for the
// battle scene.
void UIBattleLobby::Battle() {
    if (auto* g = GameDataManager::Instance) {
        if (playerData) g->playerData = PlayerMatchmakerData::CopyOf(*playerData);
        if (opponentData) g->opponentData = PlayerMatchmakerData::CopyOf(*opponentData);
    }
    engine::Engine::current().loadScene("SampleBattleScene");
}

// Goes straight to the card and the delayed hand-over: the opponent is not saved through
// MatchmakerUtils, and the matching screen gets no answer from here.
void UIBattleLobby::OnAIFound(std::optional<PlayerMatchmakerData> record) {
    if (isDestroyed) {
        gameObject()->scene().Destroy(this);
        return;
    }
    if (!record) {
        Log::warning("Could not find an enemy!");
        return;
    }
    if (auto* m = MatchmakingSystem::Instance) m->loadingPlayer = false;
    if (auto* card = opponentView.get()) card->Initialize(*record, false);
    Log::info("url : " + record->avatarUrl + "   name : " + record->name);
    opponentData = record;
    engine::RoutineHandle handOver = StartCoroutine(GameInitializeAfterDelay());
    if (auto* hub = PlayPabUiController::Instance) hub->GameInitializeAfterDelay = handOver;
}

engine::Routine UIBattleLobby::FakePlayerWait() {
    if (auto* card = opponentView.get()) card->ToggleView(false);
    co_await engine::wait_seconds(4);
}
