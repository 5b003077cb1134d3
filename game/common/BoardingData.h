#pragma once
// The onboarding memory: which tutorial steps were done. Stored on the device
// as JSON and carried inside the saved-progress record. Every flag is off in a
// new record.
#include <vector>

#include "platform/engine/Json.h"

struct BoardingData {
    bool isObject = false;
    bool isfingertap = false;
    bool isZoom = false;
    bool isHint = false;
    bool isFindbyown = false;
    bool isStarbox = false;
    bool IfInfoComplete = false;
    bool isTimerInfoPanelShown = false;
    bool IsLockTimer = false;
    bool isDirtInfoPanelShown = false;
    bool IsLockDart = false;
    bool IsLevelChestOpen = false;
    bool IsStarChestOpen = false;
    std::vector<int> levelStars;
    bool operator==(const BoardingData&) const = default;
};
ENGINE_JSON_RECORD(BoardingData, isObject, isfingertap, isZoom, isHint, isFindbyown, isStarbox, IfInfoComplete,
                   isTimerInfoPanelShown, IsLockTimer, isDirtInfoPanelShown, IsLockDart, IsLevelChestOpen,
                   IsStarChestOpen, levelStars)
