#pragma once
// The saved-progress record: mirrors the device store and goes to the back-end
// as the player data "GameData". JSON keys are the field names in this order.
#include <string>
#include <vector>

#include "game/common/BoardingData.h"
#include "platform/engine/Json.h"

struct UserGameData {
    int LevelReached = 0;
    int Coin = 0;
    int Hint = 0;
    int Dart = 0;
    int Timer = 0;
    int TotalKeys = 0;
    int TotalStars = 0;
    int LevelChestCount = 0;  // carried, never filled
    int Lifes = 0;
    int LvlChest = 0;
    float LvlChestCount = 0;
    std::string UnlimitedLifeString;
    std::string LastLifeUsedTime;
    int consicutiveWinInt = 0;
    std::vector<int> levelStars;  // carried, never filled
    // A record that arrives without an onboarding object keeps this fresh one.
    BoardingData boardingData;
    int profileIndex = 0;
    std::string isBeguinnerPackPurchased;  // carried, never filled
    int IsStarTournamnetStarted = 0;
    int IsStoreTimerPurchased = 0;
    int IsStoreDartPurchase = 0;
    int IsLifeScreenTutorial = 0;
    std::string pushNotificationOnLifeFull;
    // The device's save count when the record was made; between two records of
    // the same level the higher one is the newer (older records carry 0).
    int SaveStamp = 0;

    // The record uploaded when none exists yet: the device defaults.
    static UserGameData FirstUpload() {
        UserGameData d;
        d.Coin = 200;
        d.Hint = 3;
        d.Lifes = 5;
        d.LvlChest = 1;
        return d;
    }
};
ENGINE_JSON_RECORD(UserGameData, LevelReached, Coin, Hint, Dart, Timer, TotalKeys, TotalStars, LevelChestCount, Lifes,
                   LvlChest, LvlChestCount, UnlimitedLifeString, LastLifeUsedTime, consicutiveWinInt, levelStars,
                   boardingData, profileIndex, isBeguinnerPackPurchased, IsStarTournamnetStarted,
                   IsStoreTimerPurchased, IsStoreDartPurchase, IsLifeScreenTutorial, pushNotificationOnLifeFull,
                   SaveStamp)
