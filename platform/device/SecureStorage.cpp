/*
 * Keeps named values in one JSON file inside the key store's folder, with readable names and
 * sealed values. Nothing is cached: each read loads the file, and set and remove load it, change
 * the map and replace the file. Writes to one folder must therefore not overlap, or the later save
 * drops the earlier change.
 */
#include "platform/device/SecureStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/device/KeyStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"

namespace device {

namespace {
// One key seals all entries; under another alias the existing ones would no longer open.
constexpr const char* kAlias = "secure_storage";
}

SecureStorage::SecureStorage(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

SecureStorage SecureStorage::forCurrentEngine() { return SecureStorage(engine::Engine::current().dataPath()); }

std::string SecureStorage::path() const { return KeyStore(dataFolder_).folder() + "/secure_storage.json"; }

std::map<std::string, std::string> SecureStorage::load() const {
    std::map<std::string, std::string> out;
    std::ifstream in(path(), std::ios::binary);
    // A missing file is the normal first start and gives an empty map without a warning.
    if (!in) return out;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto j = engine::parseJson(text);
    if (!j || !j->is_object()) {
        engine::Log::warning("protected storage is unreadable; starting empty");
        return out;
    }
    for (auto it = j->begin(); it != j->end(); ++it)
        if (it.value().is_string()) out[it.key()] = it.value().get<std::string>();
    return out;
}

void SecureStorage::save(const std::map<std::string, std::string>& entries) const {
    namespace fs = std::filesystem;
    fs::path dir = KeyStore(dataFolder_).folder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
    engine::Json j = engine::Json::object();
    for (auto& [k, v] : entries) j[k] = v;
    std::string text = j.dump();
    // Written beside the target, synced and then renamed over it, so a failed write leaves the
    // former file in place.
    std::string tmp = path() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) throw std::runtime_error("protected storage cannot be written");
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = (::fsync(fd) == 0) && ok;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path().c_str()) != 0) {
        ::unlink(tmp.c_str());
        throw std::runtime_error("protected storage cannot be written");
    }
}

std::optional<std::string> SecureStorage::get(const std::string& key) const {
    auto entries = load();
    auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    // An entry that does not decrypt looks the same as a missing one, and has() reports it as
    // absent too.
    return KeyStore(dataFolder_).decrypt(kAlias, it->second);
}

bool SecureStorage::has(const std::string& key) const { return get(key).has_value(); }

void SecureStorage::set(const std::string& key, const std::string& value) {
    auto entries = load();
    // Sealing comes before saving, so when encrypt throws the file is unchanged.
    entries[key] = KeyStore(dataFolder_).encrypt(kAlias, value);
    save(entries);
}

void SecureStorage::remove(const std::string& key) {
    auto entries = load();
    // An unknown key causes no write.
    if (entries.erase(key)) save(entries);
}

void SecureStorage::clear() {
    std::error_code ec;
    // Removes only the entries; the key file stays and a later set uses it again. A failed removal
    // is not reported.
    std::filesystem::remove(path(), ec);
}

}  // namespace device
