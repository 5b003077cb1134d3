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

}  // namespace server::crypto
