/*
 * Keeps the player's credentials on disk between runs. A save seals the password, turns the record
 * into JSON, scrambles that text and replaces the file; a load takes the same steps backwards into
 * SaveData::Current() and then starts the login. The file's place comes from the current engine,
 * so the engine must exist before the path is asked for. legacy_ remembers from a load that the
 * password was still plain, until a later load, save or delete resets it.
 */
#include "game/backend/GF_SaveLoad.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "game/backend/PlayFabManager.h"
#include "game/backend/SaveData.h"
#include "platform/device/KeyStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"

bool GF_SaveLoad::legacy_ = false;

namespace {
constexpr const char* kAlias = "credential_file";

// UTF-8 <-> UTF-16 for the per-unit scramble. Invalid UTF-8 bytes are carried
// as U+FFFD so a damaged file reads as a bad record, not a crash.
std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        // The high bits of the first byte give the length of the sequence. 0xC3 shifted by 5 is 6,
        // so 3 is kept and one more byte follows; with 0xA9 that makes (3 << 6) | 0x29 = 0xE9.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; extra = 1; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; extra = 2; }
        else if ((c >> 3) == 30) { cp = c & 0x07; extra = 3; }
        else { out += u'\uFFFD'; ++i; continue; }
        // A sequence cut off by the end of the text would be read past the end. One U+FFFD stands
        // for all the bytes that remain, and the loop stops.
        if (i + extra >= s.size() && extra > 0) {
            out += u'\uFFFD';
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) { ok = false; break; }
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) { out += u'\uFFFD'; ++i; continue; }
        i += extra + 1;
        // Code points that do not fit one unit become a surrogate pair: 0x1F600 leaves 0xF600,
        // which splits into 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string toUtf8(const std::u16string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t u = s[i];
        // Joins a pair back into one code point; a surrogate without its partner becomes U+FFFD
        // below, since UTF-8 cannot carry it.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

struct FileRecord {
    std::string Username;
    std::string Password;
    std::string hashOfSaveData;
};
ENGINE_JSON_RECORD(FileRecord, Username, Password, hashOfSaveData)

void writeWhole(const std::string& path, const std::string& text) {
    // The text goes to a neighbour in the same folder, is synced, and is then renamed over the
    // real file, so an interrupted save leaves the earlier file whole. Mode 0600 on creation keeps
    // it to its owner.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) throw std::runtime_error("credential file cannot be written");
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = (::fsync(fd) == 0) && ok;
    ::close(fd);
    // A short write or a failed sync must not reach the rename, or a partial file would replace a
    // good one.
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        throw std::runtime_error("credential file cannot be written");
    }
}
}  // namespace

std::string GF_SaveLoad::GetSavePath() {
    return (std::filesystem::path(engine::Engine::current().dataPath()) / "SavedGame.json").string();
}

bool GF_SaveLoad::CheckIfFileExists() {
    std::error_code ec;
    return std::filesystem::is_regular_file(GetSavePath(), ec);
}

// Its own inverse, so saving and loading share it: '{' is 0x7B, becomes 0x26, and 0x26 becomes
// 0x7B again. As the key fits in 8 bits, the high byte of a unit never changes, so surrogate pairs
// stay pairs and survive the way through UTF-8.
std::string GF_SaveLoad::EncryptDecrypt(const std::string& text) {
    std::u16string units = toUtf16(text);
    for (auto& u : units) u = static_cast<char16_t>(u ^ key);
    return toUtf8(units);
}

std::string GF_SaveLoad::HashGenerator(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

SaveData GF_SaveLoad::SaveObjectCreator() {
    const SaveData& cur = SaveData::Current();
    return SaveData(cur.Username, cur.Password);
}

bool GF_SaveLoad::SaveProgress() {
    SaveData& record = SaveData::Current();
    if (!record.hasCompletePair()) {
        engine::Log::warning("SaveProgress: refused a record without a user name and password");
        return false;
    }
    std::string sealed = device::KeyStore::forCurrentEngine().encrypt(kAlias, record.Password);
    // A text cannot contain its own hash, so the file carries the hash the record had before this
    // save; the new one is kept in the record.
    FileRecord file{record.Username, sealed, record.hashOfSaveData};
    std::string scrambled = EncryptDecrypt(engine::toJsonText(file, 4));
    record.hashOfSaveData = HashGenerator(scrambled);
    writeWhole(GetSavePath(), scrambled);
    // Reached only after a successful write, because writeWhole throws otherwise and the flag then
    // stays.
    legacy_ = false;
    engine::Log::info("SaveProgress:" + GetSavePath());
    return true;
}

bool GF_SaveLoad::readFileInto(SaveData& record, bool* legacy) {
    std::ifstream in(GetSavePath(), std::ios::binary);
    if (!in) return false;
    std::string scrambled((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto j = engine::parseJson(EncryptDecrypt(scrambled));
    if (!j || !j->is_object()) {
        engine::Log::error("LoadProgress: the credential file is not a credential record");
        return false;
    }
    // Parsing and unsealing work on this copy; the caller's record is changed only after both are
    // done.
    FileRecord file{record.Username, record.Password, record.hashOfSaveData};
    from_json(*j, file);
    bool plain = true;
    if (device::KeyStore::looksSealed(file.Password)) {
        auto password = device::KeyStore::forCurrentEngine().decrypt(kAlias, file.Password);
        if (password) {
            file.Password = *password;
            plain = false;
        } else {
            // Sealed under a key this device no longer has: the pair cannot be used.
            engine::Log::error("LoadProgress: the stored password cannot be unsealed");
            // With no password the pair is incomplete, so LoadProgress stops before the login
            // although the file itself was read.
            file.Password.clear();
            plain = false;
        }
    }
    record.Username = file.Username;
    record.Password = file.Password;
    record.hashOfSaveData = file.hashOfSaveData;
    if (legacy) *legacy = plain && !file.Password.empty();
    return true;
}

// True means that a complete pair was loaded, even when there is no session to log in with it. An
// incomplete pair gives false but stays in the record.
bool GF_SaveLoad::LoadProgress() {
    if (!CheckIfFileExists()) {
        engine::Log::info("New Game Creation Successful --> " + GetSavePath());
        return false;
    }
    SaveData& record = SaveData::Current();
    bool legacy = false;
    if (!readFileInto(record, &legacy)) return false;
    legacy_ = legacy;
    engine::Log::info(GetSavePath());
    engine::Log::info("Game Load Successful --> " + GetSavePath());
    if (!record.hasCompletePair()) return false;
    if (PlayFabManager::Instance) PlayFabManager::Instance->LoginWithPlayFab(record.Username, record.Password);
    return true;
}

void GF_SaveLoad::DeleteProgress() {
    SaveData& record = SaveData::Current();
    record.Password.clear();
    record.Username.clear();
    legacy_ = false;
    std::error_code ec;
    if (CheckIfFileExists()) std::filesystem::remove(GetSavePath(), ec);
}

bool GF_SaveLoad::loadedLegacyForm() { return legacy_; }
