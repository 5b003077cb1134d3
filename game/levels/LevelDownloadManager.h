#pragma once
// Level packs: the level pictures arrive as zip archives of ten levels, are
// unpacked under the persistent data folder ("/AllLevels/Resources/"), read
// from there while a level is played, and deleted once the level is won.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"
#include "game/levels/PackExtractor.h"

namespace engine {
class Scene;
class Settings;
}  // namespace engine

class LevelDownloadManager : public engine::Behaviour {
public:
    // The first copy stays (and is kept across scene loads); a later copy destroys its own object.
    static LevelDownloadManager* Instance;

    // --- the download screen (scene references) ---
    engine::Handle<engine::Image> fillImage;          // progress bar, fill 0..1
    engine::Handle<engine::Text> hintText;            // "Downloading Assets"
    engine::Handle<engine::Text> percentageText;      // "0%" .. "100%"
    engine::Handle<engine::GameObject> downloadGameObj;  // the progress group
    engine::Handle<engine::GameObject> extractionSpinner;
    engine::Handle<engine::GameObject> CanvasObj;     // the whole download screen

    // --- state ---
    std::vector<std::string> allUrls;  // pack archive addresses, index = pack number
    bool isSilentDownload = false;
    bool isAlreadyDownloading = false;
    bool isDownloadForLevel = false;
    std::int32_t currentDownloadingZipInt = 0;
    engine::RoutineHandle SplashLodingCo;  // the splash's loading routine, run on this object
    std::vector<engine::SpritePtr> allSpriteLoadedList;
    std::vector<engine::TexturePtr> allTextureLoadedList;

    // The level root: data folder + "/AllLevels/Resources/".
    static std::string AllLevelImagePath();

    // Start-up: login at once when the first pack is here (or a level was reached), else fetch pack 0.
    void StartCheckForFileDownload();
    // True when "Level/1/10.png" exists under the level root.
    bool isFirstFileDownloaded() const;
    // True when the level's folder exists; otherwise starts the visible fetch of its pack and answers false.
    bool CheckForFolderAvailable(const std::string& dirName);
    void DownloadZipFile(int urlIndex);
    engine::Routine DownloadZip(std::string url);
    engine::Routine StartDownloadZip(std::string url);

    // Level pictures by folderName + "/" + picture name (".png" first, else ".jpg").
    // A picture that cannot be read or decoded gives nullptr and an error log line.
    engine::TexturePtr GetTexture(const std::string& path);
    engine::SpritePtr GetSprite(const std::string& path);
    void RemoveAllSpriteFromList();
    void RemoveAllTextureFromList();

    // Deletes the folder of the current level (entry LevelReached of the catalogue).
    void DeleteTheLevelImageFromFolder();
    // The pictures of catalogue entry `index` (the won level, once the level
    // reached has moved past it).
    void DeleteTheLevelImageFromFolder(int index);

    void SilentDownloadZip();   // background scan, every 60 s
    void ChechForInternet();    // connection retry, every 5 s while offline
    bool IsFileLocked(const std::string& file) const;

    // The pack of a level folder: its decimal digits read as the one-based level
    // number n give (n - 1) / 10. Empty, absolute, ".."-holding or digit-less
    // names (and a number of 0) have no pack.
    static std::optional<int> PackForFolder(const std::string& folderName);
    // The download screen's percentage: progress x 100 cut to a whole number, then "%".
    static std::string PercentText(float progress);
    // The toast for a pack that arrived whole but could not be stored, naming the cause.
    static std::string UnpackFailureText(const std::string& error);
    // The level folder under the level root, or nothing when the name could leave the root.
    static std::optional<std::string> LevelFolderPath(const std::string& folderName);

    // Calls into other subsystems' managers. An empty one falls back to the
    // manager's Instance (GameManager, PlayFabManager, SplashManager,
    // NotificationHandler, InternetCheckingManager).
    struct Neighbours {
        std::function<void(std::function<void(bool)>)> TestInternet;  // calls back once, true when connected
        std::function<void()> SessionManagement;                       // starts the back-end login
        std::function<engine::Routine()> StartLoading;                 // SplashManager.StartLoading
        std::function<void(const std::string&)> ShowNotification;     // the toast banner
        std::function<int()> LevelReached;
        std::function<int()> TotalLevel;
        std::function<std::vector<std::string>()> LevelFolders;        // folderName of every catalogue entry
    } neighbours;

    // Reads the "LevelDownloadManager" section: "allUrls", a list of pack
    // addresses; "${MIREVALE_PACK_DIR}" in an address reads as the folder of the
    // sample packs made by the build.
    void applySettings(const engine::Settings& section);

    // The archive limits of one pack.
    PackLimits packLimits;
    // Why the last fetch failed (empty after a fetch that placed its pack).
    std::string lastFetchError;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowDownloadScreen();
    void HideDownloadScreen();
    void StartLogin();
    void ScheduleInternetRetry();
    void Toast(const std::string& text);
    void ConnectionTest(std::function<void(bool)> callback);
    bool folderExists(const std::string& folderName) const;
    void InvalidateRunningFetch();
    void FetchCurrentLevelIfMissing();
    int LevelReachedNow() const;
    int TotalLevelNow() const;
    std::vector<std::string> LevelFoldersNow() const;

    // Each fetch that sets isAlreadyDownloading owns it by number; only that
    // fetch may clear it, so a fetch stopped by a level start cannot clear the
    // flag of the fetch that replaced it.
    std::uint64_t fetchGeneration_ = 0;
    // A fetch is in its first wait or connection test (isAlreadyDownloading
    // is set only once its transfer starts).
    bool fetchStarting_ = false;
};

// Creates the persistent level download manager with its download screen
// (canvas, progress group with bar, caption and percentage, extraction spinner)
// and applies the "LevelDownloadManager" settings.
LevelDownloadManager* InstallLevelDownloadManager(engine::Scene& scene, const engine::Settings& settings);
