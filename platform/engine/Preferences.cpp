/*
 * Keeps typed settings in a map in memory that answers every read, and passes each change on to an
 * SQLite table. Opening loads the table into the map; a file that cannot be used is set aside for
 * a fresh one, which receives whatever values were still readable. Writes and deletes that SQLite
 * refuses are remembered by key and tried again from Sync and SyncIfDue. Transactions nest by a
 * depth counter, and both retries and disk syncs wait until the outermost one ends. The static
 * player functions forward to the current engine's store.
 */
#include "platform/engine/Preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Column "kind": 0 int, 1 float, 2 text. Stores made before the key was NOT NULL keep their table.
const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT NOT NULL PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, fval REAL, "
    "sval TEXT);";

const char* columnTypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a float";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "bytes";
        default: return "nothing";
    }
}

// The index is a position in the Value variant, which is also the number in the kind column; it
// must be 0, 1 or 2, as nothing checks it here.
const char* valueTypeName(std::size_t index) {
    static const char* names[] = {"an integer", "a float", "text"};
    return names[index];
}
}  // namespace

// One row of the table, checked: a damaged row is reported and skipped, never trusted.
std::optional<std::pair<std::string, Preferences::Value>> Preferences::readRow(sqlite3_stmt* st) {
    const auto* k = sqlite3_column_text(st, 0);
    // Asked for after the text, so it counts the bytes of the UTF-8 form. Building the key from
    // this length keeps any zero bytes inside it.
    const int keyBytes = sqlite3_column_bytes(st, 0);
    // SQLite lets a text primary key be null unless the column says NOT NULL, so tables made
    // without that can hold such rows.
    if (!k || keyBytes == 0) {
        Log::warning("preference store: skipped a row without a key");
        return std::nullopt;
    }
    std::string key(reinterpret_cast<const char*>(k), static_cast<std::size_t>(keyBytes));
    auto skip = [&](const std::string& why) {
        Log::warning("preference store: skipped \"" + key + "\": " + why);
        return std::nullopt;
    };
    // Types are checked before values are read because SQLite converts silently: the text "abc"
    // read as an integer would come back as 0 and pass for a real value.
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) return skip("its kind is not a number");
    const sqlite3_int64 kind = sqlite3_column_int64(st, 1);
    if (kind < 0 || kind > 2) return skip("unknown kind " + std::to_string(kind));
    // Kinds 0, 1 and 2 keep their value in columns 2, 3 and 4 of the SELECT in open().
    const int column = 2 + static_cast<int>(kind);
    const int type = sqlite3_column_type(st, column);
    const bool fits = kind == 0   ? type == SQLITE_INTEGER
                      : kind == 1 ? (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
                                  : type == SQLITE_TEXT;
    if (!fits)
        return skip(std::string("kind ") + std::to_string(kind) + " holds " + columnTypeName(type) + " instead of " +
                    valueTypeName(static_cast<std::size_t>(kind)) + "; reads as absent");
    if (kind == 0) {
        // Read at full width first, so that 3000000000 is reported and skipped instead of wrapping
        // to a negative int.
        const sqlite3_int64 v = sqlite3_column_int64(st, column);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return skip("integer " + std::to_string(v) + " out of range");
        return std::make_pair(std::move(key), Value(static_cast<int>(v)));
    }
    if (kind == 1) return std::make_pair(std::move(key), Value(static_cast<float>(sqlite3_column_double(st, column))));
    const auto* t = sqlite3_column_text(st, column);
    const int bytes = sqlite3_column_bytes(st, column);
    return std::make_pair(std::move(key), Value(std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(bytes))));
}

// A value read under the wrong type reads as the default; the first such read of a key is logged.
void Preferences::noteMismatch(const std::string& key, const Value& held, std::size_t wanted) const {
    // insert() reports false for a key already in the set, which keeps a getter called every frame
    // from flooding the log.
    if (!mismatchLogged_.insert(key).second) return;
    Log::warning("preference store: \"" + key + "\" holds " + valueTypeName(held.index()) + " where " +
                 valueTypeName(wanted) + " is read; reads as absent");
}

Preferences::Preferences(const std::string& path) : path_(path) { open(); }

// Work in a transaction still open is committed, not rolled back. The depth is zeroed first
// because Sync and its retry do nothing while it is above zero. The statements must be finalized
// before the close, since sqlite3_close refuses a connection that still has some.
Preferences::~Preferences() {
    if (!db_) return;
    depth_ = 0;
    if (inTransaction_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    Sync();
    sqlite3_finalize(insert_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
}

void Preferences::open() {
    const std::string target = path_.empty() ? ":memory:" : path_;
    // Each failure leaves db_ null, and the other methods take a null db_ to mean that values live
    // in memory only. The error text is copied before the close that would invalidate it.
    auto tryOpen = [&](std::string& err) -> bool {
        if (sqlite3_open(target.c_str(), &db_) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails; it carries the message
            // and still has to be closed.
            err = db_ ? sqlite3_errmsg(db_) : "cannot open";
            if (db_) sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
        char* msg = nullptr;
        // WAL: a write that returned is in the file even if the process dies next;
        // the commits are not synced one by one, Sync() makes them durable.
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        // sqlite3_open does not read the file yet, so a file that is no database shows up here, at
        // the first statement whose result is checked.
        if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &msg) != SQLITE_OK) {
            err = msg ? msg : "schema";
            sqlite3_free(msg);
            sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
            err = sqlite3_errmsg(db_);
            sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
        // The second attempt must not mix its rows with those a failed first one had already
        // loaded.
        cache_.clear();
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (auto row = readRow(st)) cache_[std::move(row->first)] = std::move(row->second);
        sqlite3_finalize(st);
        // The loop also ends on a read error, for instance at a damaged page halfway through; a
        // partial load counts as failure.
        if (rc != SQLITE_DONE) {
            err = sqlite3_errmsg(db_);
            sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
        return true;
    };
    std::string err;
    // A file that reads whole but is damaged elsewhere (an index page) would
    // refuse the writes: what it holds moves to a fresh file.
    std::map<std::string, Value> salvaged;
    if (tryOpen(err)) {
        const std::string verdict = quickCheck();
        if (verdict == "ok" || path_.empty()) return;
        err = "damaged: " + verdict;
        // Copied because the next tryOpen clears the cache. When the first attempt fails outright
        // this stays empty and nothing is carried over.
        salvaged = cache_;
    }
    if (path_.empty()) {
        Log::error("preference store: cannot open an in-memory store: " + err);
        return;
    }
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    // Unusable file: keep it for inspection and start a fresh store so the game starts.
    std::error_code ec;
    std::string aside = path_ + ".corrupt";
    // The log and shared-memory files belong to the old database and must not be applied to the
    // fresh one. The error_code overloads keep an absent file from throwing.
    fs::rename(path_, aside, ec);
    fs::remove(path_ + "-wal", ec);
    fs::remove(path_ + "-shm", ec);
    Log::error("preference store " + path_ + " could not be read (" + err + "); moved to " + aside +
               " and started a fresh store" + (salvaged.empty() ? "" : " with the " + std::to_string(salvaged.size()) +
                                                                           " values it held"));
    recovered_ = true;
    std::string err2;
    if (!tryOpen(err2)) Log::error("preference store: fresh store failed too: " + err2 + "; values stay in memory");
    if (salvaged.empty()) return;
    // One transaction covers all the salvaged values. Reloading emptied the cache, so write() does
    // not take them for unchanged.
    Transaction step(*this);
    for (const auto& [key, value] : salvaged) write(key, value);
}

// Returns "ok" or the first problem found; the argument 1 stops the check after one message.
std::string Preferences::quickCheck() const {
    sqlite3_stmt* st = nullptr;
    std::string verdict;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        if (const auto* t = sqlite3_column_text(st, 0)) verdict = reinterpret_cast<const char*>(t);
    // No row means that the check itself failed. SQLite's message takes its place, and anything
    // but "ok" counts as damage.
    if (verdict.empty()) verdict = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    return verdict;
}

// The cache changes before the table, so a value reads back during this run even if the store
// refuses it. Such a key goes into unstored_ for a later retry.
void Preferences::write(const std::string& key, const Value& v) {
    auto held = cache_.find(key);
    // Variants compare by type as well, so an int 1 over a float 1.0 is a change and rewrites the
    // row. A key in unstored_ gets past this test, because its equal cached value never reached
    // the table.
    if (held != cache_.end() && held->second == v && !unstored_.count(key)) return;  // nothing changes
    if (held != cache_.end()) held->second = v;
    else cache_.emplace(key, v);
    if (!db_) return;
    sqlite3_stmt* st = statement(insert_, "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) VALUES(?,?,?,?,?)");
    // The key has a value again, so a delete still waiting for it is withdrawn; the REPLACE
    // overwrites the old row.
    undeleted_.erase(key);
    if (!st) {
        if (!retrying_) Log::error(std::string("preference store write failed: ") + sqlite3_errmsg(db_));
        unstored_.insert(key);
        noteFailure(sqlite3_errmsg(db_));
        return;
    }
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The variant index is stored as the kind, which makes the order of the variant's types part
    // of the file format.
    sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
    if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int64(st, 3, *i);
    else sqlite3_bind_null(st, 3);
    if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 4, *f);
    else sqlite3_bind_null(st, 4);
    if (auto* s = std::get_if<std::string>(&v)) sqlite3_bind_text(st, 5, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else sqlite3_bind_null(st, 5);
    if (sqlite3_step(st) != SQLITE_DONE) {
        if (!retrying_) Log::error(std::string("preference store write failed: ") + sqlite3_errmsg(db_));
        unstored_.insert(key);
        noteFailure(sqlite3_errmsg(db_));
    } else {
        unstored_.erase(key);
        // Inside a transaction the row is not final yet; commit() needs these keys to mark them
        // unstored if the COMMIT fails.
        if (inTransaction_) transactionKeys_.push_back(key);
        noteWritten();
    }
    // The statement is reused by the next write, so it is reset on success and failure alike,
    // after the error text has been read.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

// Prepares on first use and keeps the result in the caller's slot. A failure leaves the slot null,
// so the next call tries again.
sqlite3_stmt* Preferences::statement(sqlite3_stmt*& slot, const char* sql) {
    if (!slot && sqlite3_prepare_v2(db_, sql, -1, &slot, nullptr) != SQLITE_OK) {
        sqlite3_finalize(slot);
        slot = nullptr;
    }
    return slot;
}

namespace {
// A steady clock, so changing the system time cannot delay or hurry a sync. The values serve for
// differences only.
std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void Preferences::noteWritten() {
    // Keeps the time of the oldest unsynced write, so a steady stream of writes cannot put the
    // sync off forever. After writes at 0, 400 and 800 ms, SyncIfDue acts from 1000 ms on.
    if (!unsynced_) oldestUnsyncedMs_ = steadyMs();
    unsynced_ = true;
}

// Only the first failure is kept and the handler hears of it at most once. It is stored even
// without a handler, for setWriteFailureHandler to deliver later.
void Preferences::noteFailure(const std::string& error) {
    if (firstFailure_) return;
    firstFailure_ = error;
    if (onWriteFailure_ && !failureReported_) {
        failureReported_ = true;
        onWriteFailure_(error);
    }
}

void Preferences::setWriteFailureHandler(WriteFailureHandler handler) {
    onWriteFailure_ = std::move(handler);
    // Failures can happen while the constructor runs, before any handler can be set; they are
    // reported here.
    if (onWriteFailure_ && firstFailure_ && !failureReported_) {
        failureReported_ = true;
        onWriteFailure_(*firstFailure_);
    }
}

// retrying_ stops recursion, since the transaction below ends in commit(), which calls Sync, which
// comes back here. It also silences the per-write error logs. A throttled call tries at most once
// a second, an explicit Sync at once.
void Preferences::retryUnstored(bool throttled) {
    if (retrying_ || !db_ || depth_ > 0 || (unstored_.empty() && undeleted_.empty())) return;
    const std::int64_t now = steadyMs();
    if (throttled && now - lastRetryMs_ < 1000) return;
    lastRetryMs_ = now;
    retrying_ = true;
    // Copies, because write() and the erase below change the sets during the loops.
    const std::set<std::string> keys = unstored_, gone = undeleted_;
    {
        // The inner block ends this transaction while retrying_ is still set. The final check
        // comes after it because a failed commit puts keys back into unstored_.
        Transaction step(*this);
        for (const auto& key : keys)
            if (auto it = cache_.find(key); it != cache_.end()) write(key, it->second);
        for (const auto& key : gone)
            if (!cache_.count(key) && removeRow(key)) undeleted_.erase(key);
    }
    retrying_ = false;
    if (unstored_.empty() && undeleted_.empty()) Log::info("preference store: the values that had failed are written now");
}

void Preferences::Sync() {
    // Retried first, so that values stored now are covered by the sync below.
    retryUnstored(false);
    if (!db_ || !unsynced_ || depth_ > 0) return;  // an open transaction syncs when it commits
    // The write-ahead log holds every commit since the last checkpoint; syncing
    // it makes them all durable.
    sqlite3_file* wal = nullptr;
    // SQLite returns its open log file through this call. A null pMethods means that no such file
    // is open, and there is nothing to sync.
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) == SQLITE_OK && wal && wal->pMethods &&
        wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL) != SQLITE_OK)
        Log::error("preference store: the disk sync failed");
    unsynced_ = false;
}

// Meant to be called often: it returns quickly unless a retry is waiting or the oldest unsynced
// write is at least a second old.
void Preferences::SyncIfDue() {
    if (depth_ == 0 && (!unstored_.empty() || !undeleted_.empty())) retryUnstored(true);
    if (unsynced_ && depth_ == 0 && steadyMs() - oldestUnsyncedMs_ >= 1000) Sync();
}

// Only the outermost call sends BEGIN. IMMEDIATE takes the write lock now rather than at the first
// write. If it fails, inTransaction_ stays false and each write commits by itself.
void Preferences::begin() {
    if (depth_++ > 0) return;
    inTransaction_ = db_ && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// After two begins the depth goes 2, 1, 0 and only the last call sends COMMIT. A call without a
// begin does nothing.
void Preferences::commit() {
    if (depth_ == 0 || --depth_ > 0) return;
    if (inTransaction_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (!retrying_) Log::error(std::string("preference store commit failed: ") + sqlite3_errmsg(db_));
        // The message is read before the ROLLBACK, which would replace it.
        noteFailure(sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // The values stay readable; their next writes are not skipped.
        unstored_.insert(transactionKeys_.begin(), transactionKeys_.end());
    }
    transactionKeys_.clear();
    inTransaction_ = false;
    // Runs after the state is reset, because its retry may begin a transaction of its own.
    Sync();
}

Preferences::Transaction::Transaction(Preferences& prefs) : prefs_(prefs) { prefs_.begin(); }
Preferences::Transaction::Transaction() : Transaction(Engine::current().prefs()) {}
// Leaving the scope always commits, also when an exception passes through; there is no rollback on
// the way out.
Preferences::Transaction::~Transaction() { prefs_.commit(); }

int Preferences::GetInt(const std::string& key, int def) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    // The last argument is the variant index of the wanted type: 0 here, 1 for floats and 2 for
    // text.
    noteMismatch(key, it->second, 0);
    return def;
}

float Preferences::GetFloat(const std::string& key, float def) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    noteMismatch(key, it->second, 1);
    return def;
}

std::string Preferences::GetString(const std::string& key, const std::string& def) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    noteMismatch(key, it->second, 2);
    return def;
}

void Preferences::SetInt(const std::string& key, int value) { write(key, value); }
void Preferences::SetFloat(const std::string& key, float value) { write(key, value); }
void Preferences::SetString(const std::string& key, const std::string& value) { write(key, value); }

// The batch shares one commit and one sync. A row that fails does not stop the others.
void Preferences::SetAll(const Writes& values) {
    Transaction step(*this);
    for (const auto& [key, value] : values) write(key, value);
}
bool Preferences::HasKey(const std::string& key) const { return cache_.count(key) != 0; }

// The key leaves unstored_ too, so no retry writes it back. A refused delete is remembered, since
// the row would otherwise return at the next start.
void Preferences::DeleteKey(const std::string& key) {
    cache_.erase(key);
    unstored_.erase(key);
    if (!db_) return;
    if (!removeRow(key)) undeleted_.insert(key);
    else undeleted_.erase(key);
}

bool Preferences::removeRow(const std::string& key) {
    sqlite3_stmt* st = statement(delete_, "DELETE FROM prefs WHERE key = ?");
    if (!st) {
        noteFailure(sqlite3_errmsg(db_));
        return false;
    }
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool done = sqlite3_step(st) == SQLITE_DONE;
    // Deleting an absent key succeeds without changing a row, and then there is nothing to sync.
    if (done && sqlite3_changes(db_) > 0) noteWritten();
    if (!done) {
        if (!retrying_) Log::error(std::string("preference store delete failed: ") + sqlite3_errmsg(db_));
        noteFailure(sqlite3_errmsg(db_));
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return done;
}

void Preferences::DeleteAll() {
    // Gathered before the sets are cleared: if the single DELETE fails, each key is retried row by
    // row. Keys from earlier refused deletes are no longer in the cache but still have rows, so
    // they are added.
    std::set<std::string> keys;
    for (const auto& [key, value] : cache_) keys.insert(key);
    keys.insert(undeleted_.begin(), undeleted_.end());
    cache_.clear();
    unstored_.clear();
    if (!db_) return;
    if (sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK) {
        undeleted_.clear();
        noteWritten();
    } else {
        Log::error(std::string("preference store delete failed: ") + sqlite3_errmsg(db_));
        noteFailure(sqlite3_errmsg(db_));
        undeleted_ = std::move(keys);
    }
}

int PlayerPrefs::GetInt(const std::string& key, int def) { return Engine::current().prefs().GetInt(key, def); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return Engine::current().prefs().GetFloat(key, def); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    return Engine::current().prefs().GetString(key, def);
}
void PlayerPrefs::SetInt(const std::string& key, int value) { Engine::current().prefs().SetInt(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Engine::current().prefs().SetFloat(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Engine::current().prefs().SetString(key, value);
}
void PlayerPrefs::SetAll(const Preferences::Writes& values) { Engine::current().prefs().SetAll(values); }
bool PlayerPrefs::HasKey(const std::string& key) { return Engine::current().prefs().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Engine::current().prefs().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Engine::current().prefs().DeleteAll(); }
// Values were already written when they were set; this retries refused ones and makes the rest
// durable. Inside an open transaction it does nothing.
void PlayerPrefs::Save() { Engine::current().prefs().Sync(); }

}  // namespace engine
