#pragma once
// Grants the device still owes itself, kept in the preference store. A grant
// that takes a server call before the device's own counters change is opened
// here before its call goes (or, for a purchase, with the counters it
// changed), and closed in the same store transaction that changes the
// counters. A kill between the two leaves it open: the next start sends its
// call again (the server answers a repeat as it answered the first and grants
// nothing more) and closes it then, so it arrives once.
//
//   GrantJournal gifts("PendingGifts");
//   gifts.open(id, {{"items", items}});          // before "OpenCoinsGift" goes
//   ...
//   {
//       engine::PlayerPrefs::Transaction step;   // the answer
//       GameManager::TotalHint(GameManager::TotalHint() + n);
//       gifts.close(id);
//   }
//
// Each entry belongs to the session's player when it is opened; `openOfPlayer`
// gives only that player's. Closed ids are remembered (the last few), so a
// second press on what was granted a moment ago can be told apart.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Json.h"

class GrantJournal {
public:
    explicit GrantJournal(std::string key) : key_(std::move(key)) {}

    // Opens (or reopens) `id` for the session's player, with fields of the caller's.
    void open(const std::string& id, engine::Json fields = engine::Json::object());
    // Sets one field of an open entry; nothing when it is not open.
    void set(const std::string& id, const std::string& field, engine::Json value);
    // The open entry of `id` ({"id", "player", fields...}), whoever's it is.
    std::optional<engine::Json> find(const std::string& id) const;
    // The session's player's open entries, oldest first.
    std::vector<engine::Json> openOfPlayer() const;
    // Granted: no longer open, remembered as closed.
    void close(const std::string& id);
    // Given up (the server refused it): forgotten.
    void drop(const std::string& id);
    bool closed(const std::string& id) const;

    // The session's player ("" before a login).
    static std::string player();

private:
    struct Entries {
        std::vector<engine::Json> open;
        std::vector<std::string> closed;
    };
    Entries read() const;
    void write(const Entries& entries) const;

    std::string key_;
};
