/*
 * Plays a case's opening or closing dialogue and remembers across runs how far the story has been
 * told. OpenStory picks what is due from two saved values and the case reached, and a coroutine
 * leads to StartDialogue, which copies the dialogue and shows its first line. From then on each
 * tap goes from Update to ShowLine, which either completes the line being typed by PlayText or
 * moves to the next one. When the lines run out, endDialogue saves the progress and hands over to
 * CollectionManager. The fields story and txt are shared between ShowLine, isTyping and PlayText,
 * so they must change together.
 */
#include "game/levels/DialogueManager.h"

#include <cmath>

#include "game/levels/CollectionManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tween.h"

using engine::Log;

DialogueManager* DialogueManager::Instance = nullptr;

namespace {

// The first `n` characters of a UTF-8 text (a character is a code point).
std::string firstCharacters(const std::string& s, std::size_t n) {
    // Steps over one lead byte and then its continuation bytes (10xxxxxx), so the cut never falls
    // inside a character. For "aéb" with n = 2, i goes 1, then 3, and the three bytes of "aé" are
    // returned. An n beyond the end gives the whole text.
    std::size_t i = 0;
    for (std::size_t count = 0; i < s.size() && count < n; ++count) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return s.substr(0, i);
}

// Counts the bytes that are not continuation bytes, so "aéb" is 3 characters in 4 bytes. PlayText
// uses this total as its end, and it has to agree with firstCharacters for the last step to yield
// the full line.
std::size_t characterCount(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

int DialogueManager::DialogeReachedAt() { return engine::PlayerPrefs::GetInt("DialogeReachedAt", 0); }
void DialogueManager::DialogeReachedAt(int value) { engine::PlayerPrefs::SetInt("DialogeReachedAt", value); }
int DialogueManager::PredialogShow() { return engine::PlayerPrefs::GetInt("PredialogShow", 0); }
void DialogueManager::PredialogShow(int value) { engine::PlayerPrefs::SetInt("PredialogShow", value); }

void DialogueManager::Awake() {
    if (!Instance) Instance = this;
}

void DialogueManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DialogueManager::Update() {
    if (isDialogueStart && engine::Input::GetMouseButtonDown(0)) ShowLine();
}

void DialogueManager::DialogScreenmanage() { StartCoroutine(PostDialogue(DialogeReachedAt(), 0, true)); }

engine::Routine DialogueManager::PostDialogue(int dialogueIndex, int time, bool) {
    if (time > 0) co_await engine::wait_seconds(time);
    StartDialogue(dialogueIndex, false, true);
}

engine::Routine DialogueManager::PreDialog(int dialogueIndex, int time, bool) {
    if (time > 0) co_await engine::wait_seconds(time);
    StartDialogue(dialogueIndex, true, false);
}

void DialogueManager::showDialog(int, int) {}

void DialogueManager::OpenStory() {
    CollectionManager* collections = CollectionManager::Instance;
    if (!collections || isDialogueStart) return;
    const int caseIndex = CollectionManager::ReachedAt();
    // With DialogeReachedAt at 2 and the case reached at 3, closing dialogue 2 is still owed and
    // is played first. Its end raises the saved value to 3, so the next call goes past this
    // branch.
    if (DialogeReachedAt() < caseIndex) {
        DialogScreenmanage();
    } else if (PredialogShow() == 0 && collections->hasCurrentCase &&
               caseIndex < static_cast<int>(_allDialogues.allDialogues.size())) {
        StartCoroutine(PreDialog(caseIndex, 0, true));
    } else {
        collections->OpenCollectionHome();
    }
}

void DialogueManager::clearBubbles() {
    // The bubble template may itself be a child of the container; it is spared because later
    // bubbles are cloned from it.
    if (auto* c = objContainer.get())
        for (int i = 0; i < c->childCount(); ++i)
            if (c->GetChild(i) != objPrefab.get()) engine().scene().Destroy(c->GetChild(i));
    // With no text attached, isTyping answers false until the next bubble is made.
    txt = {};
}

void DialogueManager::StartDialogue(int index, bool isPreDialogue, bool isPostDialogue) {
    // An index outside the story is refused before anything is touched, so the screen and the
    // current state stay as they were.
    if (index < 0 || index >= static_cast<int>(_allDialogues.allDialogues.size())) {
        Log::error("no dialogue at index " + std::to_string(index) + " (the story has " +
                   std::to_string(_allDialogues.allDialogues.size()) + ")");
        return;
    }
    clearBubbles();
    if (auto* s = dialogueScreen.get()) s->SetActive(true);
    currentDialogue = _allDialogues.allDialogues[index];
    if (auto* box = DilogBox.get()) engine::tween::scale(box, 1.0f, 1.0f).ease(engine::Ease::InOutQuart);
    // The line counter and both mode flags must be set before ShowLine runs, since it reads them
    // to choose the list and the line.
    currentShowLine = 0;
    isPreDialogueShowing = isPreDialogue;
    isPostDialogueShowing = isPostDialogue;
    isDialogueStart = true;
    ShowLine();
}

bool DialogueManager::isTyping() const {
    // The bubble counts as typing as long as its text differs from the whole line, so no separate
    // flag has to be kept in step with the coroutine.
    const engine::Text* t = txt.get();
    return t && t->text != story;
}

void DialogueManager::ShowLine() {
    if (!isDialogueStart) return;
    if (isTyping()) {
        // The coroutine is stopped before the full text is written; otherwise its next frame would
        // put a shorter piece back. Returning here spends the tap on finishing the line, and
        // currentShowLine does not move.
        StopCoroutine(typing_);
        txt->text = story;
        return;
    }
    clearBubbles();
    const auto& lines = isPreDialogueShowing ? currentDialogue.preDialogues : currentDialogue.postDialogues;
    // A line without a speaker picture is left out; the dialogue goes on with the next one.
    while (currentShowLine < static_cast<int>(lines.size()) && !lines[currentShowLine].CharacterImg) {
        Log::warning("dialogue line " + std::to_string(currentShowLine) + " has no speaker picture; skipped");
        ++currentShowLine;
    }
    // Reached by the tap after the last line, and also at once when the list is empty or its
    // remaining lines were all skipped.
    if (currentShowLine >= static_cast<int>(lines.size())) {
        endDialogue(isPreDialogueShowing);
        return;
    }
    if (isPostDialogueShowing) Log::info("currentShowLine" + std::to_string(currentShowLine));
    const DialogueItem& line = lines[currentShowLine];
    speaker(line.characteIndex, line);
    if (auto* prefab = objPrefab.get()) {
        engine::GameObject* bubble = engine().scene().Instantiate(*prefab, objContainer.get());
        bubble->SetActive(true);
        txt = bubble->GetComponentInChildren<engine::Text>(true);
    }
    // The story is set before PlayText starts because the coroutine measures it. Clearing the
    // bubble removes the template's text and makes isTyping true for a line that is not empty.
    story = line.dialogue;
    if (auto* t = txt.get()) t->text.clear();
    typing_ = StartCoroutine(PlayText());
    // Already points at the following line while this one is typed, so the tap that finds the
    // typing finished shows the next one.
    ++currentShowLine;
}

void DialogueManager::speaker(int index, const DialogueItem& line) {
    // Any other speaker number leaves both portraits and name plates as the previous line set
    // them.
    if (index != 1 && index != 2) return;
    engine::Image* talking = index == 1 ? Character1.get() : Character2.get();
    engine::Image* other = index == 1 ? Character2.get() : Character1.get();
    engine::GameObject* plate = index == 1 ? Char1.get() : Char2.get();
    engine::GameObject* otherPlate = index == 1 ? Char2.get() : Char1.get();
    if (talking) {
        talking->sprite = line.CharacterImg;
        if (auto* b = talking->gameObject()->GetChild(0))
            if (auto* btn = b->GetComponent<engine::Button>()) btn->interactable = true;
        talking->gameObject()->transform.localScale = {kSpeakerScale, kSpeakerScale, 1};
    }
    if (other) {
        if (auto* b = other->gameObject()->GetChild(0))
            if (auto* btn = b->GetComponent<engine::Button>()) btn->interactable = false;
        other->gameObject()->transform.localScale = {1, 1, 1};
    }
    if (plate) {
        plate->SetActive(true);
        if (auto* name = plate->GetChild(0))
            if (auto* t = name->GetComponent<engine::Text>()) t->text = line.Char_Name;
    }
    if (otherPlate) otherPlate->SetActive(false);
}

engine::Routine DialogueManager::PlayText() {
    const double start = engine::Time::time();
    const std::size_t total = characterCount(story);
    std::size_t shown = 0;
    while (shown < total) {
        co_await engine::next_frame();
        const double elapsed = engine::Time::time() - start;
        // The length comes from the elapsed time rather than a count of frames, so a slow frame
        // catches up: after 0.05 s, 0.05 / 0.02 = 2.5 gives 2 characters. The small addition keeps
        // a quotient just under a whole number, such as 2.9999999, from losing a character, and
        // min stops at the end of the line.
        shown = std::min(total, static_cast<std::size_t>(elapsed / kCharacterSeconds + 1e-6));
        if (auto* t = txt.get()) t->text = firstCharacters(story, shown);
        else co_return;
    }
}

void DialogueManager::endDialogue(bool opening) {
    Log::info("dialogue completed");
    // Cleared first, so Update and ShowLine ignore further taps.
    isDialogueStart = false;
    if (auto* c = Character1.get()) c->sprite = DummyImg;
    if (auto* c = Character2.get()) c->sprite = DummyImg;
    if (auto* box = DilogBox.get()) {
        engine::tween::kill(box);  // the opening scale may still run
        box->transform.localScale = {0, 0, 0};
    }
    if (auto* s = dialogueScreen.get()) s->SetActive(false);
    CollectionManager* collections = CollectionManager::Instance;
    if (opening) {
        // Saved before the case screen opens, so the next OpenStory does not play this opening
        // again.
        PredialogShow(1);
        if (collections) {
            collections->OpenLock();
            collections->OpenCollectionHome();
        }
    } else {
        // Both values move together: the closing dialogue just shown is counted, and the opening
        // flag is cleared so that the next case can play its own.
        DialogeReachedAt(DialogeReachedAt() + 1);
        PredialogShow(0);
        if (collections) collections->OnClickColelctionrewardOpen();
    }
}
