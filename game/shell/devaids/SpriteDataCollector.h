#pragma once
// Developer aids for moving a panel's pictures onto a sprite atlas.
// `SpriteDataCollector` records, once per asset, the names of the pictures its
// object's images show (inactive ones included); removed, it leaves a
// `SpriteChangerWizard` behind, which gives each of those images the atlas's
// picture of the same name and then ends.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Texture.h"

namespace engine {
class Image;
}

class SpriteDataAsset {
public:
    struct SpriteData {
        std::string imageName;
        std::string newSprite;
        engine::Color colorReference = engine::Color::white();
        float pixelPerUnitMultiplier = 0;
    };
    std::vector<SpriteData> SpriteDatas;
    bool isUpdated = false;
};
using SpriteDataAssetPtr = std::shared_ptr<SpriteDataAsset>;

class SpriteDataCollector : public engine::Behaviour {
public:
    SpriteDataAssetPtr spriteDataAsset;
    engine::SpriteAtlasPtr spriteAtlas;
    bool CollectData = false;  // collect on the next frame
    bool isDone = false;

    void PackToAtlas() {}
    const SpriteDataAsset::SpriteData* SpriteData(const std::string&) const { return nullptr; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void collect();
};

class SpriteChangerWizard : public engine::Behaviour {
public:
    engine::SpriteAtlasPtr spriteAtlas;
    SpriteDataAssetPtr spriteDataAsset;
    std::vector<engine::Handle<engine::Image>> imgs;
    bool change = false;
    bool isDone = true;
    engine::Handle<engine::GameObject> tempObj;
    int sprIndex = 0;
    int nameIndex = 0;

    // True once the routine has ended.
    bool finished() const { return finished_; }

protected:
    void Awake() override;
    void Start() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine ChangeSprites();
    bool finished_ = false;
};
