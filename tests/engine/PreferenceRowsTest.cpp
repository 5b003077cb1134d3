// Damaged rows in a preference store on disk: the store opens, the good rows load, each bad row
// is reported once and left out, and the store keeps taking writes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "tests/engine/StoreFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using storetest::TempDir;

// Runs SQL on a store file directly; returns SQLite's answer.
int exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(file.string().c_str(), &db);
    // Runs only when the file opened; otherwise the error from opening is what the caller gets.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    // SQLite hands out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return rc;
}

// A store as it was written before its key was NOT NULL, with three good rows and `row` added.
void writeOldStore(const fs::path& file, const std::string& row) {
    // SQLite accepts NULL in a TEXT primary key unless NOT NULL is declared, which lets the
    // keyless row in. The good rows show the layout: kind 0 uses ival, kind 1 fval and kind 2
    // sval. The added text follows VALUES directly, so it may hold several bracketed rows
    // separated by commas.
    ASSERT_EQ(exec(file,
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT);"
                   "INSERT INTO prefs VALUES('LEVELREACHED', 0, 4, NULL, NULL);"
                   "INSERT INTO prefs VALUES('LvlChestCount', 1, NULL, 1.5, NULL);"
                   "INSERT INTO prefs VALUES('Login_Type', 2, NULL, NULL, 'Guest');"
                   "INSERT INTO prefs VALUES" +
                       row + ";"),
              SQLITE_OK);
}

std::size_t countStoreLines(const LogCapture& log) {
    // Counts the lines that carry this phrase, so unrelated log output does not disturb the
    // totals.
    return static_cast<std::size_t>(std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& l) {
        return l.find("preference store") != std::string::npos;
    }));
}

// One row of each kind, so a bad neighbour is shown not to disturb integers, floats or texts.
void expectGoodRows(const Preferences& p) {
    EXPECT_EQ(p.GetInt("LEVELREACHED"), 4);
    EXPECT_FLOAT_EQ(p.GetFloat("LvlChestCount"), 1.5f);
    EXPECT_EQ(p.GetString("Login_Type"), "Guest");
}

TEST(PreferenceStoreRows, EachDamagedRowIsLoggedOnceAndTheRestLoadsAndKeepsWriting) {
    // Each case is one bad row beside the three good ones: no usable key, an unknown kind, or a
    // value that does not fit its kind. An INTEGER column keeps text that isn't a number as text,
    // so 'lots' really is stored in ival.
    struct Case {
        const char* name;
        std::string row;
        const char* logged;  // the fragment naming the row
        const char* key;     // the key to check reads as absent (empty: none)
    } cases[] = {
        {"NULL key", "(NULL, 0, 5, NULL, NULL)", "a row without a key", ""},
        {"empty key", "('', 0, 5, NULL, NULL)", "a row without a key", ""},
        {"kind 9", "('TotalHint', 9, 3, NULL, NULL)", "\"TotalHint\": unknown kind 9", "TotalHint"},
        {"kind 0 with text", "('TotalCoin', 0, 'lots', NULL, NULL)", "\"TotalCoin\": kind 0 holds text", "TotalCoin"},
        {"kind 2 with NULL", "('boardingDataString123', 2, NULL, NULL, NULL)", "\"boardingDataString123\": kind 2 holds nothing",
         "boardingDataString123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path / "prefs.sqlite";
        writeOldStore(file, c.row);
        {
            // Created before the store, because damaged rows are reported while it opens.
            LogCapture log;
            Preferences p(file.string());
            // A bad row does not make the file corrupt: the store goes on using the same file.
            EXPECT_FALSE(p.recoveredFromCorruption());
            expectGoodRows(p);
            EXPECT_EQ(countStoreLines(log), 1u) << log.all();
            EXPECT_TRUE(log.contains(c.logged)) << log.all();
            // The two keyless cases have nothing to look up.
            if (*c.key) {
                EXPECT_FALSE(p.HasKey(c.key));
                // Defaults that differ from what the row holds show that the caller's value comes
                // back, as for a key that was never written.
                EXPECT_EQ(p.GetInt(c.key, 77), 77);
                EXPECT_EQ(p.GetString(c.key, "none"), "none");
            }
            // One write replaces a loaded value and the other adds a key. The end of the block
            // closes the store, so the second opening has to read both from disk.
            p.SetInt("LEVELREACHED", 5);
            p.SetString("after", "written");
        }
        LogCapture quiet;  // the damaged row is still there and is reported again
        Preferences reopened(file.string());
        EXPECT_FALSE(reopened.recoveredFromCorruption());
        // Now 5 instead of the original 4, which is why the shared check of the good rows can't be
        // used here.
        EXPECT_EQ(reopened.GetInt("LEVELREACHED"), 5);
        EXPECT_FLOAT_EQ(reopened.GetFloat("LvlChestCount"), 1.5f);
        EXPECT_EQ(reopened.GetString("Login_Type"), "Guest");
        EXPECT_EQ(reopened.GetString("after"), "written");
    }
}

TEST(PreferenceStoreRows, ARewrittenDamagedKeyReadsItsNewValue) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    writeOldStore(file, "('TotalCoin', 0, 'lots', NULL, NULL)");
    {
        LogCapture log;
        Preferences p(file.string());
        // Writing the key replaces its damaged row, so the next opening finds 250 and has nothing
        // to report.
        p.SetInt("TotalCoin", 250);
    }
    LogCapture log;
    Preferences reopened(file.string());
    EXPECT_EQ(reopened.GetInt("TotalCoin"), 250);
    EXPECT_EQ(countStoreLines(log), 0u) << log.all();
}

TEST(PreferenceStoreRows, ARecordKeyHoldingANumberReadsAsAbsentAndIsLoggedOnce) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    // Both rows fit their kind, so opening accepts them; the mismatch shows only when a caller
    // asks for text.
    writeOldStore(file, "('boardingDataString123', 0, 123, NULL, NULL), ('DataString', 0, 7, NULL, NULL)");
    LogCapture log;
    Preferences p(file.string());
    EXPECT_EQ(countStoreLines(log), 0u) << log.all();  // well-formed rows: nothing to say on open
    // Six reads in total but two lines logged, one for each key.
    for (int read = 0; read < 3; ++read) {
        // Without a default the mismatch gives an empty text; the other key returns the "{}" it
        // was passed.
        EXPECT_EQ(p.GetString("boardingDataString123"), "");
        EXPECT_EQ(p.GetString("DataString", "{}"), "{}");
    }
    EXPECT_EQ(countStoreLines(log), 2u) << log.all();
    EXPECT_TRUE(log.contains("\"boardingDataString123\" holds an integer where text is read")) << log.all();
    EXPECT_TRUE(log.contains("\"DataString\" holds an integer where text is read")) << log.all();
}

TEST(PreferenceStoreRows, ANewStoreRefusesARowWithoutAKeyAndAnOldOneStillWrites) {
    TempDir fresh;
    { Preferences p((fresh.path / "prefs.sqlite").string()); }
    // The statement goes to the file directly, so it is the table made by the new store that
    // refuses the row, not a check in the Preferences class.
    EXPECT_EQ(exec(fresh.path / "prefs.sqlite", "INSERT INTO prefs VALUES(NULL, 0, 1, NULL, NULL);"), SQLITE_CONSTRAINT);

    TempDir old;
    // This table still allows a NULL key and already holds one, and the store must nevertheless
    // take a new value and keep the good rows.
    writeOldStore(old.path / "prefs.sqlite", "(NULL, 0, 5, NULL, NULL)");
    {
        LogCapture log;
        Preferences p((old.path / "prefs.sqlite").string());
        p.SetInt("TotalStar", 9);
    }
    LogCapture log;
    Preferences reopened((old.path / "prefs.sqlite").string());
    EXPECT_EQ(reopened.GetInt("TotalStar"), 9);
    expectGoodRows(reopened);
}

}  // namespace
