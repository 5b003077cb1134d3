/*
 * Records the names of the sprites shown under an object, then replaces them with the same-named
 * sprites of an atlas. Update collects once on request; removing the collector hands its list and
 * atlas to a SpriteChangerWizard, whose coroutine does the replacing.
 */
#include "game/shell/devaids/SpriteDataCollector.h"

#include "platform/engine/Log.h"
#include "platform/engine/UI.h"

using engine::Log;

void SpriteDataCollector::Update() {
    if (!CollectData) return;
    // Lowered first, so one request gives one attempt; isUpdated stops a second collection from
    // adding the same names again.
    CollectData = false;
    if (spriteDataAsset && !spriteDataAsset->isUpdated) collect();
}

void SpriteDataCollector::collect() {
    for (auto* image : gameObject()->GetComponentsInChildren<engine::Image>(true)) {
        if (!image->sprite) continue;
        SpriteDataAsset::SpriteData entry;
        entry.imageName = image->sprite->name;
        entry.colorReference = engine::Color::white();
        entry.pixelPerUnitMultiplier = 1;
        spriteDataAsset->SpriteDatas.push_back(entry);
    }
    // Set even when no image had a sprite, so an empty collection is final too.
    spriteDataAsset->isUpdated = true;
    Log::info("Sprite data collected: " + std::to_string(spriteDataAsset->SpriteDatas.size()) + " pictures");
}

void SpriteDataCollector::OnDestroy() {
    // Only when the collector alone goes: an object on its way out gets nothing.
    engine::GameObject* self = gameObject();
    if (!self || self->pendingDestroy()) return;
    auto* wizard = self->AddComponent<SpriteChangerWizard>();
    // Assigned after AddComponent, so Awake must not rely on these two fields; ChangeSprites reads
    // them after its wait.
    wizard->spriteDataAsset = spriteDataAsset;
    wizard->spriteAtlas = spriteAtlas;
}

void SpriteChangerWizard::Awake() {
    imgs.clear();
    for (auto* image : gameObject()->GetComponentsInChildren<engine::Image>(true)) imgs.emplace_back(image);
}

void SpriteChangerWizard::Start() { StartCoroutine(ChangeSprites()); }

engine::Routine SpriteChangerWizard::ChangeSprites() {
    co_await engine::end_of_frame();
    // Nothing to change with no images, no entries or no atlas: one pass would
    // change nothing, and every later pass the same.
    if (imgs.empty() || !spriteDataAsset || !spriteAtlas) {
        Log::info("Sprite changer: nothing to change");
        finished_ = true;
        co_return;
    }
    for (;;) {
        if (sprIndex >= static_cast<int>(spriteDataAsset->SpriteDatas.size())) {
            finished_ = true;
            StopAllCoroutines();
            co_return;
        }
        for (auto& handle : imgs) {
            if (auto* image = handle.get(); image && image->sprite) {
                // A copy, because the assignment below may release the sprite that owns the name.
                const std::string name = image->sprite->name;
                for (const auto& entry : spriteDataAsset->SpriteDatas) {
                    if (entry.imageName != name) continue;
                    if (engine::SpritePtr replacement = spriteAtlas->GetSprite(name)) {
                        image->sprite = replacement;
                        image->SetAllDirty();
                    } else {
                        Log::warning("Sprite changer: the atlas has no picture " + name + "; the image keeps its own");
                    }
                }
            }
            // Counts images, not entries, against the list size: 5 entries and 2 images take three
            // passes, reaching 2, 4 and 6. With entries but no images the loop would never end,
            // hence the test for empty imgs above.
            ++sprIndex;
        }
        co_await engine::next_frame();
    }
}
