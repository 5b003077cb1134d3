#pragma once
// The device key store: secrets sealed with AES-256-GCM under keys that never
// enter the preference store. Each key lives in its own file in a protected
// folder of the data folder (folder 0700, file 0600), made on first use.
//
//   device::KeyStore ks(engine::Engine::current().dataPath());
//   std::string sealed = ks.encrypt("credentials", password);   // "gcm1:" + base64
//   std::optional<std::string> plain = ks.decrypt("credentials", sealed);
#include <optional>
#include <string>

namespace device {

class KeyStore {
public:
    explicit KeyStore(std::string dataFolder);
    // The store of the current engine's data folder.
    static KeyStore forCurrentEngine();

    // Seals text under the key named alias (letters, digits, '_' and '-').
    // Throws std::runtime_error when the key cannot be made or kept.
    std::string encrypt(const std::string& alias, const std::string& plain) const;
    // The text sealed by encrypt, or nullopt when the text is not such a seal,
    // was changed, or was sealed under another key.
    std::optional<std::string> decrypt(const std::string& alias, const std::string& sealed) const;
    static bool looksSealed(const std::string& text);

    // The protected folder (for tests checking its permissions).
    std::string folder() const;

private:
    std::string keyFor(const std::string& alias, bool create) const;
    std::string dataFolder_;
};

}  // namespace device
