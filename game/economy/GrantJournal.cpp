/*
 * Keeps the open and closed grants as one JSON text under the journal's key. Nothing is cached:
 * each operation reads the whole text, and those that change something write the whole text back,
 * so several journal objects with one key see the same entries. An id sits in at most one of the
 * two lists, because open and close take it out of both before adding it.
 */
#include "game/economy/GrantJournal.h"

#include <algorithm>

#include "platform/backend/Client.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

namespace {
// How many closed ids an entry list remembers.
constexpr std::size_t kClosedKept = 20;
}  // namespace

std::string GrantJournal::player() {
    auto* client = backend::Client::currentOrNull();
    return client ? client->playerId() : std::string();
}

GrantJournal::Entries GrantJournal::read() const {
    Entries out;
    const std::string text = engine::PlayerPrefs::GetString(key_, "");
    if (text.empty()) return out;
    auto json = engine::parseJson(text);
    if (!json || !json->is_object()) {
        // The bad text stays in the store until the next write replaces it.
        engine::Log::error(key_ + ": the stored grants do not read; they are dropped: " + text);
        return out;
    }
    if (auto it = json->find("open"); it != json->end() && it->is_array())
        for (const auto& e : *it)
            if (e.is_object() && e.contains("id") && e["id"].is_string()) out.open.push_back(e);
    if (auto it = json->find("closed"); it != json->end() && it->is_array())
        for (const auto& e : *it)
            if (e.is_string()) out.closed.push_back(e.get<std::string>());
    return out;
}

void GrantJournal::write(const Entries& entries) const {
    // An empty journal leaves no key behind, and read takes a missing key as empty.
    if (entries.open.empty() && entries.closed.empty()) {
        engine::PlayerPrefs::DeleteKey(key_);
        return;
    }
    engine::Json j{{"open", entries.open}, {"closed", entries.closed}};
    engine::PlayerPrefs::SetString(key_, j.dump());
}

void GrantJournal::open(const std::string& id, engine::Json fields) {
    Entries e = read();
    // Reopening replaces the old entry and its fields, and moves it to the end, which keeps the
    // list oldest first.
    std::erase_if(e.open, [&](const engine::Json& x) { return x.value("id", "") == id; });
    std::erase(e.closed, id);
    if (!fields.is_object()) fields = engine::Json::object();
    // Written after the caller's fields, so an "id" or "player" among those is overwritten.
    fields["id"] = id;
    fields["player"] = player();
    e.open.push_back(std::move(fields));
    write(e);
}

void GrantJournal::set(const std::string& id, const std::string& field, engine::Json value) {
    Entries e = read();
    for (auto& x : e.open)
        if (x.value("id", "") == id) {
            x[field] = std::move(value);
            write(e);
            return;
        }
}

std::optional<engine::Json> GrantJournal::find(const std::string& id) const {
    const Entries e = read();
    for (const auto& x : e.open)
        if (x.value("id", "") == id) return x;
    return std::nullopt;
}

std::vector<engine::Json> GrantJournal::openOfPlayer() const {
    std::vector<engine::Json> out;
    const std::string me = player();
    const Entries e = read();
    for (const auto& x : e.open)
        if (x.value("player", "") == me) out.push_back(x);
    return out;
}

void GrantJournal::close(const std::string& id) {
    Entries e = read();
    std::erase_if(e.open, [&](const engine::Json& x) { return x.value("id", "") == id; });
    // Closing an id again moves it to the newest place instead of listing it twice.
    std::erase(e.closed, id);
    e.closed.push_back(id);
    // With 20 ids kept, the 21st pushes out the first, which closed no longer recognises.
    if (e.closed.size() > kClosedKept) e.closed.erase(e.closed.begin());
    write(e);
}

void GrantJournal::drop(const std::string& id) {
    Entries e = read();
    const auto before = e.open.size();
    std::erase_if(e.open, [&](const engine::Json& x) { return x.value("id", "") == id; });
    // Unlike close, this leaves no trace of the id, so closed stays false and the grant may be
    // opened again.
    if (e.open.size() != before) write(e);
}

bool GrantJournal::closed(const std::string& id) const {
    const Entries e = read();
    return std::find(e.closed.begin(), e.closed.end(), id) != e.closed.end();
}
