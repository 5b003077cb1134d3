/*
 * Builds the home screen's tab bar with a panel for each tab, and smaller rows of the same kind
 * for the team screens. Each panel goes into TabGroup::OPanelShow and its button into Tabbtn at
 * the same index, and a click passes that index to Tabbutton::Onclick. A tab's build function runs
 * once its panel exists; the team tab's makes its screens, then the rows that switch between them,
 * and hands both to PlayPabUiController. Panels and bar are placed among the siblings of
 * mainscreen, which must already exist under a parent.
 */
#include "game/shell/Install_tabbar.h"

#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/shell/TabGroup.h"
#include "game/shell/Tabbutton.h"
#include "game/teams/Install.h"
#include "platform/engine/UI.h"

namespace {

using scenekit::node;
using scenekit::textLabel;

constexpr float kBarY = 90;        // the bar's centre, at the bottom of the screen
// In screen terms a chosen button is centred at 230 - 80 = 150 and the others at 230 - 120 = 110,
// so a choice lifts a button by 40.
constexpr float kButtonsY = 230;   // the buttons' row: a chosen button stands 80 below it, the others 120
constexpr float kTabWidth = 216;   // five tabs across 1080

// A panel over the screen above the bar, shown by its tab.
engine::GameObject* tabPanel(engine::Scene& s, engine::GameObject* parent, const std::string& name) {
    // Made inactive, so a new panel does not cover the home screen. At 1740 high around 1050 it
    // spans 180 to 1920 and ends just where the bar, 0 to 180, begins.
    engine::GameObject* g = node(s, parent, name, false, {540, 1050}, {1080, 1740});
    g->AddComponent<engine::Image>()->color = {0.08f, 0.1f, 0.2f, 1};
    return g;
}

// The team tab: the locked cover first, then the team screens.
void buildTeam(engine::Scene& s, engine::GameObject* panel, const engine::Settings& settings) {
    // The setting is the last level to complete, so the cover names the one after it: the default
    // of 10 reads "Teams open at level 11".
    const int level = settings.section("GameManager").getInt("TeamFeaturesEnableAfterCompleteLevel", 10);
    engine::GameObject* cover = node(s, panel, "TeamLockedCover", false, {540, 1050}, {1080, 1740});
    textLabel(s, cover, "TeamLockedText", "Teams open at level " + std::to_string(level + 1), {540, 1100}, {800, 80});
    // Must stay the second child, after the cover, since the team tab's parts are known by their
    // child index. Both start inactive.
    engine::GameObject* content = node(s, panel, "TeamContent", false, {540, 1050}, {1080, 1740});
    auto* ui = s.FindObjectOfType<PlayPabUiController>(true);
    // Without the controller there is nobody to hold the screens, so the panel keeps its cover and
    // an empty content object.
    if (!ui) return;
    auto screen = [&](const char* name, const char* title) {
        engine::GameObject* g = node(s, content, name, false, {540, 950}, {1080, 1400});
        textLabel(s, g, std::string(name) + "Title", title, {540, 1550}, {700, 80});
        return g;
    };
    // The screens come before the tab rows because MakeTabRow stores their pointers as its panels.
    ui->teamAllScreen = screen("teamAllScreen", "Teams");
    ui->createGroupScreen = screen("createGroupScreen", "Create a team");
    ui->searchScreen = screen("searchScreen", "Search teams");
    ui->myTeamScreen = screen("myTeamScreen", "My team");
    ui->chatSreen = screen("chatSreen", "Team chat");
    InstallTeamList(s, ui->teamAllScreen.get(), *ui);
    InstallCreateTeamScreen(s, ui->createGroupScreen.get(), *ui);
    // No-team set: 0 the list, 1 create, 2 search; member set: 0 chat, 1 my team.
    ui->createAndTeamButtonObj = MakeTabRow(s, content, "createAndTeamButtonObj", 1800,
                                            {{"TeamListTab", ui->teamAllScreen.get()},
                                             {"CreateTeamTab", ui->createGroupScreen.get()},
                                             {"SearchTeamTab", ui->searchScreen.get()}})
                                     ->gameObject();
    ui->chatAndMyTeamButtonObj = MakeTabRow(s, content, "chatAndMyTeamButtonObj", 1800,
                                            {{"TeamChatTab", ui->chatSreen.get()}, {"MyTeamTab", ui->myTeamScreen.get()}})
                                     ->gameObject();
    // MakeTabRow leaves its row active and both rows lie at y = 1800, so one has to be off; the
    // no-team row is the one showing at first.
    ui->chatAndMyTeamButtonObj->SetActive(false);
    // The loaders are notes on a plate between the screens and their tab row.
    engine::GameObject* tabLoader = node(s, content, "teamLoaderObj", false, {540, 1695}, {520, 76});
    scenekit::fill(tabLoader, {0.05f, 0.06f, 0.15f, 1});
    textLabel(s, tabLoader, "teamLoaderText", "Loading teams...", {540, 1695}, {500, 66});
    ui->teamLoaderObj = tabLoader;
    engine::GameObject* loader = node(s, content, "teamCommanLoaderObj", false, {540, 1695}, {520, 76});
    scenekit::fill(loader, {0.05f, 0.06f, 0.15f, 1});
    textLabel(s, loader, "teamCommanLoaderText", "Loading...", {540, 1695}, {500, 66});
    ui->teamCommanLoaderObj = loader;
}

void buildCaption(engine::Scene& s, engine::GameObject* panel, const std::string& text) {
    textLabel(s, panel, panel->name + "Title", text, {540, 1700}, {700, 80});
    textLabel(s, panel, panel->name + "Soon", "Coming soon", {540, 1050}, {700, 80});
}

}  // namespace

const std::vector<HomeTab>& HomeTabs() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid,
    // also as the default argument of InstallHomeTabBar.
    static const std::vector<HomeTab> tabs = {
        {"HomeTab", "Home", "mainscreen", nullptr},
        {"ShopTab", "Shop", "ShopTabPanel",
         [](engine::Scene& s, engine::GameObject* p, const engine::Settings&) { buildCaption(s, p, "Shop"); }},
        {"EventsTab", "Events", "EventsTabPanel",
         [](engine::Scene& s, engine::GameObject* p, const engine::Settings&) { buildCaption(s, p, "Events"); }},
        {"TeamTab", "Team", "TeamTabPanel", buildTeam},
        {"RanksTab", "Ranks", "RanksTabPanel",
         [](engine::Scene& s, engine::GameObject* p, const engine::Settings&) { buildCaption(s, p, "Leaderboards"); }},
    };
    return tabs;
}

// Returns null, with nothing built, when mainscreen is missing or has no parent.
TabGroup* InstallHomeTabBar(engine::Scene& scene, const engine::Settings& settings, const std::vector<HomeTab>& tabs) {
    engine::GameObject* home = scene.FindIncludingInactive("mainscreen");
    engine::GameObject* root = home ? home->parent() : nullptr;
    if (!home || !root) return nullptr;
    // Panels and bar sit just above the home screen, below the splash cover and the popups.
    int at = home->GetSiblingIndex() + 1;
    engine::GameObject* bar = node(scene, root, "HomeTabBar", true, {540, kBarY}, {1080, 180});
    bar->AddComponent<engine::Image>()->color = {0.05f, 0.05f, 0.1f, 1};
    auto* group = bar->AddComponent<TabGroup>();
    engine::GameObject* buttons = node(scene, bar, "TabButtons", true, {540, kButtonsY}, {1080, 0});
    // Starts under the first tab, at x = 108, and is made before the buttons so that they draw
    // over it.
    engine::GameObject* bg = node(scene, buttons, "Bg", true, {kTabWidth / 2, kBarY}, {kTabWidth, 180});
    bg->AddComponent<engine::Image>()->color = {1.0f, 0.82f, 0.0f, 0.5f};
    group->Bg = bg;

    const int n = static_cast<int>(tabs.size());
    for (int i = 0; i < n; ++i) {
        const HomeTab& tab = tabs[static_cast<std::size_t>(i)];
        engine::GameObject* panel = tab.panel == "mainscreen" ? home : tabPanel(scene, root, tab.panel);
        // Each new panel takes the next place after the home screen. With home at index 2, four
        // panels go to 3, 4, 5 and 6, and at ends as 7 for the bar.
        if (panel != home) panel->SetSiblingIndex(at++);
        if (tab.build) tab.build(scene, panel, settings);
        // Pushed even for the home screen, because a panel and its button must share an index;
        // skipping one would shift every later tab.
        group->OPanelShow.push_back(panel);

        // Centres the button in its slot: i = 0 gives 108 and i = 4 gives 972. Buttons are 16
        // narrower than the slot, which leaves a gap of 16 between neighbours.
        const float x = kTabWidth * (static_cast<float>(i) + 0.5f);
        engine::Button* b = scenekit::button(scene, buttons, tab.button, {x, kBarY}, nullptr, {kTabWidth - 16, 150});
        // Child 0: the caption, shown while the tab is selected, on the
        // highlight colour the selected button takes: dark letters.
        engine::Text* caption =
            textLabel(scene, b->gameObject(), tab.button + "Caption", tab.caption, {x, kBarY + 50}, {kTabWidth - 20, 50});
        caption->color = scenekit::kDarkInk;
        caption->gameObject()->SetActive(i == 0);
        auto* tb = b->gameObject()->AddComponent<Tabbutton>();
        tb->tabgroup = group;
        engine::Handle<Tabbutton> handle(tb);
        // Added only now, as the handler needs the Tabbutton that sits on this very button. It
        // copies i, the index shared by Tabbtn and OPanelShow.
        b->onClick.add([handle, i] {
            if (auto* t = handle.get()) t->Onclick(i);
        });
        group->Tabbtn.push_back(b);
    }
    // Done after the loop, when at has passed the last panel, so the bar lies over all of them.
    bar->SetSiblingIndex(at);
    // The home tab is the one chosen at start: its button stands raised in
    // the highlight colour, the others white, as a choice leaves them.
    auto* ui = scene.FindObjectOfType<PlayPabUiController>(true);
    // Uses the controller's own tab colour when there is one, so the starting look matches later
    // choices.
    const engine::Color highlight = ui ? ui->yellowTabColor : engine::Color{1.0f, 0.82f, 0.0f, 1};
    for (int i = 0; i < n; ++i) {
        engine::GameObject* b = group->Tabbtn[static_cast<std::size_t>(i)]->gameObject();
        // This is a local height, measured from the TabButtons row at kButtonsY, not a screen
        // position.
        b->transform.localPosition.y = i == 0 ? TabGroup::kSelectedY : TabGroup::kUnselectedY;
        scenekit::fill(b, i == 0 ? highlight : engine::Color::white());
    }
    return group;
}

// Unlike the home bar, this neither shows a panel nor marks a button as chosen; the row starts
// with no selection. The panels are the caller's and are only referred to.
TabGroup* MakeTabRow(engine::Scene& scene, engine::GameObject* parent, const std::string& name, float y,
                     const std::vector<std::pair<std::string, engine::GameObject*>>& tabs) {
    engine::GameObject* row = node(scene, parent, name, true, {540, y}, {1080, 120});
    auto* group = row->AddComponent<TabGroup>();
    // The row is shared out evenly: three tabs are 360 wide with centres at 180, 540 and 900, two
    // are 540 wide with centres at 270 and 810.
    const float width = 1080.0f / static_cast<float>(tabs.size());
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        engine::Button* b = scenekit::button(scene, row, tabs[i].first, {width * (float(i) + 0.5f), y}, nullptr, {width - 20, 100});
        auto* tb = b->gameObject()->AddComponent<Tabbutton>();
        tb->tabgroup = group;
        engine::Handle<Tabbutton> handle(tb);
        const int index = static_cast<int>(i);
        b->onClick.add([handle, index] {
            if (auto* t = handle.get()) t->Onclick(index);
        });
        group->Tabbtn.push_back(b);
        group->OPanelShow.push_back(tabs[i].second);
    }
    return group;
}
