#pragma once
// Fetches the level map's data as a content bundle and caches it in the data
// folder ("Assets/" + name): a cached bundle loads from the file, else it is
// downloaded. Only a complete, successful download is cached; a failure hides
// the loading screen and shows the play button; a cached file that does not
// load is deleted. The data goes to LevelscreenManager and DataManager. The
// first instance stays across scene loads; a later copy destroys its object.
#include <string>
#include <vector>

#include "game/levels/LevelDataUi.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class DownloadAsset : public engine::Behaviour {
public:
    static DownloadAsset* Instance;
    ~DownloadAsset() override;

    std::string pathURL;    // not read
    std::string pathLOCAL;  // the cache folder, set at each download
    engine::Handle<engine::Image> loadingFillImage;
    engine::Handle<engine::GameObject> loadingObj;
    engine::Handle<engine::GameObject> playBtn;
    std::vector<std::string> downloading;  // always empty

    void CreateObject(const std::string& assetName, const std::string& url);
    // Writes a finished download to path/name; false when it could not be written.
    static bool SaveDownloadedAsset(const std::string& bytes, const std::string& path, const std::string& name);
    static std::string CacheFolder();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine Download(std::string assetName, std::string url);
    void publish(LevelDataUi data);
    void loadingDone();
};
