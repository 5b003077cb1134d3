#pragma once
// A row of tabs: pressing one shows its panel and hides the others. A row of
// four or more panels is the animated home bar (the highlight `Bg` slides
// behind the chosen button, which rises while the others sink); smaller rows
// only switch panels and colours. On the home bar the fourth tab is the team
// tab: below the team level its panel shows the locked cover (child 0), else
// its content (child 1) and the player's team screen.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

class Tabbutton;

class TabGroup : public engine::Behaviour {
public:
    // Index-aligned lists, index 0 first; the icon and ring lists may be empty.
    std::vector<engine::Handle<engine::Button>> Tabbtn;
    std::vector<engine::SpritePtr> SellectedIcon;
    std::vector<engine::SpritePtr> UnSellectedIcon;
    std::vector<engine::Handle<engine::GameObject>> OPanelShow;
    std::vector<engine::Handle<engine::GameObject>> homeTabRingObjList;
    engine::Handle<engine::GameObject> Bg;  // the sliding highlight behind the chosen button
    int abc = 0;                            // DelayCoin's counter

    static constexpr int kHomeBarPanels = 4;  // a row of this many panels or more is the home bar
    static constexpr int kTeamTab = 3;
    static constexpr float kSelectedY = -80, kUnselectedY = -120, kSlideSeconds = 0.1f;

    bool isHomeBar() const { return static_cast<int>(OPanelShow.size()) >= kHomeBarPanels; }

    void onTabSelect(int index, Tabbutton* button = nullptr);
    // Button `index` takes PlayPabUiController.yellowTabColor, every other white.
    void SetSelectionOnMyTeb(int index);
    // Makes the store list lay itself out again.
    void ShopClick();
    engine::Routine DelayCoin(int coin);

protected:
    bool wantsUpdate() const override { return false; }

private:
    void teamTab(engine::GameObject* panel);
};
