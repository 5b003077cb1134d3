#pragma once
// The app around the game: version, platform, the data folder and opening
// links in the browser or mail client (recorded; nothing is opened here).
#include <string>
#include <vector>

namespace engine {

struct Application {
    static std::string persistentDataPath();  // the current engine's data folder
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();
    static void clearOpenedUrls();
    static std::string version();
    static void setVersion(const std::string& v);
    static std::string platform();            // "Android" unless set
    static void setPlatform(const std::string& p);
    static bool isEditor() { return false; }
};

}  // namespace engine
