#pragma once
// The level catalogue: every level definition in play order, the opponent's
// timing tables and the placeholder opponents, shipped as assets/levels/catalogue.json.
//
// Data form (JSON object; keys are the record field names):
//   "differencesPicture": {"width": 1000, "height": 700}   size of each picture of a differences level
//   "hiddenPicture":      {"width": 1000, "height": 1300}  size of the picture of a hidden-object level
//   "levels": [ {                     one entry per level, index 0 = level 1
//       "ModeID": 2,                  play-mode object index (2 = the duel)
//       "IsHidden": false,            true: hidden objects (mode id 1)
//       "folderName": "Level1",       picture folder; its digits are the one-based level number
//       "ModeAI": {
//         "YourName": "Nadia", "variantId": 0,     4/5 hard, 6 super hard
//         "subAi": [ {                1 or 2 picture sets, played in order
//           "ImgUpModeTyp": 0, "ImgDownModeTyp": 0,   0 plain, 1 night, 2 turned, 3 grey
//           "MainImg": ["1a", "1b"],  picture files (without extension) in the level folder:
//                                     upper and lower for differences, one for hidden objects
//           "ObjectPosition": [ {"IsPolygonCollider": false, "Position": {"x": -200, "y": 100},
//                                "Width": 140, "Height": 90, "polygonColliderPoints": []} ],
//           "ImgName": []             hidden objects: one object name (= icon file) per hit area
//         } ] },
//       "ModeDifrencess": {...}, "ModeHidden": {...}   older formats, optional
//   } ],
//   "VariantsOfAiTime": {"difficultyId": [], "aiProbabilities": [],
//       "aiSpeeds": [{"levelOfSpeedAi": 10, "speedOfAi": 120}, ...],
//       "variantId": [ {"noOfVariants": [ {"noOfImage": [ {time1Min..time3Mex}, {...} ]} ]} ]},
//   "placeholderOpponents": [ {"name": "Nadia", "img": "avatar01"}, ... ]   at least 17
//
// Hit-area coordinates are in picture pixels with the origin at the picture's
// centre and y pointing up; a rectangle is centred on Position and built at least
// 120 x 120, a polygon's points are relative to Position. Every hit area, as
// built, lies inside its picture.
#include <stdexcept>
#include <string>
#include <vector>

#include "game/levels/LvlCreator.h"
#include "game/play/LevelRecords.h"

struct PictureSize {
    int width = 0;
    int height = 0;
};

// A stand-in opponent for the matching screen: a name and the name of its picture.
struct PlaceholderOpponent {
    std::string name;
    std::string img;
};

struct LevelCatalogue {
    PictureSize differencesPicture{1000, 700};
    PictureSize hiddenPicture{1000, 1300};
    std::vector<LvlCreator> levels;
    std::vector<DifficultyId> difficultyId;
    std::vector<AiProbability> aiProbabilities;
    std::vector<AiSpeed> aiSpeeds;
    std::vector<DifficultyId> variantId;
    std::vector<PlaceholderOpponent> placeholderOpponents;
};

// A catalogue that cannot be used; the message names the file, the level and the field.
class LevelCatalogueError : public std::runtime_error {
public:
    LevelCatalogueError(const std::string& source, std::vector<std::string> faults);
    const std::vector<std::string>& faults() const { return faults_; }

private:
    std::vector<std::string> faults_;
};

// The placeholder draw needs this many opponents (the first level meets entry 16).
constexpr int MinPlaceholderOpponents = 17;

// Reads catalogue text strictly: a missing or mistyped field is a fault. Throws
// LevelCatalogueError listing every fault, type and content (see ValidateLevelCatalogue).
LevelCatalogue ParseLevelCatalogue(const std::string& text, const std::string& source = "catalogue");
LevelCatalogue LoadLevelCatalogue(const std::string& path);

// The content rules a playable catalogue keeps; each fault reads
// "level <n> (<folder>): <field>: <what>" or "<field>: <what>". Empty when sound.
std::vector<std::string> ValidateLevelCatalogue(const LevelCatalogue& catalogue);

// The catalogue as JSON text in the form above (for tools and tests).
std::string LevelCatalogueToJson(const LevelCatalogue& catalogue);

// Copies the timing tables into the scene's component.
void ApplyTimingTables(const LevelCatalogue& catalogue, VariantsOfAiTime& tables);
