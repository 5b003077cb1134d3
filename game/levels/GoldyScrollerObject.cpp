/*
 * Fills one chapter card from a ScrollerData record. SetData first makes the handles point at this
 * copy's own children, then writes texts, picture and colours, skipping a part that was not found.
 * The range text, such as "1-10", serves both as the caption and as the key of the picture.
 */
#include "game/levels/GoldyScrollerObject.h"

#include <charconv>

#include "platform/engine/Texture.h"

std::string ChapterPicturePath(const std::string& range) { return "LevelUI/" + range + "/level " + range; }

namespace {
bool readInt(const char* from, const char* to, int& out) {
    // from_chars takes no leading space or plus sign and fails on an empty span or an overflow;
    // end == to also refuses trailing text, as in "10x".
    auto [end, ec] = std::from_chars(from, to, out);
    return ec == std::errc() && end == to;
}
}  // namespace

bool IsChapterRange(const std::string& range) {
    const auto dash = range.find('-');
    if (dash == std::string::npos || dash == 0) return false;
    // The first dash splits the text: "1-10" gives a = 1 and b = 10, while "-5-10", "0-5" and
    // "10-5" are refused.
    int a = 0, b = 0;
    return readInt(range.data(), range.data() + dash, a) &&
           readInt(range.data() + dash + 1, range.data() + range.size(), b) && a >= 1 && b >= a;
}

int ChapterFirstLevel(const std::string& range) {
    if (!IsChapterRange(range)) return 0;
    int a = 0;
    readInt(range.data(), range.data() + range.find('-'), a);
    return a;
}

void GoldyScrollerObject::bindParts() {
    // A copy of the template carries its own children: point at those.
    engine::GameObject* self = gameObject();
    auto own = [self](auto& handle, const char* name) {
        using T = std::remove_reference_t<decltype(*handle.get())>;
        auto* part = handle.get();
        // A fresh copy's handle may still point into the template, so a part is kept only if it
        // lies below this object. Otherwise it is looked up by name, and a miss leaves null.
        if (part && part->gameObject()->IsChildOf(self)) return;
        engine::GameObject* g = self->FindDeep(name);
        handle = g ? g->template GetComponent<T>() : nullptr;
    };
    own(headerText, "headerText");
    own(descriptionText, "descriptionText");
    own(chapterNumberText, "chapterNumberText");
    own(Objectimage, "Objectimage");
    own(HeaderImage, "HeaderImage");
}

void GoldyScrollerObject::SetData(const ScrollerData& chapter) {
    bindParts();
    if (auto* t = headerText.get()) t->text = chapter.animalName;
    if (auto* t = descriptionText.get()) t->text = "Lvl " + chapter.description;
    if (auto* t = chapterNumberText.get()) t->text = "CHAPTER " + std::to_string(chapter.chapterNumber) + ":";
    if (auto* img = Objectimage.get()) {
        img->sprite = engine::Resources::LoadSprite(ChapterPicturePath(chapter.description));
        img->blendMode = engine::BlendMode::Luminosity;
        img->blendEffect = !chapter.isOpen;  // grey while closed
    }
    // Open and closed colours are both written, since a recycled cell still has those of its last
    // chapter.
    if (auto* h = HeaderImage.get()) h->color = chapter.isOpen ? headerEnableColor : headerDisableColor;
    const engine::Color textColor = chapter.isOpen ? headerTitleColor : engine::Color{1, 1, 1, 1};
    if (auto* t = headerText.get()) t->color = textColor;
    if (auto* t = chapterNumberText.get()) t->color = textColor;
}
