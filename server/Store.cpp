/*
 * Keeps the back-end's state in one SQLite connection. The constructor opens the file and brings
 * its tables up to date, applySeed() loads the title's content, and the other methods run SQL
 * through Q, a scoped use of a statement cached in Impl. Transactions nest: the outermost is a
 * real one, inner ones are savepoints. Apart from applySeed(), methods that write several rows
 * open no transaction themselves, so callers must hold one. When SQLite ends a transaction on its
 * own, Impl remembers it and refuses further statements until the outermost Transaction object
 * ends.
 */
#include "server/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "server/Crypto.h"
#include "server/Errors.h"

namespace server {


// ---- statements -------------------------------------------------------------

class Store::Impl {
public:
    explicit Impl(sqlite3* db) : db(db) {}
    // Must run before the connection closes, since sqlite3_close refuses to close a connection
    // that still has prepared statements.
    ~Impl() {
        for (auto& [sql, stmt] : cache) sqlite3_finalize(stmt);
    }
    // Compiles a statement on first use and hands out the same one afterwards. The key is the
    // pointer, not the text, so sql must be a literal: a temporary string's address could later
    // hold other SQL and fetch the wrong statement. Two live uses of one literal would also share
    // its cursor and bindings, which is why many callers close the scope of a Q before calling
    // further methods.
    sqlite3_stmt* prepare(const char* sql) {
        auto it = cache.find(sql);
        if (it != cache.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        // A failed compile is not cached, so the next use tries again.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("storage: ") + sqlite3_errmsg(db));
        cache.emplace(sql, stmt);
        return stmt;
    }
    // Runs SQL without the cache, so built strings such as savepoint names are fine here, and so
    // are several statements in one text. It serves the transaction commands and the set-up.
    void exec(const char* sql) {
        refuseInRolledBack();
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            // Copied first, because the buffer belongs to SQLite and is freed on the next line.
            std::string msg = err ? err : "unknown";
            sqlite3_free(err);
            // Throws StorageFull itself when the disk is full; the general error below is for the
            // other failures.
            failed(rc);
            throw std::runtime_error("storage: " + msg);
        }
    }
    // After a statement failed: a full disk is answered as such, and a
    // transaction that SQLite rolled back on its own stays refused until it
    // ends, so that no later statement of it runs outside a transaction.
    void failed(int rc) {
        // The low byte is the primary result code; extended codes add detail above it. For example
        // 266 (SQLITE_IOERR_READ) reduces to 10 (SQLITE_IOERR).
        const bool isFull = (rc & 0xff) == SQLITE_FULL;
        // Autocommit is off inside an open transaction. If it is on while depth says one is open,
        // SQLite has already rolled it back.
        if (depth > 0 && sqlite3_get_autocommit(db)) {
            rolledBack = true;
            full = isFull;
        }
        if (isFull) throw StorageFull();
    }
    // Gives the later statements of a lost transaction the same kind of error as the one that
    // ended it: StorageFull when space ran out, a general storage error otherwise.
    void refuseInRolledBack() const {
        if (!rolledBack) return;
        if (full) throw StorageFull();
        throw std::runtime_error("storage: the transaction was rolled back");
    }
    // The outermost transaction has ended: the next one starts clean.
    void ended() {
        // The end of an inner savepoint keeps the flags, since the outer transaction it belonged
        // to is lost as well.
        if (depth > 0) return;
        rolledBack = false;
        full = false;
    }
    sqlite3* db;
    std::unordered_map<const char*, sqlite3_stmt*> cache;  // keyed by the literal's address
    // Transaction objects now open. It picks BEGIN or SAVEPOINT and numbers the savepoints.
    int depth = 0;
    bool rolledBack = false;  // SQLite ended the open transaction after a failure
    bool full = false;        // ... because the disk or the database is full
    // The currencies table by code, valid while currenciesLoaded is true. Seeding and rollbacks
    // clear that flag, because the rows the cache was read from may have changed or gone.
    std::map<std::string, CurrencyDef> currencyCache;
    bool currenciesLoaded = false;
};

namespace {

// One use of a cached statement; reset when it goes out of scope.
class Q {
public:
    // Borrows the cached statement for the lifetime of this object. Most writes use a temporary Q,
    // which gives the statement back at the end of the full expression.
    Q(Store::Impl& impl, const char* sql) : impl_(impl), db_(impl.db), s_(impl.prepare(sql)) {}
    ~Q() {
        // The reset ends a SELECT that was left before its last row, so it holds no read open.
        // Clearing the bindings keeps one call's values from reaching the next use of the same
        // statement.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Q& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be bound. The
        // length is passed, so a zero byte inside the text does not cut it. Parameters count from
        // 1, while the column readers below count from 0.
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Q& bind(int i, const char* v) { return bind(i, std::string(v)); }
    Q& bind(int i, std::int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Q& bind(int i, int v) { return bind(i, static_cast<std::int64_t>(v)); }
    // For raw bytes such as salts and hashes, which are not valid text and must come back
    // unchanged through blob().
    Q& bindBlob(int i, const std::string& v) {
        sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Q& bindNull(int i) {
        sqlite3_bind_null(s_, i);
        return *this;
    }
    Q& bindOpt(int i, const std::optional<std::string>& v) { return v ? bind(i, *v) : bindNull(i); }
    // True while a row is there.
    bool step() {
        // Cached statements run through here, so this check keeps the rest of a lost transaction
        // from being committed statement by statement in autocommit mode.
        impl_.refuseInRolledBack();
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // A broken key or NOT NULL rule is answered as bad input, not as a storage fault. SQLite
        // undoes just that statement and the transaction stays open. Recording the same receipt
        // twice ends here, for example.
        if (rc == SQLITE_CONSTRAINT) throw ApiError(ErrorCode::InvalidParams, sqlite3_errmsg(db_));
        const std::string message = sqlite3_errmsg(db_);
        impl_.failed(rc);
        throw std::runtime_error("storage: " + message);
    }
    // Steps to the end and drops any rows; for statements that are run for their effect.
    void run() {
        while (step()) {
        }
    }
    // NULL reads as an empty string. The pointer is fetched before the length, because
    // sqlite3_column_text may convert the value and sqlite3_column_bytes then reports the size of
    // the converted text.
    std::string text(int c) const {
        auto p = sqlite3_column_text(s_, c);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s_, c)))
                 : std::string();
    }
    // An empty blob comes back from SQLite as a null pointer, so it and NULL both give an empty
    // string.
    std::string blob(int c) const {
        auto p = static_cast<const char*>(sqlite3_column_blob(s_, c));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, c))) : std::string();
    }
    // Keeps NULL apart from an empty string, which text() does not.
    std::optional<std::string> optText(int c) const {
        if (sqlite3_column_type(s_, c) == SQLITE_NULL) return std::nullopt;
        return text(c);
    }
    std::int64_t i64(int c) const { return sqlite3_column_int64(s_, c); }
    int i(int c) const { return sqlite3_column_int(s_, c); }
    bool isNull(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
    // Rows touched by the connection's latest INSERT, UPDATE or DELETE, so it must be read
    // straight after run(). Rows changed by triggers are not counted.
    int changes() const { return sqlite3_changes(db_); }

private:
    Store::Impl& impl_;
    sqlite3* db_;
    sqlite3_stmt* s_;
};

// Each statement is IF NOT EXISTS, so the text can run again over a filled store and adds just
// what is missing; a changed column list does not alter a table that exists. The times are Unix
// seconds. NOCASE makes user names and group names unique without regard to ASCII case. The three
// triggers keep statistic_counts equal to the number of players per statistic name and value,
// which leaderboardAroundPlayer() sums to find a rank; a count that drops to zero stays as a row.
const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS players(player_id TEXT PRIMARY KEY, title_player_id TEXT UNIQUE NOT NULL,
    display_name TEXT, avatar_url TEXT, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS identities(kind INTEGER NOT NULL, ident TEXT NOT NULL, player_id TEXT NOT NULL,
    PRIMARY KEY(kind, ident));
CREATE INDEX IF NOT EXISTS identities_player ON identities(player_id);
CREATE TABLE IF NOT EXISTS credentials(username TEXT PRIMARY KEY COLLATE NOCASE, player_id TEXT NOT NULL,
    salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(ticket_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS chat_tokens(token_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL, app_id TEXT NOT NULL,
    created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS user_data(player_id TEXT NOT NULL, space INTEGER NOT NULL, key TEXT NOT NULL,
    value TEXT NOT NULL, permission INTEGER NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(player_id, space, key));
CREATE TABLE IF NOT EXISTS title_data(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS catalog_items(version TEXT NOT NULL, item_id TEXT NOT NULL, ord INTEGER NOT NULL,
    item TEXT NOT NULL, PRIMARY KEY(version, item_id));
CREATE TABLE IF NOT EXISTS stores(version TEXT NOT NULL, store_id TEXT NOT NULL, store TEXT NOT NULL,
    PRIMARY KEY(version, store_id));
CREATE TABLE IF NOT EXISTS currencies(code TEXT PRIMARY KEY, initial INTEGER NOT NULL,
    recharge_seconds INTEGER NOT NULL, recharge_max INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS balances(player_id TEXT NOT NULL, code TEXT NOT NULL, amount INTEGER NOT NULL,
    recharge_base INTEGER NOT NULL, PRIMARY KEY(player_id, code));
CREATE TABLE IF NOT EXISTS inventory(instance_id TEXT PRIMARY KEY, player_id TEXT NOT NULL, item_id TEXT NOT NULL,
    version TEXT NOT NULL, item_class TEXT NOT NULL, display_name TEXT NOT NULL, remaining_uses INTEGER,
    custom_data TEXT NOT NULL, purchased INTEGER NOT NULL, ord INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS inventory_player ON inventory(player_id, ord);
CREATE TABLE IF NOT EXISTS statistics(player_id TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,
    seq INTEGER NOT NULL, PRIMARY KEY(player_id, name));
CREATE INDEX IF NOT EXISTS statistics_rank ON statistics(name, value DESC, seq);
CREATE TABLE IF NOT EXISTS statistic_counts(name TEXT NOT NULL, value INTEGER NOT NULL, n INTEGER NOT NULL,
    PRIMARY KEY(name, value));
CREATE TRIGGER IF NOT EXISTS statistics_count_insert AFTER INSERT ON statistics BEGIN
    INSERT INTO statistic_counts(name, value, n) VALUES(NEW.name, NEW.value, 1)
        ON CONFLICT(name, value) DO UPDATE SET n = n + 1;
END;
CREATE TRIGGER IF NOT EXISTS statistics_count_delete AFTER DELETE ON statistics BEGIN
    UPDATE statistic_counts SET n = n - 1 WHERE name = OLD.name AND value = OLD.value;
END;
CREATE TRIGGER IF NOT EXISTS statistics_count_update AFTER UPDATE OF name, value ON statistics BEGIN
    UPDATE statistic_counts SET n = n - 1 WHERE name = OLD.name AND value = OLD.value;
    INSERT INTO statistic_counts(name, value, n) VALUES(NEW.name, NEW.value, 1)
        ON CONFLICT(name, value) DO UPDATE SET n = n + 1;
END;
CREATE TABLE IF NOT EXISTS groups_(group_id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS group_roles(group_id TEXT NOT NULL, role_id TEXT NOT NULL, role_name TEXT NOT NULL,
    PRIMARY KEY(group_id, role_id));
CREATE TABLE IF NOT EXISTS group_members(group_id TEXT NOT NULL, entity_id TEXT NOT NULL, role_id TEXT NOT NULL,
    joined INTEGER NOT NULL, PRIMARY KEY(group_id, entity_id));
CREATE INDEX IF NOT EXISTS group_members_entity ON group_members(entity_id);
CREATE TABLE IF NOT EXISTS group_objects(group_id TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,
    PRIMARY KEY(group_id, key));
CREATE TABLE IF NOT EXISTS shared_groups(id TEXT PRIMARY KEY, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS shared_group_members(id TEXT NOT NULL, player_id TEXT NOT NULL, PRIMARY KEY(id, player_id));
CREATE TABLE IF NOT EXISTS shared_group_data(id TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,
    updated INTEGER NOT NULL, PRIMARY KEY(id, key));
CREATE TABLE IF NOT EXISTS receipts(transaction_id TEXT PRIMARY KEY, player_id TEXT NOT NULL, product_id TEXT NOT NULL,
    granted INTEGER NOT NULL);
)SQL";

Json mapToJson(const std::map<std::string, std::string>& m) {
    Json j = Json::object();
    for (auto& [k, v] : m) j[k] = v;
    return j;
}

// Text that is not a JSON object gives an empty map. Values that are not strings are kept as their
// JSON text, so {"a":1} gives "1" for a.
std::map<std::string, std::string> jsonToStringMap(const std::string& text) {
    std::map<std::string, std::string> out;
    auto j = wire::parseJson(text);
    if (!j || !j->is_object()) return out;
    for (auto it = j->begin(); it != j->end(); ++it) out[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
    return out;
}

// A string is returned without quotes and anything else as JSON text, so a seed may write title
// data or custom data either as a string or as a plain object.
std::string textOf(const Json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

// Reads one member and falls back to def when j is no object, or the member is missing, null or of
// a type that does not convert. Numbers do convert between each other: 2.7 read as int gives 2.
template <class T>
T field(const Json& j, const char* key, T def) {
    if (!j.is_object()) return def;
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return def;
    try {
        return it->template get<T>();
    } catch (const nlohmann::json::exception&) {
        return def;
    }
}

// Entries that are not whole numbers are left out rather than rounded, so 9.5 is no price at all.
std::map<std::string, int> pricesOf(const Json& j) {
    std::map<std::string, int> out;
    if (!j.is_object()) return out;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it->is_number_integer()) out[it.key()] = it->get<int>();
    return out;
}


// Builds an item from its stored JSON. Missing members become empty strings or 0, so the caller
// decides whether an item without an id is acceptable; applySeed() drops those.
CatalogItem itemFromJson(const Json& j, const std::string& version) {
    CatalogItem c;
    c.itemId = field<std::string>(j, "ItemId", "");
    c.itemClass = field<std::string>(j, "ItemClass", "");
    c.catalogVersion = version;
    c.displayName = field<std::string>(j, "DisplayName", "");
    c.description = field<std::string>(j, "Description", "");
    // contains() comes first because operator[] on a const Json requires the key to exist.
    if (j.contains("VirtualCurrencyPrices")) c.virtualCurrencyPrices = pricesOf(j["VirtualCurrencyPrices"]);
    if (j.contains("CustomData")) c.customData = textOf(j["CustomData"]);
    if (j.contains("Tags") && j["Tags"].is_array())
        for (auto& t : j["Tags"])
            if (t.is_string()) c.tags.push_back(t.get<std::string>());
    // Zero marks an item that is not consumable; grantItem() then stores it without a use count.
    c.consumableUsageCount = field<int>(j, "ConsumableUsageCount", 0);
    return c;
}

}  // namespace

// ---- seed -------------------------------------------------------------------

void TitleSeed::merge(const Json& other) {
    // A value that is not an object is ignored and leaves the seed as it is.
    if (!other.is_object()) return;
    for (auto it = other.begin(); it != other.end(); ++it) {
        const std::string& key = it.key();
        // These four sections merge entry by entry: {"titleData":{"a":"1"}} followed by
        // {"titleData":{"b":"2"}} keeps both. Any other top-level key is replaced whole, so a
        // later file's players list takes the place of an earlier one.
        if ((key == "titleData" || key == "currencies" || key == "stores" || key == "catalogs") && it->is_object()) {
            Json& mine = json[key];
            if (!mine.is_object()) mine = Json::object();
            for (auto e = it->begin(); e != it->end(); ++e) {
                // Items of a catalog version that both files name are appended. When an ItemId
                // occurs twice, the later one wins in applySeed(), which replaces by id.
                if (key == "catalogs" && e->is_array() && mine.contains(e.key()) && mine[e.key()].is_array()) {
                    for (auto& item : *e) mine[e.key()].push_back(item);
                } else {
                    mine[e.key()] = *e;
                }
            }
        } else {
            json[key] = *it;
        }
    }
}

// Reads the files in order into one seed. A file that is missing or is not a JSON object throws,
// so the caller does not get a partly merged seed.
TitleSeed TitleSeed::load(const std::vector<std::string>& files) {
    TitleSeed seed;
    // By reference, because the first file is recognised below by the address of its element.
    for (const auto& path : files) {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("title seed not found: " + path);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        auto j = wire::parseJson(ss.str(), &error);
        if (!j || !j->is_object()) throw std::runtime_error("title seed " + path + " is not a JSON object " + error);
        // A seeded player's avatar given as a relative path is a picture
        // beside the seed file: it becomes that file's absolute address.
        if (auto players = j->find("players"); players != j->end() && players->is_array())
            for (auto& p : *players) {
                // Players without a text avatarUrl are passed over; the other checks on a player
                // wait for applySeed().
                if (!p.is_object() || !p.contains("avatarUrl") || !p["avatarUrl"].is_string()) continue;
                const std::string url = p["avatarUrl"].get<std::string>();
                // An address that already has a scheme stays untouched.
                if (url.empty() || url.find("://") != std::string::npos) continue;
                namespace fs = std::filesystem;
                p["avatarUrl"] = "file://" + fs::absolute(fs::path(path).parent_path() / url).lexically_normal().string();
            }
        // The first file is the seed as it stands; later ones merge into it.
        if (&path == &files.front()) seed.json = std::move(*j);
        else seed.merge(*j);
    }
    return seed;
}

// ---- open -------------------------------------------------------------------

namespace {
// One text of a query's first row ("" when the query fails or finds none).
std::string firstText(sqlite3* db, const char* sql) {
    // Uses its own statement instead of the cache and does not throw, so it can also ask about a
    // table that does not exist yet.
    sqlite3_stmt* st = nullptr;
    std::string value;
    // When the prepare fails, st stays null, which sqlite3_finalize accepts.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        if (auto p = sqlite3_column_text(st, 0)) value = reinterpret_cast<const char*>(p);
    sqlite3_finalize(st);
    return value;
}
// What the set-up statements leave: their digest and the number of tables,
// indexes and triggers there are after them (so a store that lost one runs
// them again).
std::string setupMark(sqlite3* db, const std::string& digest) {
    // The digest, a colon and the number of schema entries. A store that loses one index gets a
    // smaller number, no longer matches its recorded mark and is set up again.
    return digest + ":" + firstText(db, "SELECT COUNT(*) FROM sqlite_master");
}
}  // namespace

// Opens or creates the file, refuses one that is read-only, damaged (when verify is set) or of a
// newer schema, and then runs the set-up statements if they are due. Whatever fails, the
// connection is closed and the exception goes on to the caller.
Store::Store(const std::string& path, const ServerClock& clock, bool verify) : clock_(clock) {
    // NOMUTEX gives the connection no lock of its own, so calls from several threads must be
    // serialised outside this class.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. It carries the message and has
        // to be closed; it is null just when memory ran out.
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open back-end storage " + path + ": " + msg);
    }
    impl_ = std::make_unique<Impl>(db_);
    try {
        // A file that opened only for reading would refuse every login later.
        if (sqlite3_db_readonly(db_, "main") == 1)
            throw std::runtime_error("back-end storage " + path + " cannot be written (read-only)");
        // A statement that meets another connection's lock waits up to 2000 ms before it fails as
        // busy.
        sqlite3_busy_timeout(db_, 2000);
        if (verify) {
            // Answers "ok" or the first problem found. An empty verdict means the check itself
            // could not run, and the connection's own error text is reported instead.
            const std::string verdict = firstText(db_, "PRAGMA quick_check(1)");
            if (verdict != "ok")
                throw std::runtime_error("back-end storage " + path + " is damaged (" +
                                         (verdict.empty() ? std::string(sqlite3_errmsg(db_)) : verdict) + ")");
        }
        // WAL with normal sync: every commit survives a crash of the process.
        impl_->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;");
        int version = 0;
        {
            // A new file has user_version 0. The scope gives the statement back before the
            // transaction below begins.
            Q q(*impl_, "PRAGMA user_version");
            if (q.step()) version = q.i(0);
        }
        // Checked before the tables are touched, so a program with an older schema leaves a newer
        // store's rows alone.
        if (version > kSchemaVersion)
            throw NewerStorage("back-end storage " + path + std::string(" has a newer schema (") + std::to_string(version) + ")");
        // The count of players per statistic value, kept by triggers; filled
        // once for a database made before it existed.
        static const char* kCountsFill =
            "INSERT INTO statistic_counts(name, value, n) SELECT name, value, COUNT(*) FROM statistics "
            "WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key='statistic_counts') GROUP BY name, value "
            "ON CONFLICT(name, value) DO UPDATE SET n = excluded.n;"
            "INSERT OR IGNORE INTO meta(key, value) VALUES('statistic_counts', '1');";
        // A store last brought up by these very statements has nothing to
        // gain from them: they run only when the recorded digest differs.
        const std::string setupDigest = crypto::sha256Hex(std::string(kSchema) + kCountsFill);
        // The tables, the counts, the mark and the schema number are committed together. A crash
        // in between leaves the earlier state, and the next open runs the set-up again.
        impl_->exec("BEGIN");
        // On a new file there is no meta table yet, so the query gives an empty string, which
        // differs from the mark, and the set-up runs.
        if (version != kSchemaVersion ||
            firstText(db_, "SELECT value FROM meta WHERE key='setup'") != setupMark(db_, setupDigest)) {
            impl_->exec(kSchema);
            // Has to follow the schema, whose tables it reads. Its own row in meta makes it count
            // once: later the triggers keep the numbers, and a second fill finds nothing to
            // select.
            impl_->exec(kCountsFill);
            // The mark is taken after the statements above, so its count includes the entries they
            // have just created.
            Q(*impl_, "INSERT OR REPLACE INTO meta(key, value) VALUES('setup', ?)").bind(1, setupMark(db_, setupDigest)).run();
        }
        // Written only when it changes: an open that writes nothing commits
        // nothing, so it costs no disk sync.
        if (version != kSchemaVersion)
            impl_->exec((std::string("PRAGMA user_version=") + std::to_string(kSchemaVersion)).c_str());
        impl_->exec("COMMIT");
    } catch (...) {
        // A constructor that throws gets no destructor call, so the cleanup happens here: first
        // the cached statements, then the connection. Closing also rolls back a transaction that
        // is still open.
        impl_.reset();
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

// The statements go before the connection that owns them, as in the constructor's cleanup.
Store::~Store() {
    impl_.reset();
    if (db_) sqlite3_close(db_);
}

int Store::schemaVersion() const {
    Q q(*impl_, "PRAGMA user_version");
    return q.step() ? q.i(0) : 0;
}

// Reads a meta value as a number: a missing key gives nothing, and text that does not start with a
// number gives 0.
std::optional<std::int64_t> Store::meta(const std::string& key) {
    Q q(*impl_, "SELECT CAST(value AS INTEGER) FROM meta WHERE key=?");
    q.bind(1, key);
    if (!q.step()) return std::nullopt;
    return q.i64(0);
}

// Shares its table with the store's own keys, such as setup, seed_hash, stat_seq and
// primary_catalog, so a caller's key must not be one of those.
void Store::setMeta(const std::string& key, std::int64_t value) {
    Q(*impl_, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)").bind(1, key).bind(2, std::to_string(value)).run();
}

// Joins the verb and the number, so "SAVEPOINT s" at depth 1 gives "SAVEPOINT s1".
static std::string savepointSql(const char* verb, int depth) {
    std::string sql(verb);
    sql += std::to_string(depth);
    return sql;
}

// The first object opens a real transaction, the next one savepoint s1, then s2. The depth rises
// after the statement has succeeded, so a failed BEGIN leaves the count right.
Store::Transaction::Transaction(Store& store) : store_(store) {
    auto& impl = *store_.impl_;
    if (impl.depth == 0)
        impl.exec("BEGIN");
    else
        impl.exec(savepointSql("SAVEPOINT s", impl.depth).c_str());
    ++impl.depth;
}

// Rolls back unless commit() was called, so an exception that passes through a scope undoes what
// the scope wrote. Inner scopes undo their own part and leave the outer work in place.
Store::Transaction::~Transaction() {
    if (done_) return;
    auto& impl = *store_.impl_;
    // Lowered first, so the number matches the one the constructor used: the object that opened s1
    // at depth 1 returns here from 2 to 1.
    --impl.depth;
    // A transaction SQLite has rolled back already has nothing left to undo.
    if (!impl.rolledBack) {
        // Errors are swallowed, because a destructor that throws while another exception is
        // passing ends the program.
        try {
            if (impl.depth == 0) {
                impl.exec("ROLLBACK");
            } else {
                impl.exec(savepointSql("ROLLBACK TO s", impl.depth).c_str());
                // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack;
                // RELEASE takes it off.
                impl.exec(savepointSql("RELEASE s", impl.depth).c_str());
            }
        } catch (...) {
        }
    }
    impl.ended();
    // The cache may have been filled from currency rows that this rollback has just removed.
    impl.currenciesLoaded = false;
}

// Commits at the outermost level and releases the savepoint at inner ones; released work becomes
// lasting with the outer commit. If SQLite already ended the transaction, exec() refuses and
// commit() throws, so lost work is not reported as saved.
void Store::Transaction::commit() {
    if (done_) return;
    auto& impl = *store_.impl_;
    --impl.depth;
    // Set before the statement runs, so that when it throws, the destructor does not lower the
    // depth a second time.
    done_ = true;
    try {
        if (impl.depth == 0)
            impl.exec("COMMIT");
        else
            impl.exec(savepointSql("RELEASE s", impl.depth).c_str());
        impl.ended();
    } catch (...) {
        // A failed commit must not leave the transaction open for the next request.
        if (!impl.rolledBack) {
            try {
                // A COMMIT that fails, for instance because the file is busy, can leave the
                // transaction open. It is rolled back here; otherwise the next BEGIN would fail.
                impl.exec(impl.depth == 0 ? "ROLLBACK" : savepointSql("ROLLBACK TO s", impl.depth).c_str());
                if (impl.depth > 0) impl.exec(savepointSql("RELEASE s", impl.depth).c_str());
            } catch (...) {
            }
        }
        impl.ended();
        impl.currenciesLoaded = false;
        throw;
    }
}

// Loads the merged seed in one transaction, section by section; a section that is absent leaves
// its rows as they are. The order matters: currencies and starting statistics are in place before
// the players, because createPlayer() reads both.
void Store::applySeed(const TitleSeed& seed) {
    const Json& s = seed.json;
    std::string hash = crypto::sha256Hex(s.dump());
    {
        Q q(*impl_, "SELECT value FROM meta WHERE key='seed_hash'");
        // The same seed was applied before, so nothing is done. Title data changed at run time
        // therefore survives restarts until the seed itself changes.
        if (q.step() && q.text(0) == hash) return;
    }
    Transaction tx(*this);
    // Keys are added or overwritten; a key that has left the seed stays in the table.
    if (s.contains("titleData") && s["titleData"].is_object())
        for (auto it = s["titleData"].begin(); it != s["titleData"].end(); ++it) setTitleData(it.key(), textOf(*it));
    std::string primary = field<std::string>(s, "primaryCatalog", "");
    if (s.contains("catalogs") && s["catalogs"].is_object()) {
        for (auto it = s["catalogs"].begin(); it != s["catalogs"].end(); ++it) {
            // Without a named primary catalog, the first version in the object's order takes that
            // role.
            if (primary.empty()) primary = it.key();
            // Each version in the seed is rebuilt from nothing, so items taken out of it
            // disappear. Versions that the seed does not name keep their rows.
            Q(*impl_, "DELETE FROM catalog_items WHERE version=?").bind(1, it.key()).run();
            int ord = 0;
            if (!it->is_array()) continue;
            for (auto& item : *it) {
                std::string id = field<std::string>(item, "ItemId", "");
                if (id.empty()) continue;
                // A repeated ItemId replaces the earlier row and takes the later place in the
                // order, which is how an item from a later seed file wins.
                Q(*impl_, "INSERT OR REPLACE INTO catalog_items(version, item_id, ord, item) VALUES(?,?,?,?)")
                    .bind(1, it.key()).bind(2, id).bind(3, ord++).bind(4, item.dump()).run();
            }
        }
    }
    if (!primary.empty())
        Q(*impl_, "INSERT OR REPLACE INTO meta(key, value) VALUES('primary_catalog', ?)").bind(1, primary).run();
    if (s.contains("stores") && s["stores"].is_object()) {
        for (auto it = s["stores"].begin(); it != s["stores"].end(); ++it) {
            // Stores are rebuilt per catalog version in the same way, so a version with an empty
            // list ends up with no stores.
            Q(*impl_, "DELETE FROM stores WHERE version=?").bind(1, it.key()).run();
            if (!it->is_array()) continue;
            for (auto& st : *it) {
                std::string id = field<std::string>(st, "StoreId", "");
                if (id.empty()) continue;
                Q(*impl_, "INSERT OR REPLACE INTO stores(version, store_id, store) VALUES(?,?,?)")
                    .bind(1, it.key()).bind(2, id).bind(3, st.dump()).run();
            }
        }
    }
    if (s.contains("currencies") && s["currencies"].is_object()) {
        // The whole currency list is replaced. The players' balances stay in their own table, and
        // those of a currency no longer listed are not read through currencies().
        Q(*impl_, "DELETE FROM currencies").run();
        for (auto it = s["currencies"].begin(); it != s["currencies"].end(); ++it) {
            Q(*impl_, "INSERT INTO currencies(code, initial, recharge_seconds, recharge_max) VALUES(?,?,?,?)")
                .bind(1, it.key())
                .bind(2, field<int>(*it, "initial", 0))
                .bind(3, std::max(0, field<int>(*it, "rechargeSeconds", 0)))
                .bind(4, std::max(0, field<int>(*it, "rechargeMax", 0)))
                .run();
        }
    }
    // Dropped before the players are made: createPlayer() opens one balance per currency and has
    // to see the new list.
    impl_->currenciesLoaded = false;
    if (s.contains("startingStatistics") && s["startingStatistics"].is_object()) {
        Json start = Json::object();
        // Names that are empty are left out, since setStatistic() would throw on them at every new
        // account.
        for (auto st = s["startingStatistics"].begin(); st != s["startingStatistics"].end(); ++st)
            if (st->is_number_integer() && !st.key().empty()) start[st.key()] = st->get<int>();
        Q(*impl_, "INSERT OR REPLACE INTO meta(key, value) VALUES('starting_statistics', ?)").bind(1, start.dump()).run();
    }
    if (s.contains("players") && s["players"].is_array()) {
        for (auto& sp : s["players"]) {
            std::string id = field<std::string>(sp, "id", "");
            if (id.empty()) continue;
            const std::string avatar = field<std::string>(sp, "avatarUrl", "");
            // A seeded player that exists already gets just a new avatar address. The name and
            // statistics are not reset, so changes made since the first seeding last.
            if (auto known = findIdentity(IdentityKind::Seeded, id)) {
                if (!avatar.empty()) setAvatarUrl(*known, avatar);
                continue;
            }
            // Rivals of older databases were custom logins: they become seeded players.
            std::string pid;
            if (auto old = findIdentity(IdentityKind::Custom, id)) {
                pid = *old;
                // The custom login is removed as the account takes its seeded identity, so that id
                // no longer finds the account as a custom login.
                unlinkIdentity(IdentityKind::Custom, id);
            } else {
                pid = createPlayer().playerId;
            }
            linkIdentity(IdentityKind::Seeded, id, pid);
            std::string name = field<std::string>(sp, "displayName", "");
            if (!name.empty()) setDisplayName(pid, name);
            if (!avatar.empty()) setAvatarUrl(pid, avatar);
            if (sp.contains("statistics") && sp["statistics"].is_object())
                for (auto st = sp["statistics"].begin(); st != sp["statistics"].end(); ++st)
                    if (st->is_number_integer()) setStatistic(pid, st.key(), st->get<int>());
        }
    }
    // Written inside the same transaction: if any step above throws, the hash is undone too and
    // the next start tries the seed again.
    Q(*impl_, "INSERT OR REPLACE INTO meta(key, value) VALUES('seed_hash', ?)").bind(1, hash).run();
    impl_->currenciesLoaded = false;
    tx.commit();
}

// ---- accounts ------------------------------------------------------------------

namespace {
// Expects the columns in the order player_id, title_player_id, display_name, avatar_url, created.
// The user name is not among them; findPlayer() adds it.
Player playerFrom(Q& q) {
    Player p;
    p.playerId = q.text(0);
    p.titlePlayerId = q.text(1);
    p.displayName = q.optText(2);
    p.avatarUrl = q.optText(3);
    p.created = DateTime::fromUnix(q.i64(4));
    return p;
}
}  // namespace

// Makes the player row, one balance per currency and the starting statistics. These are separate
// statements, so the caller's transaction is what makes the account appear whole or not at all.
// The returned Player has no names yet.
Player Store::createPlayer() {
    Player p;
    p.playerId = crypto::randomHex(8);
    p.titlePlayerId = crypto::randomHex(8);
    p.created = now();
    Q(*impl_, "INSERT INTO players(player_id, title_player_id, created) VALUES(?,?,?)")
        .bind(1, p.playerId).bind(2, p.titlePlayerId).bind(3, p.created.toUnix()).run();
    // The call is made for its side effect: the first look at a balance creates it at its initial
    // amount, so recharging counts from the account's creation.
    for (const auto& c : currencies()) balance(p.playerId, c.code);
    // The title's starting statistics: a new account is on those boards at once.
    std::string start;
    {
        Q q(*impl_, "SELECT value FROM meta WHERE key='starting_statistics'");
        if (q.step()) start = q.text(0);
    }
    if (!start.empty())
        if (auto j = wire::parseJson(start); j && j->is_object())
            for (auto it = j->begin(); it != j->end(); ++it)
                if (it->is_number_integer()) setStatistic(p.playerId, it.key(), it->get<int>());
    return p;
}

// The user name comes from the credentials table; if an account had several, the first in sorted
// order is taken.
std::optional<Player> Store::findPlayer(const std::string& playerId) {
    std::optional<Player> out;
    {
        Q q(*impl_, "SELECT player_id, title_player_id, display_name, avatar_url, created FROM players WHERE player_id=?");
        q.bind(1, playerId);
        if (q.step()) out = playerFrom(q);
    }
    if (out) {
        auto names = identitiesOf(out->playerId, IdentityKind::Username);
        if (!names.empty()) out->username = names.front();
    }
    return out;
}

// Looks up the account id and leaves the rest to findPlayer(), so both ways return the same
// fields.
std::optional<Player> Store::findPlayerByTitleId(const std::string& titlePlayerId) {
    std::string id;
    {
        Q q(*impl_, "SELECT player_id FROM players WHERE title_player_id=?");
        q.bind(1, titlePlayerId);
        if (!q.step()) return std::nullopt;
        id = q.text(0);
    }
    return findPlayer(id);
}

// User names live with their passwords in credentials, the other kinds in identities. User names
// match without regard to ASCII case, the others exactly.
std::optional<std::string> Store::findIdentity(IdentityKind kind, const std::string& id) {
    if (kind == IdentityKind::Username) {
        Q q(*impl_, "SELECT player_id FROM credentials WHERE username=?");
        q.bind(1, id);
        if (q.step()) return q.text(0);
        return std::nullopt;
    }
    Q q(*impl_, "SELECT player_id FROM identities WHERE kind=? AND ident=?");
    q.bind(1, static_cast<int>(kind)).bind(2, id);
    if (q.step()) return q.text(0);
    return std::nullopt;
}

std::vector<std::string> Store::identitiesOf(const std::string& playerId, IdentityKind kind) {
    std::vector<std::string> out;
    if (kind == IdentityKind::Username) {
        Q q(*impl_, "SELECT username FROM credentials WHERE player_id=? ORDER BY username");
        q.bind(1, playerId);
        while (q.step()) out.push_back(q.text(0));
        return out;
    }
    Q q(*impl_, "SELECT ident FROM identities WHERE player_id=? AND kind=? ORDER BY ident");
    q.bind(1, playerId).bind(2, static_cast<int>(kind));
    while (q.step()) out.push_back(q.text(0));
    return out;
}

// Linking an id that is already linked moves it to the new player without an error, so a caller
// that must not take over a login has to check findIdentity() first.
void Store::linkIdentity(IdentityKind kind, const std::string& id, const std::string& playerId) {
    if (kind == IdentityKind::Username) throw ApiError(ErrorCode::InvalidParams, "a user name is set with its password");
    Q(*impl_, "INSERT OR REPLACE INTO identities(kind, ident, player_id) VALUES(?,?,?)")
        .bind(1, static_cast<int>(kind)).bind(2, id).bind(3, playerId).run();
}

// Returns whether a link was there. User names are not in this table, so asking for that kind
// removes nothing and gives false.
bool Store::unlinkIdentity(IdentityKind kind, const std::string& id) {
    Q q(*impl_, "DELETE FROM identities WHERE kind=? AND ident=?");
    q.bind(1, static_cast<int>(kind)).bind(2, id).run();
    return q.changes() > 0;
}

// No name stores NULL, which findPlayer() returns as an absent name instead of an empty one. An
// unknown player id changes nothing and raises no error.
void Store::setDisplayName(const std::string& playerId, const std::optional<std::string>& name) {
    Q(*impl_, "UPDATE players SET display_name=? WHERE player_id=?").bindOpt(1, name).bind(2, playerId).run();
}

void Store::setAvatarUrl(const std::string& playerId, const std::string& url) {
    Q(*impl_, "UPDATE players SET avatar_url=? WHERE player_id=?").bind(1, url).bind(2, playerId).run();
}

// Each call makes a new salt and stores the round count beside the hash, so a later change of the
// configured rounds does not lock out older passwords. An existing user name is overwritten
// together with its player, so the caller must have checked that it is free or belongs to the same
// account.
void Store::setPassword(const std::string& username, const std::string& playerId, const std::string& password,
                        int iterations) {
    std::string salt = crypto::randomBytes(16);
    std::string hash = crypto::pbkdf2(password, salt, iterations);
    Q(*impl_, "INSERT OR REPLACE INTO credentials(username, player_id, salt, hash, iterations) VALUES(?,?,?,?,?)")
        .bind(1, username).bind(2, playerId).bindBlob(3, salt).bindBlob(4, hash).bind(5, iterations).run();
}

// Returns the player id, or throws one error for an unknown user name and another for a wrong
// password.
std::string Store::checkPassword(const std::string& username, const std::string& password) {
    std::string playerId, salt, hash;
    int iterations = 0;
    {
        Q q(*impl_, "SELECT player_id, salt, hash, iterations FROM credentials WHERE username=?");
        q.bind(1, username);
        if (!q.step()) throw ApiError(ErrorCode::AccountNotFound, "User not found");
        playerId = q.text(0);
        salt = q.blob(1);
        hash = q.blob(2);
        iterations = q.i(3);
    }
    // Derives the hash again with the salt and round count from the row, not from the current
    // configuration. A stored count below 1 is treated as 1.
    if (!crypto::equalConstantTime(crypto::pbkdf2(password, salt, std::max(1, iterations)), hash))
        throw ApiError(ErrorCode::InvalidUsernameOrPassword, "Invalid username or password");
    return playerId;
}

// Returns the ticket to the caller and stores its SHA-256 hash alone, so the ticket cannot be read
// back from the database and a lost one has to be replaced by a new session.
std::string Store::createSession(const std::string& playerId) {
    std::string ticket = crypto::randomHex(32);
    Q(*impl_, "INSERT INTO sessions(ticket_hash, player_id, created) VALUES(?,?,?)")
        .bind(1, crypto::sha256Hex(ticket)).bind(2, playerId).bind(3, now().toUnix()).run();
    return ticket;
}

// Issued less than `lifetime` seconds before the server's now (a clock set
// back before the issue counts as fresh).
static bool fresh(std::int64_t issued, std::int64_t now, std::int64_t lifetime) { return now - issued < lifetime; }

// The ticket is hashed and looked up by key. Empty, unknown and expired tickets all give nothing,
// so the caller cannot tell them apart.
std::optional<std::string> Store::sessionPlayer(const std::string& ticket) {
    if (ticket.empty()) return std::nullopt;
    Q q(*impl_, "SELECT player_id, created FROM sessions WHERE ticket_hash=?");
    q.bind(1, crypto::sha256Hex(ticket));
    // A ticket exactly kSessionSeconds old is already expired, since the test is strictly less.
    // The time is the server clock's, so advancing a manual clock expires sessions.
    if (q.step() && fresh(q.i64(1), now().toUnix(), kSessionSeconds)) return q.text(0);
    return std::nullopt;
}

std::optional<UsedReceipt> Store::usedReceipt(const std::string& transactionId) {
    Q q(*impl_, "SELECT player_id, product_id FROM receipts WHERE transaction_id=?");
    q.bind(1, transactionId);
    if (q.step()) return UsedReceipt{q.text(0), q.text(1)};
    return std::nullopt;
}

// A plain INSERT on purpose of the key: recording a transaction id again throws InvalidParams from
// step() instead of replacing the first record, and a grant made in the same transaction is rolled
// back when that exception leaves it.
void Store::recordReceipt(const std::string& transactionId, const std::string& playerId, const std::string& productId) {
    Q(*impl_, "INSERT INTO receipts(transaction_id, player_id, product_id, granted) VALUES(?,?,?,?)")
        .bind(1, transactionId).bind(2, playerId).bind(3, productId).bind(4, now().toUnix()).run();
}

// Works like a session ticket, but is tied to one app id as well.
std::string Store::createChatToken(const std::string& playerId, const std::string& appId) {
    std::string token = crypto::randomHex(32);
    Q(*impl_, "INSERT INTO chat_tokens(token_hash, player_id, app_id, created) VALUES(?,?,?,?)")
        .bind(1, crypto::sha256Hex(token)).bind(2, playerId).bind(3, appId).bind(4, now().toUnix()).run();
    return token;
}

// The app id is part of the lookup, so a token issued for one app finds nothing when shown for
// another. Its lifetime is kChatTokenSeconds, apart from the session's.
std::optional<std::string> Store::chatTokenPlayer(const std::string& token, const std::string& appId) {
    if (token.empty()) return std::nullopt;
    Q q(*impl_, "SELECT player_id, created FROM chat_tokens WHERE token_hash=? AND app_id=?");
    q.bind(1, crypto::sha256Hex(token)).bind(2, appId);
    if (q.step() && fresh(q.i64(1), now().toUnix(), kChatTokenSeconds)) return q.text(0);
    return std::nullopt;
}

// ---- player and title data ---------------------------------------------------------

DataMap Store::getData(const std::string& playerId, DataSpace space, const std::vector<std::string>& keys) {
    DataMap out;
    // Reads rows of key, value, permission and update time, in that column order; both queries
    // below share it.
    auto read = [&](Q& q) {
        while (q.step()) {
            DataRecord r;
            r.value = q.text(1);
            r.permission = q.i(2) ? Permission::Public : Permission::Private;
            r.lastUpdated = DateTime::fromUnix(q.i64(3));
            out[q.text(0)] = std::move(r);
        }
    };
    // No keys means the whole space. With keys, those the player lacks are simply absent from the
    // result, so callers test with find() or count().
    if (keys.empty()) {
        Q q(*impl_, "SELECT key, value, permission, updated FROM user_data WHERE player_id=? AND space=?");
        q.bind(1, playerId).bind(2, static_cast<int>(space));
        read(q);
    } else {
        for (const auto& k : keys) {
            // The loop reuses one cached statement; the Q ends with each pass, which resets it and
            // clears the key before the next.
            Q q(*impl_, "SELECT key, value, permission, updated FROM user_data WHERE player_id=? AND space=? AND key=?");
            q.bind(1, playerId).bind(2, static_cast<int>(space)).bind(3, k);
            read(q);
        }
    }
    return out;
}

// Writes the whole record: the permission and the update time are replaced along with the value,
// so a caller that wants to keep a record public has to pass that again.
void Store::setData(const std::string& playerId, DataSpace space, const std::string& key, const std::string& value,
                    Permission permission) {
    if (key.empty()) throw ApiError(ErrorCode::InvalidParams, "empty data key");
    Q(*impl_, "INSERT OR REPLACE INTO user_data(player_id, space, key, value, permission, updated) VALUES(?,?,?,?,?,?)")
        .bind(1, playerId).bind(2, static_cast<int>(space)).bind(3, key).bind(4, value)
        .bind(5, permission == Permission::Public ? 1 : 0).bind(6, now().toUnix()).run();
}

int Store::dataKeyCount(const std::string& playerId, DataSpace space) {
    Q q(*impl_, "SELECT COUNT(*) FROM user_data WHERE player_id=? AND space=?");
    q.bind(1, playerId).bind(2, static_cast<int>(space));
    return q.step() ? q.i(0) : 0;
}

// Removing a key that is not there is no error.
void Store::removeData(const std::string& playerId, DataSpace space, const std::string& key) {
    Q(*impl_, "DELETE FROM user_data WHERE player_id=? AND space=? AND key=?")
        .bind(1, playerId).bind(2, static_cast<int>(space)).bind(3, key).run();
}

// Follows the rule of getData(): an empty list reads everything, and unknown keys are left out of
// the result.
std::map<std::string, std::string> Store::titleData(const std::vector<std::string>& keys) {
    std::map<std::string, std::string> out;
    if (keys.empty()) {
        Q q(*impl_, "SELECT key, value FROM title_data");
        while (q.step()) out[q.text(0)] = q.text(1);
    } else {
        for (const auto& k : keys) {
            Q q(*impl_, "SELECT key, value FROM title_data WHERE key=?");
            q.bind(1, k);
            if (q.step()) out[q.text(0)] = q.text(1);
        }
    }
    return out;
}

void Store::setTitleData(const std::string& key, const std::string& value) {
    if (key.empty()) throw ApiError(ErrorCode::InvalidParams, "empty title data key");
    Q(*impl_, "INSERT OR REPLACE INTO title_data(key, value) VALUES(?,?)").bind(1, key).bind(2, value).run();
}

// ---- catalog and stores ---------------------------------------------------------------

std::string Store::primaryCatalog() {
    Q q(*impl_, "SELECT value FROM meta WHERE key='primary_catalog'");
    return q.step() ? q.text(0) : std::string();
}

// An empty version stands for the primary catalog, and the items then carry that version's real
// name. They come in seed order.
std::vector<CatalogItem> Store::catalog(const std::string& version) {
    std::string v = version.empty() ? primaryCatalog() : version;
    std::vector<CatalogItem> out;
    Q q(*impl_, "SELECT item FROM catalog_items WHERE version=? ORDER BY ord");
    q.bind(1, v);
    while (q.step()) {
        auto j = wire::parseJson(q.text(0));
        // A row whose JSON does not parse is left out, so one bad item does not hide the rest of
        // the catalog.
        if (j) out.push_back(itemFromJson(*j, v));
    }
    return out;
}

// Gives nothing for an unknown item as well as for one whose stored JSON does not parse;
// grantItem() reports both as not found.
std::optional<CatalogItem> Store::catalogItem(const std::string& itemId, const std::string& version) {
    std::string v = version.empty() ? primaryCatalog() : version;
    Q q(*impl_, "SELECT item FROM catalog_items WHERE version=? AND item_id=?");
    q.bind(1, v).bind(2, itemId);
    if (!q.step()) return std::nullopt;
    auto j = wire::parseJson(q.text(0));
    if (!j) return std::nullopt;
    return itemFromJson(*j, v);
}

// Finds one store of a catalog version, with the primary catalog for an empty version. Prices come
// from the store's own entries and are not filled in from the catalog, so an entry without prices
// returns an empty price map.
std::optional<StoreDef> Store::store(const std::string& storeId, const std::string& version) {
    std::string v = version.empty() ? primaryCatalog() : version;
    Q q(*impl_, "SELECT store FROM stores WHERE version=? AND store_id=?");
    q.bind(1, v).bind(2, storeId);
    if (!q.step()) return std::nullopt;
    auto j = wire::parseJson(q.text(0));
    if (!j) return std::nullopt;
    StoreDef s;
    s.storeId = storeId;
    s.catalogVersion = v;
    if (j->contains("CustomData")) s.customData = textOf((*j)["CustomData"]);
    if (j->contains("Items") && (*j)["Items"].is_array()) {
        for (auto& it : (*j)["Items"]) {
            StoreItem si;
            si.itemId = field<std::string>(it, "ItemId", "");
            if (it.contains("VirtualCurrencyPrices")) si.virtualCurrencyPrices = pricesOf(it["VirtualCurrencyPrices"]);
            if (it.contains("CustomData")) si.customData = textOf(it["CustomData"]);
            s.items.push_back(std::move(si));
        }
    }
    return s;
}

// ---- currencies --------------------------------------------------------------------------

std::vector<CurrencyDef> Store::currencies() {
    // Read once and kept until seeding or a rollback clears the flag. A transaction that does
    // neither costs no query here.
    if (!impl_->currenciesLoaded) {
        impl_->currencyCache.clear();
        Q q(*impl_, "SELECT code, initial, recharge_seconds, recharge_max FROM currencies ORDER BY code");
        while (q.step()) {
            // The column order has to match the member order of CurrencyDef, which is filled by
            // position.
            CurrencyDef c{q.text(0), q.i(1), q.i(2), q.i(3)};
            impl_->currencyCache[c.code] = c;
        }
        // Set after the last row, so a read that throws halfway is repeated from the start next
        // time.
        impl_->currenciesLoaded = true;
    }
    std::vector<CurrencyDef> out;
    for (auto& [code, c] : impl_->currencyCache) out.push_back(c);
    return out;
}

namespace {
// One stored balance; base is the Unix second from which the next recharge is counted.
struct BalanceRow {
    int amount = 0;
    std::int64_t base = 0;
};
}  // namespace

// Reads (creating at the starting balance) and tops up one balance.
static BalanceRow refreshBalance(Store::Impl& impl, const CurrencyDef& def, const std::string& playerId,
                                 std::int64_t nowUnix) {
    BalanceRow row;
    bool found = false;
    {
        Q q(impl, "SELECT amount, recharge_base FROM balances WHERE player_id=? AND code=?");
        q.bind(1, playerId).bind(2, def.code);
        if (q.step()) {
            row.amount = q.i(0);
            row.base = q.i64(1);
            found = true;
        }
    }
    if (!found) {
        // The first look creates the row at the starting amount, with recharging counted from now.
        // This is also how a currency added by a later seed reaches existing accounts.
        row.amount = def.initial;
        row.base = nowUnix;
        Q(impl, "INSERT INTO balances(player_id, code, amount, recharge_base) VALUES(?,?,?,?)")
            .bind(1, playerId).bind(2, def.code).bind(3, row.amount).bind(4, row.base).run();
        return row;
    }
    if (def.rechargeSeconds > 0) {
        BalanceRow before = row;
        // A full balance collects no waiting time: its base follows the clock, so after the next
        // spend a whole interval has to pass. Amounts above the maximum, from grants, are kept and
        // do not recharge.
        if (row.amount >= def.rechargeMax) {
            row.base = nowUnix;
        } else if (nowUnix > row.base) {
            // Whole intervals only; the rest stays in base. With 1800 seconds per unit, amount 2,
            // a maximum of 5 and 4000 seconds passed, 2 units are gained, the amount is 4 and base
            // moves on by 3600, which leaves 400 seconds toward the next unit.
            std::int64_t gained = (nowUnix - row.base) / def.rechargeSeconds;
            if (gained > 0) {
                // Added and capped in 64 bits, so a very long absence cannot overflow the int.
                row.amount = static_cast<int>(std::min<std::int64_t>(def.rechargeMax, row.amount + gained));
                row.base += gained * def.rechargeSeconds;
                if (row.amount >= def.rechargeMax) row.base = nowUnix;
            }
        }
        // Written only when something changed, so looking at an unchanged balance costs no write.
        if (before.amount != row.amount || before.base != row.base)
            Q(impl, "UPDATE balances SET amount=?, recharge_base=? WHERE player_id=? AND code=?")
                .bind(1, row.amount).bind(2, row.base).bind(3, playerId).bind(4, def.code).run();
    }
    return row;
}

// Takes the time once, so that all currencies are topped up to the same moment. As the top-up may
// write, this reading call needs a writable transaction too.
std::map<std::string, int> Store::balances(const std::string& playerId) {
    std::map<std::string, int> out;
    auto t = now().toUnix();
    for (const auto& c : currencies()) out[c.code] = refreshBalance(*impl_, c, playerId, t).amount;
    return out;
}

std::map<std::string, RechargeTime> Store::rechargeTimes(const std::string& playerId) {
    std::map<std::string, RechargeTime> out;
    auto t = now().toUnix();
    for (const auto& c : currencies()) {
        // Currencies that do not recharge are left out of the result instead of being listed with
        // a zero time.
        if (c.rechargeSeconds <= 0) continue;
        auto row = refreshBalance(*impl_, c, playerId, t);
        RechargeTime r;
        r.rechargeMax = c.rechargeMax;
        // The time left in the running interval. With 1800 seconds per unit and a base 400 seconds
        // ago, 1400 remain. A full balance gives 0, so its recharge time is now.
        r.secondsToRecharge =
            row.amount >= c.rechargeMax ? 0 : static_cast<int>(c.rechargeSeconds - (t - row.base));
        r.rechargeTime = DateTime::fromUnix(t + r.secondsToRecharge);
        out[c.code] = r;
    }
    return out;
}

// Loads the cache if needed and returns a reference into it, which holds until the cache is
// cleared; the methods that add and subtract take a copy. An unknown code is answered as a bad
// parameter.
static const CurrencyDef& currencyOrThrow(Store& store, Store::Impl& impl, const std::string& code) {
    store.currencies();
    auto it = impl.currencyCache.find(code);
    if (it == impl.currencyCache.end()) throw ApiError(ErrorCode::InvalidParams, "Unknown virtual currency " + code);
    return it->second;
}

int Store::balance(const std::string& playerId, const std::string& code) {
    const auto& def = currencyOrThrow(*this, *impl_, code);
    return refreshBalance(*impl_, def, playerId, now().toUnix()).amount;
}

// A negative amount is a spend and goes through subtractCurrency(), with its check for sufficient
// funds.
int Store::addCurrency(const std::string& playerId, const std::string& code, int amount) {
    if (amount < 0) return subtractCurrency(playerId, code, -amount);
    const auto def = currencyOrThrow(*this, *impl_, code);
    // Topped up first, so units earned by waiting are counted before the grant is added.
    auto row = refreshBalance(*impl_, def, playerId, now().toUnix());
    // Summed in 64 bits and held at the largest int. The recharge maximum does not limit a grant:
    // 5 of 5 plus 3 gives 8.
    std::int64_t next = std::min<std::int64_t>(std::int64_t(row.amount) + amount, 2147483647);
    Q(*impl_, "UPDATE balances SET amount=? WHERE player_id=? AND code=?")
        .bind(1, next).bind(2, playerId).bind(3, code).run();
    return static_cast<int>(next);
}

int Store::subtractCurrency(const std::string& playerId, const std::string& code, int amount) {
    if (amount < 0) throw ApiError(ErrorCode::InvalidParams, "negative amount");
    const auto def = currencyOrThrow(*this, *impl_, code);
    auto t = now().toUnix();
    auto row = refreshBalance(*impl_, def, playerId, t);
    // Spending the exact balance is allowed and leaves 0. The throw comes before the spend is
    // written, so a refused purchase takes nothing.
    if (row.amount < amount) throw ApiError(ErrorCode::InsufficientFunds, "Insufficient " + code);
    int next = row.amount - amount;
    // A recharging balance starts counting when it drops below its maximum.
    std::int64_t base = (def.rechargeSeconds > 0 && row.amount >= def.rechargeMax) ? t : row.base;
    Q(*impl_, "UPDATE balances SET amount=?, recharge_base=? WHERE player_id=? AND code=?")
        .bind(1, next).bind(2, base).bind(3, playerId).bind(4, code).run();
    return next;
}

// ---- inventory ------------------------------------------------------------------------------

std::vector<ItemInstance> Store::inventory(const std::string& playerId) {
    std::vector<ItemInstance> out;
    Q q(*impl_,
        "SELECT instance_id, item_id, version, item_class, display_name, remaining_uses, custom_data, purchased "
        "FROM inventory WHERE player_id=? ORDER BY ord");
    q.bind(1, playerId);
    while (q.step()) {
        ItemInstance it;
        it.itemInstanceId = q.text(0);
        it.itemId = q.text(1);
        it.catalogVersion = q.text(2);
        it.itemClass = q.text(3);
        it.displayName = q.text(4);
        // NULL means that the item has no use count; a stored number marks a consumable.
        // consumeItem() relies on the difference.
        if (!q.isNull(5)) it.remainingUses = q.i(5);
        it.customData = jsonToStringMap(q.text(6));
        it.purchaseDate = DateTime::fromUnix(q.i64(7));
        out.push_back(std::move(it));
    }
    return out;
}

// Gives one catalog item to a player. A consumable adds its uses to a stack the player already
// holds; anything else gets a new instance each time, so the same item can be held twice.
ItemInstance Store::grantItem(const std::string& playerId, const std::string& itemId, const std::string& version) {
    auto item = catalogItem(itemId, version);
    if (!item) throw ApiError(ErrorCode::ItemNotFound, "Item not in catalog: " + itemId);
    if (item->consumableUsageCount > 0) {
        for (auto& held : inventory(playerId)) {
            // Stacks join only within the same item id and catalog version. A held row without a
            // use count is skipped, since there is no number to add to.
            if (held.itemId == itemId && held.catalogVersion == item->catalogVersion && held.remainingUses) {
                // With 2 uses left and 3 per grant, the held instance ends at 5. Its instance id,
                // purchase date and custom data stay, and it is returned in place of a new one.
                held.remainingUses = *held.remainingUses + item->consumableUsageCount;
                Q(*impl_, "UPDATE inventory SET remaining_uses=? WHERE instance_id=?")
                    .bind(1, *held.remainingUses).bind(2, held.itemInstanceId).run();
                return held;
            }
        }
    }
    ItemInstance it;
    it.itemInstanceId = crypto::randomHex(8);
    it.itemId = itemId;
    // Taken from the item found, not from the argument, which may be empty for the primary
    // catalog.
    it.catalogVersion = item->catalogVersion;
    it.itemClass = item->itemClass;
    it.displayName = item->displayName;
    if (item->consumableUsageCount > 0) it.remainingUses = item->consumableUsageCount;
    it.purchaseDate = now();
    std::int64_t ord = 0;
    {
        // New instances go to the end of the player's list: one more than the largest ord, or 1
        // for the first item.
        Q q(*impl_, "SELECT COALESCE(MAX(ord), 0) + 1 FROM inventory WHERE player_id=?");
        q.bind(1, playerId);
        if (q.step()) ord = q.i64(0);
    }
    // The class and display name are copied into the row, so an item already held keeps them when
    // the catalog changes later.
    Q q(*impl_,
        "INSERT INTO inventory(instance_id, player_id, item_id, version, item_class, display_name, remaining_uses, "
        "custom_data, purchased, ord) VALUES(?,?,?,?,?,?,?,?,?,?)");
    q.bind(1, it.itemInstanceId).bind(2, playerId).bind(3, itemId).bind(4, it.catalogVersion).bind(5, it.itemClass)
        .bind(6, it.displayName);
    if (it.remainingUses)
        q.bind(7, *it.remainingUses);
    else
        q.bindNull(7);
    q.bind(8, std::string("{}")).bind(9, it.purchaseDate.toUnix()).bind(10, ord).run();
    return it;
}

// Takes uses from one instance and returns how many are left. The checks run before the first
// write, so a refused call changes nothing.
int Store::consumeItem(const std::string& playerId, const std::string& itemInstanceId, int count) {
    if (count <= 0) throw ApiError(ErrorCode::InvalidParams, "consume count must be positive");
    std::optional<int> uses;
    bool found = false;
    {
        // The player id is part of the query, so another player's instance counts as not found.
        // The writes below can then go by instance id alone.
        Q q(*impl_, "SELECT remaining_uses FROM inventory WHERE instance_id=? AND player_id=?");
        q.bind(1, itemInstanceId).bind(2, playerId);
        if (q.step()) {
            found = true;
            if (!q.isNull(0)) uses = q.i(0);
        }
    }
    if (!found) throw ApiError(ErrorCode::ItemNotFound, "No such item instance");
    if (!uses) throw ApiError(ErrorCode::InvalidParams, "Item is not consumable");
    if (*uses < count) throw ApiError(ErrorCode::InsufficientFunds, "Not enough uses left");
    int left = *uses - count;
    // An instance without uses left is deleted and no longer appears in inventory(); using 3 of 3
    // removes the row, 2 of 3 leaves it with 1.
    if (left == 0)
        Q(*impl_, "DELETE FROM inventory WHERE instance_id=?").bind(1, itemInstanceId).run();
    else
        Q(*impl_, "UPDATE inventory SET remaining_uses=? WHERE instance_id=?").bind(1, left).bind(2, itemInstanceId).run();
    return left;
}

// Removes the instance whatever uses it has left. A row of another player is not touched and gives
// the same error as a missing one.
void Store::revokeItem(const std::string& playerId, const std::string& itemInstanceId) {
    Q q(*impl_, "DELETE FROM inventory WHERE instance_id=? AND player_id=?");
    q.bind(1, itemInstanceId).bind(2, playerId).run();
    if (q.changes() == 0) throw ApiError(ErrorCode::ItemNotFound, "No such item instance");
}

// Replaces the whole map, so a caller that changes one key has to pass the others as well.
void Store::setItemCustomData(const std::string& playerId, const std::string& itemInstanceId,
                              const std::map<std::string, std::string>& data) {
    Q q(*impl_, "UPDATE inventory SET custom_data=? WHERE instance_id=? AND player_id=?");
    q.bind(1, mapToJson(data).dump()).bind(2, itemInstanceId).bind(3, playerId).run();
    // SQLite counts matched rows even when the value stays the same, so zero really means that
    // this player has no such instance.
    if (q.changes() == 0) throw ApiError(ErrorCode::ItemNotFound, "No such item instance");
}

// ---- statistics ----------------------------------------------------------------------------------

std::optional<int> Store::statistic(const std::string& playerId, const std::string& name) {
    Q q(*impl_, "SELECT value FROM statistics WHERE player_id=? AND name=?");
    q.bind(1, playerId).bind(2, name);
    if (q.step()) return q.i(0);
    return std::nullopt;
}

// Ordered by name, so the reply is the same from call to call.
std::vector<StatisticValue> Store::statistics(const std::string& playerId) {
    std::vector<StatisticValue> out;
    Q q(*impl_, "SELECT name, value FROM statistics WHERE player_id=? ORDER BY name");
    q.bind(1, playerId);
    while (q.step()) out.push_back({q.text(0), q.i(1)});
    return out;
}

// Stores the value with a sequence number that grows by one at each write, over all players and
// statistics. Boards sort equal values by it, so whoever reached a value first ranks higher.
// Writing the same value again also takes a new number and so drops the player behind the others
// who hold it.
void Store::setStatistic(const std::string& playerId, const std::string& name, int value) {
    if (name.empty()) throw ApiError(ErrorCode::InvalidParams, "empty statistic name");
    std::int64_t seq = 1;
    {
        Q q(*impl_, "SELECT CAST(value AS INTEGER) FROM meta WHERE key='stat_seq'");
        if (q.step()) seq = q.i64(0) + 1;
    }
    Q(*impl_, "INSERT OR REPLACE INTO meta(key, value) VALUES('stat_seq', ?)").bind(1, std::to_string(seq)).run();
    // An upsert and not INSERT OR REPLACE: by default SQLite fires no delete triggers for rows
    // that REPLACE removes, so the old value's entry in statistic_counts would stay too high and
    // the ranks would be wrong.
    Q(*impl_,
      "INSERT INTO statistics(player_id, name, value, seq) VALUES(?,?,?,?) "
      "ON CONFLICT(player_id, name) DO UPDATE SET value = excluded.value, seq = excluded.seq")
        .bind(1, playerId).bind(2, name).bind(3, value).bind(4, seq).run();
}

// Returns the page that begins at the zero-based position start, highest value first; a negative
// start counts as 0. Players without a display name are listed with an empty one.
std::vector<LeaderboardEntry> Store::leaderboard(const std::string& name, int start, int maxResults) {
    std::vector<LeaderboardEntry> out;
    if (maxResults <= 0) return out;
    Q q(*impl_,
        "SELECT s.player_id, p.display_name, s.value FROM statistics s LEFT JOIN players p ON p.player_id = s.player_id "
        "WHERE s.name=? ORDER BY s.value DESC, s.seq ASC LIMIT ? OFFSET ?");
    q.bind(1, name).bind(2, maxResults).bind(3, std::max(0, start));
    // Positions continue from the offset: start 20 with 3 rows gives 20, 21 and 22.
    int pos = std::max(0, start);
    while (q.step()) out.push_back({q.text(0), q.text(1), pos++, q.i(2), {}});
    return out;
}

namespace {
// Rows of the rank index read as entries (position filled by the caller).
void readEntries(Q& q, std::vector<LeaderboardEntry>& out) {
    // Expects the columns player id, display name, value, avatar address. A missing name or avatar
    // becomes an empty string.
    while (q.step()) {
        LeaderboardEntry e{q.text(0), q.text(1), 0, q.i(2), q.text(3)};
        out.push_back(std::move(e));
    }
}
}  // namespace

// Returns up to maxResults neighbours in board order with the player near the middle. It finds the
// player's rank, reads the rows above and below outward from the player, and then picks how many
// of each to keep.
std::vector<LeaderboardEntry> Store::leaderboardAroundPlayer(const std::string& name, const std::string& playerId,
                                                             int maxResults) {
    if (maxResults <= 0) return {};
    // Every read seeks in the rank index from the player's own value, so the
    // cost follows the rows returned, not the size of the board. The rank
    // comes from the per-value counts (one row per distinct value above) and
    // the ties ahead of the player.
    std::optional<std::pair<int, std::int64_t>> own;
    {
        // The player's place on the board is the pair of value and seq; the queries below compare
        // against both.
        Q q(*impl_, "SELECT value, seq FROM statistics WHERE name=? AND player_id=?");
        q.bind(1, name).bind(2, playerId);
        if (q.step()) own = std::make_pair(q.i(0), q.i64(1));
    }
    std::vector<LeaderboardEntry> above, below;  // above: nearest first
    int rank = 0;
    if (!own) {
        // Without the statistic: the bottom of the board.
        Q q(*impl_,
            "SELECT s.player_id, p.display_name, s.value, p.avatar_url FROM statistics s "
            "LEFT JOIN players p ON p.player_id = s.player_id WHERE s.name=? ORDER BY s.value ASC, s.seq DESC LIMIT ?");
        q.bind(1, name).bind(2, maxResults);
        // The rows arrive from the last place upward and are turned round below into board order.
        readEntries(q, above);
        int total = 0;
        Q t(*impl_, "SELECT COALESCE(SUM(n), 0) FROM statistic_counts WHERE name=?");
        t.bind(1, name);
        if (t.step()) total = t.i(0);
        std::vector<LeaderboardEntry> out(above.rbegin(), above.rend());
        // With 50 players on the board and 5 rows read, the positions run from 45 to 49.
        int pos = std::max(0, total - static_cast<int>(out.size()));
        for (auto& e : out) e.position = pos++;
        return out;
    }
    const auto [value, seq] = *own;
    {
        // The zero-based rank is the number of players with a higher value plus those with the
        // same value and a smaller seq. With 3 above and 2 earlier ties, the rank is 5.
        Q q(*impl_, "SELECT COALESCE(SUM(n), 0) FROM statistic_counts WHERE name=? AND value > ?");
        q.bind(1, name).bind(2, value);
        if (q.step()) rank = q.i(0);
        Q t(*impl_, "SELECT COUNT(*) FROM statistics WHERE name=? AND value=? AND seq < ?");
        t.bind(1, name).bind(2, value).bind(3, seq);
        if (t.step()) rank += t.i(0);
    }
    // One row is kept for the player. With maxResults 1 this is 0, and the query below then
    // returns no rows.
    const int want = maxResults - 1;  // at most this many above; more when the bottom is near
    {
        Q q(*impl_,
            "SELECT s.player_id, p.display_name, s.value, p.avatar_url FROM statistics s "
            "LEFT JOIN players p ON p.player_id = s.player_id "
            "WHERE s.name=? AND s.value=? AND s.seq < ? ORDER BY s.seq DESC LIMIT ?");
        // First the ties ahead of the player, latest seq first, so that the nearest neighbour
        // comes first in the list.
        q.bind(1, name).bind(2, value).bind(3, seq).bind(4, want);
        readEntries(q, above);
    }
    // Higher values fill the rest, smallest first and again nearest first. The test keeps the
    // limit positive; SQLite would read a negative limit as no limit.
    if (static_cast<int>(above.size()) < want) {
        Q q(*impl_,
            "SELECT s.player_id, p.display_name, s.value, p.avatar_url FROM statistics s "
            "LEFT JOIN players p ON p.player_id = s.player_id "
            "WHERE s.name=? AND s.value > ? ORDER BY s.value ASC, s.seq DESC LIMIT ?");
        q.bind(1, name).bind(2, value).bind(3, want - static_cast<int>(above.size()));
        readEntries(q, above);
    }
    {
        // The comparison includes the player's own seq, so the first entry of below is the player.
        // The later ties follow, and then the lower values.
        Q q(*impl_,
            "SELECT s.player_id, p.display_name, s.value, p.avatar_url FROM statistics s "
            "LEFT JOIN players p ON p.player_id = s.player_id "
            "WHERE s.name=? AND s.value=? AND s.seq >= ? ORDER BY s.seq ASC LIMIT ?");
        q.bind(1, name).bind(2, value).bind(3, seq).bind(4, maxResults);
        readEntries(q, below);
    }
    if (static_cast<int>(below.size()) < maxResults) {
        Q q(*impl_,
            "SELECT s.player_id, p.display_name, s.value, p.avatar_url FROM statistics s "
            "LEFT JOIN players p ON p.player_id = s.player_id "
            "WHERE s.name=? AND s.value < ? ORDER BY s.value DESC, s.seq ASC LIMIT ?");
        q.bind(1, name).bind(2, value).bind(3, maxResults - static_cast<int>(below.size()));
        readEntries(q, below);
    }
    // The player in the middle, shifted to stay full at either end.
    const int half = (maxResults - 1) / 2;
    int na = std::min(static_cast<int>(above.size()), half);
    const int nb = std::min(static_cast<int>(below.size()), maxResults - na);
    na = std::min(static_cast<int>(above.size()), maxResults - nb);
    std::vector<LeaderboardEntry> out;
    out.reserve(static_cast<std::size_t>(na + nb));
    // The list above runs away from the player, so it is read backwards to give board order.
    for (int i = na - 1; i >= 0; --i) out.push_back(std::move(above[static_cast<std::size_t>(i)]));
    for (int i = 0; i < nb; ++i) out.push_back(std::move(below[static_cast<std::size_t>(i)]));
    // The first row lies na places above the player: rank 5 with 4 rows above starts at position
    // 1.
    int pos = rank - na;
    for (auto& e : out) e.position = pos++;
    return out;
}

// Reads the statistics of many players in one query. The ids travel as one JSON array in a single
// parameter, so the cached statement fits any number of them. SQLite keeps the table order of a
// CROSS JOIN, so each id looks up its rows by primary key. Players without statistics are absent.
// The ids should be distinct, since a repeated one lists its values twice.
std::map<std::string, std::vector<StatisticValue>> Store::statisticsOf(const std::vector<std::string>& playerIds) {
    std::map<std::string, std::vector<StatisticValue>> out;
    Json ids = Json::array();
    for (const auto& id : playerIds) ids.push_back(id);
    Q q(*impl_,
        "SELECT s.player_id, s.name, s.value FROM json_each(?) AS j CROSS JOIN statistics AS s "
        "ON s.player_id = j.value ORDER BY s.player_id, s.name");
    q.bind(1, ids.dump());
    while (q.step()) out[q.text(0)].push_back({q.text(1), q.i(2)});
    return out;
}

// Built like statisticsOf(). It reads the identities table alone, so a user name, which lives in
// credentials, is not reported here. Repeated ids do no harm, because the kinds go into a set.
std::map<std::string, std::set<IdentityKind>> Store::identityKindsOf(const std::vector<std::string>& playerIds) {
    std::map<std::string, std::set<IdentityKind>> out;
    Json ids = Json::array();
    for (const auto& id : playerIds) ids.push_back(id);
    Q q(*impl_, "SELECT i.player_id, i.kind FROM json_each(?) AS j CROSS JOIN identities AS i ON i.player_id = j.value");
    q.bind(1, ids.dump());
    while (q.step()) out[q.text(0)].insert(static_cast<IdentityKind>(q.i(1)));
    return out;
}

// ---- entity groups ------------------------------------------------------------------------------------

GroupInfo Store::createGroup(const std::string& name) {
    if (name.empty()) throw ApiError(ErrorCode::InvalidParams, "empty group name");
    // Asked beforehand to give a clear message. The comparison ignores ASCII case, so "Reds" is
    // refused when "reds" exists; the table's UNIQUE rule says the same.
    if (findGroupByName(name)) throw ApiError(ErrorCode::InvalidParams, "Group name already taken");
    GroupInfo g{crypto::randomHex(8), name, now()};
    Q(*impl_, "INSERT INTO groups_(group_id, name, created) VALUES(?,?,?)")
        .bind(1, g.groupId).bind(2, name).bind(3, g.created.toUnix()).run();
    return g;
}

std::optional<GroupInfo> Store::findGroup(const std::string& groupId) {
    Q q(*impl_, "SELECT group_id, name, created FROM groups_ WHERE group_id=?");
    q.bind(1, groupId);
    if (q.step()) return GroupInfo{q.text(0), q.text(1), DateTime::fromUnix(q.i64(2))};
    return std::nullopt;
}

// Matches without regard to ASCII case and returns the name as it was stored, not as it was asked
// for.
std::optional<GroupInfo> Store::findGroupByName(const std::string& name) {
    Q q(*impl_, "SELECT group_id, name, created FROM groups_ WHERE name=?");
    q.bind(1, name);
    if (q.step()) return GroupInfo{q.text(0), q.text(1), DateTime::fromUnix(q.i64(2))};
    return std::nullopt;
}

// Oldest first; groups created in the same second follow by name.
std::vector<GroupInfo> Store::listGroups() {
    std::vector<GroupInfo> out;
    Q q(*impl_, "SELECT group_id, name, created FROM groups_ ORDER BY created, name");
    while (q.step()) out.push_back({q.text(0), q.text(1), DateTime::fromUnix(q.i64(2))});
    return out;
}

// Foreign keys are off in this store, so the methods that add rows under a group use this check to
// avoid rows without one.
static void requireGroup(Store& s, const std::string& groupId) {
    if (!s.findGroup(groupId)) throw ApiError(ErrorCode::InvalidParams, "No such group");
}

void Store::renameGroup(const std::string& groupId, const std::string& name) {
    requireGroup(*this, groupId);
    auto other = findGroupByName(name);
    // The group's own name is allowed, which makes a change of case alone, "reds" to "Reds",
    // possible.
    if (other && other->groupId != groupId) throw ApiError(ErrorCode::InvalidParams, "Group name already taken");
    Q(*impl_, "UPDATE groups_ SET name=? WHERE group_id=?").bind(1, name).bind(2, groupId).run();
}

// With foreign keys off nothing cascades, so each table that holds the group's rows is cleared by
// hand; a new table keyed by group id has to be added here. The caller's transaction keeps the
// four deletes together. Deleting an unknown group is no error.
void Store::deleteGroup(const std::string& groupId) {
    for (const char* sql : {"DELETE FROM groups_ WHERE group_id=?", "DELETE FROM group_roles WHERE group_id=?",
                            "DELETE FROM group_members WHERE group_id=?", "DELETE FROM group_objects WHERE group_id=?"})
        Q(*impl_, sql).bind(1, groupId).run();
}

// Using an existing role id again replaces its name. The replaced row is inserted anew, so the
// role moves behind the group's other roles in roles().
void Store::createRole(const std::string& groupId, const std::string& roleId, const std::string& roleName) {
    requireGroup(*this, groupId);
    if (roleId.empty()) throw ApiError(ErrorCode::InvalidParams, "empty role id");
    Q(*impl_, "INSERT OR REPLACE INTO group_roles(group_id, role_id, role_name) VALUES(?,?,?)")
        .bind(1, groupId).bind(2, roleId).bind(3, roleName).run();
}

std::vector<GroupRole> Store::roles(const std::string& groupId) {
    std::vector<GroupRole> out;
    // In the order the rows were inserted, which stands in for a creation time the table does not
    // have.
    Q q(*impl_, "SELECT role_id, role_name FROM group_roles WHERE group_id=? ORDER BY rowid");
    q.bind(1, groupId);
    while (q.step()) out.push_back({q.text(0), q.text(1)});
    return out;
}

// Searches the group's roles and throws when none matches; role ids compare exactly, with case.
static void requireRole(Store& s, const std::string& groupId, const std::string& roleId) {
    for (auto& r : s.roles(groupId))
        if (r.roleId == roleId) return;
    throw ApiError(ErrorCode::InvalidParams, "No such role: " + roleId);
}

// Adding someone who is already a member replaces the row: the role changes and the joining time
// starts again, which moves the member to the end of members(). setMemberRole() changes the role
// without losing the place.
void Store::addMember(const std::string& groupId, const std::string& entityId, const std::string& roleId) {
    requireGroup(*this, groupId);
    requireRole(*this, groupId, roleId);
    Q(*impl_, "INSERT OR REPLACE INTO group_members(group_id, entity_id, role_id, joined) VALUES(?,?,?,?)")
        .bind(1, groupId).bind(2, entityId).bind(3, roleId).bind(4, now().toUnix()).run();
}

// Removing someone who is not a member is no error. The group itself stays, even when its last
// member leaves.
void Store::removeMember(const std::string& groupId, const std::string& entityId) {
    Q(*impl_, "DELETE FROM group_members WHERE group_id=? AND entity_id=?").bind(1, groupId).bind(2, entityId).run();
}

void Store::setMemberRole(const std::string& groupId, const std::string& entityId, const std::string& roleId) {
    requireRole(*this, groupId, roleId);
    Q q(*impl_, "UPDATE group_members SET role_id=? WHERE group_id=? AND entity_id=?");
    q.bind(1, roleId).bind(2, groupId).bind(3, entityId).run();
    // No row matched, so the entity does not belong to this group; unlike addMember(), this call
    // does not add it.
    if (q.changes() == 0) throw ApiError(ErrorCode::InvalidParams, "Not a member of the group");
}

std::vector<GroupMember> Store::members(const std::string& groupId) {
    std::vector<GroupMember> out;
    // Longest membership first. The joining time counts whole seconds, so the row id decides
    // between members who joined in the same second.
    Q q(*impl_, "SELECT entity_id, role_id FROM group_members WHERE group_id=? ORDER BY joined, rowid");
    q.bind(1, groupId);
    while (q.step()) out.push_back({q.text(0), q.text(1)});
    return out;
}

std::optional<std::string> Store::memberRole(const std::string& groupId, const std::string& entityId) {
    Q q(*impl_, "SELECT role_id FROM group_members WHERE group_id=? AND entity_id=?");
    q.bind(1, groupId).bind(2, entityId);
    if (q.step()) return q.text(0);
    return std::nullopt;
}

// Lists the entity's groups in the order it joined them. The inner join leaves out a membership
// whose group no longer exists.
std::vector<GroupInfo> Store::groupsOf(const std::string& entityId) {
    std::vector<GroupInfo> out;
    Q q(*impl_,
        "SELECT g.group_id, g.name, g.created FROM group_members m JOIN groups_ g ON g.group_id = m.group_id "
        "WHERE m.entity_id=? ORDER BY m.joined");
    q.bind(1, entityId);
    while (q.step()) out.push_back({q.text(0), q.text(1), DateTime::fromUnix(q.i64(2))});
    return out;
}

// Stores the value as JSON text under the group and key and replaces an earlier one whole; there
// is no merging with the old object.
void Store::setGroupObject(const std::string& groupId, const std::string& key, const Json& value) {
    requireGroup(*this, groupId);
    Q(*impl_, "INSERT OR REPLACE INTO group_objects(group_id, key, value) VALUES(?,?,?)")
        .bind(1, groupId).bind(2, key).bind(3, value.dump()).run();
}

// A missing object and stored text that does not parse both give nothing.
std::optional<Json> Store::groupObject(const std::string& groupId, const std::string& key) {
    Q q(*impl_, "SELECT value FROM group_objects WHERE group_id=? AND key=?");
    q.bind(1, groupId).bind(2, key);
    if (!q.step()) return std::nullopt;
    return wire::parseJson(q.text(0));
}

void Store::removeGroupObject(const std::string& groupId, const std::string& key) {
    Q(*impl_, "DELETE FROM group_objects WHERE group_id=? AND key=?").bind(1, groupId).bind(2, key).run();
}

// ---- shared groups --------------------------------------------------------------------------------------

std::string Store::createSharedGroup(const std::string& id) {
    // An empty id asks for a random one; the return value is how the caller learns it.
    std::string sid = id.empty() ? crypto::randomHex(8) : id;
    if (sharedGroupExists(sid)) throw ApiError(ErrorCode::InvalidParams, "Shared group already exists");
    Q(*impl_, "INSERT INTO shared_groups(id, created) VALUES(?,?)").bind(1, sid).bind(2, now().toUnix()).run();
    return sid;
}

bool Store::sharedGroupExists(const std::string& id) {
    Q q(*impl_, "SELECT 1 FROM shared_groups WHERE id=?");
    q.bind(1, id);
    return q.step();
}

// Clears the group, its members and its data by hand, for the same reason as deleteGroup().
// Afterwards the id is free to be created again.
void Store::deleteSharedGroup(const std::string& id) {
    for (const char* sql : {"DELETE FROM shared_groups WHERE id=?", "DELETE FROM shared_group_members WHERE id=?",
                            "DELETE FROM shared_group_data WHERE id=?"})
        Q(*impl_, sql).bind(1, id).run();
}

// Guards the methods that add members or data, so that no rows appear under an id that was not
// created or has been deleted.
static void requireShared(Store& s, const std::string& id) {
    if (!s.sharedGroupExists(id)) throw ApiError(ErrorCode::InvalidParams, "No such shared group");
}

// Adding a member twice is ignored, and the first row keeps its place in sharedGroupMembers().
void Store::addSharedGroupMember(const std::string& id, const std::string& playerId) {
    requireShared(*this, id);
    Q(*impl_, "INSERT OR IGNORE INTO shared_group_members(id, player_id) VALUES(?,?)").bind(1, id).bind(2, playerId).run();
}

void Store::removeSharedGroupMember(const std::string& id, const std::string& playerId) {
    Q(*impl_, "DELETE FROM shared_group_members WHERE id=? AND player_id=?").bind(1, id).bind(2, playerId).run();
}

std::vector<std::string> Store::sharedGroupMembers(const std::string& id) {
    std::vector<std::string> out;
    Q q(*impl_, "SELECT player_id FROM shared_group_members WHERE id=? ORDER BY rowid");
    q.bind(1, id);
    while (q.step()) out.push_back(q.text(0));
    return out;
}

// Overwrites the key and stamps it with the server's time; other keys of the group stay as they
// are.
void Store::setSharedGroupData(const std::string& id, const std::string& key, const std::string& value) {
    requireShared(*this, id);
    Q(*impl_, "INSERT OR REPLACE INTO shared_group_data(id, key, value, updated) VALUES(?,?,?,?)")
        .bind(1, id).bind(2, key).bind(3, value).bind(4, now().toUnix()).run();
}

// Reads all of the group's rows and filters them here, so the cost follows the size of the group's
// data and not the number of keys asked for. No keys means everything; an unknown group gives an
// empty map, not an error.
std::map<std::string, std::string> Store::sharedGroupData(const std::string& id, const std::vector<std::string>& keys) {
    std::map<std::string, std::string> out;
    Q q(*impl_, "SELECT key, value FROM shared_group_data WHERE id=?");
    q.bind(1, id);
    while (q.step()) {
        std::string k = q.text(0);
        if (keys.empty() || std::find(keys.begin(), keys.end(), k) != keys.end()) out[k] = q.text(1);
    }
    return out;
}

}  // namespace server
