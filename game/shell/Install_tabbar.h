#pragma once
// The home screen's tab bar and its panels. The tabs are one table
// (HomeTabs()): each names its button, caption and panel and may lay out its
// panel's content; the home tab's panel is the home screen itself, and the
// team tab (index 3) carries the locked cover (child 0) and the team screens
// (child 1). To add a tab, add a row. Run after InstallShellHub, InstallBackend
// and InstallTeams.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

class TabGroup;

struct HomeTab {
    std::string button;   // the tab button's object name ("TeamTab")
    std::string caption;  // its label, shown while it is selected
    std::string panel;    // the panel's object name; "mainscreen" for the home tab
    // Lays out the panel's content (the panel is made already); may be empty.
    std::function<void(engine::Scene&, engine::GameObject* panel, const engine::Settings&)> build;
};

// The home bar's tabs in order; index 3 is the team tab.
const std::vector<HomeTab>& HomeTabs();

// The bar over the tabs given (HomeTabs() in the program); returns its TabGroup.
TabGroup* InstallHomeTabBar(engine::Scene& scene, const engine::Settings& settings,
                            const std::vector<HomeTab>& tabs = HomeTabs());

// A small row of tabs (the team screens' rows): a TabGroup over the buttons
// named, each selecting its own panel.
TabGroup* MakeTabRow(engine::Scene& scene, engine::GameObject* parent, const std::string& name, float y,
                     const std::vector<std::pair<std::string, engine::GameObject*>>& tabs);
