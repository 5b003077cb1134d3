/*
 * Seals text with AES-256-GCM under a key kept in a file per alias. encrypt joins IV, ciphertext
 * and tag, encodes them as base64 and adds a prefix; decrypt takes the same layout apart. Both get
 * their key from keyFor, which may create one only for encrypt. A failure in encrypt throws, while
 * decrypt answers nullopt for a seal it cannot open.
 */
#include "platform/device/KeyStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "platform/engine/Engine.h"

namespace device {

namespace {
constexpr const char* kPrefix = "gcm1:";
// Sizes in bytes. They also set the offsets inside a seal, so another IV or tag size would leave
// existing seals unreadable.
constexpr int kKeyLen = 32, kIvLen = 12, kTagLen = 16;

// The alias becomes a file name, so dots and slashes are refused and the key file stays directly
// inside the key folder.
bool validAlias(const std::string& a) {
    if (a.empty() || a.size() > 64) return false;
    for (char c : a)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

std::string base64(const std::string& raw) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes: 33 bytes need 44 characters and a buffer of 45.
    std::string out(4 * ((raw.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(raw.data()), static_cast<int>(raw.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> unbase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    // EVP_DecodeBlock skips some surrounding white space by itself; refusing it first keeps the
    // length arithmetic below true to the text.
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
              c == '='))
            return std::nullopt;
    std::string out(3 * text.size() / 4, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes, so these are cut off: "QQ==" decodes
    // to 3 bytes, 2 are padding, and 1 remains.
    std::size_t pad = 0;
    if (text.size() >= 1 && text[text.size() - 1] == '=') ++pad;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++pad;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
}  // namespace

KeyStore::KeyStore(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

KeyStore KeyStore::forCurrentEngine() { return KeyStore(engine::Engine::current().dataPath()); }

std::string KeyStore::folder() const { return (std::filesystem::path(dataFolder_) / ".keystore").string(); }

// Tests only the prefix, so true does not mean that the text will decrypt.
bool KeyStore::looksSealed(const std::string& text) { return text.rfind(kPrefix, 0) == 0; }

std::string KeyStore::keyFor(const std::string& alias, bool create) const {
    if (!validAlias(alias)) throw std::runtime_error("key store: invalid key name");
    namespace fs = std::filesystem;
    fs::path dir = folder();
    fs::path file = dir / (alias + ".key");
    {
        std::ifstream in(file, std::ios::binary);
        std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file of another size counts as no key. With create set it is replaced by a new key;
        // otherwise the empty result tells decrypt that there is none.
        if (key.size() == kKeyLen) return key;
        if (!create) return {};
    }
    std::error_code ec;
    // An error here is not reported at once; a folder that cannot be used shows when the temporary
    // file is opened.
    fs::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
    std::string key(kKeyLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyLen) != 1)
        throw std::runtime_error("key store: random generator failed");
    // The key is written and synced under a temporary name and then renamed within the folder, so
    // a reader finds the former file or the complete new one, never half a key.
    fs::path tmp = dir / (alias + ".key.tmp");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) throw std::runtime_error("key store: cannot write the key file");
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ok = (::fsync(fd) == 0) && ok;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
        ::unlink(tmp.c_str());
        throw std::runtime_error("key store: cannot write the key file");
    }
    return key;
}

std::string KeyStore::encrypt(const std::string& alias, const std::string& plain) const {
    std::string key = keyFor(alias, true);
    unsigned char iv[kIvLen];
    // GCM must not see the same IV twice under one key, so each call draws a new one. Sealing the
    // same text twice therefore gives different results.
    if (RAND_bytes(iv, kIvLen) != 1) throw std::runtime_error("key store: random generator failed");
    CtxPtr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string ct(plain.size() + 16, '\0');
    int len = 0, total = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* aad = reinterpret_cast<const unsigned char*>(alias.data());
    unsigned char tag[kTagLen];
    // The order matters to OpenSSL: cipher, IV length, key and IV, associated data, then the text.
    // A null output marks the alias as associated data, which is authenticated but not stored, so
    // a seal opens only under the alias it was made with.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvLen, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, iv) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad, static_cast<int>(alias.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(ct.data()), &len,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) != 1)
        throw std::runtime_error("key store: encryption failed");
    // Each update overwrites len, so it now holds the ciphertext length and not the alias length.
    total = len;
    // The tag can be read only after the final call has completed the authentication.
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(ct.data()) + total, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, tag) != 1)
        throw std::runtime_error("key store: encryption failed");
    total += len;
    ct.resize(static_cast<std::size_t>(total));
    // An 8-byte text gives 12 + 8 + 16 = 36 bytes, which is 48 base64 characters and 53 with the
    // prefix.
    std::string blob(reinterpret_cast<const char*>(iv), kIvLen);
    blob += ct;
    blob.append(reinterpret_cast<const char*>(tag), kTagLen);
    return kPrefix + base64(blob);
}

std::optional<std::string> KeyStore::decrypt(const std::string& alias, const std::string& sealed) const {
    if (!looksSealed(sealed)) return std::nullopt;
    auto blob = unbase64(sealed.substr(std::char_traits<char>::length(kPrefix)));
    // Exactly 28 bytes is a valid seal of an empty text; anything less would make the ciphertext
    // length below wrap around.
    if (!blob || blob->size() < kIvLen + kTagLen) return std::nullopt;
    std::string key;
    try {
        // Decrypting must not create a key, since a new one could not open an existing seal. An
        // invalid alias throws inside and ends as nullopt.
        key = keyFor(alias, false);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (key.empty()) return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(blob->data());
    std::size_t ctLen = blob->size() - kIvLen - kTagLen;
    CtxPtr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string out(ctLen + 16, '\0');
    int len = 0, total = 0;
    unsigned char tag[kTagLen];
    std::copy(data + kIvLen + ctLen, data + blob->size(), tag);
    const auto* aad = reinterpret_cast<const unsigned char*>(alias.data());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvLen, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()), data) !=
            1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, aad, static_cast<int>(alias.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, data + kIvLen,
                          static_cast<int>(ctLen)) != 1)
        return std::nullopt;
    total = len;
    // The expected tag must be set before the final call, which checks it. Until that succeeds,
    // out holds unverified text and must not be returned.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) != 1)
        return std::nullopt;
    total += len;
    out.resize(static_cast<std::size_t>(total));
    return out;
}

}  // namespace device
