/*
 * Fills a player card and handles its fight button. A full record is turned into texts for the
 * longer Initialize, which sets name and rating, chooses the avatar source and switches the card
 * to its filled look. Downloads run in GetAvatar, which also hands the finished sprite to the
 * lobby as the enemy picture. A tap tells the listeners first and then marks the revenge in
 * GameDataManager.
 */
#include "game/rankings/UIPlayerInfoCard.h"

#include <cctype>
#include <memory>

#include "game/rankings/GameDataManager.h"
#include "game/rankings/UIBattleLobby.h"
#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture.h"

using engine::Log;

void UIPlayerInfoCard::Initialize(const PlayerMatchmakerData& record, bool isPlayer1) {
    playerData = record;
    Log::info("MMR Is" + std::to_string(record.mmr));
    // A record without party data passes "0" as the attack level; the overload that receives it
    // uses neither that text nor the leaderboard name.
    Initialize(record.name, record.partyData ? std::to_string(record.partyData->partyAttackLevel) : "0",
               std::to_string(record.mmr), record.playerCurrentLeaderboard, record.avatarUrl, isPlayer1);
}

void UIPlayerInfoCard::Initialize(const std::string& playerName, const std::string&, const std::string& playerMMR,
                                  const std::string&, const std::string& playerAvatarKey, bool isPlayer1) {
    if (auto* t = playerNameText.get()) {
        t->richText = false;  // a player's name shows as typed
        t->text = playerName;
    }
    if (auto* t = playerMMRText.get()) t->text = "MMR:" + playerMMR;
    if (isPlayer1)
        SetPlayer1Avatar();
    else if (IsAbsoluteAddress(playerAvatarKey))  // a picture index such as "2" leaves the image
        StartCoroutine(GetAvatar(playerAvatarKey));
    ToggleView(true);
}

// Sets the name alone: playerData, rating, avatar and the filled or empty look stay as they are.
void UIPlayerInfoCard::Initialize(const std::string& playerName) {
    if (auto* t = playerNameText.get()) {
        t->richText = false;
        t->text = playerName;
    }
}

bool UIPlayerInfoCard::IsAbsoluteAddress(const std::string& text) {
    const auto colon = text.find("://");
    if (colon == std::string::npos || colon == 0 || colon + 3 >= text.size()) return false;
    // The cast is needed because the cctype functions are undefined for negative char values,
    // which bytes of non-ASCII text can be.
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    for (char c : text)
        if (std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

engine::Routine UIPlayerInfoCard::GetAvatar(std::string avatarKey) {
    if (!IsAbsoluteAddress(avatarKey)) co_return;  // a picture index such as "2" leaves the image
    engine::Handle<UIPlayerInfoCard> self(this);
    auto request = engine::HttpRequest::Get(avatarKey);
    request->send();
    while (!request->isDone()) co_await engine::next_frame();
    // Looked up only after the download, as the card can be destroyed while the request runs.
    UIPlayerInfoCard* card = self.get();
    if (!card) co_return;
    // A failed download or bytes that are no picture leave the image as it was.
    if (!request->ok()) {
        Log::warning("avatar download failed: " + request->error());
        co_return;
    }
    std::string error;
    auto texture = engine::Texture2D::decode(request->data(), &error);
    if (!texture) {
        Log::warning("avatar is not a picture: " + error);
        co_return;
    }
    auto sprite = engine::Sprite::Create(
        texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())}, {0.5f, 0.5f}, 32);
    if (!sprite) co_return;
    if (auto* image = card->playerAvatarImage.get()) image->sprite = sprite;
    if (auto* lobby = UIBattleLobby::Instance) lobby->SetEnemySprite(sprite);
}

// Without a lobby the image keeps its sprite; with one it takes whatever is stored there, so
// SetPlayerSprite has to come first for the picture to show.
void UIPlayerInfoCard::SetPlayer1Avatar() {
    if (auto* image = playerAvatarImage.get())
        if (auto* lobby = UIBattleLobby::Instance) image->sprite = lobby->GetPlayerSprite();
}

void UIPlayerInfoCard::ToggleView(bool hasData) {
    for (auto& o : hasEntryDataObject)
        if (auto* g = o.get()) g->SetActive(hasData);
    for (auto& o : NoEntryDataObject)
        if (auto* g = o.get()) g->SetActive(!hasData);
}

void UIPlayerInfoCard::OnFightClicked() {
    const std::string id = GetPlayerId();
    auto listeners = onTapped;  // a listener may add another
    for (auto& l : listeners)
        if (l) l(id);
    if (auto* g = GameDataManager::Instance) {
        g->isDoingRevenge = true;
        g->revengeId = id;
    }
    Log::info("PlayfabID:" + id + "Player:" + (playerData ? playerData->name : std::string()) +
              " is your enemy in the next game!");
}
