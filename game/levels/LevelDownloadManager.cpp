/*
 * Fetches, unpacks, loads and deletes level pictures. A pack request goes from DownloadZipFile to
 * DownloadZip, which tests the connection, and on to StartDownloadZip, which transfers, extracts
 * and finally closes the download screen. These routines run over many frames and meet through
 * shared flags: isSilentDownload decides whether progress and toasts are shown and may change in
 * mid-fetch, while isAlreadyDownloading, fetchStarting_ and fetchGeneration_ tell which fetch is
 * current. Start-up, a level start and two repeating timers can each begin a fetch. The settings
 * must be applied before StartCheckForFileDownload, which reads the address list.
 */
#include "game/levels/LevelDownloadManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "game/backend/InternetCheckingManager.h"
#include "game/backend/ConnectionTester.h"
#include "game/backend/PlayFabManager.h"
#include "game/play/GameManager.h"
#include "game/shell/NotificationHandler.h"
#include "game/shell/SplashManager.h"
#include "platform/device/Permissions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Texture.h"

namespace fs = std::filesystem;
using engine::Log;

#ifndef MIREVALE_PACK_DIR
// A build may define its own folder; without one, addresses holding the token point at the
// relative folder "packs".
#define MIREVALE_PACK_DIR "packs"
#endif

LevelDownloadManager* LevelDownloadManager::Instance = nullptr;

namespace {

// A picture path without its extension: callers append ".png" or ".jpg" and look for the file
// under the level root.
const char* const kFirstPackSign = "Level/1/10";
const char* const kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";
const char* const kPackDirToken = "${MIREVALE_PACK_DIR}";

// The error_code overload does not throw, so a missing or unreadable path simply counts as "not a
// directory". isFile works the same way.
bool isDirectory(const std::string& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool isFile(const std::string& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The connection test's answer, shared between its callback and the routine
// waiting for it. Made outside the routine: g++ 12 does not keep a lambda's
// by-copy captures alive when the lambda is written inside a coroutine body.
using Answer = std::shared_ptr<std::optional<bool>>;
// The lambda holds its own reference to the shared answer, so a callback that comes after the
// waiting routine was stopped still writes into live memory.
std::function<void(bool)> answerInto(Answer answer) {
    return [answer](bool connected) { *answer = connected; };
}
std::function<bool()> answered(Answer answer) {
    return [answer] { return answer->has_value(); };
}

// A request that a stopped routine leaves behind is aborted, so its worker does
// not keep a pack's bytes alive for nothing.
struct AbortWhenDropped {
    // Null once the owner has released the request early; the destructor then has nothing to
    // abort. A finished request is left alone as well.
    std::shared_ptr<engine::HttpRequest> request;
    ~AbortWhenDropped() {
        if (request && !request->isDone()) request->abort();
    }
};

}  // namespace

// ---------------------------------------------------------------- paths and packs

std::string LevelDownloadManager::AllLevelImagePath() {
    // The trailing slash is part of the contract: callers append a folder or picture name
    // directly.
    return engine::Files::persistentDataPath() + "/AllLevels/Resources/";
}

// Maps a folder to an index into allUrls. "Level/10" gives digits "10" and (10 - 1) / 10 = 0,
// while "Level/11" gives 10 / 10 = 1. Digits are gathered from the whole name, so pass the folder
// and not a picture path: "Level/1/10" would read as 110 and give pack 10.
std::optional<int> LevelDownloadManager::PackForFolder(const std::string& folderName) {
    if (!PackExtractor::IsSafeEntryName(folderName)) return std::nullopt;
    std::string digits;
    for (char c : folderName)
        if (c >= '0' && c <= '9') digits += c;
    while (digits.size() > 1 && digits.front() == '0') digits.erase(digits.begin());
    // Nine digits at most keep the value below 1,000,000,000, which fits a 32-bit int, so stoi
    // cannot throw. Leading zeros were dropped first and do not count towards the limit; "000"
    // shrinks to "0" and is refused by the next test.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    const int n = std::stoi(digits);
    if (n < 1) return std::nullopt;
    return (n - 1) / 10;
}

// Builds the path without looking at the disk. The name check comes first because the result is
// also used for recursive deletion.
std::optional<std::string> LevelDownloadManager::LevelFolderPath(const std::string& folderName) {
    if (!PackExtractor::IsSafeEntryName(folderName)) return std::nullopt;
    return AllLevelImagePath() + folderName;
}

std::string LevelDownloadManager::UnpackFailureText(const std::string& error) {
    // The extractor's error ends with its cause ("...: Permission denied").
    const std::size_t at = error.rfind(": ");
    // Cuts after the last ": ", so "a: b: Permission denied" leaves "Permission denied". An error
    // without that separator is shown whole, and so is one that ends with it, as the cause would
    // then be empty.
    const std::string cause = at == std::string::npos ? error : error.substr(at + 2);
    return "The level pictures could not be stored on this device (" + (cause.empty() ? error : cause) + ")";
}

// The cast cuts and does not round: 0.567 gives "56%" and 0.999 gives "99%", so the display does
// not claim completion early.
std::string LevelDownloadManager::PercentText(float progress) {
    return std::to_string(static_cast<int>(progress * 100)) + "%";
}

bool LevelDownloadManager::folderExists(const std::string& folderName) const {
    const auto p = LevelFolderPath(folderName);
    return p && isDirectory(*p);
}

bool LevelDownloadManager::isFirstFileDownloaded() const {
    return isFile(AllLevelImagePath() + kFirstPackSign + ".png");
}

// ---------------------------------------------------------------- lifecycle

void LevelDownloadManager::Awake() {
    // A later copy leaves before it touches the display, the permission request or the work
    // folders. Those steps belong to the copy that stays; a second cleanup could meet an
    // extraction of the first.
    if (Instance && Instance != this) {
        gameObject()->scene().Destroy(gameObject());
        return;
    }
    Instance = this;
    gameObject()->scene().DontDestroyOnLoad(gameObject());
    device::Display::KeepAwake(true);  // the screen never dims or sleeps while the app runs
    // The packs go to the data folder whatever the answer: it is only logged.
    device::Permissions::RequestUserPermission(kStoragePermission, [](device::PermissionState state) {
        if (state == device::PermissionState::Granted)
            Log::info("We have permission to access external storage!");
        else
            Log::info(std::string("Permission state: ") + device::permissionStateName(state));
    });
    // A pack interrupted by a crash left its work folder beside the level root.
    PackExtractor::RemoveStaleWorkFolders(AllLevelImagePath());
}

void LevelDownloadManager::OnDestroy() {
    // A duplicate that destroys itself in Awake also comes through here, and must not clear the
    // pointer to the surviving manager.
    if (Instance == this) Instance = nullptr;
}

void LevelDownloadManager::Update() {
    // Scaling by the frame time turns the spinner at 100 units a second whatever the frame rate. A
    // hidden spinner costs nothing but the test.
    if (auto* spinner = extractionSpinner.get(); spinner && spinner->activeInHierarchy())
        spinner->transform.localRotation += 100.0f * engine::Time::deltaTime();
}

void LevelDownloadManager::applySettings(const engine::Settings& section) {
    // Applying settings again replaces the list. Order matters, because an address's position is
    // its pack number.
    allUrls.clear();
    for (std::string url : section.get<std::vector<std::string>>("allUrls", {})) {
        // Each search begins again at the front of the address, so every occurrence is replaced.
        // The replacement folder must not contain the token itself, or the loop would not end.
        for (auto at = url.find(kPackDirToken); at != std::string::npos; at = url.find(kPackDirToken))
            url.replace(at, std::string(kPackDirToken).size(), MIREVALE_PACK_DIR);
        allUrls.push_back(std::move(url));
    }
}

// ---------------------------------------------------------------- neighbours

int LevelDownloadManager::LevelReachedNow() const {
    // The hook wins over the manager, as in the other lookups here. With neither present the
    // answer is 0, which start-up treats as a player without progress.
    if (neighbours.LevelReached) return neighbours.LevelReached();
    return GameManager::Instance ? GameManager::Instance->LevelReached() : 0;
}

int LevelDownloadManager::TotalLevelNow() const {
    if (neighbours.TotalLevel) return neighbours.TotalLevel();
    return GameManager::Instance ? GameManager::Instance->TotalLevel : 0;
}

// Returns a copy, so callers must keep the vector alive while they hold a reference to one of its
// names. It is empty when there is no catalogue, and the index checks of the callers then fail.
std::vector<std::string> LevelDownloadManager::LevelFoldersNow() const {
    if (neighbours.LevelFolders) return neighbours.LevelFolders();
    std::vector<std::string> out;
    if (GameManager::Instance)
        for (const auto& level : GameManager::Instance->levels) out.push_back(level.folderName);
    return out;
}

void LevelDownloadManager::Toast(const std::string& text) {
    if (neighbours.ShowNotification)
        neighbours.ShowNotification(text);
    else if (NotificationHandler::Instance)
        NotificationHandler::Instance->ShowNotification(text);
    else
        Log::warning("No toast banner for: " + text);
}

// The callback may run before this function returns, as the last branch shows, or many frames
// later. Callers have to cope with both.
void LevelDownloadManager::ConnectionTest(std::function<void(bool)> callback) {
    if (neighbours.TestInternet) {
        neighbours.TestInternet(std::move(callback));
        return;
    }
    if (InternetCheckingManager::Instance && InternetCheckingManager::Instance->_connectionTester) {
        InternetCheckingManager::Instance->_connectionTester->TestInternet(std::move(callback));
        return;
    }
    // Without a tester the request itself finds out.
    callback(true);
}

void LevelDownloadManager::StartLogin() {
    if (neighbours.SessionManagement)
        neighbours.SessionManagement();
    else if (PlayFabManager::Instance)
        PlayFabManager::Instance->SessionManagement();
    else
        Log::warning("No back-end session to start");
    // A second login replaces the splash routine of the first, so two of them do not run side by
    // side. The routine belongs to this object, which means StopAllCoroutines on the manager ends
    // it too.
    if (SplashLodingCo) StopCoroutine(SplashLodingCo);
    SplashLodingCo = {};
    if (neighbours.StartLoading)
        SplashLodingCo = StartCoroutine(neighbours.StartLoading());
    else if (SplashManager::Instance)
        SplashLodingCo = StartCoroutine(SplashManager::Instance->StartLoading());
    else
        Log::warning("No splash loading routine to start");
}

// ---------------------------------------------------------------- download screen

void LevelDownloadManager::ShowDownloadScreen() {
    // Each handle is tested before use, so a manager without a screen, or with part of one, still
    // downloads. When a running transfer is brought into view, the zero set here is overwritten at
    // its next progress update.
    if (auto* c = CanvasObj.get()) c->SetActive(true);
    if (auto* g = downloadGameObj.get()) g->SetActive(true);
    if (auto* s = extractionSpinner.get()) s->SetActive(false);
    if (auto* t = hintText.get()) t->text = "Downloading Assets";
    if (auto* t = percentageText.get()) t->text = "0%";
    if (auto* f = fillImage.get()) f->fillAmount(0);
}

void LevelDownloadManager::HideDownloadScreen() {
    // Hiding the canvas is enough: the group and spinner under it keep their own active state for
    // the next showing.
    if (auto* c = CanvasObj.get()) c->SetActive(false);
}

// ---------------------------------------------------------------- start-up and level start

void LevelDownloadManager::StartCheckForFileDownload() {
    HideDownloadScreen();
    const std::string sign = AllLevelImagePath() + kFirstPackSign;
    // Progress above zero counts as well as the file, since the first level's pictures are deleted
    // after it is won and their absence does not mean a new player.
    if (isFile(sign + ".png") || isFile(sign + ".jpg") || LevelReachedNow() != 0) {
        StartLogin();
        Log::info("First File is already downloaded");
        FetchCurrentLevelIfMissing();
    } else {
        // Goes to DownloadZip directly, so currentDownloadingZipInt keeps its initial 0, the
        // number of this pack. The connection retry depends on that value.
        StartCoroutine(DownloadZip(allUrls.empty() ? std::string() : allUrls[0]));
    }
    // The first scan comes after 60 seconds, whichever branch was taken above.
    InvokeRepeating("SilentDownloadZip", 60, 60, [this] { SilentDownloadZip(); });
}

void LevelDownloadManager::FetchCurrentLevelIfMissing() {
    // After a kill between a level's advance and the pictures' delete, or
    // with progress restored from the back-end, the current level's pictures
    // may be gone: its pack is fetched again, so Play finds them.
    const int index = LevelReachedNow();
    const std::vector<std::string> folders = LevelFoldersNow();
    // The level reached is a zero-based index into the catalogue. After the last level is won it
    // can equal the size, and then there is nothing to fetch.
    if (index < 0 || index >= static_cast<int>(folders.size())) return;
    const std::string& name = folders[static_cast<std::size_t>(index)];
    const auto pack = PackForFolder(name);
    // A name without a pack is passed over quietly here; the background scan logs it.
    if (!pack || folderExists(name)) return;
    Log::warning("The pictures of level " + std::to_string(index + 1) + " are missing; pack " +
                 std::to_string(*pack) + " is fetched again");
    // Nothing else fetches yet; the splash's loading routine runs on this
    // object, so no routine is stopped here.
    isSilentDownload = true;
    // DownloadZip returns at once while this flag is set, so it is cleared before the call.
    isAlreadyDownloading = false;
    DownloadZipFile(*pack);
}

// Stopping the routines drops a running request through AbortWhenDropped. Raising the number
// disowns the old fetch, so it cannot clear the flag of its successor. isAlreadyDownloading is not
// touched here: the caller must see that it is false before the next DownloadZip. The splash
// routine runs on this object and is stopped as well.
void LevelDownloadManager::InvalidateRunningFetch() {
    StopAllCoroutines();
    fetchStarting_ = false;
    ++fetchGeneration_;
}

// True means the level can be played now; false means that a fetch was started or joined, or that
// the name is unusable. For "Level/11" with its folder absent the pack is 1: a fetch of pack 1
// already under way is brought into view, while a fetch of another pack is stopped and replaced.
bool LevelDownloadManager::CheckForFolderAvailable(const std::string& dirName) {
    const auto folder = LevelFolderPath(dirName);
    if (!folder) {
        Log::error("Level folder name \"" + dirName + "\" is not a plain relative name; no pack fetched");
        return false;
    }
    if (isDirectory(*folder)) {
        isDownloadForLevel = false;
        return true;
    }
    const auto pack = PackForFolder(dirName);
    if (!pack) {
        Log::error("Level folder name \"" + dirName + "\" holds no level number; no pack fetched");
        return false;
    }
    // Tells the end of StartDownloadZip to close the screen without starting a login, as the
    // player is already in the game.
    isDownloadForLevel = true;
    if ((isAlreadyDownloading || fetchStarting_) && currentDownloadingZipInt == *pack) {
        // Its pack is on the way already (fetched at start, or by a press a
        // moment ago and still in its first wait): that fetch goes on in
        // view instead of starting over at every press.
        isSilentDownload = false;
        ShowDownloadScreen();
        return false;
    }
    // Stops the other fetch before the flags change, so no old routine goes on under the new
    // settings.
    InvalidateRunningFetch();
    isSilentDownload = false;
    isAlreadyDownloading = false;
    DownloadZipFile(*pack);
    return false;
}

void LevelDownloadManager::DownloadZipFile(int urlIndex) {
    // Recorded before the range check and before the routine starts, because
    // CheckForFolderAvailable compares it to recognise a fetch of the same pack and
    // ChechForInternet reads it to choose a retry.
    currentDownloadingZipInt = urlIndex;
    // With three addresses the packs 0 to 2 are valid, which covers levels 1 to 30. For any other
    // number nothing starts but the error is logged.
    if (urlIndex < 0 || urlIndex >= static_cast<int>(allUrls.size())) {
        Log::error("No pack address for pack " + std::to_string(urlIndex));
        return;
    }
    StartCoroutine(DownloadZip(allUrls[static_cast<std::size_t>(urlIndex)]));
}

void LevelDownloadManager::ScheduleInternetRetry() {
    // Cancelling first leaves one timer however often a fetch finds the device offline.
    CancelInvoke("ChechForInternet");
    InvokeRepeating("ChechForInternet", 5, 5, [this] { ChechForInternet(); });
}

// The address is taken by value so that the routine's frame owns it across the waits; a reference
// into allUrls could dangle if the settings were applied again.
engine::Routine LevelDownloadManager::DownloadZip(std::string url) {
    if (isAlreadyDownloading) {
        Log::info("zip file is already downloading state...");
        co_return;
    }
    fetchStarting_ = true;  // until the transfer starts or this fetch ends
    // The wait goes with the address and not with start-up, so later fetches of the first pack
    // have it too. During it fetchStarting_ is what marks the fetch as under way.
    if (!allUrls.empty() && url == allUrls[0]) co_await engine::wait_seconds(4);
    // Read after the wait, so a level start that switched the fetch to visible in the meantime
    // gets its screen.
    if (!isSilentDownload) ShowDownloadScreen();

    // The answer lands in shared state; when this routine is stopped meanwhile
    // (a level start), the late answer is simply dropped.
    auto answer = std::make_shared<std::optional<bool>>();
    ConnectionTest(answerInto(answer));
    // A test that answered inside the call needs no wait; otherwise the routine sleeps until the
    // shared answer is filled.
    if (!answer->has_value()) ENGINE_WAIT_UNTIL(answered(answer));
    fetchStarting_ = false;

    if (**answer) {
        if (isAlreadyDownloading) {  // another fetch began while this one tested the connection
            Log::info("zip file is already downloading state...");
            co_return;
        }
        // The flag and the new number must be in place before the transfer routine starts, as it
        // copies the number in its first statement.
        isAlreadyDownloading = true;
        ++fetchGeneration_;
        StartCoroutine(StartDownloadZip(url));
    } else {
        // Being offline leaves isAlreadyDownloading false, so the retry timer or another level
        // start can fetch again.
        ScheduleInternetRetry();
        if (!isSilentDownload) {
            HideDownloadScreen();
            Toast("No Internet Connection!");
        }
    }
}

engine::Routine LevelDownloadManager::StartDownloadZip(std::string url) {
    // Remembers which fetch this routine is. If fetch 7 fails and clears the flag, fetch 8 may
    // begin during the final wait of 7; 7 then finds 8 in fetchGeneration_ and leaves the flag
    // alone.
    const std::uint64_t generation = fetchGeneration_;
    // The guard lives in the routine's frame, so stopping the routine at any wait destroys it and
    // aborts an unfinished request.
    AbortWhenDropped guard{engine::HttpRequest::Get(url)};
    auto& request = *guard.request;
    request.timeoutSeconds = 300;  // a pack may take long on a slow line
    request.send();
    while (!request.isDone()) {
        // Tested anew on each frame, because a level start can bring a background fetch into view
        // while it runs.
        if (!isSilentDownload) {
            const float progress = request.progress();
            if (auto* f = fillImage.get()) f->fillAmount(progress);
            if (auto* t = percentageText.get()) t->text = PercentText(progress);
        }
        co_await engine::next_frame();
    }

    bool placed = false;
    if (!request.ok()) {
        // A transport error has its own text. A server's refusal may have none, so its status code
        // is reported.
        lastFetchError = !request.error().empty() ? request.error()
                                                  : "HTTP status " + std::to_string(request.responseCode());
        // A failed transfer frees the flag before the closing wait, so a new fetch need not sit
        // out those five seconds.
        if (generation == fetchGeneration_) isAlreadyDownloading = false;
        Log::error("zip dwnld failed due to : " + lastFetchError);
        if (!isSilentDownload) Toast("Poor Internet Connection!");
    } else {
        Log::info("Zip is successfully downloaded.. start unzipping");
        const std::string root = AllLevelImagePath();
        // What stands where the level folders go (a file in place of a
        // folder) is moved aside by the extraction, kept and logged.
        const PackResult result =
            PackExtractor::ExtractFromMemory(request.data().data(), request.data().size(), root,
                                             root + "Level10.zip", packLimits, engine::Files::persistentDataPath());
        // Files moved aside are logged whether or not the extraction succeeded.
        for (const std::string& moved : result.movedAside)
            Log::error("in the way of the level pictures, moved aside: " + moved);
        if (result.ok) {
            placed = true;
            lastFetchError.clear();
        } else {
            // An error page or a damaged pack (what came was no pack), or a
            // folder that would not take it (then the toast says so, as it
            // is not the network): nothing of it was placed.
            lastFetchError = result.error;
            Log::error("zip extraction failed due to : " + result.error);
            if (!isSilentDownload)
                Toast(result.storageFault ? UnpackFailureText(result.error) : "Poor Internet Connection!");
        }
    }
    // The reference `request` must not be used from here on, as this may free the object behind
    // it.
    guard.request.reset();  // the pack's bytes are not needed during the wait

    // After an arrived pack the flag stays set through this wait, so the background scan starts
    // nothing, and a visible screen remains up until it is over.
    co_await engine::wait_seconds(5);

    if (generation == fetchGeneration_) isAlreadyDownloading = false;
    if (placed)
        Log::info("Zip is extracted successfully");
    else
        Log::warning("Zip fetch ended without a new pack: " + lastFetchError);
    if (!isSilentDownload) {
        HideDownloadScreen();
        // A visible fetch that was not for a level is the start-up one or its retry, and login
        // follows it. This does not depend on `placed`.
        if (!isDownloadForLevel) StartLogin();
    }
}

// ---------------------------------------------------------------- retries and background scan

void LevelDownloadManager::ChechForInternet() {
    // The test may answer after the manager is gone. The handle then gives null, where a captured
    // `this` would dangle.
    engine::Handle<LevelDownloadManager> self(this);
    ConnectionTest([self](bool connected) {
        LevelDownloadManager* me = self.get();
        Log::info(std::string("Has internet connection: ") + (connected ? "True" : "False"));
        if (!me || !connected) return;
        me->CancelInvoke("ChechForInternet");
        // The retry fetches the first pack alone, in view, since login waits for it at start-up.
        // Other packs are left to the background scan or the next level start.
        if (me->currentDownloadingZipInt == 0) {
            me->Toast("Establishing Connection!");
            me->isSilentDownload = false;
            me->DownloadZipFile(0);
        }
    });
}

void LevelDownloadManager::SilentDownloadZip() {
    // Also true during the closing wait of the last fetch, so two background packs do not overlap.
    if (isAlreadyDownloading) return;
    const int bound = TotalLevelNow() == 304 ? 309 : 499;
    const std::vector<std::string> folders = LevelFoldersNow();
    // The smaller of the bound and the catalogue size: with 120 entries the scan ends at 120, and
    // with 400 entries and a total of 304 it ends at 309.
    const int end = std::min<int>(bound, static_cast<int>(folders.size()));
    // Starts at the level reached, so won levels, whose pictures were deleted on purpose, are not
    // fetched again. A negative value is raised to 0 to keep the index valid.
    for (int i = std::max(0, LevelReachedNow()); i < end; ++i) {
        const std::string& name = folders[static_cast<std::size_t>(i)];
        const auto pack = PackForFolder(name);
        if (!pack) {
            Log::error("Level " + std::to_string(i + 1) + " has the unusable folder name \"" + name + "\"");
            continue;
        }
        if (folderExists(name)) continue;
        // One pack for each scan: the first missing folder decides and the loop ends. With level
        // reached 12 and "Level/13" absent, pack (13 - 1) / 10 = 1 is fetched; later gaps wait for
        // a later scan.
        InvalidateRunningFetch();
        isSilentDownload = true;
        DownloadZipFile(*pack);
        return;
    }
}

// ---------------------------------------------------------------- pictures

namespace {

// The ".jpg" path is returned without a look at the disk. If neither file exists, the read in
// loadPicture fails and its log line names the ".jpg".
std::optional<std::string> picturePath(const std::string& path) {
    if (!PackExtractor::IsSafeEntryName(path) || path.back() == '/') return std::nullopt;
    const std::string base = LevelDownloadManager::AllLevelImagePath() + path;
    if (isFile(base + ".png")) return base + ".png";
    return base + ".jpg";
}

engine::TexturePtr loadPicture(const std::string& path) {
    const auto file = picturePath(path);
    if (!file) {
        Log::error("Level picture name \"" + path + "\" is not a plain relative name");
        return nullptr;
    }
    const auto bytes = engine::Files::readFile(*file);
    if (!bytes) {
        Log::error("Level picture not found: " + *file);
        return nullptr;
    }
    std::string error;
    auto texture = engine::Texture2D::decode(*bytes, &error);
    if (!texture) {
        Log::error("Level picture " + *file + " cannot be read: " + error);
        return nullptr;
    }
    texture->name = path;
    return texture;
}

}  // namespace

// The list keeps the texture until RemoveAllTextureFromList. Nothing is cached by name: asking
// twice decodes twice and adds two entries.
engine::TexturePtr LevelDownloadManager::GetTexture(const std::string& path) {
    auto texture = loadPicture(path);
    if (texture) allTextureLoadedList.push_back(texture);
    return texture;
}

// The texture is reached through its sprite and is not put in allTextureLoadedList, so clearing
// the textures does not take it away from a sprite still in use.
engine::SpritePtr LevelDownloadManager::GetSprite(const std::string& path) {
    auto texture = loadPicture(path);
    if (!texture) return nullptr;
    const engine::Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    auto sprite = engine::Sprite::Create(texture, whole, {0, 0}, 100);
    if (!sprite) return nullptr;
    sprite->name = path;
    allSpriteLoadedList.push_back(sprite);
    return sprite;
}

// Ends the sprites handed out by GetSprite since the last call, so whoever shows them must be
// finished with them.
void LevelDownloadManager::RemoveAllSpriteFromList() {
    for (auto& sprite : allSpriteLoadedList) {
        if (!sprite) continue;
        // The texture was made for this sprite alone: it goes with it.
        engine::TexturePtr texture = sprite->texture();
        // The texture was fetched above because the sprite is not asked for it once destroyed.
        sprite->Destroy();
        if (texture) texture->Destroy();
    }
    allSpriteLoadedList = {};
}

void LevelDownloadManager::RemoveAllTextureFromList() {
    for (auto& texture : allTextureLoadedList)
        if (texture) texture->Destroy();
    allTextureLoadedList = {};
}

void LevelDownloadManager::DeleteTheLevelImageFromFolder() { DeleteTheLevelImageFromFolder(LevelReachedNow()); }

void LevelDownloadManager::DeleteTheLevelImageFromFolder(int index) {
    const std::vector<std::string> folders = LevelFoldersNow();
    if (index < 0 || index >= static_cast<int>(folders.size())) {
        Log::error("No catalogue entry " + std::to_string(index) + " to delete the pictures of");
        return;
    }
    const std::string& name = folders[static_cast<std::size_t>(index)];
    const auto folder = LevelFolderPath(name);
    // Both checks guard a recursive delete. A name such as "Level" is a plain path but has no
    // digits; without the second check it would remove the folder that holds all the levels.
    if (!folder || !PackForFolder(name)) {
        Log::error("Level folder name \"" + name + "\" is not a level folder; nothing deleted");
        return;
    }
    Log::info("DeleteFile Path:" + *folder);
    // A folder that is already gone is no error, so deleting the same level twice does no harm.
    if (isDirectory(*folder)) engine::Files::removeTree(*folder);
}

// Answers for this moment only. The lock taken as a probe is released by the close, and flock is
// advisory, so only holders that use it are noticed.
bool LevelDownloadManager::IsFileLocked(const std::string& file) const {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    // A missing file or a refused permission counts as not locked; just these three errors mean
    // that the file is busy or the device fails.
    if (fd < 0) return errno == EIO || errno == EBUSY || errno == ETXTBSY;
    // "No sharing": another holder of an exclusive lock makes it locked.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

// ---------------------------------------------------------------- installer

LevelDownloadManager* InstallLevelDownloadManager(engine::Scene& scene, const engine::Settings& settings) {
    // Builds the tree root, canvas, group, with the bar, caption and percentage in the group. The
    // spinner hangs from the canvas, so it can be shown without the progress group.
    engine::GameObject* root = scene.CreateObject("LevelDownloadManager");
    auto* manager = root->AddComponent<LevelDownloadManager>();
    engine::GameObject* canvas = scene.CreateObject("DownloadCanvas", root);
    engine::GameObject* group = scene.CreateObject("DownloadGroup", canvas);
    engine::GameObject* bar = scene.CreateObject("Fill", group);
    auto* fill = bar->AddComponent<engine::Image>();
    fill->type = engine::ImageType::Filled;
    fill->fillAmount(0);
    auto* hint = scene.CreateObject("Hint", group)->AddComponent<engine::Text>();
    hint->text = "Downloading Assets";
    auto* percentage = scene.CreateObject("Percentage", group)->AddComponent<engine::Text>();
    percentage->text = "0%";
    engine::GameObject* spinner = scene.CreateObject("Spinner", canvas);
    spinner->SetActive(false);
    // The screen starts hidden until a visible fetch calls ShowDownloadScreen.
    canvas->SetActive(false);

    // The manager reaches its screen through these handles alone and does not search the scene, so
    // a new element has to be connected here as well.
    manager->fillImage = fill;
    manager->hintText = hint;
    manager->percentageText = percentage;
    manager->downloadGameObj = group;
    manager->extractionSpinner = spinner;
    manager->CanvasObj = canvas;
    manager->applySettings(settings.section("LevelDownloadManager"));
    return manager;
}
