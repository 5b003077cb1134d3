// The earlier level map's components: the bundle data, its holder and
// downloader, a chapter entry and the path marker. Nothing in the game calls
// them; a scene may bind them.
#include <cmath>
#include <filesystem>

#include "game/levels/DataManager.h"
#include "game/levels/DownloadAsset.h"
#include "game/levels/LevelDataUi.h"
#include "game/levels/LevelscreenManager.h"
#include "game/levels/TargetLevelScript.h"
#include "game/levels/levelData.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Http.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"

using engine::Log;

namespace {
// A handle that resolves to nothing is skipped, so a scene may leave these objects unbound.
void setActiveIf(const engine::Handle<engine::GameObject>& g, bool on) {
    if (auto* o = g.get()) o->SetActive(on);
}
}  // namespace

// ---- the bundle's data ----

std::optional<LevelDataUi> LoadLevelDataUi(const engine::AssetBundle& bundle, const std::string& name) {
    const engine::BundleAsset* asset = bundle.LoadAsset(name, "LevelDataUi");
    if (!asset) return std::nullopt;
    auto j = engine::parseJson(asset->bytes);
    // The root must be an object holding an "AllLevelUi" array; the tests run left to right, so
    // the key is looked up only once the root is known to be an object.
    if (!j || !j->is_object() || !(*j)["AllLevelUi"].is_array()) return std::nullopt;
    LevelDataUi data;
    for (const auto& e : (*j)["AllLevelUi"]) {
        // One malformed element rejects the whole list, so a caller gets either the full data or
        // nothing.
        if (!e.is_object()) return std::nullopt;
        LevelUIData d;
        d.LevelName = e.value("LevelName", "");
        d.LevelRange = e.value("LevelRange", "");
        d.IsOpen = e.value("IsOpen", false);
        // A picture that is missing or does not decode leaves LevelImage unset, and the entry is
        // still added with its texts.
        if (const engine::BundleAsset* pic = bundle.LoadAsset(e.value("LevelImage", ""), "Texture2D"))
            if (auto tex = engine::Texture2D::decode(pic->bytes)) {
                tex->name = pic->name;
                d.LevelImage = engine::Sprite::Create(tex, engine::Rect{0, 0, float(tex->width()), float(tex->height())});
            }
        data.AllLevelUi.push_back(std::move(d));
    }
    return data;
}

// ---- DataManager ----

DataManager* DataManager::Instance = nullptr;

// Clears the pointer here as well as in OnDestroy; the comparison keeps a dying duplicate from
// clearing the surviving instance's pointer.
DataManager::~DataManager() {
    if (Instance == this) Instance = nullptr;
}

// The first instance wins. A later one destroys its own game object and returns before it can
// claim the pointer or be kept across scenes.
void DataManager::Awake() {
    if (Instance && Instance != this) {
        gameObject()->scene().Destroy(gameObject());
        return;
    }
    Instance = this;
    gameObject()->scene().DontDestroyOnLoad(gameObject());
}

void DataManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// ---- DownloadAsset ----

DownloadAsset* DownloadAsset::Instance = nullptr;

DownloadAsset::~DownloadAsset() {
    if (Instance == this) Instance = nullptr;
}

void DownloadAsset::Awake() {
    if (Instance && Instance != this) {
        gameObject()->scene().Destroy(gameObject());
        return;
    }
    Instance = this;
    gameObject()->scene().DontDestroyOnLoad(gameObject());
}

void DownloadAsset::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The trailing slash matters: Download builds the cached path by plain concatenation with the
// bundle name.
std::string DownloadAsset::CacheFolder() { return engine::Files::persistentDataPath() + "/Assets/"; }

// Returns false both when the name cannot be joined below the folder and when the write fails.
bool DownloadAsset::SaveDownloadedAsset(const std::string& bytes, const std::string& path, const std::string& name) {
    auto target = engine::Files::safeJoin(path, name);
    if (!target) {
        Log::error("bundle name refused: " + name);
        return false;
    }
    return engine::Files::writeFile(*target, bytes);  // through a temporary file: never half written
}

void DownloadAsset::CreateObject(const std::string& assetName, const std::string& url) {
    if (!downloading.empty()) return;
    // Checked before anything starts, because Download appends this name to the cache folder and
    // then reads, writes or removes the file at that path.
    if (!engine::Files::isSafeRelativeName(assetName)) {
        Log::error("bundle name refused: " + assetName);
        return;
    }
    // From here the play button is hidden, so each exit of Download that still has a live
    // component must go through loadingDone to bring it back.
    setActiveIf(loadingObj, true);
    setActiveIf(playBtn, false);
    if (auto* fill = loadingFillImage.get()) fill->fillAmount(0);
    StartCoroutine(Download(assetName, url));
}

void DownloadAsset::loadingDone() {
    setActiveIf(loadingObj, false);
    setActiveIf(playBtn, true);
}

// The strings are taken by value because the coroutine outlives the caller's arguments. The
// component may be destroyed during a wait, so it is reached through `self` and tested again after
// each one.
engine::Routine DownloadAsset::Download(std::string assetName, std::string url) {
    engine::Handle<DownloadAsset> self(this);
    engine::AssetBundle::UnloadAllAssetBundles();
    const std::string cached = CacheFolder() + assetName;
    std::string bytes;
    if (!engine::Files::exists(cached)) {
        Log::info("Start Downloading :" + assetName);
        pathLOCAL = CacheFolder();
        auto req = engine::HttpRequest::Get(url);
        req->send();
        while (!req->isDone()) {
            if (auto* me = self.get(); me && me->loadingFillImage) me->loadingFillImage->fillAmount(req->progress());
            co_await engine::wait_seconds(0.1f);
        }
        if (!self) co_return;
        // Only a whole, successful reply that reads as a bundle is kept.
        std::string why = req->error();
        // Leaves `why` empty only for a usable bundle. A reply that does not parse keeps the
        // parser's reason, and a failed request without an error text falls back to its status,
        // such as "status 404".
        if (req->ok() && !engine::AssetBundle::LoadFromMemory(req->data(), &why)) why = "not a bundle: " + why;
        else if (req->ok()) why.clear();
        else if (why.empty()) why = "status " + std::to_string(req->responseCode());
        if (!why.empty()) {
            Log::error("Download failed " + assetName + ": " + why);
            self->loadingDone();
            co_return;
        }
        Log::info("Download complete ");
        // A failed save is only logged; the bytes already in memory are still loaded below.
        if (!SaveDownloadedAsset(req->data(), pathLOCAL, assetName)) Log::error("the bundle could not be cached");
        self->loadingDone();
        bytes = req->data();
    } else {
        auto file = engine::Files::readFile(cached);
        // An unreadable cached file becomes zero bytes and is left for the load below to judge.
        bytes = file.value_or("");
    }
    auto load = engine::AssetBundle::LoadFromMemoryAsync(std::move(bytes));
    while (!load->isDone) {
        if (auto* me = self.get(); me && me->loadingFillImage) me->loadingFillImage->fillAmount(load->progress);
        co_await engine::wait_seconds(0.01f);
    }
    if (!self) co_return;
    // The same name serves for the bundle file and for the LevelDataUi asset inside it.
    std::optional<LevelDataUi> data = load->assetBundle ? LoadLevelDataUi(*load->assetBundle, assetName) : std::nullopt;
    if (!data) {
        Log::error("failed");
        engine::Files::removeFile(cached);  // a cached file that does not load is fetched again next time
        self->loadingDone();
        co_return;
    }
    Log::info("Success loaded asset bundle");
    self->publish(std::move(*data));
    self->loadingDone();
}

// Both holders get their copy before the map is regenerated; whichever instance is absent is
// skipped.
void DownloadAsset::publish(LevelDataUi data) {
    if (auto* map = LevelscreenManager::Instance) map->allLevel = data;
    if (auto* holder = DataManager::Instance) holder->allLevel = data;
    if (auto* map = LevelscreenManager::Instance) map->GenerateLevelUi();
}

// ---- levelData ----

void levelData::setLevelData(const std::string& range, const std::string& _levelName, bool _isOpen) {
    levelRange = range;
    LevelName = _levelName;
    isOpen = _isOpen;
    if (isOpen) setActiveIf(lockImage, false);
    else SetBlackAndWhite();
    // The range doubles as a folder name: "1-10" loads "LevelUI/1-10/bg".
    if (auto* img = CurrentLvlImg.get()) img->sprite = engine::Resources::LoadSprite("LevelUI/" + levelRange + "/bg");
    if (auto* t = lvlName.get()) t->text = LevelName;
    if (auto* t = LvlRange.get()) t->text = levelRange;
}

void levelData::SetBlackAndWhite() {
    setActiveIf(lockImage, true);
    // Without a UiManager the material is null, so the lock still shows but the pictures are not
    // greyed.
    engine::MaterialPtr grey = UiManager::Instance ? UiManager::Instance->greyMat : nullptr;
    for (auto& h : allImages)
        if (auto* img = h.get()) img->material = grey;
}

// Undoes only the material part of SetBlackAndWhite; the lock image stays as it is.
void levelData::SetColoredImage() {
    for (auto& h : allImages)
        if (auto* img = h.get()) img->material = nullptr;
}

// ---- TargetLevelScript ----

void TargetLevelScript::StartMoving() {
    if (auto* next = nextLevel.get()) gameObject()->SetParent(next, true);
    StartCoroutine(Move());
}

// Walks the marker through the children of the current level's "Path" object in their order, and
// ends quietly when the level, the path, a point or the marker itself is gone.
engine::Routine TargetLevelScript::Move() {
    engine::Handle<TargetLevelScript> self(this);
    engine::GameObject* from = currentLevel.get();
    engine::GameObject* path = from ? from->Find("Path") : nullptr;
    if (!path) co_return;
    // Handles instead of raw pointers, since a point can be destroyed while the coroutine waits.
    std::vector<engine::Handle<engine::GameObject>> points;
    for (auto* p : path->children()) points.emplace_back(p);
    std::size_t next = 0;
    while (next < points.size()) {
        co_await engine::wait_seconds(0.02f);
        auto* me = self.get();
        engine::GameObject* point = points[next].get();
        if (!me || !point) co_return;
        engine::Vector3 at = me->gameObject()->position();
        const engine::Vector3 to = point->position();
        const float dx = to.x - at.x, dy = to.y - at.y, dist = std::sqrt(dx * dx + dy * dy);
        // Two units per second of deltaTime: a deltaTime of 0.02 gives a step of 0.04.
        const float step = 2 * engine::Time::deltaTime();
        // Landing exactly on the point prevents overshooting, and it also takes the case of zero
        // distance, which would divide by zero below.
        if (dist <= step) {
            at.x = to.x;
            at.y = to.y;
        } else {
            at.x += dx / dist * step;
            at.y += dy / dist * step;
        }
        me->gameObject()->setPosition(at);
        // Coming within kReach is enough to turn to the next point, and at most one point is
        // passed per wait. Only x and y count; z is never changed.
        if (std::hypot(to.x - at.x, to.y - at.y) < kReach) ++next;
    }
}
