#pragma once
// Names of the effect clips that effect components pick by value (SFX_ClipsList).
enum class SoundList {
    SpinReward = 0,
    BtnSound = 1,
    Wrong_Answer = 2,
    Correct_Answer = 3,
    Chest_Item = 4,
    FindAll = 5,
    Hint_Booster = 6,
    Time_Booter = 7,
    star_Gain = 8,
    ChapterCleared = 9,
    ChPlayerLvlUp = 10,
    FindByAi = 11,
    Clue_Collect = 12,
    Coin_Collect = 13,
    splashSound = 14,
    SplashBtnSound = 15,
};
