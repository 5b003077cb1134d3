#pragma once
// One chapter card of the level map: title, level range, number and picture,
// in colour when the chapter is open and grey when it is not. A cell of the
// map's recycling list, copied from the card template; its parts are its
// children of the same names.
#include <string>

#include "platform/engine/Json.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

// One chapter: the ordered list SceneScrollManager.Datas is scene data.
struct ScrollerData {
    int chapterNumber = 0;
    std::string animalName;   // the title
    std::string description;  // the range of one-based levels, "a-b"
    bool isOpen = false;      // computed from the level reached
};
ENGINE_JSON_RECORD(ScrollerData, chapterNumber, animalName, description)

// The built-in picture of a chapter: "LevelUI/" + range + "/level " + range.
std::string ChapterPicturePath(const std::string& range);
// The first level of a range "a-b" (a); 0 when it does not read.
int ChapterFirstLevel(const std::string& range);
// A range of the form "a-b" with 1 <= a <= b.
bool IsChapterRange(const std::string& range);

class GoldyScrollerObject : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(GoldyScrollerObject)

    engine::Handle<engine::Text> headerText;
    engine::Handle<engine::Text> descriptionText;
    engine::Handle<engine::Text> chapterNumberText;
    engine::Handle<engine::Image> Objectimage;
    engine::Handle<engine::Image> HeaderImage;

    engine::Color headerEnableColor{1, 0.8f, 0.2f, 1};
    engine::Color headerDisableColor{0.35f, 0.35f, 0.38f, 1};
    engine::Color headerTitleColor{0.3f, 0.15f, 0, 1};

    void SetData(const ScrollerData& chapter);

protected:
    bool wantsUpdate() const override { return false; }

private:
    void bindParts();
};
