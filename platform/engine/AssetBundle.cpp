/*
 * Packs named assets into one byte string and reads them back: a magic line, the manifest length
 * in decimal, the JSON manifest, then the asset bytes end to end. LoadFromMemory checks each part
 * before using it and gives a bundle only when every byte is accounted for. The async form runs
 * the same load from a frame hook. Loaded bundles are remembered so that they can be unloaded
 * together.
 */
#include "platform/engine/AssetBundle.h"

#include <charconv>
#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"

namespace engine {

namespace {
constexpr const char* kMagic = "MVBUNDLE1\n";
constexpr std::size_t kMaxManifest = 1u << 20;

// The bundles loaded and not yet cleared.
std::mutex g_mutex;
// Weak pointers, so the list keeps no bundle alive; expired entries stay until
// UnloadAllAssetBundles clears it.
std::vector<std::weak_ptr<AssetBundle>> g_loaded;

void remember(const std::shared_ptr<AssetBundle>& b) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_loaded.push_back(b);
}
}  // namespace

std::string AssetBundle::Pack(const std::vector<BundleAsset>& assets) {
    Json manifest = {{"assets", Json::array()}};
    for (const auto& a : assets) manifest["assets"].push_back({{"name", a.name}, {"type", a.type}, {"size", a.bytes.size()}});
    const std::string m = manifest.dump();
    // The length tells the reader where the manifest ends. With no assets it is {"assets":[]}, so
    // the second line reads 13.
    std::string out = std::string(kMagic) + std::to_string(m.size()) + "\n" + m;
    // No offsets are stored, so the bytes must follow in manifest order.
    for (const auto& a : assets) out += a.bytes;
    return out;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(const std::string& bytes, std::string* error) {
    auto fail = [error](const std::string& why) -> std::shared_ptr<AssetBundle> {
        if (error) *error = why;
        return nullptr;
    };
    const std::string magic = kMagic;
    if (bytes.compare(0, magic.size(), magic) != 0) return fail("not a bundle");
    // The search starts behind the magic, which ends in a newline of its own.
    const std::size_t lineEnd = bytes.find('\n', magic.size());
    if (lineEnd == std::string::npos) return fail("no manifest length");
    std::size_t length = 0;
    auto [end, ec] = std::from_chars(bytes.data() + magic.size(), bytes.data() + lineEnd, length);
    // Parsing must stop exactly at the newline, so "13x" is refused, as is an empty length.
    if (ec != std::errc() || end != bytes.data() + lineEnd || length > kMaxManifest) return fail("bad manifest length");
    std::size_t at = lineEnd + 1;
    // Compares with the bytes left instead of adding, since at + length could overflow; at is
    // never past the end here.
    if (bytes.size() - at < length) return fail("cut short in the manifest");
    auto manifest = parseJson(bytes.substr(at, length));
    at += length;
    if (!manifest || !manifest->is_object() || !(*manifest)["assets"].is_array()) return fail("manifest does not read");
    auto bundle = std::make_shared<AssetBundle>();
    for (const auto& entry : (*manifest)["assets"]) {
        if (!entry.is_object() || !entry.value("name", Json()).is_string() || !entry.value("type", Json()).is_string() ||
            !entry.value("size", Json()).is_number_unsigned())
            return fail("manifest entry does not read");
        const std::size_t size = entry["size"].get<std::size_t>();
        // With 7 bytes left and sizes 3 and 5, the first asset is taken and the second fails
        // because only 4 remain.
        if (bytes.size() - at < size) return fail("cut short in " + entry["name"].get<std::string>());
        bundle->assets_.push_back({entry["name"].get<std::string>(), entry["type"].get<std::string>(), bytes.substr(at, size)});
        at += size;
    }
    if (at != bytes.size()) return fail("bytes after the last asset");
    remember(bundle);
    return bundle;
}

std::shared_ptr<AssetBundle::LoadRequest> AssetBundle::LoadFromMemoryAsync(std::string bytes) {
    auto req = std::make_shared<LoadRequest>();
    auto frames = std::make_shared<int>(0);
    // The hook's id is known only after addFrameHook returns, so the lambda shares this cell and
    // reads the id later.
    auto id = std::make_shared<int>(-1);
    auto data = std::make_shared<std::string>(std::move(bytes));
    Engine& e = Engine::current();
    *id = e.addFrameHook(FramePhase::BeforeUpdate, [req, frames, id, data, &e] {
        if (++*frames < kLoadFrames) {
            req->progress = static_cast<float>(*frames) / kLoadFrames;
            return;
        }
        // A failed load also finishes the request: assetBundle is null, error holds the reason and
        // isDone becomes true.
        req->assetBundle = LoadFromMemory(*data, &req->error);
        req->progress = 1;
        req->isDone = true;
        // Without the removal the hook would load the bundle again on the next frame.
        e.removeFrameHook(*id);
    });
    return req;
}

const BundleAsset* AssetBundle::LoadAsset(const std::string& name, const std::string& type) const {
    if (unloaded_) return nullptr;
    for (const auto& a : assets_)
        if (a.name == name) return a.type == type ? &a : nullptr;
    return nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (!unloaded_)
        for (const auto& a : assets_) names.push_back(a.name);
    return names;
}

void AssetBundle::UnloadAllAssetBundles() {
    // The lock is held while the bundles unload, so Unload must not load a bundle: remember would
    // wait for this same mutex.
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& w : g_loaded)
        if (auto b = w.lock()) b->Unload();
    g_loaded.clear();
}

}  // namespace engine
