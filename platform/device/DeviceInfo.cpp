/*
 * Reports the model, the system and the device id, where a value set by hand wins over the
 * default. Without one, the id is read from a file in the current engine's data folder, or made
 * and written there. The set values are process-wide; reset drops them and leaves the id file
 * alone.
 */
#include "platform/device/DeviceInfo.h"

#include <openssl/rand.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace device {

namespace {
struct State {
    std::optional<std::string> model, os, id;
};
State& st() {
    static State s;
    return s;
}

// Accepts 16 to 64 lower-case hex digits, which covers the 32 that randomHex(16) gives. A first
// line that fails this test makes the caller replace the file with a new id.
bool plausibleId(const std::string& s) {
    if (s.size() < 16 || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
}  // namespace

std::string randomHex(int bytes) {
    std::string raw(static_cast<std::size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
        throw std::runtime_error("random generator failed");
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        // High half first, so the byte 0x3f becomes "3f"; the unsigned loop variable keeps both
        // indexes within 0 to 15.
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string DeviceInfo::deviceModel() { return st().model.value_or("Mirevale Reference Phone"); }
std::string DeviceInfo::operatingSystem() { return st().os.value_or("Android OS 13 / API-33"); }

std::string DeviceInfo::deviceUniqueIdentifier() {
    if (st().id) return *st().id;
    namespace fs = std::filesystem;
    fs::path file = fs::path(engine::Engine::current().dataPath()) / "device_id";
    {
        std::ifstream in(file);
        std::string id;
        if (in && std::getline(in, id) && plausibleId(id)) return id;
    }
    std::string id = randomHex(16);
    std::ofstream out(file, std::ios::trunc);
    out << id << "\n";
    // A failed open shows here too, because writing to an unopened stream sets its fail state. The
    // id is returned either way.
    if (!out) engine::Log::warning("device id could not be kept in the data folder");
    return id;
}

void DeviceInfo::setDeviceModel(const std::string& model) { st().model = model; }
void DeviceInfo::setOperatingSystem(const std::string& os) { st().os = os; }
void DeviceInfo::setDeviceUniqueIdentifier(const std::string& id) { st().id = id; }
void DeviceInfo::reset() { st() = State{}; }

}  // namespace device
