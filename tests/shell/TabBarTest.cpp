// The tab bar: which panel a tab shows, the home bar's slide and lift, the
// colours and icons, and the team tab's locked cover and team screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/play/GameManager.h"
#include "game/shell/Install_tabbar.h"
#include "game/shell/TabGroup.h"
#include "game/shell/Tabbutton.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

// Builds a home tab bar beside its game manager and panel controller, selects tabs on it and reads
// back which panels are active and where, how coloured and with which picture the buttons stand.
// Build fills the fixture's pointers, so a test calls it before anything else; Row then adds a
// second, plain group to the same engine for comparison. Selection goes through onTabSelect or a
// button's click, and time is advanced where movement has to arrive. The team cases steer the
// outcome through the level reached, the coming-soon flag and the groups stored in the clan
// controller.
class TabBar : public ::testing::Test {
protected:
    engine::Engine e;
    GameManager* gm = nullptr;
    PlayPabUiController* ui = nullptr;
    ClanSystemController* clans = nullptr;
    TabGroup* bar = nullptr;

    // The clan controller is created only on request; otherwise clans stays null and must not be
    // followed.
    void Build(bool withClans = false) {
        e.build([&](engine::Scene& s) {
            gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            // Fixing the threshold at 10 lets the tests stand just below it with level 9 and
            // exactly on it with level 10, whatever the default is.
            gm->TeamFeaturesEnableAfterCompleteLevel = 10;
            ui = s.CreateObject("PlayPabUiController")->AddComponent<PlayPabUiController>();
            if (withClans) clans = s.CreateObject("ClanSystemController")->AddComponent<ClanSystemController>();
            engine::GameObject* root = scenekit::node(s, nullptr, "HomeCanvas");
            scenekit::node(s, root, "mainscreen");
            bar = InstallHomeTabBar(s, engine::Settings{});
        });
        e.step(1.0f / 60);
        ASSERT_TRUE(bar);
    }
    // A plain row of `n` tabs, each with an image and a child, over panels of its own.
    TabGroup* Row(int n) {
        TabGroup* row = nullptr;
        e.build([&](engine::Scene& s) {
            engine::GameObject* g = scenekit::node(s, nullptr, "Row");
            row = g->AddComponent<TabGroup>();
            // Button i and panel i are added in the same pass, so the two lists stay parallel and
            // one index names both. The panels start inactive, so one found active later was
            // switched on by the row.
            for (int i = 0; i < n; ++i) {
                engine::Button* b = scenekit::button(s, g, "Tab" + std::to_string(i), {100.0f + 200 * i, 100}, nullptr);
                scenekit::node(s, b->gameObject(), "Glow", false);
                row->Tabbtn.push_back(b);
                row->OPanelShow.push_back(scenekit::node(s, g, "Panel" + std::to_string(i), false));
            }
        });
        return row;
    }
    static std::vector<bool> panels(const TabGroup& g) {
        std::vector<bool> out;
        for (auto& p : g.OPanelShow) out.push_back(p->activeSelf());
        return out;
    }
    // One entry per button, in button order: tab 1 chosen out of three reads as false, true,
    // false. A static helper cannot reach ui, so the caller passes the highlight colour in.
    static std::vector<bool> yellow(const TabGroup& g, engine::Color highlight) {
        std::vector<bool> out;
        for (auto& b : g.Tabbtn) out.push_back(b->gameObject()->GetComponent<engine::Image>()->color == highlight);
        return out;
    }
};

// The cases run in order on the same two groups, so each starts from what the earlier ones left
// behind: the second repeats tab 1, and the third has to undo it.
TEST_F(TabBar, ATabShowsItsPanelAndOnlyTheHomeBarSlidesAndLifts) {
    Build();
    TabGroup* row = Row(3);
    struct Case {
        TabGroup* group;
        int tab;
        std::vector<bool> panels;
    } cases[] = {
        {bar, 1, {false, true, false, false, false}},
        {bar, 1, {false, true, false, false, false}},  // the chosen tab again: the same, nothing toggles off
        {bar, 4, {false, false, false, false, true}},
        {row, 2, {false, false, true}},
        {row, 0, {true, false, false}},
    };
    const engine::Color highlight = ui->yellowTabColor;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.group->OPanelShow.size()) + " tab " + std::to_string(c.tab));
        // Heights are noted before the selection because a plain row is compared with where it
        // stood, while the home bar is compared with fixed constants.
        std::vector<float> yBefore;
        for (auto& b : c.group->Tabbtn) yBefore.push_back(b->gameObject()->transform.localPosition.y);
        c.group->onTabSelect(c.tab);
        // The slide and the lift take time; the positions below are end values and hold only once
        // this wait has let them finish.
        e.advance(0.2);
        EXPECT_EQ(panels(*c.group), c.panels);
        std::vector<bool> chosen(c.panels.size(), false);
        chosen[static_cast<std::size_t>(c.tab)] = true;
        EXPECT_EQ(yellow(*c.group, highlight), chosen);  // no icon lists: the chosen tab yellow, the rest white
        for (std::size_t i = 0; i < c.group->Tabbtn.size(); ++i) {
            engine::GameObject* b = c.group->Tabbtn[i]->gameObject();
            if (c.group->isHomeBar()) {
                // Each button is checked, not just the chosen one, so a tab left raised by the
                // case before would fail here.
                EXPECT_FLOAT_EQ(b->transform.localPosition.y, chosen[i] ? TabGroup::kSelectedY : TabGroup::kUnselectedY);
                EXPECT_EQ(b->GetChild(0)->activeSelf(), chosen[i]);
            } else {
                EXPECT_FLOAT_EQ(b->transform.localPosition.y, yBefore[i]) << "a small row does not lift";
                EXPECT_FALSE(b->GetChild(0)->activeSelf());
            }
        }
        if (c.group->isHomeBar()) {
            // The background is compared with the chosen button's own x, so the check follows the
            // layout instead of repeating its numbers.
            EXPECT_FLOAT_EQ(bar->Bg->transform.localPosition.x,
                            c.group->Tabbtn[static_cast<std::size_t>(c.tab)]->gameObject()->transform.localPosition.x);
        }
    }
    // The two groups must differ in kind, or one of the branches above would never have run.
    EXPECT_FALSE(bar->isHomeBar() == row->isHomeBar());
}

TEST_F(TabBar, IconListsSwapPicturesAndRingsAndAShortListIsSkipped) {
    Build();
    TabGroup* row = Row(3);
    const auto on = scenekit::solidSprite("on", {1, 1, 0, 1}), off = scenekit::solidSprite("off", {0, 0, 0, 1});
    // Two icons for three buttons: indexes 0 and 1 have a picture, index 2 has none. The ring list
    // below is shorter still, with an entry for index 0 alone.
    row->SellectedIcon = {on, on};  // shorter than the buttons
    row->UnSellectedIcon = {off, off};
    e.build([&](engine::Scene& s) {
        row->homeTabRingObjList = {scenekit::node(s, nullptr, "Ring0", false)};
    });
    row->onTabSelect(0);
    auto image = [&](int i) { return row->Tabbtn[static_cast<std::size_t>(i)]->gameObject()->GetComponent<engine::Image>(); };
    EXPECT_EQ(image(0)->sprite, on);
    EXPECT_EQ(image(1)->sprite, off);
    EXPECT_EQ(image(2)->sprite, nullptr);  // past the lists: left alone
    EXPECT_TRUE(row->homeTabRingObjList[0]->activeSelf());
    // Tab 2 lies past the icon and ring lists, yet choosing it must still show its panel and
    // return tab 0 to its off picture with its ring hidden.
    row->onTabSelect(2);
    EXPECT_EQ(image(0)->sprite, off);
    EXPECT_FALSE(row->homeTabRingObjList[0]->activeSelf());
    EXPECT_EQ(panels(*row), (std::vector<bool>{false, false, true}));
}

TEST_F(TabBar, SetSelectionOnMyTebTintsOneButton) {
    Build();
    TabGroup* row = Row(3);
    row->SetSelectionOnMyTeb(1);
    EXPECT_EQ(yellow(*row, ui->yellowTabColor), (std::vector<bool>{false, true, false}));
    // An index outside the row is accepted: 7 matches none of the three buttons, and the yellow
    // left on button 1 by the call before is cleared too.
    row->SetSelectionOnMyTeb(7);  // no such button: all white
    EXPECT_EQ(yellow(*row, ui->yellowTabColor), (std::vector<bool>{false, false, false}));
}

TEST_F(TabBar, TheTeamTabIsCoveredBelowTheTeamLevelAndOpensTheTeamScreensFromIt) {
    Build();
    engine::GameObject* panel = bar->OPanelShow[TabGroup::kTeamTab].get();
    // The cover and the content are found by child order, first and second, so a change of that
    // order in the installed panel breaks this test.
    engine::GameObject* cover = panel->GetChild(0);
    engine::GameObject* content = panel->GetChild(1);
    gm->LevelReached(9);
    // Going through the button's click also covers its connection to the bar, which a direct
    // onTabSelect call would pass over.
    bar->Tabbtn[TabGroup::kTeamTab]->click();
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_FALSE(content->activeSelf());
    EXPECT_FALSE(ui->createGroupScreen->activeSelf());
    EXPECT_FALSE(ui->teamLoaderObj->activeSelf());

    // At the team level with no team of the player's: the screen after leaving
    // a team, and with no teams on offer the team button's load as well.
    gm->LevelReached(10);
    // The tab is already chosen, and clicking it again must still judge the level afresh: 10 now
    // meets the threshold of 10, so the cover gives way to the content.
    bar->Tabbtn[TabGroup::kTeamTab]->click();
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_TRUE(content->activeSelf());
    EXPECT_TRUE(ui->createGroupScreen->activeSelf());
    EXPECT_TRUE(ui->createAndTeamButtonObj->activeSelf());
    EXPECT_TRUE(ui->teamLoaderObj->activeSelf());

    gm->comingSoonTeamLifeAndLeaderboard = true;  // coming soon: the panel alone
    // The loader is still on from the step above. It is put off by hand so that the last check
    // shows whether this selection started it.
    ui->teamLoaderObj->SetActive(false);
    bar->onTabSelect(0);
    bar->onTabSelect(TabGroup::kTeamTab);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(ui->teamLoaderObj->activeSelf());
}

TEST_F(TabBar, AMemberOfATeamGetsItsTeamScreen) {
    Build(true);
    // Level 12 is above the threshold of 10, so the cover plays no part and membership alone
    // decides the screen.
    gm->LevelReached(12);
    Groups mine;
    mine.GroupName = "Owls";
    clans->playFabClanData.thisPlayerGroupData.Groups = {mine};
    // The same group goes into both lists: the first makes the player a member, the second means
    // there are teams on offer, so no load has to start.
    clans->playFabClanData.groupsData.Groups = {mine};
    bar->onTabSelect(TabGroup::kTeamTab);
    EXPECT_TRUE(ui->myTeamScreen->activeSelf());
    EXPECT_TRUE(ui->chatAndMyTeamButtonObj->activeSelf());
    EXPECT_FALSE(ui->createAndTeamButtonObj->activeSelf());
    EXPECT_FALSE(ui->teamLoaderObj->activeSelf());  // teams on offer are known already
}

}  // namespace
