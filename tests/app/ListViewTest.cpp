// A list on a small scene of its own: the view lays its rows out and keeps its
// scroll within them, the list check finds the faults planted in it, and the
// console scrolls it and shows, presses and draws only what its view shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/ListViews.h"
#include "game/common/ListView.h"
#include "game/common/SceneKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"
#include "tests/app/GameFixture.h"
#include "tests/app/ListCheck.h"

namespace {

// Four rows with three gaps of 10 come to 430, the height given to the view in SetUp.
constexpr float kRow = 100;  // row height; the view shows 4 rows and a bit of spacing

struct ListFixture : ::testing::Test {
    engine::Engine e;
    engine::GameObject* screen = nullptr;
    engine::GameObject* content = nullptr;
    engine::GameObject* view = nullptr;
    void SetUp() override {
        engine::Screen::setSize(1080, 1920);
        screen = scenekit::node(e.scene(), nullptr, "Screen");
        content = scenekit::listView(e.scene(), screen, "Rows", {540, 1000}, {800, 430});
        // listView hands back the content; ListView and ScrollRect are looked up on its parent.
        view = content->parent();
    }
    // A row with a caption and a button, each named after the row's number.
    engine::GameObject* addRow(int n) {
        const std::string k = std::to_string(n);
        // Every row is made at the same spot; the list's layout moves it to its place when a frame
        // runs.
        engine::GameObject* row = scenekit::node(e.scene(), content, "Row" + k, true, {540, 1500}, {800, kRow});
        row->AddComponent<engine::Image>()->color = {0.2f, 0.3f, 0.5f, 1};
        scenekit::textLabel(e.scene(), row, "Caption", "line " + k, {400, 1500}, {400, 60});
        scenekit::button(e.scene(), row, "Tap" + k, {840, 1500}, {}, {100, 80});
        return row;
    }
    // Rows are numbered from 1 on each call, so the content should be empty beforehand. The frame
    // at the end lays them out; a test that calls addRow directly has to step by itself before
    // measuring.
    void fill(int rows) {
        for (int i = 1; i <= rows; ++i) addRow(i);
        e.step(1.0f / 60);
    }
    // Zero is the top of the list and range() its end.
    float scrolled() const { return view->GetComponent<ListView>()->scrolled(); }
    float range() const { return view->GetComponent<ListView>()->scrollRange(); }
};

TEST_F(ListFixture, RowsStackFromTheTopOfTheViewAndTheContentGrowsWithThem) {
    fill(10);
    // The message is evaluated only on failure, so [0] is not read from an empty vector.
    EXPECT_TRUE(apptest::listFaults(*view).empty()) << apptest::listFaults(*view)[0];
    const std::vector<const engine::GameObject*> rows = listRows(*view);
    ASSERT_EQ(rows.size(), 10u);
    const ScreenRect port = screenRectOf(view);
    // The rect's y is the row's lower edge; adding the height gives its top.
    EXPECT_FLOAT_EQ(screenRectOf(rows[0]).y + kRow, port.y + port.h) << "the first row at the top";
    EXPECT_FLOAT_EQ(screenRectOf(rows[1]).y + kRow, screenRectOf(rows[0]).y - 10) << "the next one under it";
    // Gaps lie only between rows: 1000 for ten rows and 90 for nine gaps make 1090.
    EXPECT_FLOAT_EQ(content->transform.sizeDelta.y, 10 * kRow + 9 * 10);
    EXPECT_EQ(rowsInView(*view).first, 1);
    EXPECT_EQ(rowsInView(*view).last, 4);
}

TEST_F(ListFixture, AScrollPastTheLastRowComesBackWhenRowsGo) {
    fill(10);
    // The normalized position runs from 1 at the top to 0 at the end.
    view->GetComponent<engine::ScrollRect>()->verticalNormalizedPosition(0);  // the end
    // Without this, a list that had never scrolled would pass the final check too.
    ASSERT_FLOAT_EQ(scrolled(), range());
    // Rows 1 to 4 stay, and at 430 they fill the view exactly, leaving nothing to scroll.
    for (int i = 5; i <= 10; ++i) e.scene().Destroy(e.scene().Find("Row" + std::to_string(i)));
    e.step(1.0f / 60);
    e.step(1.0f / 60);
    EXPECT_FLOAT_EQ(scrolled(), 0) << "four rows fit: the list is back at its top";
    EXPECT_EQ(rowsInView(*view).last, 4);
}

TEST_F(ListFixture, AChatKeepsItsNewestRowInViewUnlessThePlayerReadsHigherUp) {
    // Set before any row exists, so the first layout already follows the newest row.
    view->GetComponent<ListView>()->followNewest = true;
    fill(10);
    EXPECT_FLOAT_EQ(scrolled(), range()) << "the newest row shows first";
    EXPECT_EQ(rowsInView(*view).last, 10);
    // The list stands at its end when row 11 arrives, which is the condition for following it.
    addRow(11);
    e.step(1.0f / 60);
    EXPECT_EQ(rowsInView(*view).last, 11) << "a new row at the end comes into view";
    view->GetComponent<engine::ScrollRect>()->verticalNormalizedPosition(1);  // the player reads the first rows
    // No frame runs between the reader's scroll and the new row, so both are handled in the same
    // step and the scroll has to win.
    addRow(12);
    e.step(1.0f / 60);
    EXPECT_FLOAT_EQ(scrolled(), 0) << "a row arriving does not pull the reader away";
}

// Each case plants one fault in a list that lays out; the check names it.
TEST_F(ListFixture, TheListCheckFindsEachFaultPlantedInARow) {
    // GetChild counts from 0, so GetChild(2) is Row3 and GetChild(5) the last row. `plant` is a
    // plain function pointer, hence lambdas without captures that take the fixture; `what` also
    // decides below whether a frame runs after planting, so its text has to match there.
    struct Case {
        const char* what;
        void (*plant)(ListFixture&);
        const char* fault;
    } cases[] = {
        {"a row wider than the view",
         [](ListFixture& f) { f.content->GetChild(2)->transform.sizeDelta.x = 900; }, "sticks out of the view"},
        {"a row's part beside the view",
         [](ListFixture& f) { f.content->GetChild(2)->FindDeep("Tap3")->transform.localPosition.x = 420; },
         "(Row3) with its Tap3 "},
        {"a row's part over the next row",
         [](ListFixture& f) { f.content->GetChild(2)->FindDeep("Caption")->transform.localPosition.y = -kRow; },
         "is not apart from and after row 3"},
        {"a row laid over another",
         [](ListFixture& f) { f.content->GetChild(2)->transform.localPosition.y = f.content->GetChild(1)->transform.localPosition.y; },
         "is not apart from and after row"},
        {"a row below the content's end",
         [](ListFixture& f) {
             // With these two running, the next frame would give the content its full height
             // again. The 200 set here is less than the 210 that two rows and their gap need.
             f.content->GetComponent<engine::ContentSizeFitter>()->setEnabled(false);
             f.view->GetComponent<ListView>()->setEnabled(false);
             f.content->transform.sizeDelta.y = 2 * kRow;
         },
         "where scrolling does not reach"},
        {"a row taller than the view",
         [](ListFixture& f) { f.content->GetChild(5)->transform.sizeDelta.y = 500; }, "is longer than the view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop walks a copy because SetParent takes rows out of the child list.
        for (auto* row : std::vector<engine::GameObject*>(content->children())) {
            // Detaching empties the content at once, so the child indices used by the cases count
            // only the new rows.
            row->SetParent(nullptr);
            e.scene().Destroy(row);
        }
        // Undoes the case that switches both off; left off, later cases would not be laid out.
        content->GetComponent<engine::ContentSizeFitter>()->setEnabled(true);
        view->GetComponent<ListView>()->setEnabled(true);
        fill(6);
        // The list starts without faults, so whatever is found afterwards comes from the plant.
        ASSERT_TRUE(apptest::listFaults(*view).empty());
        c.plant(*this);
        // The layout runs at the end of a frame: a planted position is read before it.
        if (std::string(c.what) != "a row laid over another") e.step(1.0f / 60);
        const std::vector<std::string> faults = apptest::listFaults(*view);
        ASSERT_FALSE(faults.empty());
        // Faults come in row order and, within a row, in the order of the checks, so the planted
        // one has to be the first to surface.
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
        EXPECT_NE(faults[0].find("Rows row "), std::string::npos) << "names the list and the row: " << faults[0];
    }
}

struct ConsoleList : ListFixture {
    // As a member of the derived fixture, the console is destroyed before the engine it was built
    // on.
    std::unique_ptr<Console> console;
    void SetUp() override {
        ListFixture::SetUp();
        console = std::make_unique<Console>(e);
        fill(10);
    }
    std::string run(const std::string& line) {
        std::string out = console->execute(line).output;
        // The frame lets the command take effect in the layout before the next look or
        // measurement; the answer is taken before it.
        e.step(1.0f / 60);
        return out;
    }
    bool looks(const std::string& text) { return console->look().find(text) != std::string::npos; }
};

TEST_F(ConsoleList, ScrollMovesTheListByRowsAsFarAsItsRowsReach) {
    EXPECT_TRUE(looks("lists: Rows rows 1-4 of 10\n")) << console->look();
    // The steps run in order on one list, each starting where the last one stopped: from row 1, 3
    // leads to rows 4-7 and -1 back to 3-6. The largest and smallest int have to stop at the ends
    // instead of overflowing, and with ten rows the last full view starts at row 7. Rows and
    // RowsView both reach this list.
    const struct {
        const char* command;
        const char* answer;
    } steps[] = {
        {"scroll Rows 3", "scrolled Rows shows rows 4-7 of 10\n"},
        {"scroll Rows -1", "scrolled Rows shows rows 3-6 of 10\n"},
        {"scroll Rows 2147483647", "scrolled Rows shows rows 7-10 of 10\n"},
        {"scroll Rows 1", "Rows shows rows 7-10 of 10; it goes no further\n"},
        {"scroll RowsView -2147483648", "scrolled RowsView shows rows 1-4 of 10\n"},
        {"scroll Rows -1", "Rows shows rows 1-4 of 10; it goes no further\n"},
        {"scroll Rows 0", "Rows shows rows 1-4 of 10\n"},
        {"scroll Nothing 2", "no list named \"Nothing\" is shown; try look\n"},
        {"scroll Rows", "usage: scroll NAME ROWS (ROWS above 0 scrolls down the list, below 0 back up)\n"},
        {"scroll Rows down", "usage: scroll NAME ROWS (ROWS above 0 scrolls down the list, below 0 back up)\n"},
    };
    for (const auto& s : steps) EXPECT_EQ(run(s.command), s.answer) << s.command;
    // Rows scrolled out of the view are not faults, as long as they lie within the content.
    EXPECT_TRUE(apptest::listFaults(*view).empty());
    // Hiding the parent screen hides the list, which then gets the same answer as an unknown name.
    screen->SetActive(false);
    EXPECT_EQ(run("scroll Rows 1"), "no list named \"Rows\" is shown; try look\n");
}

TEST_F(ConsoleList, LookAndPressReachOnlyTheRowsTheViewShows) {
    // Five rows down from row 1 leaves rows 6 to 9 in view.
    run("scroll Rows 5");
    const std::string seen = console->look();
    // Captions share one name, so look numbers those on show: #1 is row 6 and #4 is row 9.
    EXPECT_NE(seen.find("Caption#1: line 6"), std::string::npos) << seen;
    EXPECT_NE(seen.find("Caption#4: line 9"), std::string::npos) << seen;
    // The line end and the spaces keep a short name from matching inside a longer one, such as
    // Tap1 in Tap10.
    for (const char* hidden : {"line 5\n", "line 10\n", " Tap1 ", " Tap10"}) EXPECT_EQ(seen.find(hidden), std::string::npos) << hidden;
    EXPECT_EQ(run("press Tap7"), "pressed Tap7\n");
    EXPECT_EQ(run("press Tap1"), "no button named \"Tap1\" is shown; try look\n") << "scrolled out of the view";
}

TEST_F(ConsoleList, AShotDrawsTheRowsOnlyInsideTheView) {
    apptest::TempDir dir;
    const std::string file = (dir.path / "list.png").string();
    // Rows 3 to 6 are now in view.
    run("scroll Rows 2");
    ASSERT_EQ(run("shot " + file), "wrote " + file + "\n");
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto shot = engine::Texture2D::decode(bytes.str());
    ASSERT_TRUE(shot);
    const ScreenRect port = screenRectOf(view);
    // Rows 1 and 2 lie above the view and row 7 runs out below it; the shot
    // shows their colour only inside the view (pixel rows from the bottom).
    auto rowColourAt = [&](float y) {
        const engine::Color c = shot->GetPixel(300, shot->height() - 1 - static_cast<int>(y));
        // A row's colour has blue 0.5 and red 0.2, so both limits leave room for rounding in the
        // picture.
        return c.b > 0.4f && c.r < 0.3f;
    };
    EXPECT_TRUE(rowColourAt(port.y + port.h - 20));
    EXPECT_TRUE(rowColourAt(port.y + 20));
    // The gap outside the view is 10 high, so 20 beyond the edge falls on row 2 above and row 7
    // below. Unclipped rows would show their colour at these two points.
    EXPECT_FALSE(rowColourAt(port.y + port.h + 20)) << "above the view";
    EXPECT_FALSE(rowColourAt(port.y - 20)) << "below the view";
}

}  // namespace
