/*
 * Runs names and chat lines through one shared filter, and watches a name field for its first
 * character. A name check reports its findings in the popup, while a chat line is masked and
 * handed on through the neighbours callback.
 */
#include "game/teams/BadWordFinderManager.h"

#include <algorithm>

#include "game/backend/PlayPabUiController.h"

BadWordFinderManager* BadWordFinderManager::instance = nullptr;

void BadWordFinderManager::Awake() {
    // The first instance stays; a later one does not replace it.
    if (!instance) instance = this;
}

void BadWordFinderManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool BadWordFinderManager::GetBadWords(const std::string& msg, const std::string& msg1) {
    // The blank keeps the end of one text from running into the start of the other.
    foundWords = filter.find(msg + " " + msg1, Sources);
    if (foundWords.empty()) return false;
    std::string list;
    for (const auto& w : foundWords) list += (list.empty() ? "" : ",") + w;
    if (auto* t = warningText.get()) t->text = "This words are not valid (" + list + ")";
    if (auto* g = warningPopup.get()) g->SetActive(true);
    return true;
}

void BadWordFinderManager::Replace(const std::string& msg) {
    replaceString = filter.replaceAll(msg, Sources);
    foundWords.clear();
    if (neighbours.SendMessagesByPassingValue) neighbours.SendMessagesByPassingValue(replaceString);
}

void AlphabetCheckManager::Awake() {
    auto* field = gameObject()->GetComponent<engine::InputField>();
    if (!field) return;
    engine::Handle<AlphabetCheckManager> self(this);
    field->onValueChanged.add([self](const std::string&) {
        if (auto* a = self.get()) a->OnTextValueChange();
    });
}

void AlphabetCheckManager::OnTextValueChange() {
    auto* field = gameObject()->GetComponent<engine::InputField>();
    auto* ui = PlayPabUiController::Instance;
    // Only a text of exactly one byte is tested, so the notice can come at the first key, or again
    // when the text is cut back to one character.
    if (!field || !ui || field->text().size() != 1) return;
    const char c = field->text()[0];
    const auto& special = ui->specialAndSymbolCharacterList;
    const bool listed = std::find(special.begin(), special.end(), std::string(1, c)) != special.end();
    if (!((c >= 'a' && c <= 'z') || c == ' ' || listed)) return;
    const engine::Vector3 at = gameObject()->position();
    ui->ShowNameNotice({PlayPabUiController::NoticeMiddleX(), at.y, at.z});
}
