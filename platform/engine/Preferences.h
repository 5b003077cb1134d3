#pragma once
// The key-value preference store: integer, float and text values, each write
// durable at once. Backed by SQLite in the data folder; a store that cannot be
// opened or is corrupt is moved aside (logged) and a fresh one starts.
#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

class Preferences {
public:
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
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes are durable already; kept for callers that ask for it.
    void Save() {}

    const std::string& path() const { return path_; }
    // True when the store found at start-up was unusable and was moved aside.
    bool recoveredFromCorruption() const { return recovered_; }

private:
    using Value = std::variant<int, float, std::string>;
    void open();
    void write(const std::string& key, const Value& v);
    std::string path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> cache_;
    bool recovered_ = false;
};

// The game's static view of the current engine's store.
struct PlayerPrefs {
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save() {}
};

}  // namespace engine
