/*
 * Forwards a click to its row; a missing sound manager or row is skipped.
 */
#include "game/shell/Tabbutton.h"

#include "game/shell/SoundManager.h"
#include "game/shell/TabGroup.h"

void Tabbutton::Onclick(int index) {
    if (auto* s = SoundManager::Instance) s->SoundManage(s->BtnSound);
    if (auto* group = tabgroup.get()) group->onTabSelect(index, this);
}
