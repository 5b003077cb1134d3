#pragma once
// What the platform tells about the device: model, operating system and a
// unique id. The id is made once per data folder and kept there, so two data
// folders are two devices; tests may also set any of the three.
#include <string>

namespace device {

class DeviceInfo {
public:
    static std::string deviceModel();
    static std::string operatingSystem();
    // The id of the current engine's data folder (made on first use).
    static std::string deviceUniqueIdentifier();

    static void setDeviceModel(const std::string& model);
    static void setOperatingSystem(const std::string& os);
    static void setDeviceUniqueIdentifier(const std::string& id);
    static void reset();
};

// Random bytes from the system's generator as lower-case hex (2 digits per byte).
std::string randomHex(int bytes);

}  // namespace device
