// The embedded back-end's database lives on the device: one that is damaged
// or stands in the way is set aside and a fresh store starts.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/backend/BackendFixture.h"

using namespace backendtest;
namespace fs = std::filesystem;

namespace {

class DamagedStoreTest : public BackendTest {
protected:
    fs::path db() const { return dir_ / "backend.sqlite"; }
    // Makes an account, then closes the store with everything in the file.
    std::string accountThenClose() {
        const std::string id = loginCustom("keeper").playerId;
        backend_.reset();
        for (const char* journal : {"-wal", "-shm"}) fs::remove(db().string() + journal);
        return id;
    }
};

TEST_F(DamagedStoreTest, ADamagedDatabaseIsSetAsideAndAFreshStoreStarts) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"header zeroed",
         [](const fs::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.write(std::string(100, '\0').data(), 100);
         }},
        {"not a database",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string(5000, 'x'); }},
        {"its last page overwritten",
         [](const fs::path& p) {
             const auto size = fs::file_size(p);
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(size - 4096));
             f.write(std::string(4096, '\x5a').data(), 4096);
         }},
        {"a directory",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directories(p / "inside");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend_.reset();
        open();
        const std::string before = accountThenClose();
        c.damage(db());
        open();
        EXPECT_TRUE(backend_->startedFreshStore());
        EXPECT_FALSE(backend_->damage().empty());
        EXPECT_TRUE(fs::exists(db().string() + ".damaged")) << "kept beside";
        // The fresh store knows no account: the same identity makes a new one.
        EXPECT_NE(loginCustom("keeper").playerId, before);
        // It is a store like any: the next start finds it whole.
        reopen();
        EXPECT_FALSE(backend_->startedFreshStore());
        EXPECT_TRUE(backend_->damage().empty());
        backend_.reset();
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().rfind("backend.sqlite", 0) == 0) fs::remove_all(entry.path());
    }
}

TEST_F(DamagedStoreTest, ASecondDamageIsKeptUnderItsOwnName) {
    accountThenClose();
    for (int i = 0; i < 2; ++i) {
        std::ofstream(db(), std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
        open();
        EXPECT_TRUE(backend_->startedFreshStore());
        backend_.reset();
    }
    EXPECT_TRUE(fs::exists(db().string() + ".damaged"));
    EXPECT_TRUE(fs::exists(db().string() + ".damaged-2"));
}

// A database of a newer version is not damage: the start fails, and the file stays.
TEST_F(DamagedStoreTest, ANewerVersionsDatabaseIsLeftAlone) {
    accountThenClose();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(this->db().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version=999", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(open(), server::NewerStorage);
    EXPECT_FALSE(fs::exists(this->db().string() + ".damaged"));
    EXPECT_TRUE(fs::is_regular_file(this->db()));
}

}  // namespace
