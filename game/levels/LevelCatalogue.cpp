/*
 * Turns the JSON text of the level catalogue into a LevelCatalogue, or throws one
 * LevelCatalogueError that carries the faults found. LoadLevelCatalogue hands the file's text to
 * ParseLevelCatalogue, whose Reader copies fields into the records and appends type faults to one
 * shared list, with Where spelling out the path of the field at fault. When that list is still
 * empty, ValidateLevelCatalogue applies the content rules to the finished records. A caller
 * therefore gets a catalogue that passed both stages or no catalogue at all. The way back is
 * LevelCatalogueToJson, and ApplyTimingTables passes the timing part on to the scene.
 */
#include "game/levels/LevelCatalogue.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "game/play/AiControllerManage.h"

namespace {

using engine::Json;

// Builds the exception text: a heading with the source, then one indented line per fault.
std::string joinFaults(const std::string& source, const std::vector<std::string>& faults) {
    std::string msg = source + ": broken level catalogue";
    for (const auto& f : faults) msg += "\n  " + f;
    return msg;
}

// The path of a field, spelled out only when a fault names it: a root text,
// or a parent path and what this step adds (a text such as ".x" or an index
// "[i]"). A path refers to its parent, so it lives no longer than the call
// it is made for.
class Where {
public:
    // Keeps a pointer to the caller's string. A temporary string passed straight into a call is
    // fine, because it lives until that call returns; a Where kept in a variable needs a named
    // string behind it.
    Where(const std::string& root) : root_(&root) {}
    Where(const char* root) : rootText_(root) {}
    Where(const Where& parent, std::size_t index) : parent_(&parent), index_(index), indexed_(true) {}
    // Makes a child that points back at this object, so a chain such as at + ".x" costs no string
    // building while the input is good.
    Where operator+(const char* step) const { return Where(*this, step); }
    std::string text() const {
        // Recurses up to the root first, then adds this node's own part on the way back. For
        // example, the root "VariantsOfAiTime.aiSpeeds", index 2 and the step ".speedOfAi" give
        // "VariantsOfAiTime.aiSpeeds[2].speedOfAi".
        std::string s = parent_ ? parent_->text() : root_ ? *root_ : std::string(rootText_);
        if (step_) s += step_;
        if (indexed_) s += "[" + std::to_string(index_) + "]";
        return s;
    }

private:
    // The step is kept as a bare pointer, so it must outlive the path; the callers here pass
    // string literals.
    Where(const Where& parent, const char* step) : parent_(&parent), step_(step) {}
    const Where* parent_ = nullptr;
    const std::string* root_ = nullptr;
    const char* rootText_ = "";
    const char* step_ = nullptr;
    std::size_t index_ = 0;
    // Needed beside index_ because 0 is a real index and cannot mean "no index".
    bool indexed_ = false;
};

// A strict reader: every expected field must be present with its type; each
// fault is recorded with the path of the field, and reading goes on so that
// one pass reports everything.
class Reader {
public:
    // Holds a reference to the caller's list, which must outlive the Reader and can be inspected
    // once reading is done.
    explicit Reader(std::vector<std::string>& faults) : faults_(faults) {}

    void fault(const Where& where, const std::string& what) { faults_.push_back(where.text() + ": " + what); }

    // The lookup that the typed readers share. A JSON null counts as absent, so a required field
    // set to null is reported as "missing" and an optional one keeps its default. obj must already
    // be known to be an object, and the returned pointer refers into it.
    const Json* member(const Json& obj, const char* key, const Where& where, bool required) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            if (required) fault(where, "missing");
            return nullptr;
        }
        return &*it;
    }

    // On a fault, out keeps the value it had, normally the record's default, and the caller
    // carries on with the next field.
    void readInt(const Json& obj, const char* key, const Where& where, int& out, bool required = true) {
        if (auto v = member(obj, key, where, required)) {
            if (!v->is_number_integer()) return fault(where, "not a whole number");
            // Read into a wider type so that the range can be tested before narrowing: 3000000000
            // is reported as out of range instead of wrapping to a negative int.
            auto n = v->get<long long>();
            if (n < INT32_MIN || n > INT32_MAX) return fault(where, "out of range");
            out = static_cast<int>(n);
        }
    }
    void readFloat(const Json& obj, const char* key, const Where& where, float& out, bool required = true) {
        if (auto v = member(obj, key, where, required)) {
            // Whole numbers are accepted too, so a width may be written as 140 or 140.5.
            if (!v->is_number()) return fault(where, "not a number");
            out = v->get<float>();
        }
    }
    void readBool(const Json& obj, const char* key, const Where& where, bool& out, bool required = true) {
        if (auto v = member(obj, key, where, required)) {
            if (!v->is_boolean()) return fault(where, "not true or false");
            out = v->get<bool>();
        }
    }
    void readString(const Json& obj, const char* key, const Where& where, std::string& out,
                    bool required = true) {
        if (auto v = member(obj, key, where, required)) {
            if (!v->is_string()) return fault(where, "not a text");
            out = v->get<std::string>();
        }
    }
    void readStrings(const Json& obj, const char* key, const Where& where, std::vector<std::string>& out,
                     bool required = true) {
        forEach(obj, key, where, required, [&](const Json& e, const Where& at) {
            // The return leaves just this element's callback; the remaining elements are still
            // checked.
            if (!e.is_string()) return fault(at, "not a text");
            out.push_back(e.get<std::string>());
        });
    }
    void readPoint(const Json& obj, const char* key, const Where& where, engine::Vector2& out) {
        if (auto v = member(obj, key, where, true)) readPointValue(*v, where, out);
    }
    // Split from readPoint because the points of a polygon are list elements and have no key of
    // their own.
    void readPointValue(const Json& v, const Where& where, engine::Vector2& out) {
        if (!v.is_object()) return fault(where, "not a point {x, y}");
        readFloat(v, "x", where + ".x", out.x);
        readFloat(v, "y", where + ".y", out.y);
    }

    // Calls fn for each element of an array field, with the element's path.
    template <class Fn>
    void forEach(const Json& obj, const char* key, const Where& where, bool required, Fn fn) {
        // An absent optional list and an empty list both end without a call to fn, and neither is
        // a fault. A value of another type is a fault even when the list is optional.
        auto v = member(obj, key, where, required);
        if (!v) return;
        if (!v->is_array()) return fault(where, "not a list");
        for (std::size_t i = 0; i < v->size(); ++i) fn((*v)[i], Where(where, i));
    }
    // The object field `key`, or nullptr (with a fault when required).
    const Json* object(const Json& obj, const char* key, const Where& where, bool required = true) {
        // Callers test the result before descending, so a missing or mistyped object gives one
        // fault instead of one for each field inside it.
        auto v = member(obj, key, where, required);
        if (!v) return nullptr;
        if (!v->is_object()) {
            fault(where, "not an object");
            return nullptr;
        }
        return v;
    }

private:
    std::vector<std::string>& faults_;
};

// Fills p as far as it can. Width and Height are required for polygons as well, while the point
// list may be left out; checkArea later asks for three points if the area is a polygon.
void readObjectPosition(Reader& r, const Json& j, const Where& at, ObjectPosition& p) {
    if (!j.is_object()) return r.fault(at, "not an object");
    r.readBool(j, "IsPolygonCollider", at + ".IsPolygonCollider", p.IsPolygonCollider);
    r.readPoint(j, "Position", at + ".Position", p.Position);
    r.readFloat(j, "Width", at + ".Width", p.Width);
    r.readFloat(j, "Height", at + ".Height", p.Height);
    r.forEach(j, "polygonColliderPoints", at + ".polygonColliderPoints", false,
              [&](const Json& e, const Where& pat) {
                  engine::Vector2 pt;
                  r.readPointValue(e, pat, pt);
                  p.polygonColliderPoints.push_back(pt);
              });
}

// Reads one picture set. List lengths and value ranges are left to ValidateLevelCatalogue, which
// knows whether the level is a hidden-object one.
void readSet(Reader& r, const Json& j, const Where& at, AIModeData& s) {
    if (!j.is_object()) return r.fault(at, "not an object");
    r.readInt(j, "ImgUpModeTyp", at + ".ImgUpModeTyp", s.ImgUpModeTyp);
    r.readInt(j, "ImgDownModeTyp", at + ".ImgDownModeTyp", s.ImgDownModeTyp);
    r.readStrings(j, "MainImg", at + ".MainImg", s.MainImg);
    r.forEach(j, "ObjectPosition", at + ".ObjectPosition", true, [&](const Json& e, const Where& pat) {
        ObjectPosition p;
        readObjectPosition(r, e, pat, p);
        // Added even after a fault inside it; the fault list already ensures that the catalogue
        // will be refused.
        s.ObjectPosition.push_back(p);
    });
    // Optional here because a differences level needs no names; for hidden-object levels the
    // validator compares their number with the hit areas.
    r.readStrings(j, "ImgName", at + ".ImgName", s.ImgName, false);
}

// Reads one level into l. The steps begin with ": " rather than ".", so a fault reads like "level
// 3: ModeAI.variantId: missing", close to the form the validator uses.
void readLevel(Reader& r, const Json& j, const Where& at, LvlCreator& l) {
    if (!j.is_object()) return r.fault(at, "not an object");
    r.readInt(j, "ModeID", at + ": ModeID", l.ModeID);
    r.readBool(j, "IsHidden", at + ": IsHidden", l.IsHidden);
    r.readString(j, "folderName", at + ": folderName", l.folderName);
    if (auto ai = r.object(j, "ModeAI", at + ": ModeAI")) {
        r.readString(*ai, "YourName", at + ": ModeAI.YourName", l.ModeAI.YourName, false);
        r.readInt(*ai, "variantId", at + ": ModeAI.variantId", l.ModeAI.variantId);
        r.forEach(*ai, "subAi", at + ": ModeAI.subAi", true, [&](const Json& e, const Where& pat) {
            AIModeData s;
            readSet(r, e, pat, s);
            l.ModeAI.subAi.push_back(std::move(s));
        });
    }
    // The older formats are carried as given; nothing plays them.
    if (auto d = r.object(j, "ModeDifrencess", at + ": ModeDifrencess", false)) from_json(*d, l.ModeDifrencess);
    // Optional, so a level without this block raises no fault and keeps the default record.
    if (auto h = r.object(j, "ModeHidden", at + ": ModeHidden", false)) from_json(*h, l.ModeHidden);
}

// Reads one table of the nested form entry, noOfVariants, noOfImage, row; difficultyId and
// variantId share this form. The outer list may be absent, in which case out stays empty, and for
// variantId the validator then reports that there are no time profiles.
void readProfiles(Reader& r, const Json& tables, const char* key, std::vector<DifficultyId>& out) {
    // Must be a named string: the Where below stores its address and is used until the function
    // ends.
    const std::string text = std::string("VariantsOfAiTime.") + key;
    const Where at(text);
    r.forEach(tables, key, at, false, [&](const Json& e, const Where& dat) {
        DifficultyId d;
        if (!e.is_object()) return r.fault(dat, "not an object");
        r.forEach(e, "noOfVariants", dat + ".noOfVariants", true, [&](const Json& v, const Where& vat) {
            NoOfVariants nv;
            if (!v.is_object()) return r.fault(vat, "not an object");
            r.forEach(v, "noOfImage", vat + ".noOfImage", true, [&](const Json& row, const Where& rat) {
                NoOfImage n;
                if (!row.is_object()) return r.fault(rat, "not an object");
                // The three lower bounds may be left out and keep their defaults, whereas the
                // three upper values are required. The last key is spelled time3Mex in the data as
                // well, so the spelling here has to match.
                r.readInt(row, "time1Min", rat + ".time1Min", n.time1Min, false);
                r.readInt(row, "time1Max", rat + ".time1Max", n.time1Max);
                r.readInt(row, "time2Min", rat + ".time2Min", n.time2Min, false);
                r.readInt(row, "time2Max", rat + ".time2Max", n.time2Max);
                r.readInt(row, "time3Min", rat + ".time3Min", n.time3Min, false);
                r.readInt(row, "time3Mex", rat + ".time3Mex", n.time3Mex);
                nv.noOfImage.push_back(n);
            });
            d.noOfVariants.push_back(std::move(nv));
        });
        // Moved in only after its nested lists have been read, since the inner callbacks write to
        // d by reference.
        out.push_back(std::move(d));
    });
}

// An absent picture block keeps the size already in out, which for a new LevelCatalogue is 1000 x
// 700 for differences and 1000 x 1300 for hidden objects. Once the block is present, both width
// and height are required.
void readPicture(Reader& r, const Json& j, const char* key, PictureSize& out) {
    if (auto p = r.object(j, key, key, false)) {
        r.readInt(*p, "width", Where(key) + ".width", out.width);
        r.readInt(*p, "height", Where(key) + ".height", out.height);
    }
}

// A folder name stays one plain name below the level root.
bool plainFolderName(const std::string& name) {
    // Also applied to picture and icon names, so an extension is refused: "1a" passes, "1a.png"
    // does not because of the dot. Slashes fail the same way.
    if (name.empty() || name == "." || name == "..") return false;
    // Taken as unsigned char because std::isalnum is undefined for negative values, which a plain
    // char may hold for non-ASCII bytes.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != ' ') return false;
    return true;
}

// Tells whether a folder name carries a level number at all: "Level1" does, "Intro" does not.
bool hasDigit(const std::string& s) {
    for (unsigned char c : s)
        if (std::isdigit(c)) return true;
    return false;
}

// The origin is the picture's centre and the edges count as inside. A 1000 x 700 picture allows x
// from -500 to 500 and y from -350 to 350.
bool inside(engine::Vector2 p, const PictureSize& pic) {
    const float hw = pic.width / 2.0f, hh = pic.height / 2.0f;
    return p.x >= -hw && p.x <= hw && p.y >= -hh && p.y <= hh;
}

// The hit area k of a picture set at `set`, named in full only in a fault.
void checkArea(const ObjectPosition& p, const PictureSize& pic, const std::string& set, std::size_t k,
               std::vector<std::string>& faults) {
    // Each use below is followed by leaving the function or is its last step, so one hit area
    // yields at most one fault.
    auto fault = [&](const std::string& what) {
        faults.push_back(set + ".ObjectPosition[" + std::to_string(k) + "]: " + what);
    };
    if (p.IsPolygonCollider) {
        if (p.polygonColliderPoints.size() < 3) return fault("a polygon needs at least 3 points");
        // Points are offsets from Position and are added to it before the test. With Position x
        // 450 and a point x of 60, the sum 510 lies beyond the edge at 500 of a picture 1000 wide.
        for (auto pt : p.polygonColliderPoints)
            if (!inside(p.Position + pt, pic)) return fault("polygon point outside the picture");
        return;
    }
    // Written as a negated "greater than" so that NaN is refused along with zero and negative
    // sizes.
    if (!(p.Width > 0) || !(p.Height > 0)) return fault("rectangle without a size");
    // The built size is tested, not the one given. A width of 60 at x 460 would end at 490, but
    // built 120 wide it reaches 520 and leaves a picture 1000 wide.
    auto size = p.BuiltSize();
    engine::Vector2 half{size.x / 2, size.y / 2};
    // Two opposite corners are enough, because the rectangle and the picture are both aligned to
    // the axes.
    if (!inside(p.Position - half, pic) || !inside(p.Position + half, pic))
        fault("rectangle (as built, at least 120 x 120) outside the picture");
}

// Turns the zero-based index into the one-based level number, so index 0 with folder Level1 reads:
// level 1 ("Level1").
std::string levelWhere(std::size_t i, const LvlCreator& l) {
    return "level " + std::to_string(i + 1) + " (\"" + l.folderName + "\")";
}

}  // namespace

// The base class is initialised before faults_, so the message is built from the full list before
// that list is moved away. Swapping these roles would leave the message without its faults.
LevelCatalogueError::LevelCatalogueError(const std::string& source, std::vector<std::string> faults)
    : std::runtime_error(joinFaults(source, faults)), faults_(std::move(faults)) {}

// Collects faults and returns them without throwing, so it can also be run on a catalogue that was
// built in code. A failed rule does not end the pass; later rules must therefore cope with empty
// lists and odd values.
std::vector<std::string> ValidateLevelCatalogue(const LevelCatalogue& c) {
    std::vector<std::string> faults;
    auto fault = [&](const std::string& where, const std::string& what) { faults.push_back(where + ": " + what); };

    // Walks pointers to the two members so that the address can tell which name to report.
    for (auto* pic : {&c.differencesPicture, &c.hiddenPicture})
        if (pic->width <= 0 || pic->height <= 0)
            fault(pic == &c.differencesPicture ? "differencesPicture" : "hiddenPicture", "picture without a size");

    if (c.levels.empty()) fault("levels", "no levels");
    std::set<std::string> folders;
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        const auto& l = c.levels[i];
        const std::string at = levelWhere(i, l);
        // The tests form a chain, so a name gets one fault at most, and it enters the set only
        // after passing the first two. If two levels use "Level3", the later one is reported.
        if (!plainFolderName(l.folderName))
            fault(at + ": folderName", "must be one plain folder name (letters, digits, _ and -)");
        else if (!hasDigit(l.folderName))
            fault(at + ": folderName", "has no digits, so it belongs to no level pack");
        else if (!folders.insert(l.folderName).second)
            fault(at + ": folderName", "used by an earlier level");
        if (l.ModeID < 0) fault(at + ": ModeID", "negative");
        const auto& sets = l.ModeAI.subAi;
        // The loop below still runs over the sets that exist, so faults inside a third set are
        // listed too.
        if (sets.empty() || sets.size() > 2) fault(at + ": ModeAI.subAi", "needs one or two picture sets");
        const PictureSize& pic = l.IsHidden ? c.hiddenPicture : c.differencesPicture;
        for (std::size_t s = 0; s < sets.size(); ++s) {
            const auto& set = sets[s];
            const std::string sat = at + ": ModeAI.subAi[" + std::to_string(s) + "]";
            for (auto [typ, name] : {std::pair{set.ImgUpModeTyp, "ImgUpModeTyp"}, {set.ImgDownModeTyp, "ImgDownModeTyp"}})
                if (typ < 0 || typ > 3) fault(sat + "." + name, "picture mode type must be 0 to 3");
            // A lower limit only: a differences set needs the upper and lower picture, a
            // hidden-object set needs one. Extra names are allowed but must still pass the name
            // check below.
            const std::size_t pictures = l.IsHidden ? 1 : 2;
            if (set.MainImg.size() < pictures)
                fault(sat + ".MainImg", "needs " + std::to_string(pictures) + " picture name(s)");
            for (std::size_t k = 0; k < set.MainImg.size(); ++k)
                if (!plainFolderName(set.MainImg[k]))
                    fault(sat + ".MainImg[" + std::to_string(k) + "]", "must be a plain file name");
            if (set.ObjectPosition.empty()) fault(sat + ".ObjectPosition", "no hit areas");
            if (l.IsHidden) {
                // Names and hit areas belong together one to one, so the counts must be equal.
                if (set.ImgName.size() != set.ObjectPosition.size())
                    fault(sat + ".ImgName", std::to_string(set.ImgName.size()) + " names for " +
                                                std::to_string(set.ObjectPosition.size()) + " hit areas");
                for (std::size_t k = 0; k < set.ImgName.size(); ++k)
                    if (!plainFolderName(set.ImgName[k]))
                        fault(sat + ".ImgName[" + std::to_string(k) + "]", "must be a plain file name");
            }
            for (std::size_t k = 0; k < set.ObjectPosition.size(); ++k)
                checkArea(set.ObjectPosition[k], pic, sat, k, faults);
        }
    }

    // The opponent's clock: every level index needs a speed row, and each drawn
    // profile is read at rows 0 and 1.
    int lastIndex = static_cast<int>(c.levels.size()) - 1;
    // A bound is exclusive. With 20 levels the last index is 19, so some row needs levelOfSpeedAi
    // of 20 or more; a row with 19 does not cover level 20.
    bool covered = false;
    for (std::size_t i = 0; i < c.aiSpeeds.size(); ++i) {
        const auto& row = c.aiSpeeds[i];
        // A speed of 120 means a drawn time from 105 to 135 seconds; 15 is the lowest value whose
        // range, 0 to 30, stays out of the negative.
        if (row.speedOfAi < 15)
            fault("VariantsOfAiTime.aiSpeeds[" + std::to_string(i) + "].speedOfAi",
                  "at least 15 seconds, so the drawn time (speed - 15 to speed + 15) is never negative");
        if (row.levelOfSpeedAi > lastIndex) covered = true;
    }
    // With no levels lastIndex is -1, and the guard avoids a second, meaningless fault about level
    // 0.
    if (!covered && lastIndex >= 0)
        fault("VariantsOfAiTime.aiSpeeds", "no row covers level " + std::to_string(lastIndex + 1) +
                                               " (a bound above " + std::to_string(lastIndex) + " is needed)");
    // A total time of 0 would let the opponent find everything at once.
    {
        // One entry per level in play order, pairing its variantId with its number of picture
        // sets. AiZeroTotalFaults weighs these against the speed rows and returns finished fault
        // texts.
        std::vector<AiLevelTiming> timing;
        for (const auto& level : c.levels)
            timing.push_back({level.ModeAI.variantId, static_cast<int>(level.ModeAI.subAi.size())});
        for (auto& f : AiZeroTotalFaults(c.aiSpeeds, timing)) faults.push_back(f);
    }
    // Only the first entry of variantId is examined here; its noOfVariants list holds the
    // profiles.
    if (c.variantId.empty() || c.variantId.front().noOfVariants.empty())
        fault("VariantsOfAiTime.variantId[0].noOfVariants", "no time profiles");
    else {
        const auto& profiles = c.variantId.front().noOfVariants;
        for (std::size_t i = 0; i < profiles.size(); ++i) {
            const std::string at = "VariantsOfAiTime.variantId[0].noOfVariants[" + std::to_string(i) + "]";
            if (profiles[i].noOfImage.size() < 2) fault(at + ".noOfImage", "a profile needs two rows");
            for (std::size_t r = 0; r < profiles[i].noOfImage.size(); ++r) {
                const auto& n = profiles[i].noOfImage[r];
                // The break limits a row to one fault: values 40, 130 and 150 are reported once,
                // at 130.
                for (int v : {n.time1Max, n.time2Max, n.time3Mex})
                    if (v < 0 || v > 100) {
                        fault(at + ".noOfImage[" + std::to_string(r) + "]", "shares are percentages 0 to 100");
                        break;
                    }
            }
        }
    }

    if (static_cast<int>(c.placeholderOpponents.size()) < MinPlaceholderOpponents)
        fault("placeholderOpponents", std::to_string(c.placeholderOpponents.size()) + " opponents, at least " +
                                          std::to_string(MinPlaceholderOpponents) + " needed");
    // Empty names are reported and kept out of the set, so they do not count as a different name
    // below.
    std::set<std::string> names;
    for (std::size_t i = 0; i < c.placeholderOpponents.size(); ++i) {
        if (c.placeholderOpponents[i].name.empty())
            fault("placeholderOpponents[" + std::to_string(i) + "].name", "empty");
        else
            names.insert(c.placeholderOpponents[i].name);
    }
    // Seventeen opponents all called "Nadia" pass the count but fail here. An empty list is
    // skipped, as the count above has already reported it.
    if (!c.placeholderOpponents.empty() && names.size() < 2)
        fault("placeholderOpponents", "needs at least two different names");
    return faults;
}

LevelCatalogue ParseLevelCatalogue(const std::string& text, const std::string& source) {
    std::string parseError;
    auto j = engine::parseJson(text, &parseError);
    // Without a JSON object there is nothing to walk, so these two faults are thrown at once
    // instead of being collected.
    if (!j) throw LevelCatalogueError(source, {"not JSON: " + parseError});
    if (!j->is_object()) throw LevelCatalogueError(source, {"not a JSON object"});

    std::vector<std::string> faults;
    Reader r(faults);
    LevelCatalogue c;
    readPicture(r, *j, "differencesPicture", c.differencesPicture);
    readPicture(r, *j, "hiddenPicture", c.hiddenPicture);
    r.forEach(*j, "levels", "levels", true, [&](const Json& e, const Where&) {
        LvlCreator l;
        // The number comes from the levels stored so far. It stays right after a bad entry because
        // each entry is pushed, even one that is not an object.
        readLevel(r, e, "level " + std::to_string(c.levels.size() + 1), l);
        c.levels.push_back(std::move(l));
    });
    if (auto t = r.object(*j, "VariantsOfAiTime", "VariantsOfAiTime")) {
        readProfiles(r, *t, "difficultyId", c.difficultyId);
        r.forEach(*t, "aiProbabilities", "VariantsOfAiTime.aiProbabilities", false,
                  [&](const Json& e, const Where&) {
                      AiProbability p;
                      // Converted as a whole by from_json, so the Reader adds no field paths for
                      // these rows.
                      from_json(e, p);
                      c.aiProbabilities.push_back(std::move(p));
                  });
        r.forEach(*t, "aiSpeeds", "VariantsOfAiTime.aiSpeeds", true, [&](const Json& e, const Where& at) {
            AiSpeed s;
            if (!e.is_object()) return r.fault(at, "not an object");
            r.readInt(e, "levelOfSpeedAi", at + ".levelOfSpeedAi", s.levelOfSpeedAi);
            r.readInt(e, "speedOfAi", at + ".speedOfAi", s.speedOfAi);
            c.aiSpeeds.push_back(s);
        });
        readProfiles(r, *t, "variantId", c.variantId);
    }
    r.forEach(*j, "placeholderOpponents", "placeholderOpponents", true, [&](const Json& e, const Where& at) {
        PlaceholderOpponent o;
        if (!e.is_object()) return r.fault(at, "not an object");
        r.readString(e, "name", at + ".name", o.name);
        r.readString(e, "img", at + ".img", o.img, false);
        c.placeholderOpponents.push_back(std::move(o));
    });
    // Content rules run only on a clean read. Otherwise a missing folderName, left empty, would be
    // reported a second time as a bad folder name. Content faults thus show up once the type
    // faults are gone.
    if (faults.empty()) faults = ValidateLevelCatalogue(c);
    if (!faults.empty()) throw LevelCatalogueError(source, std::move(faults));
    return c;
}

LevelCatalogue LoadLevelCatalogue(const std::string& path) {
    // Opened in binary so that the bytes reach the parser without newline translation. The path
    // doubles as the source named in error messages.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LevelCatalogueError(path, {"cannot be read"});
    std::ostringstream ss;
    ss << in.rdbuf();
    return ParseLevelCatalogue(ss.str(), path);
}

// Writes the keys that ParseLevelCatalogue reads, with the four timing tables nested under
// VariantsOfAiTime. A field added to the catalogue has to be added in both places.
std::string LevelCatalogueToJson(const LevelCatalogue& c) {
    Json j = Json::object();
    j["differencesPicture"] = {{"width", c.differencesPicture.width}, {"height", c.differencesPicture.height}};
    j["hiddenPicture"] = {{"width", c.hiddenPicture.width}, {"height", c.hiddenPicture.height}};
    j["levels"] = c.levels;
    j["VariantsOfAiTime"] = {{"difficultyId", c.difficultyId},
                             {"aiProbabilities", c.aiProbabilities},
                             {"aiSpeeds", c.aiSpeeds},
                             {"variantId", c.variantId}};
    // Starts as an explicit array so that an empty opponent list is written as [] and not as null,
    // which the Reader would treat as missing.
    Json opp = Json::array();
    for (const auto& o : c.placeholderOpponents) opp.push_back({{"name", o.name}, {"img", o.img}});
    j["placeholderOpponents"] = opp;
    return j.dump(1);
}

// Replaces the four tables in t and leaves the catalogue as it was. Nothing is checked here, so c
// should come from ParseLevelCatalogue or have passed ValidateLevelCatalogue.
void ApplyTimingTables(const LevelCatalogue& c, VariantsOfAiTime& t) {
    t.difficultyId = c.difficultyId;
    t.aiProbabilities = c.aiProbabilities;
    t.aiSpeeds = c.aiSpeeds;
    t.variantId = c.variantId;
}
