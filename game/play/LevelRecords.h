#pragma once
// The records a level carries for the duel: picture sets, hit areas, the
// opponent's name and the tables the opponent's clock is drawn from. They are
// authored as data (assets/levels/catalogue.json) and read, never written back,
// except ModeAI::YourName which the matching screen overwrites in memory.
#include <string>
#include <vector>

#include "platform/engine/Json.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

// One hit area: a rectangle of Width x Height centred on Position, or the polygon
// polygonColliderPoints (vertices relative to Position).
struct ObjectPosition {
    bool IsPolygonCollider = false;
    engine::Vector2 Position;
    float Width = 0;
    float Height = 0;
    std::vector<engine::Vector2> polygonColliderPoints;

    // Small rectangles are hard to hit on a phone: a rectangle is never built
    // narrower or lower than this. Polygons keep their own outline.
    static constexpr float MinRectSide = 120.0f;

    // The size the hit area is built with: the floor applies to rectangles only.
    engine::Vector2 BuiltSize() const {
        if (IsPolygonCollider) return {Width, Height};
        return {Width < MinRectSide ? MinRectSide : Width, Height < MinRectSide ? MinRectSide : Height};
    }
};

// One picture set of a level.
struct AIModeData {
    int ImgUpModeTyp = 0;    // 0 plain, 1 night, 2 turned, 3 grey
    int ImgDownModeTyp = 0;
    std::vector<std::string> MainImg;  // [0] upper (or only) picture, [1] lower picture
    std::vector<::ObjectPosition> ObjectPosition;
    std::vector<std::string> ImgName;  // hidden-object levels: object names (icon file and caption)
};

// The duel content of one level.
struct ModeAI {
    std::string YourName;
    int variantId = 0;  // 4, 5 hard; 6 super hard; anything else normal
    std::vector<AIModeData> subAi;
};

// One picture's live hit areas, in index order.
struct HiddenObj {
    std::vector<engine::Handle<engine::GameObject>> HiddenObject;
};

// One row of the speed table: levels whose index is below the bound get speedOfAi seconds.
struct AiSpeed {
    int levelOfSpeedAi = 0;
    int speedOfAi = 0;
};

// One time split, percentages of the opponent's total time. Only the maxima are read.
struct NoOfImage {
    int time1Min = 0;
    int time1Max = 0;
    int time2Min = 0;
    int time2Max = 0;
    int time3Min = 0;
    int time3Mex = 0;
};

// One time profile: row 0 for the first set of a two-set level, row 1 otherwise.
struct NoOfVariants {
    std::vector<NoOfImage> noOfImage;
};

struct DifficultyId {
    std::vector<NoOfVariants> noOfVariants;
};

struct AiProbability {
    std::vector<int> aipowers;
};

// Older per-mode level formats, still carried by every level entry.
struct ModeData {
    int ImgUpModeTyp = 0;
    int ImgDownModeTyp = 0;
    std::vector<std::string> ImgName;
    std::vector<::ObjectPosition> ObjectPosition;
};

struct ModeDifrencess {
    std::vector<ModeData> Diffrencess;
};

struct ModeHiddenData {
    std::string MianImgName;
    std::vector<std::string> ImgName;
    engine::Handle<engine::GameObject> Prefeb;  // a prepared object; scene-only, not in the data file
};

struct ModeHidden {
    std::vector<ModeHiddenData> Hidden;
};

// Authoring assets of the level editor; nothing in the game reads them.
struct Pos {
    engine::Vector2 Position;
    float Width = 0;
    float Height = 0;
};
struct ObjectPos {
    engine::Vector2 Position;
    float Width = 0;
    float Height = 0;
};
struct HiddenObjScriptableobj {
    std::string MainImgPath;
    std::vector<std::string> HiddenObjIngName;
    std::vector<Pos> mainSetCollider;
};

// The caption of a hidden object in the find list: its name less one trailing "2",
// so that a second copy of an object (Cup2) reads like the first (Cup).
inline std::string ObjectCaption(const std::string& imgName) {
    if (!imgName.empty() && imgName.back() == '2') return imgName.substr(0, imgName.size() - 1);
    return imgName;
}

// The mode id a level shows: 1 for hidden objects, else 5 + the upper picture's
// type of the first set (5 plain, 6 night, 7 turned, 8 grey).
inline int LevelModeId(bool isHidden, const ModeAI& ai) {
    if (isHidden) return 1;
    return 5 + (ai.subAi.empty() ? 0 : ai.subAi.front().ImgUpModeTyp);
}

// The opponent timing tables of the scene (single instance, the first one stays).
class VariantsOfAiTime : public engine::Behaviour {
public:
    static inline VariantsOfAiTime* Instance = nullptr;

    std::vector<DifficultyId> difficultyId;     // not read
    std::vector<AiProbability> aiProbabilities; // not read
    std::vector<AiSpeed> aiSpeeds;
    std::vector<DifficultyId> variantId;        // entry 0: the time profiles

    // The nominal total time for a level index: the first row, in list order, whose
    // bound exceeds the index; 0 when no row does.
    int SpeedOfAiFor(int levelIndex) const {
        for (const auto& row : aiSpeeds)
            if (row.levelOfSpeedAi > levelIndex) return row.speedOfAi;
        return 0;
    }
    // The time profiles one of which is drawn per level (empty when none are set).
    const std::vector<NoOfVariants>& Profiles() const {
        static const std::vector<NoOfVariants> none;
        return variantId.empty() ? none : variantId.front().noOfVariants;
    }
    // A hard level's shorter total: 10 % off for variants 4 and 5, 20 % off for 6,
    // each in integer arithmetic (95 on a hard level becomes 86).
    static int HardLevelTotal(int total, int levelVariantId) {
        if (levelVariantId == 4 || levelVariantId == 5) return total - (total * 10) / 100;
        if (levelVariantId == 6) return total - (total * 20) / 100;
        return total;
    }

protected:
    void Awake() override {
        if (!Instance) Instance = this;
    }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    bool wantsUpdate() const override { return false; }
};

// ---- JSON by field names -------------------------------------------------
// Points are written {"x": .., "y": ..}.
namespace level_json {
inline engine::Json point(engine::Vector2 p) { return engine::Json{{"x", p.x}, {"y", p.y}}; }
template <class J>
inline void readPoint(const J& j, const char* key, engine::Vector2& out) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it == j.end() || !it->is_object()) return;
    engine::detail::readField(*it, "x", out.x);
    engine::detail::readField(*it, "y", out.y);
}
template <class J>
inline void readPoints(const J& j, const char* key, std::vector<engine::Vector2>& out) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    out.clear();
    for (const auto& e : *it) {
        if (!e.is_object()) continue;
        engine::Vector2 p;
        engine::detail::readField(e, "x", p.x);
        engine::detail::readField(e, "y", p.y);
        out.push_back(p);
    }
}
}  // namespace level_json

template <class J>
inline void to_json(J& j, const ObjectPosition& v) {
    j = J::object();
    j["IsPolygonCollider"] = v.IsPolygonCollider;
    j["Position"] = level_json::point(v.Position);
    j["Width"] = v.Width;
    j["Height"] = v.Height;
    J pts = J::array();
    for (auto p : v.polygonColliderPoints) pts.push_back(level_json::point(p));
    j["polygonColliderPoints"] = pts;
}
template <class J>
inline void from_json(const J& j, ObjectPosition& v) {
    engine::detail::readField(j, "IsPolygonCollider", v.IsPolygonCollider);
    level_json::readPoint(j, "Position", v.Position);
    engine::detail::readField(j, "Width", v.Width);
    engine::detail::readField(j, "Height", v.Height);
    level_json::readPoints(j, "polygonColliderPoints", v.polygonColliderPoints);
}

ENGINE_JSON_RECORD(AIModeData, ImgUpModeTyp, ImgDownModeTyp, MainImg, ObjectPosition, ImgName)
ENGINE_JSON_RECORD(ModeAI, YourName, variantId, subAi)
ENGINE_JSON_RECORD(AiSpeed, levelOfSpeedAi, speedOfAi)
ENGINE_JSON_RECORD(NoOfImage, time1Min, time1Max, time2Min, time2Max, time3Min, time3Mex)
ENGINE_JSON_RECORD(NoOfVariants, noOfImage)
ENGINE_JSON_RECORD(DifficultyId, noOfVariants)
ENGINE_JSON_RECORD(AiProbability, aipowers)
ENGINE_JSON_RECORD(ModeData, ImgUpModeTyp, ImgDownModeTyp, ImgName, ObjectPosition)
ENGINE_JSON_RECORD(ModeDifrencess, Diffrencess)
ENGINE_JSON_RECORD(ModeHiddenData, MianImgName, ImgName)
ENGINE_JSON_RECORD(ModeHidden, Hidden)
