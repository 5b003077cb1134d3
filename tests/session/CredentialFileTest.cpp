/*
 * Exercises the credential file from the in-memory pair to the bytes on disk and back. setPair
 * fills the shared SaveData record, SaveProgress seals the password and scrambles the whole text,
 * and LoadProgress reverses both; tests undo the scramble themselves to look at the stored layout.
 * Because the record is shared, the fixture empties it before and after each test. The last tests
 * go below the file, to the key store and the protected storage.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "SessionFixture.h"
#include "platform/device/KeyStore.h"
#include "platform/device/SecureStorage.h"

using namespace sessiontest;

namespace {

std::string readAll(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void setPair(const std::string& user, const std::string& pass) {
    SaveData& r = SaveData::Current();
    r.Username = user;
    r.Password = pass;
    // Without a digest the record looks like one that was never saved, which is why the round trip
    // finds an empty hashOfSaveData in the file.
    r.hashOfSaveData.clear();
}

void writeAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class CredentialFileTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        eng = std::make_unique<engine::Engine>();
        setPair("", "");
    }
    void TearDown() override {
        // The pair is emptied while the engine still exists, then the engine goes before the base
        // class tears down.
        setPair("", "");
        eng.reset();
        PlatformTest::TearDown();
    }
    std::unique_ptr<engine::Engine> eng;
};

TEST_F(CredentialFileTest, HashOfAbcIsTheStandardDigest) {
    // This is the published SHA-256 test vector for "abc"; 32 bytes written as hex give the 64
    // characters expected for the empty text.
    EXPECT_EQ(GF_SaveLoad::HashGenerator("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(GF_SaveLoad::HashGenerator("").size(), 64u);
}

TEST_F(CredentialFileTest, ScrambleTwiceGivesTheTextBackAndTouchesOnlyLowBits) {
    for (std::string text : {std::string("{\"Username\": \"ada\"}"), std::string("naïve 日本 😀"), std::string()}) {
        // The scramble is an XOR with a fixed key, so applying it a second time restores the
        // input. The samples include multi-byte UTF-8 and the empty string, which has nothing to
        // change.
        std::string once = GF_SaveLoad::EncryptDecrypt(text);
        EXPECT_EQ(GF_SaveLoad::EncryptDecrypt(once), text);
        if (!text.empty()) {
            EXPECT_NE(once, text);
        }
    }
    EXPECT_EQ(GF_SaveLoad::EncryptDecrypt("A"), std::string(1, static_cast<char>('A' ^ GF_SaveLoad::key)));
}

TEST_F(CredentialFileTest, RoundTripSealsThePasswordAndKeepsTheLayout) {
    setPair("nina", "pw-nina-5");
    ASSERT_TRUE(GF_SaveLoad::SaveProgress());
    EXPECT_EQ(SaveData::Current().hashOfSaveData.size(), 64u);  // new digest in memory only

    // Undoing the scramble leaves readable JSON, yet the password must still be absent because it
    // is sealed separately inside it.
    std::string plain = GF_SaveLoad::EncryptDecrypt(readAll(GF_SaveLoad::GetSavePath()));
    EXPECT_EQ(plain.find("pw-nina-5"), std::string::npos);
    auto j = engine::parseJson(plain);
    ASSERT_TRUE(j);
    std::vector<std::string> keys;
    for (auto it = j->begin(); it != j->end(); ++it) keys.push_back(it.key());
    // The comparison includes the order of the keys; an object sorted by name would put Password
    // first.
    EXPECT_EQ(keys, (std::vector<std::string>{"Username", "Password", "hashOfSaveData"}));
    EXPECT_EQ((*j)["Username"], "nina");
    EXPECT_EQ((*j)["hashOfSaveData"], "");  // the record made by the login had no digest yet
    EXPECT_NE(plain.find("\n    \"Username\""), std::string::npos);  // pretty-printed

    // Emptying the record first proves that the values checked below come from the file.
    setPair("", "");
    EXPECT_TRUE(GF_SaveLoad::LoadProgress());
    EXPECT_EQ(SaveData::Current().Username, "nina");
    EXPECT_EQ(SaveData::Current().Password, "pw-nina-5");
    EXPECT_FALSE(GF_SaveLoad::loadedLegacyForm());
}

TEST_F(CredentialFileTest, KeyIsKeptOutsideThePreferenceStoreWithOwnerOnlyAccess) {
    setPair("omar", "pw-omar-2");
    ASSERT_TRUE(GF_SaveLoad::SaveProgress());
    // A second KeyStore on the same data path finds the folder and key that the save has just
    // created.
    device::KeyStore ks(eng->dataPath());
    struct stat st {};
    ASSERT_EQ(::stat((ks.folder() + "/credential_file.key").c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: 0600 is read and
    // write for the owner, 0700 adds the search right a folder needs.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(ks.folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(GF_SaveLoad::GetSavePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the sealed credentials are the owner's alone too
}

TEST_F(CredentialFileTest, LegacyPlainFileIsReadAndRewrittenSealedAfterLogin) {
    auto srv = makeServer();
    {
        // The account has to exist on the server first, since the legacy file is only rewritten
        // once the second device has logged in with its pair.
        Device maker(srv);
        maker.install();
        maker.session->LoginWithPlayFab("pia", "pw-pia-8");
        ASSERT_TRUE(maker.settle([&] { return !maker.session->PlayFabUserId.empty(); }));
    }
    Device d(srv);
    // The old form holds the password as plain text inside the scrambled JSON, where the current
    // form holds a seal.
    std::string legacy = "{\n    \"Username\": \"pia\",\n    \"Password\": \"pw-pia-8\",\n    \"hashOfSaveData\": \"\"\n}";
    // The file must be in place before install, as the session reads it on waking.
    writeAll(GF_SaveLoad::GetSavePath(), GF_SaveLoad::EncryptDecrypt(legacy));
    d.install();  // the session reads the file on waking and logs in with it
    EXPECT_TRUE(GF_SaveLoad::loadedLegacyForm());
    EXPECT_EQ(SaveData::Current().Password, "pw-pia-8");
    ASSERT_TRUE(d.settle([&] { return !d.session->PlayFabUserId.empty(); }));

    std::string plain = GF_SaveLoad::EncryptDecrypt(readAll(GF_SaveLoad::GetSavePath()));
    EXPECT_EQ(plain.find("pw-pia-8"), std::string::npos);
    EXPECT_NE(plain.find("\"pia\""), std::string::npos);
    EXPECT_FALSE(GF_SaveLoad::loadedLegacyForm());
    // Reading into a separate record shows what the file holds; the shared record already has the
    // password in memory.
    SaveData check;
    ASSERT_TRUE(GF_SaveLoad::readFileInto(check));
    EXPECT_EQ(check.Password, "pw-pia-8");
}

TEST_F(CredentialFileTest, DeleteProgressWithoutAFileOnlyEmptiesThePair) {
    setPair("quinn", "pw");
    // The marker value shows that deletion empties the user name and password but leaves the
    // digest alone.
    SaveData::Current().hashOfSaveData = "h";
    ASSERT_FALSE(GF_SaveLoad::CheckIfFileExists());
    GF_SaveLoad::DeleteProgress();
    EXPECT_EQ(SaveData::Current().Username, "");
    EXPECT_EQ(SaveData::Current().Password, "");
    EXPECT_EQ(SaveData::Current().hashOfSaveData, "h");
    EXPECT_FALSE(GF_SaveLoad::CheckIfFileExists());
}

TEST_F(CredentialFileTest, DamagedFilesStartNoLogin) {
    // In order: an empty file, text that was never scrambled, valid JSON that is not an object,
    // three raw bytes, and a well-formed record whose password has the seal prefix but too little
    // behind it to open.
    const std::string damaged[] = {
        "",
        "not json at all",
        GF_SaveLoad::EncryptDecrypt("[1,2,3]"),
        std::string("\xff\xfe\xfd", 3),
        GF_SaveLoad::EncryptDecrypt(R"({"Username":"r","Password":"gcm1:AAAA","hashOfSaveData":""})"),
    };
    for (const auto& text : damaged) {
        writeAll(GF_SaveLoad::GetSavePath(), text);
        setPair("", "");
        EXPECT_FALSE(GF_SaveLoad::LoadProgress());
        EXPECT_FALSE(SaveData::Current().hasCompletePair());
    }
}

TEST_F(CredentialFileTest, PartialPairIsNeverWritten) {
    const std::pair<const char*, const char*> pairs[] = {{"", "pw"}, {"user", ""}, {"", ""}};
    for (auto [user, pass] : pairs) {
        setPair(user, pass);
        EXPECT_FALSE(GF_SaveLoad::SaveProgress());
        // Checked after each pair, so a file left by any one of them is caught at once.
        EXPECT_FALSE(GF_SaveLoad::CheckIfFileExists());
    }
}

// ---- the key store and protected storage underneath ----

TEST_F(CredentialFileTest, KeyStoreRefusesChangedOrForeignSeals) {
    device::KeyStore ks(eng->dataPath());
    std::string sealed = ks.encrypt("alpha", "secret text");
    EXPECT_EQ(ks.decrypt("alpha", sealed).value_or(""), "secret text");
    EXPECT_NE(ks.encrypt("alpha", "secret text"), sealed);  // fresh nonce each time
    // A seal belongs to the key name it was made under, so the text sealed for alpha does not open
    // for beta.
    EXPECT_FALSE(ks.decrypt("beta", sealed));
    std::string changed = sealed;
    // Swapping in A or B guarantees a different character, and the third from the end lies before
    // any base64 padding, which takes at most two places.
    changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(ks.decrypt("alpha", changed));
    // Text without the prefix, and a prefix followed by characters outside base64, give no value
    // instead of throwing.
    EXPECT_FALSE(ks.decrypt("alpha", "plain"));
    EXPECT_FALSE(ks.decrypt("alpha", "gcm1:@@@@"));
    // Key names become file names in the store's folder, as credential_file.key does, so a name
    // that climbs out of it is refused with an exception.
    EXPECT_THROW(ks.encrypt("../escape", "x"), std::runtime_error);
}

TEST_F(CredentialFileTest, ProtectedStorageKeepsValuesOutOfThePreferenceStore) {
    auto store = device::SecureStorage::forCurrentEngine();
    store.set("FacebookToken", "tok-abc");
    EXPECT_EQ(store.get("FacebookToken").value_or(""), "tok-abc");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("FacebookToken"));
    EXPECT_EQ(readAll(eng->dataPath() + "/prefs.sqlite").find("tok-abc"), std::string::npos);
    // The protected storage has its own file beside the keys, and the token must not be readable
    // there either.
    EXPECT_EQ(readAll(device::KeyStore(eng->dataPath()).folder() + "/secure_storage.json").find("tok-abc"),
              std::string::npos);
    store.remove("FacebookToken");
    EXPECT_FALSE(store.has("FacebookToken"));
    // An unparsable storage file reads as holding no value; get does not throw.
    writeAll(device::KeyStore(eng->dataPath()).folder() + "/secure_storage.json", "{broken");
    EXPECT_FALSE(store.get("FacebookToken"));
}

}  // namespace
