#pragma once
// The check of names and messages against the bad-word filter: a name with a
// bad word is refused with the warning popup; a chat line is never refused
// but sent with its bad words masked.
#include <functional>
#include <string>
#include <vector>

#include "platform/badwords/BadWords.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class BadWordFinderManager : public engine::Behaviour {
public:
    static BadWordFinderManager* instance;

    badwords::Filter filter;
    std::vector<std::string> Sources;  // the filter's word lists to use; empty: all of them
    std::vector<std::string> foundWords;  // the words of the last name check
    std::string replaceString;            // the last masked chat line
    engine::Handle<engine::Text> warningText;
    engine::Handle<engine::GameObject> warningPopup;

    // True when `msg` or `msg1` holds a bad word; the popup then lists them.
    bool GetBadWords(const std::string& msg, const std::string& msg1);
    // Masks the chat line and sends it.
    void Replace(const std::string& msg);

    struct Neighbours {
        std::function<void(const std::string&)> SendMessagesByPassingValue;  // ChatManager: publish, then upload
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};

// On a name field: a first character that is a lower-case letter, a listed
// special character or a blank shows the letter notice; the text stays.
class AlphabetCheckManager : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(AlphabetCheckManager)
    void OnTextValueChange();

protected:
    void Awake() override;
    bool wantsUpdate() const override { return false; }
};
