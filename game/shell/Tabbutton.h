#pragma once
// The component on a tab button: a click plays the button sound and selects
// its tab in its row.
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class TabGroup;

class Tabbutton : public engine::Behaviour {
public:
    engine::Handle<TabGroup> tabgroup;
    engine::Handle<engine::Text> HintText;  // not read

    void Onclick(int index);

protected:
    bool wantsUpdate() const override { return false; }
};
