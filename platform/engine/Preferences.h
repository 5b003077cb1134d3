#pragma once
// The key-value preference store: integer, float and text values. Each write
// reaches the store's file when it returns, so a killed process loses none; a
// write that does not change the stored value is skipped. The disk sync that
// makes writes survive a power cut comes at the end of each transaction (a
// step of the game: SetAll, a Transaction scope), at Save(), when the app
// pauses or quits, and otherwise at the end of the frame once the oldest
// unsynced write is a second old. Backed by SQLite in the data folder; a store that cannot be
// opened or is corrupt is moved aside (logged) and a fresh one starts, holding
// what the old one held when all of it could still be read. A damaged
// row (no key, an unknown kind, a value that does not match its kind) is logged
// and skipped; the rest of the store loads. A value read under another type than
// it holds gives the default, and the first such read of a key is logged.
// A write (or delete) that fails keeps its value readable and is tried again
// at the next save; the first such failure is reported once, to the handler
// the game sets (it tells the player).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Preferences {
public:
    using Value = std::variant<int, float, std::string>;
    using Writes = std::vector<std::pair<std::string, Value>>;

    // path empty: in memory only.
    explicit Preferences(const std::string& path);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    // Several values written as one: after a crash the store holds all of
    // them or none; they are on disk when it returns.
    void SetAll(const Writes& values);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Every write so far is on disk when it returns (one sync, none when
    // nothing is pending).
    void Save() { Sync(); }
    void Sync();
    // At the end of a frame: syncs once the oldest unsynced write is a second old.
    void SyncIfDue();

    // The writes of one step of the game in one transaction: a kill leaves all
    // of them or none, and they are on disk when the scope ends. Scopes nest;
    // the outermost one commits.
    class Transaction {
    public:
        explicit Transaction(Preferences& prefs);
        Transaction();  // on the current engine's store
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Preferences& prefs_;
    };

    const std::string& path() const { return path_; }
    // True when the store found at start-up was unusable and was moved aside.
    bool recoveredFromCorruption() const { return recovered_; }

    // Called once, with the store's error, at the first write that does not
    // reach the file (at once when one failed before the handler was set).
    using WriteFailureHandler = std::function<void(const std::string& error)>;
    void setWriteFailureHandler(WriteFailureHandler handler);
    // Keys whose last write or delete has not reached the file yet.
    std::size_t unstoredCount() const { return unstored_.size() + undeleted_.size(); }

private:
    void open();
    std::string quickCheck() const;  // "ok", or what is damaged
    static std::optional<std::pair<std::string, Value>> readRow(sqlite3_stmt* st);
    void noteMismatch(const std::string& key, const Value& held, std::size_t wanted) const;
    void write(const std::string& key, const Value& v);
    void begin();
    void commit();
    void noteWritten();
    void noteFailure(const std::string& error);
    // Writes the values (and deletes the keys) that failed before; `throttled`:
    // at most once a second (the end of a frame), else at every save.
    void retryUnstored(bool throttled);
    bool removeRow(const std::string& key);
    // The write and delete statements, prepared at their first use and kept.
    sqlite3_stmt* statement(sqlite3_stmt*& slot, const char* sql);
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::map<std::string, Value> cache_;
    bool recovered_ = false;
    mutable std::set<std::string> mismatchLogged_;
    std::set<std::string> unstored_;  // keys whose last write failed: the next one is not skipped
    std::set<std::string> undeleted_; // keys whose delete failed
    std::int64_t lastRetryMs_ = 0;    // steady clock
    bool retrying_ = false;
    WriteFailureHandler onWriteFailure_;
    std::optional<std::string> firstFailure_;  // the first failed write's error
    bool failureReported_ = false;
    int depth_ = 0;                   // open Transaction scopes
    bool inTransaction_ = false;      // the outermost scope began a SQLite transaction
    std::vector<std::string> transactionKeys_;  // written in it, not committed yet
    bool unsynced_ = false;
    std::int64_t oldestUnsyncedMs_ = 0;  // steady clock
};

// The game's static view of the current engine's store.
struct PlayerPrefs {
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void SetAll(const Preferences::Writes& values);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
    using Transaction = Preferences::Transaction;
};

}  // namespace engine
