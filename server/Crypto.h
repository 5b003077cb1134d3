#pragma once
// Small OpenSSL helpers of the server: random ids and secrets, hashes of
// secrets kept at rest, and the password hash.
#include <string>

namespace server::crypto {

// n random bytes from the system's secure generator, as upper-case hex.
std::string randomHex(int bytes);
std::string sha256Hex(const std::string& text);
// PBKDF2-HMAC-SHA256, 32 bytes, as raw bytes.
std::string pbkdf2(const std::string& password, const std::string& salt, int iterations);
std::string randomBytes(int bytes);
// Compares in time independent of where the texts differ.
bool equalConstantTime(const std::string& a, const std::string& b);
// True when signatureHex is a valid Ed25519 signature of text under the raw
// public key publicKeyHex (both hex); false for any malformed input.
bool verifyEd25519(const std::string& publicKeyHex, const std::string& text, const std::string& signatureHex);

}  // namespace server::crypto
