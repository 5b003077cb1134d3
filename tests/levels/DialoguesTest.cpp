// The story's dialogues: typing and taps, the speaker layout, a dialogue
// without lines, lines without a picture, and what the end of an opening and
// a closing dialogue opens.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture.h"
#include "tests/levels/StoryFixture.h"

namespace {

// The pixels do not matter; the name does, because the layout test tells the two speakers' sprites
// apart by it.
engine::SpritePtr Picture(const char* name) {
    auto tex = std::make_shared<engine::Texture2D>(2, 2);
    auto s = engine::Sprite::Create(tex, engine::Rect{0, 0, 2, 2});
    s->name = name;
    return s;
}

// Speaker 1 gets the left picture and "Mara"; every other index, 3 included, gets the right one
// and "Tobin". With picture set to false the sprite is null, which marks a line to be left out.
DialogueItem Line(int speaker, const std::string& text, bool picture = true) {
    return {speaker, picture ? Picture(speaker == 1 ? "left" : "right") : nullptr, speaker == 1 ? "Mara" : "Tobin",
            text};
}

class DialogueScene : public StoryScene {
protected:
    // The story has one dialogue, at index 0, and a case with two collections, so a test can see
    // that the end of the opening unlocks the first and not the second.
    void BuildWith(std::vector<DialogueItem> pre, std::vector<DialogueItem> post = {}) {
        Dialogues d;
        d.preDialogues = std::move(pre);
        d.postDialogues = std::move(post);
        Build({Case("one", {Collection("a", 3), Collection("b", 3)})}, {d});
    }
    void Tap() {
        engine::Input::tap({540, 900});
        // The tap is only queued until a frame runs, so the step belongs to it.
        e().step(1.0f / 60);
    }
    std::string bubble() const { return dm->txt ? dm->txt->text : "<none>"; }
};

TEST_F(DialogueScene, ATapWhileALineTypesShowsItWholeAndTheNextTapAdvances) {
    BuildWith({Line(1, "The harbour clock is gone!"), Line(2, "Then we look for it.")});
    dm->StartDialogue(0, true, false);
    // At 50 characters a second, about 5 of the line's 26 characters are out by now, so the tap
    // lands in the middle of typing.
    e().advance(0.1);
    ASSERT_TRUE(dm->isTyping());
    Tap();
    EXPECT_EQ(bubble(), "The harbour clock is gone!");
    // The number counts the lines begun, not those finished: completing the first line leaves it
    // at 1, and starting the second makes it 2.
    EXPECT_EQ(dm->currentShowLine, 1);
    Tap();
    EXPECT_EQ(dm->story, "Then we look for it.");
    EXPECT_EQ(dm->currentShowLine, 2);
}

TEST_F(DialogueScene, AFiftyCharacterLineTypesInOneSecond) {
    const std::string line(50, 'x');
    BuildWith({Line(1, line)});
    dm->StartDialogue(0, true, false);
    // The checks at 0.95 and 1.05 seconds close in on the one second that 50 characters take at
    // 0.02 seconds each.
    e().advance(0.95);
    EXPECT_TRUE(dm->isTyping());
    EXPECT_LT(bubble().size(), 50u);
    e().advance(0.1);
    EXPECT_FALSE(dm->isTyping());
    EXPECT_EQ(bubble(), line);
}

TEST_F(DialogueScene, AnOpeningDialogueWithoutLinesEndsAtOnceAndOpensTheCaseOnce) {
    BuildWith({});
    engine::LogCapture log;
    dm->StartDialogue(0, true, false);
    EXPECT_FALSE(dm->isDialogueStart);
    EXPECT_FALSE(shown("dialogueScreen"));
    EXPECT_TRUE(shown("collectionHome"));
    EXPECT_TRUE(cm->currentCase.alltasks[0].isUnlocked);
    EXPECT_FALSE(cm->currentCase.alltasks[1].isUnlocked);
    // The case screen is closed by hand so that a second opening, caused by the taps after it,
    // would be noticed.
    cm->CloseCollectionHome();
    Tap();
    Tap();
    EXPECT_FALSE(shown("collectionHome"));
    int completed = 0;
    // Each comparison adds 0 or 1, so the sum is the number of log lines that report an end.
    for (auto& l : log.lines()) completed += l.find("dialogue completed") != std::string::npos;
    EXPECT_EQ(completed, 1);
}

TEST_F(DialogueScene, TheEndOfAClosingDialogueCountsItAndOpensTheReward) {
    BuildWith({}, {Line(2, "Found it.")});
    dm->DialogScreenmanage();
    e().step(1.0f / 60);
    ASSERT_TRUE(shown("dialogueScreen"));
    Tap();  // the whole line
    Tap();  // the end
    // The dialogue at index 0 is done, so the reached index moves to 1, and the flag for the
    // opening dialogue is back at 0.
    EXPECT_EQ(DialogueManager::DialogeReachedAt(), 1);
    EXPECT_EQ(DialogueManager::PredialogShow(), 0);
    EXPECT_FALSE(shown("dialogueScreen"));
    EXPECT_TRUE(shown("collectionRewardScreen"));
}

TEST_F(DialogueScene, TheSpeakerIndexSetsTheLayout) {
    BuildWith({Line(1, "a"), Line(2, "b"), Line(3, "c")});
    // Plain pointers are enough here, as the scene is not built again while the test runs.
    engine::Image* left = dm->Character1.get();
    engine::Image* right = dm->Character2.get();
    dm->StartDialogue(0, true, false);
    EXPECT_EQ(left->sprite->name, "left");
    EXPECT_FLOAT_EQ(left->gameObject()->transform.localScale.x, 1.3f);
    EXPECT_FLOAT_EQ(right->gameObject()->transform.localScale.x, 1.0f);
    EXPECT_TRUE(shown("Char1"));
    EXPECT_FALSE(shown("Char2"));
    EXPECT_EQ(text("Char1Name"), "Mara");
    // A line of one character is fully typed long before 0.1 seconds, so the single tap that
    // follows moves on instead of completing the line.
    e().advance(0.1);
    Tap();
    EXPECT_EQ(right->sprite->name, "right");
    EXPECT_FLOAT_EQ(right->gameObject()->transform.localScale.x, 1.3f);
    EXPECT_FLOAT_EQ(left->gameObject()->transform.localScale.x, 1.0f);
    EXPECT_TRUE(shown("Char2"));
    EXPECT_FALSE(shown("Char1"));
    e().advance(0.1);
    Tap();  // index 3: the layout of speaker 2 stays, the text shows
    EXPECT_EQ(dm->story, "c");
    EXPECT_FLOAT_EQ(right->gameObject()->transform.localScale.x, 1.3f);
    EXPECT_TRUE(shown("Char2"));
    e().advance(0.1);
    EXPECT_EQ(bubble(), "c");
}

TEST_F(DialogueScene, ALineWithoutAPictureIsLeftOutAndTheDialogueGoesOn) {
    BuildWith({Line(1, "first"), Line(2, "no picture", false), Line(1, "third")});
    dm->StartDialogue(0, true, false);
    e().advance(0.2);
    // One tap leads from the first line straight to the third. The line without a picture neither
    // shows nor costs a tap of its own.
    Tap();
    EXPECT_EQ(dm->story, "third");
    e().advance(0.2);
    Tap();
    EXPECT_FALSE(dm->isDialogueStart);
    EXPECT_TRUE(shown("collectionHome"));
}

TEST_F(DialogueScene, ADialogueIndexPastTheStoryOpensNothing) {
    BuildWith({Line(1, "a")});
    engine::LogCapture log;
    // The story holds only index 0. The request must end in a log entry, with the dialogue not
    // marked as started, or later taps would act on a dialogue that does not exist.
    dm->StartDialogue(3, false, true);
    EXPECT_FALSE(dm->isDialogueStart);
    EXPECT_FALSE(shown("dialogueScreen"));
    EXPECT_TRUE(log.contains("no dialogue at index 3"));
}

TEST_F(DialogueScene, TheStoryButtonPlaysTheOpeningDialogueOnceThenShowsTheCase) {
    BuildWith({Line(1, "Hello")});
    ASSERT_TRUE(press("StoryBtn"));
    e().step(1.0f / 60);
    ASSERT_TRUE(shown("dialogueScreen"));
    // The first tap completes "Hello", still being typed after one frame, and the second ends the
    // dialogue.
    Tap();
    Tap();
    EXPECT_TRUE(shown("collectionHome"));
    EXPECT_EQ(text("CaseProgressText"), "0%");
    ASSERT_TRUE(press("CloseCollectionHome"));
    // The second press finds the opening already played and goes straight to the case.
    ASSERT_TRUE(press("StoryBtn"));
    e().step(1.0f / 60);
    EXPECT_FALSE(shown("dialogueScreen"));
    EXPECT_TRUE(shown("collectionHome"));
}

}  // namespace
