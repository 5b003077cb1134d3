// The screen check on a small screen of its own: a page with two buttons and
// a caption on a card reads right; each fault planted in it is named.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Console.h"
#include "game/common/SceneKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "tests/app/ScreenCheck.h"

namespace {

// Builds a page with two buttons and a captioned card, lets the plant spoil it, then runs the
// check on the result. The pointers let the plants reach objects of this struct's own engine, so
// they are not to be used once the struct is gone.
struct SmallScreen {
    engine::Engine e;
    engine::GameObject* page = nullptr;
    engine::GameObject* card = nullptr;
    engine::Text* caption = nullptr;
    engine::Button* a = nullptr;
    engine::Button* b = nullptr;
    explicit SmallScreen(const std::function<void(SmallScreen&, engine::Scene&)>& plant) {
        e.build([&](engine::Scene& s) {
            page = scenekit::page(s, nullptr, "Page");
            page->SetActive(true);
            card = scenekit::card(s, page, "Card", {540, 1300}, {800, 300});
            // The caption shares the card's position and is smaller both ways, 700 x 100 against
            // 800 x 300, so it has room until a plant changes that.
            caption = scenekit::textLabel(s, card, "Caption", "Hello there", {540, 1300}, {700, 100});
            a = scenekit::button(s, page, "A", {540, 600}, nullptr);
            b = scenekit::button(s, page, "B", {540, 900}, nullptr);
            // The plant comes last inside the build, when the pointers are set and what it adds
            // can lie over the buttons and the card. An empty function leaves the screen as it is.
            if (plant) plant(*this, s);
        });
        e.step(1.0f / 60);
    }
    std::vector<std::string> faults() {
        Console console(e);
        return screencheck::faults(e, console);
    }
};

// No faults give an empty string, which the sound case compares; otherwise a failed expectation
// prints them all.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

TEST(ScreenCheck, ASoundScreenHasNoFault) { EXPECT_EQ(joined(SmallScreen({}).faults()), ""); }

TEST(ScreenCheck, NamesEachFaultPlantedInAScreen) {
    const struct Case {
        const char* what;
        std::function<void(SmallScreen&, engine::Scene&)> plant;
        // A piece of the message is enough, so other faults a plant brings along do not matter.
        // "Caption reads 1." takes a ratio printed from 1.0 to 1.9.
        const char* fault;
    } cases[] = {
        {"a button moved onto another",
         [](SmallScreen& x, engine::Scene&) { scenekit::place(x.b->gameObject(), {600, 650}, {400, 120}); }, "A and B overlap"},
        {"a button no finger presses", [](SmallScreen& x, engine::Scene&) { scenekit::place(x.b->gameObject(), {540, 900}, {60, 60}); },
         "B is too small for a finger"},
        {"a button half off the screen",
         [](SmallScreen& x, engine::Scene&) { scenekit::place(x.b->gameObject(), {1000, 900}, {400, 120}); }, "B lies partly off the screen"},
        {"a picture laid over a button",
         [](SmallScreen& x, engine::Scene& s) { scenekit::fill(scenekit::node(s, x.page, "Sticker", true, {540, 600}, {200, 100}), {1, 0, 0, 1}); },
         "A is under Sticker"},
        {"white letters on a light card", [](SmallScreen& x, engine::Scene&) { scenekit::fill(x.card, {0.9f, 0.9f, 0.85f, 1}); },
         "Caption reads 1."},
        {"letters too small", [](SmallScreen& x, engine::Scene&) { x.caption->fontSize = 16; }, "Caption is drawn 16.0 px high"},
        {"a caption wider than its card",
         [](SmallScreen& x, engine::Scene&) {
             // Only the card shrinks, to 300 wide; the caption keeps its 700, so its longer text
             // is not squeezed to the card and runs past its sides.
             scenekit::place(x.card, {540, 1300}, {300, 300});
             x.caption->text = "Hello there and welcome";
         },
         "Caption spills out of Card"},
        {"a caption off the screen",
         [](SmallScreen& x, engine::Scene&) {
             // The card moves along with the caption: 1865 to 1965 for the caption lies within
             // 1750 to 2050 for the card, so the screen's edge is what the letters cross.
             scenekit::place(x.card, {540, 1900}, {800, 300});
             scenekit::place(x.caption->gameObject(), {540, 1915}, {700, 100});
         },
         "Caption lies partly off the screen"},
        {"a picture over a caption",
         [](SmallScreen& x, engine::Scene& s) { scenekit::fill(scenekit::node(s, x.page, "Badge", true, {540, 1300}, {120, 120}), {0, 0, 0, 1}); },
         "Caption is drawn over by Badge"},
        {"a panel that takes the touches and shows nothing",
         [](SmallScreen& x, engine::Scene& s) {
             // With no parent this object is a root of its own, and it is given no picture, so it
             // has nothing to shade the screen with.
             scenekit::node(s, nullptr, "Glass")->AddComponent<engine::CanvasGroup>();
             x.page->SetActive(true);
         },
         "Glass takes the touches but neither covers nor shades what is under it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string found = joined(SmallScreen(c.plant).faults());
        EXPECT_NE(found.find(c.fault), std::string::npos) << found;
    }
}

}  // namespace

namespace {

// A label too wide for one line wraps at its spaces when its rectangle is tall
// enough, and is shrunk only as far as it must be.
TEST(ShotText, ALongLabelWrapsOntoTheLinesItsRectangleHolds) {
    ASSERT_TRUE(consoletext::available()) << "fonts-dejavu-core is not installed";
    const std::string longText = "Out of lives? Your team mates can send you some.";
    const struct Case {
        const char* what;
        std::string text;
        float w, h;
        bool wraps, keepsItsSize;
    } cases[] = {
        {"a short label", "Level 2", 600, 80, false, true},
        {"a long label in a tall rectangle", longText, 600, 200, true, true},
        {"a long label in a one-line rectangle", longText, 600, 40, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const consoletext::LabelBox box = consoletext::measureLabel(0, 0, c.w, c.h, c.text, 36);
        EXPECT_LE(box.w, c.w + 0.5f);
        EXPECT_LE(box.h, c.h + 0.5f);
        // More than one and a half letter heights means at least two lines: for 36 pixel letters
        // the bound is 54.
        EXPECT_EQ(box.h > 1.5f * box.pixelHeight, c.wraps) << box.h << " for letters " << box.pixelHeight;
        // Shrinking by up to a tenth still counts as keeping the size: 32.4 of 36 pixels.
        EXPECT_EQ(box.pixelHeight >= 36 * 0.9f, c.keepsItsSize) << box.pixelHeight;
    }
}

}  // namespace
