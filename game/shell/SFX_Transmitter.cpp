/*
 * Plays the chosen start or end effect by looking up its clip and passing it to the sound manager,
 * if one exists.
 */
#include "game/shell/SFX_Transmitter.h"

#include "game/shell/SFX_ClipsList.h"
#include "game/shell/SoundManager.h"

void SFX_Transmitter::PlayStartSFX() {
    if (SoundManager::Instance) SoundManager::Instance->SoundManage(SFX_ClipsList::SFX(StartSFX));
}

void SFX_Transmitter::PlayEndSFX() {
    if (SoundManager::Instance) SoundManager::Instance->SoundManage(SFX_ClipsList::SFX(EndSFX));
}
