/*
 * Exercises the engine's saved preferences, along with its clock, random numbers, JSON records,
 * settings file and log switch. Most store tests use a real SQLite file in a temporary folder:
 * they write, then close, kill or block the writer, and look at the file through a second store.
 * PlayerPrefs works on the store of the running Engine, so those tests build one first, while
 * Preferences opens a file by its path. An engine given a folder keeps its values in prefs.sqlite
 * there, which lets both routes meet on the same data.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "tests/engine/StoreFixture.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using storetest::TempDir;

TEST(PreferenceStore, ValuesHaveDefaultsAndTypesDoNotLeak) {
    Engine e;
    // The key has not been written, so the caller's default of 200 comes back; after the write
    // below the same call gives 150.
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCoin", 200), 200);
    PlayerPrefs::SetInt("TotalCoin", 150);
    PlayerPrefs::SetFloat("f", 1.5f);
    PlayerPrefs::SetString("s", "YES");
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCoin", 200), 150);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "YES");
    EXPECT_EQ(PlayerPrefs::GetInt("s", 7), 7);  // a text read as a number gives the default
    PlayerPrefs::DeleteKey("f");
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("TotalCoin"));
}

TEST(PreferenceStore, ReopenedStoreKeepsEveryWrite) {
    TempDir dir;
    {
        // The block ends the first engine, so the second one has to take its values from disk.
        Engine e(EngineConfig{dir.path.string()});
        PlayerPrefs::SetInt("LEVELREACHED", 4);
        // Quotes and a semicolon would change a statement built by joining strings; the text has
        // to come back unaltered, as plain data.
        PlayerPrefs::SetString("name", "it's \"quoted\"; DROP TABLE prefs;");
    }
    Engine e(EngineConfig{dir.path.string()});
    EXPECT_EQ(PlayerPrefs::GetInt("LEVELREACHED"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "it's \"quoted\"; DROP TABLE prefs;");
}

// Values written together are never found half written, even when the
// writer is killed between them.
TEST(PreferenceStore, ValuesWrittenTogetherSurviveAKillTogether) {
    TempDir dir;
    std::string progress = (dir.path / "progress").string();
    // A separate process is needed because SIGKILL gives its target no chance to flush or close.
    // The child's loop has no exit, so it never reaches the checks below.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Preferences p((dir.path / "prefs.sqlite").string());
        for (int i = 1;; ++i) {
            // The three values all follow from i, so a mixture of two rounds can be recognised.
            // For i = 27 they are 1027, 973 and two hundred times 'b'.
            p.SetAll({{"TotalCoin", 1000 + i}, {"owed", 1000 - i}, {"note", std::string(200, char('a' + i % 26))}});
            // Recorded after SetAll has returned, which makes the number a lower bound for what
            // the store must hold. The rename lets the parent read a complete number.
            std::ofstream(progress + ".tmp", std::ios::trunc) << i << std::flush;
            std::rename((progress + ".tmp").c_str(), progress.c_str());
        }
    }
    // Polls every 10 ms, for about two seconds at most, and stops early once more than 50 rounds
    // are recorded.
    for (int waited = 0; waited < 200; ++waited) {
        usleep(10000);
        std::ifstream in(progress);
        int n = 0;
        // The read fails while the progress file does not exist yet, and the polling simply goes
        // on.
        if (in >> n && n > 50) break;
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, and its file locks with it, before the store is opened
    // again.
    waitpid(child, &status, 0);
    int lastReturned = 0;
    std::ifstream(progress) >> lastReturned;
    ASSERT_GT(lastReturned, 0);
    Preferences reopened((dir.path / "prefs.sqlite").string());
    // Recovers the round from one value and checks the other two against it. The round may be
    // later than the recorded one, because the kill can land between the write and its record.
    const int i = reopened.GetInt("TotalCoin") - 1000;
    EXPECT_GE(i, lastReturned);
    EXPECT_EQ(reopened.GetInt("owed"), 1000 - i);
    EXPECT_EQ(reopened.GetString("note"), std::string(200, char('a' + i % 26)));
}

TEST(PreferenceStore, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
    TempDir dir;
    {
        std::ofstream out(dir.path / "prefs.sqlite", std::ios::binary);
        // These bytes do not begin with SQLite's file header, so the file can't be opened as a
        // database.
        out << "this is not a database, just garbage bytes..................................";
    }
    {
        // Has to be in place before the engine, which opens the store and reports the move while
        // it is being built.
        LogCapture log;
        Engine e(EngineConfig{dir.path.string()});
        EXPECT_TRUE(e.prefs().recoveredFromCorruption());
        EXPECT_TRUE(fs::exists(dir.path / "prefs.sqlite.corrupt"));
        EXPECT_TRUE(log.contains("moved to"));
        PlayerPrefs::SetInt("x", 1);
        EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
    }
    Engine reopened(EngineConfig{dir.path.string()});  // the fresh store is the one on disk
    EXPECT_FALSE(reopened.prefs().recoveredFromCorruption());
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
}

// A store whose rows read whole but whose index is damaged would refuse every
// write: its values move to a fresh store, which takes writes again.
TEST(PreferenceStore, ADamagedIndexMovesTheValuesToAFreshStore) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    {
        // Closed at the end of the block, so the raw edits below work on a file that no store
        // holds open.
        Preferences store(file.string());
        store.SetInt("LEVELREACHED", 7);
        store.SetString("Login_Type", "Guest");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Brings pages still held in the write-ahead log into the main file; a copy left there would
    // be read in place of the page overwritten below.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // SQLite's own catalogue gives the number of the page where the index begins.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type='index'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const int indexPage = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    {
        // Opening for both reading and writing keeps the contents; output mode alone would empty
        // the file.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // Pages are numbered from 1, so page 3 starts at byte 8192. The table's rows are on other
        // pages and stay readable, which is what allows the values to be saved.
        f.seekp(static_cast<std::streamoff>(indexPage - 1) * 4096);
        f.write(std::string(4096, '\x5a').data(), 4096);
    }
    {
        Preferences store(file.string());
        EXPECT_TRUE(store.recoveredFromCorruption());
        EXPECT_TRUE(fs::exists(dir.path / "prefs.sqlite.corrupt"));
        EXPECT_EQ(store.GetInt("LEVELREACHED"), 7);
        store.SetInt("LEVELREACHED", 8);
        // Reading 8 back would not be enough, as a value that failed to reach the file stays
        // readable; a count of zero shows that it was stored.
        EXPECT_EQ(store.unstoredCount(), 0u);
    }
    Preferences reopened(file.string());
    EXPECT_FALSE(reopened.recoveredFromCorruption());
    EXPECT_EQ(reopened.GetInt("LEVELREACHED"), 8);
    EXPECT_EQ(reopened.GetString("Login_Type"), "Guest");
}

TEST(PreferenceStore, SurvivesAWriterKilledInTheMiddleOfWrites) {
    TempDir dir;
    std::string progress = (dir.path / "progress").string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Child: write increasing values, recording each one only after the write returned.
        Preferences p((dir.path / "prefs.sqlite").string());
        for (int i = 1;; ++i) {
            p.SetInt("counter", i);
            // The fifty keys are used in rotation, so the kill can land among rows being replaced
            // as well as rows being added.
            p.SetString("k" + std::to_string(i % 50), std::string(100, char('a' + i % 26)));
            // Written aside and renamed over: a reader sees the previous number or this one, never a torn file.
            std::ofstream(progress + ".tmp", std::ios::trunc) << i << std::flush;
            std::rename((progress + ".tmp").c_str(), progress.c_str());
        }
    }
    // Let it write for a while (at most 10 s of real time), then kill it without warning.
    for (int waited = 0; waited < 1000; ++waited) {
        usleep(10000);
        std::ifstream in(progress);
        int n = 0;
        if (in >> n && n > 50) break;
    }
    // The signal can't be caught, so the store gets no orderly close.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    int lastReturned = 0;
    std::ifstream(progress) >> lastReturned;
    // Without at least one recorded round the comparisons below would prove nothing.
    ASSERT_GT(lastReturned, 0);
    Preferences reopened((dir.path / "prefs.sqlite").string());
    EXPECT_FALSE(reopened.recoveredFromCorruption());
    // Every write that returned is there (the one in flight may be too).
    EXPECT_GE(reopened.GetInt("counter"), lastReturned);
    // The counter is written once a round and the round is recorded afterwards, so it can be ahead
    // by one at most: with 60 recorded it is 60 or 61.
    EXPECT_LE(reopened.GetInt("counter"), lastReturned + 1);
}

TEST(DateTimeText, RoundTripsTheFixedFormAndRejectsGarbage) {
    // Two seconds before the end of February in a year without a leap day, so adding three seconds
    // carries through minute, hour, day and month to 00:00:01 on March 1.
    DateTime t = DateTime::fromCivil(2026, 2, 28, 23, 59, 58);
    EXPECT_EQ(t.text(), "02/28/2026 23:59:58");
    EXPECT_EQ(DateTime::parse(t.text()), t);
    EXPECT_EQ(t.addSeconds(3).text(), "03/01/2026 00:00:01");
    // Besides empty text and a word, these cover month 13, a day February doesn't have, hour 24
    // and the wrong separators: a text of the right shape is still refused when its numbers name
    // no real time.
    struct Bad {
        const char* text;
    } bad[] = {{""}, {"tomorrow"}, {"13/01/2026 00:00:00"}, {"02/30/2026 10:00:00"}, {"02/28/2026 24:00:00"},
               {"28.02.2026 10:00:00"}};
    for (auto& b : bad) EXPECT_FALSE(DateTime::parse(b.text).has_value()) << b.text;
    // The ISO form is accepted for reading too, though text() writes the month-first form.
    EXPECT_EQ(DateTime::parse("2026-02-28T23:59:58Z"), t);
}

TEST(DeviceClockTest, ManualClockFollowsEngineFrames) {
    Engine e;
    // Sets the UTC time and a local offset of 3600 seconds, which is why the two readings below
    // differ by one hour.
    DeviceClock::set(DateTime::fromCivil(2026, 1, 1, 12, 0, 0), 3600);
    // Ninety seconds of engine time move the clock from 12:00:00 to 12:01:30; no real time has to
    // pass.
    e.advance(90, 0.5f);
    EXPECT_EQ(DeviceClock::nowUtc().text(), "01/01/2026 12:01:30");
    EXPECT_EQ(DeviceClock::nowLocal().text(), "01/01/2026 13:01:30");
    // The clock is shared by the whole process, so a manual time left in place would reach the
    // tests that run later.
    DeviceClock::reset();
}

TEST(RandomTest, SeedFixesDrawsAndRangesHoldTheirBounds) {
    // Seeding again restarts the sequence, so the first draw after each seed must be the same.
    Random::seed(42);
    int a = Random::RangeInclusive(1, 6);
    Random::seed(42);
    EXPECT_EQ(Random::RangeInclusive(1, 6), a);
    for (int i = 0; i < 1000; ++i) {
        int v = Random::RangeInclusive(-15, 15);
        EXPECT_TRUE(v >= -15 && v <= 15);
        // The upper bound is excluded here, so the draws are 0, 1 or 2, while RangeInclusive can
        // return both of its ends.
        int h = Random::Range(0, 3);
        EXPECT_TRUE(h >= 0 && h < 3);
    }
    // An empty range gives its lower bound instead of failing, whereas picking from an empty list
    // throws.
    EXPECT_EQ(Random::Range(5, 5), 5);
    std::vector<int> empty;
    EXPECT_THROW(Random::pick(empty), std::out_of_range);
}

// The member defaults matter: a field that is absent from the text, or has the wrong type, keeps
// them.
struct Rec {
    std::string ID;
    int Level = 1;
    bool ChatEnabled = true;
    std::vector<int> stars;
};
ENGINE_JSON_RECORD(Rec, ID, Level, ChatEnabled, stars)

TEST(JsonRecords, WriteInDeclarationOrderAndReadTolerantly) {
    Rec r{"abc", 3, false, {1, 2}};
    EXPECT_EQ(toJsonText(r), R"({"ID":"abc","Level":3,"ChatEnabled":false,"stars":[1,2]})");
    // A wrong type, an unknown name and missing fields together still give a record, with the one
    // usable field filled in.
    auto back = fromJsonText<Rec>(R"({"Level":"oops","unknown":1,"ID":"x"})");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ID, "x");
    EXPECT_EQ(back->Level, 1);         // wrong type keeps the default
    EXPECT_TRUE(back->ChatEnabled);    // missing keeps the default
    std::string err;
    // Text that is not JSON gives no record and fills in the error message.
    EXPECT_FALSE(fromJsonText<Rec>("{not json", &err));
    EXPECT_FALSE(err.empty());
    // Valid JSON, but an array can't stand for a record, so this fails as well.
    EXPECT_FALSE(fromJsonText<Rec>("[1,2]"));
}

TEST(SettingsFile, TypedReadsWithDefaultsAndErrorsNamingFileAndField) {
    TempDir dir;
    auto path = (dir.path / "settings.json").string();
    // The lives field holds text on purpose, so that reading it as a number fails.
    std::ofstream(path) << R"({"GameManager": {"isDebugEnabled": true, "lives": "five"}})";
    Settings s = Settings::load(path);
    auto gm = s.section("GameManager");
    EXPECT_TRUE(gm.getBool("isDebugEnabled", false));
    // An absent field gives the default; one that is present with the wrong type throws instead,
    // even though a default is passed.
    EXPECT_EQ(gm.getInt("missing", 9), 9);
    try {
        gm.getInt("lives", 5);
        FAIL() << "expected an error";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos);
        // The message gives the section and the field joined by a dot, so a mistake can be found
        // in the file.
        EXPECT_NE(std::string(e.what()).find("GameManager.lives"), std::string::npos);
    }
    EXPECT_THROW(Settings::load((dir.path / "none.json").string()), SettingsError);
    std::ofstream(path, std::ios::trunc) << "{broken";
    EXPECT_THROW(Settings::load(path), SettingsError);
}

TEST(LogSwitch, OffWritesNothing) {
    LogCapture cap;
    Log::info("one");
    Log::setEnabled(false);
    Log::info("two");
    // The switch is global, so it is turned back on for the tests that follow.
    Log::setEnabled(true);
    EXPECT_EQ(cap.lines(), std::vector<std::string>{"one"});
}

}  // namespace

namespace {

// Size of SQLite's write-ahead log, where new writes land first, used to tell whether anything was
// written. The error code form returns 0 for a missing file instead of throwing.
std::uintmax_t walBytes(const fs::path& dir) {
    std::error_code ec;
    const auto n = fs::file_size(dir / "prefs.sqlite-wal", ec);
    return ec ? 0 : n;
}

// A write that changes nothing leaves the file alone; every other write is in
// the file when it returns, where another reader (the next start after a kill)
// finds it.
TEST(PreferenceStore, WritesThatChangeNothingAreSkippedAndOthersReachTheFileAtOnce) {
    TempDir dir;
    Engine e(EngineConfig{dir.path.string()});
    PlayerPrefs::SetInt("TotalCoin", 150);
    PlayerPrefs::SetFloat("time", 1.5f);
    PlayerPrefs::SetString("name", "Ann");
    const auto before = walBytes(dir.path);
    // Shows that the measure reacts to writes; otherwise comparing zero with zero below would pass
    // without proving anything.
    ASSERT_GT(before, 0u);
    PlayerPrefs::SetInt("TotalCoin", 150);
    PlayerPrefs::SetFloat("time", 1.5f);
    PlayerPrefs::SetString("name", "Ann");
    // The group write is compared with the stored values too, and adds nothing when they are all
    // the same.
    PlayerPrefs::SetAll({{"TotalCoin", 150}, {"name", std::string("Ann")}});
    EXPECT_EQ(walBytes(dir.path), before) << "nothing changed, nothing written";

    // The last entry turns a number into text under the same key, so a change of kind has to count
    // as a change.
    const struct {
        const char* key;
        Preferences::Value value;
    } changes[] = {{"TotalCoin", 151}, {"time", 2.5f}, {"name", std::string("Bo")}, {"TotalCoin", std::string("x")}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.key);
        PlayerPrefs::SetAll({{c.key, c.value}});
        // A second store on the same file, opened while the engine's is still open, sees what has
        // been committed and not the engine's memory.
        Preferences reader((dir.path / "prefs.sqlite").string());
        // The stored variant decides which typed read is used, since reading as another type would
        // give just the default.
        if (auto* i = std::get_if<int>(&c.value)) {
            EXPECT_EQ(reader.GetInt(c.key), *i);
        } else if (auto* f = std::get_if<float>(&c.value)) {
            EXPECT_FLOAT_EQ(reader.GetFloat(c.key), *f);
        } else if (auto* s = std::get_if<std::string>(&c.value)) {
            EXPECT_EQ(reader.GetString(c.key), *s);
        }
    }
    PlayerPrefs::SetInt("single", 7);
    EXPECT_EQ(Preferences((dir.path / "prefs.sqlite").string()).GetInt("single"), 7);
}

// The writes of one step reach the file together when its outermost scope
// ends; until then another reader sees none of them.
TEST(PreferenceStore, AStepsWritesAreSeenAllTogetherWhenItsScopeEnds) {
    TempDir dir;
    Engine e(EngineConfig{dir.path.string()});
    PlayerPrefs::SetInt("TotalCoin", 100);
    const std::string path = (dir.path / "prefs.sqlite").string();
    {
        PlayerPrefs::Transaction step;
        PlayerPrefs::SetInt("TotalCoin", 80);
        {
            // Ending the inner scope must leave its writes pending with the outer one, which the
            // reader below confirms by not finding them.
            PlayerPrefs::Transaction inner;
            PlayerPrefs::SetAll({{"Hints", 3}, {"Bought", std::string("hint pack")}});
        }
        // Deleting a key that doesn't exist must neither fail nor end the step early.
        PlayerPrefs::DeleteKey("missing");
        EXPECT_EQ(PlayerPrefs::GetInt("TotalCoin"), 80) << "the store reads its own writes at once";
        Preferences reader(path);
        // The reader still gets the 100 committed before the step, while the engine's own store
        // already answers 80.
        EXPECT_EQ(reader.GetInt("TotalCoin"), 100);
        EXPECT_FALSE(reader.HasKey("Hints")) << "an inner scope does not commit";
        EXPECT_FALSE(reader.HasKey("Bought"));
    }
    Preferences reader(path);
    EXPECT_EQ(reader.GetInt("TotalCoin"), 80);
    EXPECT_EQ(reader.GetInt("Hints"), 3);
    EXPECT_EQ(reader.GetString("Bought"), "hint pack");
    PlayerPrefs::Save();  // nothing pending: a no-op
    EXPECT_EQ(PlayerPrefs::GetInt("Hints"), 3);
}

// A write that cannot reach the file (another writer holds the database)
// keeps its value readable, is reported once to the handler, even one set
// later, and reaches the file at the next save once the file takes writes.
TEST(PreferenceStore, AFailedWriteIsReportedOnceAndWrittenAtTheNextSave) {
    TempDir dir;
    const std::string path = (dir.path / "prefs.sqlite").string();
    Engine e(EngineConfig{dir.path.string()});
    PlayerPrefs::SetInt("LEVELREACHED", 3);
    PlayerPrefs::SetString("Gone", "soon");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes SQLite's write lock at once, without changing anything, so the engine's writes fail
    // until the commit below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    PlayerPrefs::SetInt("LEVELREACHED", 4);
    PlayerPrefs::SetAll({{"TotalCoin", 90}, {"TotalStar", 2}});
    PlayerPrefs::DeleteKey("Gone");
    EXPECT_EQ(PlayerPrefs::GetInt("LEVELREACHED"), 4) << "the value stays readable";
    EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
    // The keys waiting are LEVELREACHED, TotalCoin, TotalStar and Gone: a deletion that could not
    // be stored counts like a value.
    EXPECT_EQ(e.prefs().unstoredCount(), 4u);

    std::vector<std::string> reports;
    // Set after the failures on purpose: the handler is called during this call with the error
    // that is already waiting.
    e.prefs().setWriteFailureHandler([&](const std::string& error) { reports.push_back(error); });
    ASSERT_EQ(reports.size(), 1u) << "a failure before the handler is reported when it is set";
    EXPECT_NE(reports[0].find("locked"), std::string::npos) << reports[0];
    // The lock is still held, so this write fails too, but it belongs to the same run of failures
    // and brings no second report.
    PlayerPrefs::SetInt("LEVELREACHED", 5);
    EXPECT_EQ(reports.size(), 1u) << "reported once";

    // Gives up the write lock, after which the save can store what has been waiting.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    PlayerPrefs::Save();
    EXPECT_EQ(e.prefs().unstoredCount(), 0u);
    Preferences reader(path);
    // The later of the two values set during the lock is the one that arrives; the 4 was replaced
    // before it could be stored.
    EXPECT_EQ(reader.GetInt("LEVELREACHED"), 5);
    EXPECT_EQ(reader.GetInt("TotalCoin"), 90);
    EXPECT_EQ(reader.GetInt("TotalStar"), 2);
    EXPECT_FALSE(reader.HasKey("Gone"));
}

}  // namespace
