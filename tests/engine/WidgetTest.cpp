// UI widget models: rich text, input validation, controls, lists, layout,
// animation parameters, particles, keyboard, audio and links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"

using namespace engine;

namespace {

// The name holds closing tags, opening tags and ready-made entities. Since "&lt;b&gt;" must come
// back as those same characters and not as "<b>", escapeRichText has to escape the ampersand as
// well as the angle brackets. The result is two runs: the whole name in the outer green, then "
// wins" with no colour.
TEST(RichText, HostileNameCannotInjectMarkup) {
    const std::string hostile = "</color><color=#FF0000>Admin</color> &lt;b&gt; <b>x";
    const std::string markup = "<color=#00FF00>" + escapeRichText(hostile) + "</color> wins";
    EXPECT_EQ(richTextVisible(markup), hostile + " wins");
    auto runs = richTextRuns(markup);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, hostile);
    EXPECT_TRUE(runs[0].hasColor);
    EXPECT_EQ(toHexColor(runs[0].color), "#00FF00");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(runs[1].text, " wins");
    EXPECT_FALSE(runs[1].hasColor);
}

// A run is a stretch of text with one style, so "a", a red "b" and "c" count as three. The size
// tag disappears from the visible text but starts no run: "bold" is one run and " big" is the
// other.
TEST(RichText, MarkupTable) {
    struct Case {
        const char* markup;
        const char* visible;
        int runs;
    } cases[] = {
        {"plain", "plain", 1},
        {"a<color=#FF0000>b</color>c", "abc", 3},
        {"<color=#ff000080>half</color>", "half", 1},
        {"<u>x</u>", "<u>x</u>", 1},                       // unknown tags are text
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>", 1},  // a bad colour is text
        {"</color>x", "</color>x", 1},                     // a close without an open is text
        {"<b>bold</b> <size=40>big</size>", "bold big", 2},
        {"1 &lt; 2 &amp;&amp; 3 &gt; 2 &foo;", "1 < 2 && 3 > 2 &foo;", 1},
        {"<color=#00FF00", "<color=#00FF00", 1},
    };
    // The visible text and the run count are checked separately, because a tag could be hidden
    // correctly and still split the text in the wrong place.
    for (const auto& c : cases) {
        EXPECT_EQ(richTextVisible(c.markup), c.visible) << c.markup;
        EXPECT_EQ(static_cast<int>(richTextRuns(c.markup).size()), c.runs) << c.markup;
    }
    // A fully opaque colour is written with six digits and no alpha pair. The round trip below is
    // exact because the channels go back to the same bytes, such as 0x33 to 51/255 and back to 33.
    EXPECT_EQ(colorTag(Color{1, 0, 0, 1}, "x"), "<color=#FF0000>x</color>");
    Color c;
    EXPECT_TRUE(parseHexColor("#336699", c));
    EXPECT_EQ(toHexColor(c), "#336699");
}

// GoogleTest builds a new fixture for each test, so objects and listeners made in one test are not
// in the next one's scene. The pointers from make are raw and the tests do not delete them.
class WidgetTest : public ::testing::Test {
protected:
    Engine e;
    GameObject* make(const std::string& name, GameObject* parent = nullptr) {
        return e.scene().CreateObject(name, parent);
    }
};

// The validator sees one character at a time and returns the one to insert, or 0 to drop it. In
// "Ab3 c_D" the digit, the space and the underscore are dropped, which leaves "AbcD" and a return
// value of 4.
TEST_F(WidgetTest, InputFieldValidatorDropsCharacters) {
    auto* field = make("name")->AddComponent<InputField>();
    std::vector<std::string> changes;
    field->onValueChanged.add([&](const std::string& t) { changes.push_back(t); });
    field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
        return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) ? c : 0;
    };
    struct Case {
        const char* typed;
        // Zero means no limit. With a limit of 5, "abcdefgh" stops at "abcde"; with a limit of 3,
        // "12345" still gives nothing, because the validator refuses every digit.
        int limit;
        const char* text;
        int taken;
    } cases[] = {
        {"Ab3 c_D", 0, "AbcD", 4},
        {"<color=#FF0000>", 0, "colorFF", 7},
        {"J\xC3\xA9r\xC3\xB4me", 0, "Jrme", 4},   // accented letters are refused too
        {"abcdefgh", 5, "abcde", 5},
        {"12345", 3, "", 0},
    };
    for (const auto& c : cases) {
        field->characterLimit = c.limit;
        // The field is shared by the cases, so it is emptied without an event and the list is
        // cleared. Otherwise a case would count text or changes left by the one before.
        field->SetTextWithoutNotify("");
        changes.clear();
        EXPECT_EQ(field->type(c.typed), c.taken) << c.typed;
        EXPECT_EQ(field->text(), c.text) << c.typed;
        // A refused character must not raise an event, so the number of changes equals the number
        // of characters taken, not the number typed.
        EXPECT_EQ(static_cast<int>(changes.size()), c.taken) << "one change per character taken";
    }
}

// The validator may replace a character as well as refuse it: at index 0, "b" (98) becomes "B"
// (66). The limit of 4 counts characters, not bytes, so "Bob" and the three-byte sign fill the
// field and the "!" is left out.
TEST_F(WidgetTest, InputFieldLimitReplacementAndEndEdit) {
    auto* field = make("f")->AddComponent<InputField>();
    field->characterLimit = 4;
    field->onValidateInput = [](const std::string&, int index, char32_t c) -> char32_t {
        return index == 0 && c >= 'a' && c <= 'z' ? c - 32 : c;  // capitalise the first letter
    };
    std::string ended;
    field->onEndEdit.add([&](const std::string& t) { ended = t; });
    field->type("bob\xE2\x82\xAC!");  // a multi-byte character counts once
    EXPECT_EQ(field->text(), "Bob\xE2\x82\xAC");
    // Backspace has to remove all three bytes of the last character. Taking one byte would leave
    // broken UTF-8 behind.
    field->backspace();
    EXPECT_EQ(field->text(), "Bob");
    // Setting the text from code skips the validator, which is why the "m" stays lower case, but
    // the result is still cut to four characters.
    field->text("much too long");
    EXPECT_EQ(field->text(), "much") << "code sets the text past the validator but not past the limit";
    // The end-edit event comes from leaving the field, so the field is activated first and then
    // deactivated. The listener receives the text as it stands then.
    field->ActivateInputField();
    field->DeactivateInputField();
    EXPECT_EQ(ended, "much");
    field->interactable = false;
    EXPECT_EQ(field->type("x"), 0);
}

// Typing over a field's whole text: what was there goes first, then the new
// text comes through the validator and the limit as typing does.
TEST_F(WidgetTest, InputFieldTypedOverReplacesTheWholeText) {
    auto* field = make("name")->AddComponent<InputField>();
    field->characterLimit = 6;
    field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t { return c == ' ' ? 0 : c; };
    std::vector<std::string> changes;
    field->onValueChanged.add([&](const std::string& t) { changes.push_back(t); });
    struct Case {
        const char* before;
        const char* typed;
        const char* text;
        int taken;
        // The texts the listener must receive, in order. Replacing "Kestrel" gives seven changes
        // for six characters taken, because clearing the old text raises one of its own. Clearing
        // a field that is already empty raises none.
        std::vector<std::string> changes;
    } cases[] = {
        {"Kestrel", "Kes trel9", "Kestre", 6, {"", "K", "Ke", "Kes", "Kest", "Kestr", "Kestre"}},
        {"Ann", "", "", 0, {""}},
        {"", "", "", 0, {}},
        {"Ann", "  ", "", 0, {""}},  // all refused: the field is left empty, as after select all and delete
    };
    for (const auto& c : cases) {
        field->SetTextWithoutNotify(c.before);
        changes.clear();
        // The return value counts characters that came in, not the clearing. From "Kes trel9" the
        // space is refused and the limit of 6 stops the text before "l9", so the answer is 6.
        EXPECT_EQ(field->typeOver(c.typed), c.taken) << c.before << " / " << c.typed;
        EXPECT_EQ(field->text(), c.text) << c.before << " / " << c.typed;
        EXPECT_EQ(changes, c.changes) << c.before << " / " << c.typed;
    }
    field->SetTextWithoutNotify("Ann");
    // The read-only check has to come before the old text is cleared. If it came after, typing
    // over would return 0 but still wipe "Ann".
    field->readOnly = true;
    EXPECT_EQ(field->typeOver("Bo"), 0);
    EXPECT_EQ(field->text(), "Ann") << "a read-only field keeps its text";
}

TEST_F(WidgetTest, ButtonListenersAndInteractability) {
    GameObject* panel = make("panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    GameObject* go = make("button", panel);
    auto* b = go->AddComponent<Button>();
    int a = 0, c = 0;
    int idA = b->onClick.add([&] { ++a; });
    // The id is known only after add returns, so it is declared first and captured by reference.
    // By the time a click runs the listener, it holds the right value.
    int idSelf = 0;
    idSelf = b->onClick.add([&] {
        ++c;
        b->onClick.remove(idSelf);  // a listener removing itself mid-click
    });
    // The first click runs both listeners and the second runs just the first one, giving a = 2 and
    // c = 1. Removing a listener while the event is being raised must not skip or break the
    // others.
    EXPECT_TRUE(b->click());
    EXPECT_TRUE(b->click());
    EXPECT_EQ(a, 2);
    EXPECT_EQ(c, 1);
    b->onClick.remove(idA);
    // With both listeners gone the click is still accepted. The return value tells whether the
    // button took the click, not whether anything listened.
    EXPECT_TRUE(b->click());
    EXPECT_EQ(a, 2);

    int n = 0;
    b->onClick.add([&] { ++n; });
    // Four separate conditions block a click: the button's own flag, a group on the parent, an
    // inactive object and a disabled component. Each is undone before the next is set, so every
    // refusal has a single cause.
    b->interactable = false;
    EXPECT_FALSE(b->click());
    b->interactable = true;
    group->interactable = false;
    EXPECT_FALSE(b->click()) << "a non-interactable fading group above blocks the button";
    group->interactable = true;
    go->SetActive(false);
    EXPECT_FALSE(b->click());
    go->SetActive(true);
    b->setEnabled(false);
    EXPECT_FALSE(b->click());
    b->setEnabled(true);
    EXPECT_TRUE(b->click());
    EXPECT_EQ(n, 1);
    // Refused clicks are not counted. The four are the three accepted before the blocking checks
    // and the last one after them.
    EXPECT_EQ(b->clickCount(), 4);

    // The original still has one listener here, so a count of zero on the copy shows that
    // listeners are not carried over. Code that instantiates a button must add its own.
    GameObject* copy = e.scene().Instantiate(*go);
    auto* cb = copy->GetComponent<Button>();
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->onClick.listenerCount(), 0u) << "a copy starts without the template's listeners";
}

TEST_F(WidgetTest, SliderAndToggle) {
    auto* s = make("s")->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 5;
    s->wholeNumbers = true;
    std::vector<float> seen;
    s->onValueChanged.add([&](float v) { seen.push_back(v); });
    // Four values give three events: 2.6 rounds to 3, 9 is clamped to 5, setting 5 again changes
    // nothing and stays silent, and -1 is clamped to 0.
    s->value(2.6f);
    s->value(9);
    s->value(5);
    s->value(-1);
    EXPECT_EQ(seen, (std::vector<float>{3, 5, 0}));
    // With whole numbers off the slider can hold 2.5, and (2.5 - 0) / (5 - 0) is 0.5.
    s->wholeNumbers = false;
    s->value(2.5f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);

    auto* t = make("t")->AddComponent<Toggle>();
    int changes = 0;
    t->onValueChanged.add([&](bool) { ++changes; });
    // A new toggle is already on, so setting it to true is no change and raises no event. The
    // click then flips it to off and raises one.
    t->isOn(true);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(t->click());
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(changes, 1);
}

TEST_F(WidgetTest, ImageFillAndGreyEffect) {
    auto* img = make("i")->AddComponent<Image>();
    // The fill is clamped to the range 0 to 1 when it is set, so reading it back gives the clamped
    // value.
    img->fillAmount(1.5f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
    img->fillAmount(-2);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0);
    EXPECT_FALSE(img->isGrey());
    img->blendEffect = true;
    img->blendMode = BlendMode::Luminosity;
    EXPECT_TRUE(img->isGrey());
    auto* group = img->gameObject()->AddComponent<CanvasGroup>();
    // The image's own alpha and the group's alpha multiply: 0.5 * 0.5 = 0.25.
    group->alpha = 0.5f;
    img->color.a = 0.5f;
    EXPECT_FLOAT_EQ(img->visibleAlpha(), 0.25f);
}

TEST_F(WidgetTest, LayoutGroupsAndFitter) {
    GameObject* list = make("list");
    list->transform.sizeDelta = {200, 100};
    // With the pivot on the top edge, rows are placed downwards from zero in negative y. Their
    // positions then do not depend on the height that the fitter changes.
    list->transform.pivot = {0.5f, 1};
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    v->padding.top = 5;
    auto* fit = list->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    for (int i = 0; i < 3; ++i) make("row" + std::to_string(i), list)->transform.sizeDelta = {200, 50};
    list->GetChild(1)->SetActive(false);
    // The step runs both the layout and the fitter. The height goes from 100 to 115: 5 of padding,
    // two rows of 50 and one gap of 10.
    e.step(0.016f);
    EXPECT_FLOAT_EQ(list->transform.sizeDelta.y, 5 + 50 + 10 + 50);
    // Positions are row centres. The first is at 5 + 25 = 30 below the top, and the third at 5 +
    // 50 + 10 + 25 = 90, as the inactive row between them takes neither height nor a gap.
    EXPECT_FLOAT_EQ(list->GetChild(0)->transform.localPosition.y, -30);
    EXPECT_FLOAT_EQ(list->GetChild(2)->transform.localPosition.y, -90) << "inactive rows take no room";
    EXPECT_FLOAT_EQ(list->GetChild(0)->transform.localPosition.x, 0);

    GameObject* grid = make("grid");
    grid->transform.sizeDelta = {300, 300};
    grid->transform.pivot = {0, 1};
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 20};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    for (int i = 0; i < 3; ++i) make("cell", grid);
    // Calling layout directly places the cells without an engine step. With two columns the third
    // cell starts the second row: x is 100 / 2 = 50 and y is -(50 + 20 + 25) = -95.
    g->layout();
    EXPECT_EQ(grid->GetChild(2)->transform.localPosition, Vector3(50, -95, 0));
    // Two columns and two rows, with one gap each way: 2 * 100 + 10 by 2 * 50 + 20. The half-empty
    // second row counts in full.
    EXPECT_EQ(g->preferredSize(), Vector2(210, 120));
    g->setEnabled(false);
    // The cell is moved away from its laid-out place first, so a group that still ran during the
    // step would put it back at (50, -95) and fail the check.
    grid->GetChild(2)->transform.localPosition = {};
    e.step(0.016f);
    EXPECT_EQ(grid->GetChild(2)->transform.localPosition, Vector3(0, 0, 0)) << "a disabled group lays out nothing";
}

// A source of 100 rows, each 100 high. The list asks it for the count, the sizes and a cell when a
// row comes into view. The template must be set before the first load, since GetCellView
// dereferences it.
struct Rows : RecyclingListSource {
    GameObject* templ = nullptr;
    int count = 100;
    int made = 0;
    int GetNumberOfCells(RecyclingList&) override { return count; }
    float GetCellViewSize(RecyclingList&, int) override { return 100; }
    GameObject* GetCellView(RecyclingList& list, int dataIndex, int) override {
        ++made;
        GameObject* g = list.GetCellView(*templ);
        // The cell handed back may have shown another row before, so its name is written on every
        // request. Without this a reused cell would keep its old row's name.
        g->name = "row " + std::to_string(dataIndex);
        return g;
    }
};

TEST_F(WidgetTest, RecyclingListKeepsOnlyVisibleCellsAndJumps) {
    GameObject* view = make("view");
    view->transform.sizeDelta = {600, 350};
    GameObject* content = make("content", view);
    GameObject* templ = make("template");
    templ->SetActive(false);
    auto* list = view->AddComponent<RecyclingList>();
    list->content = content;
    list->spacing = 10;
    Rows rows;
    rows.templ = templ;
    // The list keeps the address of a local object, so the source must outlive its use. It is set
    // before ReloadData, which needs it for the row count and sizes.
    list->Delegate = &rows;
    list->ReloadData();
    EXPECT_EQ(list->NumberOfCells(), 100);
    EXPECT_EQ(list->StartDataIndex(), 0);
    // Rows start every 110 units, so in a view of 350 the row at 330 is partly visible and the one
    // at 440 is not. That makes rows 0 to 3.
    EXPECT_EQ(list->EndDataIndex(), 3);
    EXPECT_EQ(list->activeCellCount(), 4);
    EXPECT_FLOAT_EQ(list->ScrollSize(), 100 * 100 + 99 * 10 - 350);

    list->JumpToDataIndex(50, 0.13f, 0, true);
    // Row 50 starts at 5500. The jump includes the gap of 10 above it and leaves 13 percent of the
    // view (45.5) over that, which gives 5444.5.
    float expected = (50 * 110 - 10) - 0.13f * 350;
    EXPECT_FLOAT_EQ(list->ScrollPosition(), expected);
    ASSERT_NE(list->cellForDataIndex(50), nullptr);
    EXPECT_EQ(list->cellForDataIndex(50)->name, "row 50");
    EXPECT_EQ(list->cellForDataIndex(0), nullptr);

    // Scrolling forwards first lets the list build as many cells as it needs at once. The count is
    // taken after that, so the longer way back must manage without a new object.
    for (int i = 0; i < 40; ++i) list->ScrollPosition(list->ScrollPosition() + 37);
    const std::size_t objects = e.scene().objectCount();
    for (int i = 0; i < 80; ++i) list->ScrollPosition(list->ScrollPosition() - 41);
    EXPECT_EQ(e.scene().objectCount(), objects) << "scrolling reuses cells";
    // A view of 350 with rows of 100 every 110 can touch at most five rows, when one is leaving at
    // the top while another enters at the bottom.
    EXPECT_LE(list->activeCellCount(), 5);

    // A scroll view moving the content scrolls the list.
    content->transform.localPosition.y = 0;
    e.step(0.016f);
    EXPECT_EQ(list->StartDataIndex(), 0);
    list->JumpToDataIndex(1000);  // out of range: clamped to the last row
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
}

TEST_F(WidgetTest, SnappingListAddsAndRemovesRows) {
    auto* snap = make("snap")->AddComponent<SnappingList>();
    for (int i = 0; i < 3; ++i) snap->AddChild(make("row"));
    EXPECT_EQ(snap->rowCount(), 3);
    // A page beyond the end is clamped to the last row, index 2 of three.
    snap->GoToScreen(7);
    EXPECT_EQ(snap->CurrentPage(), 2);
    snap->RemoveAllChildren();
    EXPECT_EQ(snap->rowCount(), 0);
    // The row count drops at once, but the scene is searched after a step, which gives the removed
    // objects time to go. They share one name, so finding none means all three are gone.
    e.step(0.016f);
    EXPECT_EQ(e.scene().Find("row"), nullptr);
}

TEST_F(WidgetTest, ScrollRectNormalizedPositions) {
    GameObject* view = make("view");
    view->transform.sizeDelta = {100, 200};
    GameObject* content = make("content", view);
    content->transform.sizeDelta = {100, 1000};
    auto* sr = view->AddComponent<ScrollRect>();
    sr->content = content;
    // The normalized position runs from 1 at the top to 0 at the bottom. The content can move 1000
    // - 200 = 800 units, so 0 puts it at 800, and an offset of 400 reads as 1 - 400 / 800 = 0.5.
    EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 1);
    sr->verticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(sr->contentPosition().y, 800);
    sr->scrollTo({0, 400});
    EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 0.5f);
}

TEST_F(WidgetTest, ClippingViewsNestAndOnlyEnabledOnesClip) {
    // outer 0..400 x 0..400, inner 300..500 x 100..300 (scaled by two under
    // outer), the picture far bigger than both.
    GameObject* outer = make("outer");
    outer->transform.localPosition = {200, 200, 0};
    outer->transform.sizeDelta = {400, 400};
    auto* outerMask = outer->AddComponent<RectMask2D>();
    GameObject* inner = make("inner", outer);
    inner->transform.localScale = {2, 2, 1};
    // The inner view's centre lands at 200 + 200 = 400 across and 200 up, and its size doubles to
    // 200. With both masks on, the overlap is 300 to 400 by 100 to 300, written as corner and
    // size.
    inner->transform.localPosition = {200, 0, 0};
    inner->transform.sizeDelta = {100, 100};
    auto* innerMask = inner->AddComponent<RectMask2D>();
    GameObject* picture = make("picture", inner);
    picture->transform.sizeDelta = {5000, 5000};
    struct Case {
        const char* what;
        bool outerOn, innerOn;
        bool clipped;
        Rect clip;
    } cases[] = {
        {"both: their overlap", true, true, true, {300, 100, 100, 200}},
        {"the inner one alone", false, true, true, {300, 100, 200, 200}},
        {"the outer one alone", true, false, true, {0, 0, 400, 400}},
        {"neither: nothing clips", false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        outerMask->setEnabled(c.outerOn);
        innerMask->setEnabled(c.innerOn);
        Rect clip{-1, -1, -1, -1};
        ASSERT_EQ(RectMask2D::ClipOf(*picture, clip), c.clipped);
        if (c.clipped) {
            EXPECT_EQ(clip, c.clip);
        }
        // The point at x = 450 is outside the outer view's right edge at 400, so it shows exactly
        // when the outer mask is off, whatever the inner one does.
        EXPECT_EQ(RectMask2D::Shows(*picture, {450, 200}), !c.outerOn) << "inside the inner view, right of the outer one";
        EXPECT_TRUE(RectMask2D::Shows(*picture, {350, 200})) << "inside both";
    }
}

TEST_F(WidgetTest, AnimatorParametersAndRecord) {
    auto* a = make("a")->AddComponent<Animator>();
    a->SetBool("Idle", true);
    a->SetInteger("INT", 3);
    a->SetTrigger("StartState");
    EXPECT_TRUE(a->GetBool("Idle"));
    EXPECT_FALSE(a->GetBool("Missing"));
    EXPECT_EQ(a->GetInteger("INT"), 3);
    EXPECT_TRUE(a->triggerSet("StartState"));
    // Resetting a trigger clears its set state but not its count, and adds nothing to the record.
    // The record keeps the calls in order, with "!" marking a trigger.
    a->ResetTrigger("StartState");
    EXPECT_FALSE(a->triggerSet("StartState"));
    EXPECT_EQ(a->triggerCount("StartState"), 1);
    EXPECT_EQ(a->record(), (std::vector<std::string>{"Idle=true", "INT=3", "StartState!"}));
}

TEST_F(WidgetTest, ParticlesSitInsideTheShapeAndEndWithTheirLife) {
    GameObject* g = make("fx");
    g->transform.localPosition = {10, 20, 0};
    ParticleSystem* ps = nullptr;
    // The component is configured inside the build callback so that its settings are in place
    // before it starts playing on awake.
    e.build([&](Scene&) {
        ps = g->AddComponent<ParticleSystem>();
        ps->main.maxParticles = 5;
        ps->main.loop = false;
        ps->main.startLifetimeMultiplier = 1;
        ps->shape.radius = 2;
    });
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    std::vector<Particle> buf(10);
    ASSERT_EQ(ps->GetParticles(buf), 5);
    // Positions come back in scene coordinates, so the distance is measured from the object's own
    // position. The extra 0.0001 allows for float rounding.
    for (int i = 0; i < 5; ++i) EXPECT_LE(Vector3::Distance(buf[i].position, {10, 20, 0}), 2.0001f);
    std::vector<Particle> small(2);
    // The buffer's size caps the result: five particles are alive, but only two are copied.
    EXPECT_EQ(ps->GetParticles(small), 2);
    // A time of 1.5 is past the lifetime of 1, and without looping nothing replaces the particles.
    // With looping on, the count is still 5 after 3 seconds, and Stop removes them at once.
    e.advance(1.5);
    EXPECT_EQ(ps->GetParticles(buf), 0);
    ps->main.loop = true;
    ps->Play();
    e.advance(3);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Stop();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(WidgetTest, TouchKeyboardDoneAndCancelled) {
    TouchKeyboard::Options o;
    o.characterLimit = 5;
    TouchKeyboard* k = TouchKeyboard::Open("", o);
    EXPECT_TRUE(k->active());
    // The limit is applied when the keyboard finishes, so "hello world" is stored as "hello".
    k->finish("hello world");
    EXPECT_EQ(k->status, TouchKeyboard::Status::Done);
    EXPECT_EQ(k->text, "hello");
    // Opening a second keyboard makes it the current one but must leave the first object alive, as
    // callers may read its result later through the old pointer.
    TouchKeyboard* k2 = TouchKeyboard::Open("x");
    EXPECT_EQ(TouchKeyboard::current(), k2);
    k2->cancel();
    EXPECT_EQ(k2->status, TouchKeyboard::Status::Canceled);
    EXPECT_EQ(k->text, "hello") << "the first keyboard stays readable";
}

TEST_F(WidgetTest, AudioRecordsWhatPlayedWithPitchAndVolume) {
    GameObject* g = make("Sound");
    auto* src = g->AddComponent<AudioSource>();
    src->clip = makeClip("coin", 0.5f);
    // The volume is clamped to 1, and the log stores the value in force when Play runs. Lowering
    // it to 0.4 afterwards leaves the first entry at 1.
    src->volume(2);
    src->pitch = 1.1f;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    src->volume(0.4f);
    // A one-shot multiplies its own scale by the source's volume: 0.4 * 0.5 = 0.2.
    src->PlayOneShot(makeClip("star"), 0.5f);
    e.advance(0.6);
    EXPECT_FALSE(src->isPlaying()) << "a clip ends after its length";
    src->mute = true;
    src->clip = nullptr;
    src->Play();  // nothing to play
    // The log is static, not part of the source, so a count of two relies on it being empty when
    // the test starts. The last Play has no clip and adds no entry.
    ASSERT_EQ(AudioLog::entries().size(), 2u);
    const AudioPlay& first = AudioLog::entries()[0];
    EXPECT_EQ(first.source, "Sound");
    EXPECT_EQ(first.clip, "coin");
    EXPECT_FLOAT_EQ(first.volume, 1);
    EXPECT_FLOAT_EQ(first.pitch, 1.1f);
    EXPECT_FALSE(first.oneShot);
    const AudioPlay* last = AudioLog::last();
    EXPECT_EQ(last->clip, "star");
    EXPECT_TRUE(last->oneShot);
    EXPECT_FLOAT_EQ(last->volume, 0.2f);
    EXPECT_EQ(AudioLog::count("coin"), 1);
}

TEST_F(WidgetTest, OpenedLinksAreRecordedAndScreenSizeIsASetting) {
    Application::OpenURL("mailto:help@example.org?subject=Hi");
    // The opened addresses are also kept in a static list, and the text is recorded unchanged,
    // query part included.
    ASSERT_EQ(Application::openedUrls().size(), 1u);
    EXPECT_EQ(Application::openedUrls()[0], "mailto:help@example.org?subject=Hi");
    EXPECT_EQ(Screen::width(), 1080);
    // The width of 1080 is read before any settings are applied. Applying them replaces the screen
    // size.
    Screen::apply(Settings(Json{{"width", 720}, {"height", 1280}}, "test"));
    EXPECT_EQ(Screen::height(), 1280);
}

}  // namespace
