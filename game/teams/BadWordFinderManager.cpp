#include "game/teams/BadWordFinderManager.h"

BadWordFinderManager* BadWordFinderManager::instance = nullptr;

void BadWordFinderManager::Awake() {
    if (!instance) instance = this;
}

void BadWordFinderManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool BadWordFinderManager::GetBadWords(const std::string& msg, const std::string& msg1) {
    foundWords = filter.find(msg + " " + msg1);
    if (foundWords.empty()) return false;
    std::string list;
    for (const auto& w : foundWords) list += (list.empty() ? "" : ",") + w;
    if (auto* t = warningText.get()) t->text = "This words are not valid (" + list + ")";
    if (auto* g = warningPopup.get()) g->SetActive(true);
    return true;
}
