/*
 * Fetches the revenge list and builds a card for each id the matchmaker finds. Start stores the
 * reply and calls Populate, which restarts a coroutine that sends one lookup at a time;
 * lookupOpen_ links it to the reply callback. AddCard makes the card and listens for its fight
 * button, and OnTapped then forgets that card.
 */
#include "game/rankings/UIRevengePopup.h"

#include "game/rankings/MatchmakingSystem.h"
#include "game/rankings/RevengeUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

using engine::Log;

void UIRevengePopup::Start() {
    infoCards.clear();
    engine::Handle<UIRevengePopup> self(this);
    RevengeUtils::GetRevengeData(
        [self](const RevengeData& data) {
            UIRevengePopup* p = self.get();
            if (!p) return;
            p->revengeData = data;
            p->Populate();
        },
        [] { Log::error("Error occured when fetching revenge data!"); });
}

void UIRevengePopup::Populate() {
    if (populateRoutine) StopCoroutine(populateRoutine);
    lookupOpen_ = false;
    populateRoutine = StartCoroutine(PopulateRoutine(revengeData));
}

engine::Routine UIRevengePopup::PopulateRoutine(RevengeData data) {
    engine::Handle<UIRevengePopup> self(this);
    co_await engine::next_frame();
    for (const std::string& id : data.revengeIDs) {
        // One lookup at a time; every lookup answers (none for an id not on
        // the board or a failed read), so the list always runs to its end.
        while (self && self->lookupOpen_) co_await engine::next_frame();
        UIRevengePopup* p = self.get();
        MatchmakingSystem* m = MatchmakingSystem::Instance;
        if (!p || !m) co_return;
        // Set before the call: if the reply came inside GetPlayerData, setting it afterwards would
        // undo the reply's reset and the loop would wait for good.
        p->lookupOpen_ = true;
        m->GetPlayerData(id, [self](std::optional<PlayerMatchmakerData> record) {
            UIRevengePopup* p = self.get();
            if (!p) return;
            // Cleared before the empty check, so an id without a record is skipped and the next
            // lookup can start.
            p->lookupOpen_ = false;
            if (!record) {
                Log::warning("Player Revenge Data is null!");
                return;
            }
            p->AddCard(*record);
        });
    }
}

void UIRevengePopup::AddCard(const PlayerMatchmakerData& record) {
    engine::GameObject* parent = spawnTransform.get();
    if (!parent || !cardTemplate) return;
    UIPlayerInfoCard* card = cardTemplate(parent);
    if (!card) return;
    card->Initialize(PlayerMatchmakerData::CopyOf(record), false);
    engine::Handle<UIRevengePopup> self(this);
    card->AddListener([self](const std::string& id) {
        if (auto* p = self.get()) p->OnTapped(id);
    });
    infoCards.push_back(card);
}

void UIRevengePopup::OnTapped(const std::string& playerId) {
    for (auto it = infoCards.begin(); it != infoCards.end(); ++it)
        if (*it && (*it)->GetPlayerId() == playerId) {
            // Only the popup's handle goes, not the card object. Erasing invalidates the iterator,
            // so the loop must end here; a second card with the same id keeps its entry.
            infoCards.erase(it);
            return;
        }
}
