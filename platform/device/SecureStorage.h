#pragma once
// Protected credential storage: named text values sealed by the key store
// (AES-GCM) in a file of the key store's protected folder. It is not the
// preference store; credentials (a password, a social access token) live here.
#include <map>
#include <optional>
#include <string>

namespace device {

class SecureStorage {
public:
    explicit SecureStorage(std::string dataFolder);
    static SecureStorage forCurrentEngine();

    std::optional<std::string> get(const std::string& key) const;
    bool has(const std::string& key) const;
    // Throws std::runtime_error when the value cannot be sealed or written.
    void set(const std::string& key, const std::string& value);
    void remove(const std::string& key);
    void clear();

private:
    std::map<std::string, std::string> load() const;   // key -> sealed text; unreadable file: empty
    void save(const std::map<std::string, std::string>& entries) const;
    std::string path() const;
    std::string dataFolder_;
};

}  // namespace device
