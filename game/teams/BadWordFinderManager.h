#pragma once
// The check of names and messages against the bad-word filter, with its
// warning popup.
#include <string>
#include <vector>

#include "platform/badwords/BadWords.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class BadWordFinderManager : public engine::Behaviour {
public:
    static BadWordFinderManager* instance;

    badwords::Filter filter;
    std::vector<std::string> foundWords;
    engine::Handle<engine::Text> warningText;
    engine::Handle<engine::GameObject> warningPopup;

    bool GetBadWords(const std::string& msg, const std::string& msg1);

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
