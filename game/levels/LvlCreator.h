#pragma once
// One level definition of the level catalogue (GameManager::levels).
#include <string>

#include "game/play/LevelRecords.h"
#include "platform/engine/Json.h"

struct LvlCreator {
    int ModeID = 0;          // index of the level's play-mode object; 2 is the duel
    bool IsHidden = false;   // hidden objects (mode id 1) rather than differences
    std::string folderName;  // folder of the level's pictures under the level root
    ::ModeDifrencess ModeDifrencess;
    ::ModeHidden ModeHidden;
    ::ModeAI ModeAI;
};

// Field names match the member names; the older formats are usually left out of the file.
template <class J>
inline void to_json(J& j, const LvlCreator& v) {
    j = J::object();
    j["ModeID"] = v.ModeID;
    j["IsHidden"] = v.IsHidden;
    j["folderName"] = v.folderName;
    j["ModeDifrencess"] = v.ModeDifrencess;
    j["ModeHidden"] = v.ModeHidden;
    j["ModeAI"] = v.ModeAI;
}
template <class J>
inline void from_json(const J& j, LvlCreator& v) {
    engine::detail::readField(j, "ModeID", v.ModeID);
    engine::detail::readField(j, "IsHidden", v.IsHidden);
    engine::detail::readField(j, "folderName", v.folderName);
    engine::detail::readField(j, "ModeDifrencess", v.ModeDifrencess);
    engine::detail::readField(j, "ModeHidden", v.ModeHidden);
    engine::detail::readField(j, "ModeAI", v.ModeAI);
}
