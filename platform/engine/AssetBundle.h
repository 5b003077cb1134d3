#pragma once
// Content bundles: named, typed assets packed into one file, loaded from its
// bytes (at once or over frames with a progress) and read by name and type.
// A name asked with the wrong type gives nothing. UnloadAllAssetBundles clears
// the cache of loaded bundles: their assets read as nothing afterwards.
//
// The file: "MVBUNDLE1\n", the manifest's length as decimal text and "\n",
// the manifest {"assets": [{"name", "type", "size"}]} as JSON, then each
// asset's bytes in manifest order. A file that is cut short, oversized for its
// manifest or not of this form does not load.
//
//   std::string file = engine::AssetBundle::Pack({{"levels", "LevelDataUi", json}, {"bg", "Texture2D", png}});
//   auto req = engine::AssetBundle::LoadFromMemoryAsync(file);
//   while (!req->isDone) co_await engine::next_frame();   // req->progress 0..1
//   if (auto* a = req->assetBundle ? req->assetBundle->LoadAsset("levels", "LevelDataUi") : nullptr) use(a->bytes);
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct BundleAsset {
    std::string name;
    std::string type;
    std::string bytes;
};

class AssetBundle {
public:
    static std::string Pack(const std::vector<BundleAsset>& assets);
    // Null (with the reason in `error`) when the bytes are not a whole bundle.
    static std::shared_ptr<AssetBundle> LoadFromMemory(const std::string& bytes, std::string* error = nullptr);

    struct LoadRequest {
        float progress = 0;
        bool isDone = false;
        std::shared_ptr<AssetBundle> assetBundle;  // null when the bytes did not load
        std::string error;
    };
    static constexpr int kLoadFrames = 4;
    // Done after kLoadFrames frames of the current engine, progress rising each frame.
    static std::shared_ptr<LoadRequest> LoadFromMemoryAsync(std::string bytes);

    // The asset of that name and type; null for another type, a missing name or an unloaded bundle.
    const BundleAsset* LoadAsset(const std::string& name, const std::string& type) const;
    std::vector<std::string> GetAllAssetNames() const;
    void Unload() { unloaded_ = true; }
    bool unloaded() const { return unloaded_; }

    // Unloads every bundle loaded so far.
    static void UnloadAllAssetBundles();

private:
    std::vector<BundleAsset> assets_;
    bool unloaded_ = false;
};

}  // namespace engine
