#pragma once
// A demonstration of the touch keyboard and of letters-only input: its field
// takes only the letters A to Z and a to z; the keyboard's text shows in its
// label once typed.
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class dddemoScript : public engine::Behaviour {
public:
    engine::Handle<engine::Text> displayText;
    engine::TouchKeyboard* keyboard = nullptr;
    int maxChatLimit = 20;
    std::string placeHodetStr = "Type here";
    bool isMsgSend = false;
    std::vector<std::string> AlphabetList;
    engine::Handle<engine::InputField> inputFeildObj;

    // The letters-only check of the field; any other character gives 0 (dropped).
    static char32_t OnlyLetters(char32_t c);
    char32_t nameValidation(const std::string& text, int charIndex, char32_t addedChar) const;
    void OpenKeyBoardButtonClick();

protected:
    void Start() override;
    void Update() override;
};

// The discovery mode's place in the scene; it does nothing yet.
class discoverymodeManager : public engine::Behaviour {
protected:
    bool wantsUpdate() const override { return false; }
};
