/*
 * Wraps the OpenSSL calls for random bytes, hashing, comparison and Ed25519 signatures. Binary
 * data travels in std::string, either raw or as upper-case hex. A failing random generator or
 * password hash throws, while signature checking answers false for malformed input and library
 * errors alike.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace server::crypto {

std::string randomBytes(int bytes) {
    std::string out(static_cast<size_t>(bytes), '\0');
    // Throwing here keeps the zero-filled buffer from being handed out as random data. The count
    // must not be negative, as the cast above would turn it into a huge length.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), bytes) != 1)
        throw std::runtime_error("secure random generator failed");
    return out;
}

static std::string toHex(const unsigned char* p, size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // The high half comes first: byte 0x3F becomes "3F".
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

std::string randomHex(int bytes) {
    std::string raw = randomBytes(bytes);
    // The text is twice as long as the count asked for: 16 bytes give 32 characters.
    return toHex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::string sha256Hex(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return toHex(digest, sizeof digest);
}

std::string pbkdf2(const std::string& password, const std::string& salt, int iterations) {
    // The result is 32 raw bytes, not hex. Matching a stored hash takes the same salt and the same
    // iteration count.
    std::string out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("password hash failed");
    return out;
}

bool equalConstantTime(const std::string& a, const std::string& b) {
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

static bool fromHex(const std::string& hex, std::string& out) {
    // An odd length cannot form whole bytes. Empty text succeeds with empty output, which the size
    // checks in verifyEd25519 then refuse.
    if (hex.size() % 2) return false;
    out.clear();
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

bool verifyEd25519(const std::string& publicKeyHex, const std::string& text, const std::string& signatureHex) {
    std::string pub, sig;
    if (!fromHex(publicKeyHex, pub) || !fromHex(signatureHex, sig) || pub.size() != 32 || sig.size() != 64) return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(pub.data()), pub.size());
    if (!key) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 hashes internally, so no digest is named. Comparing with 1 matters because an error
    // may be returned as a negative number, which would count as true.
    bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
              EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                               reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
    // Both frees run whether or not the check passed, and a null context is accepted.
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace server::crypto
