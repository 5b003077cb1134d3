#pragma once
// The story's dialogues: each case opens and closes with lines between two
// speakers, shown one by one in a speech bubble that types itself out. A tap
// finishes the line being typed, or goes on to the next line. The end of an
// opening dialogue unlocks the current collection and opens the case screen;
// the end of a closing dialogue raises "DialogeReachedAt" and opens the
// collection reward screen.
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

// One line.
struct DialogueItem {
    int characteIndex = 1;  // 1 the left speaker, 2 the right speaker
    engine::SpritePtr CharacterImg;
    std::string Char_Name;
    std::string dialogue;
};

// One case's dialogues.
struct Dialogues {
    std::vector<DialogueItem> preDialogues;   // the opening dialogue
    std::vector<DialogueItem> postDialogues;  // the closing dialogue
};

struct AllDialogues {
    std::vector<Dialogues> allDialogues;  // one per case
};

class DialogueManager : public engine::Behaviour {
public:
    static DialogueManager* Instance;  // the first one stays

    AllDialogues _allDialogues;  // scene data

    Dialogues currentDialogue;
    int currentShowLine = 0;
    bool isPreDialogueShowing = false;
    bool isPostDialogueShowing = false;
    bool isDialogueStart = false;
    std::string story;             // the whole current line
    engine::Handle<engine::Text> txt;  // the current bubble's text

    engine::Handle<engine::GameObject> dialogueScreen;
    engine::Handle<engine::GameObject> DilogBox;
    engine::Handle<engine::Image> Character1;  // each with a button as first child
    engine::Handle<engine::Image> Character2;
    engine::Handle<engine::GameObject> Char1;  // name plates, a text as first child
    engine::Handle<engine::GameObject> Char2;
    engine::Handle<engine::GameObject> objPrefab;     // the bubble template (a text on it or below it)
    engine::Handle<engine::GameObject> objContainer;  // where bubbles are put
    engine::SpritePtr DummyImg;

    static constexpr float kCharacterSeconds = 0.02f;  // typing speed
    static constexpr float kSpeakerScale = 1.3f;

    static int DialogeReachedAt();  // the next closing dialogue to show
    static void DialogeReachedAt(int value);
    static int PredialogShow();  // 1 once the current case's opening dialogue was shown
    static void PredialogShow(int value);

    void DialogScreenmanage();
    engine::Routine PostDialogue(int dialogueIndex, int time, bool isShowCollectionScreen);
    engine::Routine PreDialog(int dialogueIndex, int time, bool isShowCollectionScreen);
    void StartDialogue(int index, bool isPreDialogue, bool isPostDialogue);
    void ShowLine();
    void showDialog(int startLine, int EndLine);

    // The home screen's story button: a finished case's closing dialogue not
    // shown yet comes first (then its reward screen), else the current case's
    // opening dialogue the first time (then the case screen), else the case screen.
    void OpenStory();

    // Whether the bubble is still typing its line.
    bool isTyping() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine PlayText();
    void clearBubbles();
    void endDialogue(bool opening);
    void speaker(int index, const DialogueItem& line);
    engine::RoutineHandle typing_;
};
