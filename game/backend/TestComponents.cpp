/*
 * Reads and decodes a picture file on the first enable and puts it on the image as a sprite.
 */
#include "game/backend/TestComponents.h"

#include <filesystem>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture.h"

void TestScriptForPevrik::OnEnable() {
    if (shown_) return;
    // Set before the file is read, so a failed attempt is not repeated on a later enable.
    shown_ = true;
    auto path = std::filesystem::path(engine::Files::persistentDataPath()) / "AllLevels/Resources/Level/11H/cloud.png";
    engine::Log::info(path.string());
    auto bytes = engine::Files::readFile(path);
    if (!bytes) {
        engine::Log::error("TestScriptForPevrik: cannot read " + path.string());
        return;
    }
    std::string error;
    auto texture = engine::Texture2D::decode(*bytes, &error);
    if (!texture) {
        engine::Log::error("TestScriptForPevrik: " + error);
        return;
    }
    auto* image = img.get();
    if (!image) return;
    // The rectangle spans the whole texture: a 64 by 32 picture gives a 64 by 32 rectangle.
    image->sprite = engine::Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())}, {0, 0}, 100);
    image->SetNativeSize();
}
