/*
 * Narrows typed characters to plain Latin letters and, each frame, polls the touch keyboard that
 * the button opened. The click raises isMsgSend and Update lowers it when the keyboard reports
 * Done or Canceled, so one opening is handled once.
 */
#include "game/shell/devaids/dddemoScript.h"

#include "platform/engine/Log.h"

char32_t dddemoScript::OnlyLetters(char32_t c) {
    // The || binds tighter than the ?:, so both ranges decide together: 'q' comes back as it is,
    // '7' gives 0.
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ? c : 0;
}

char32_t dddemoScript::nameValidation(const std::string&, int, char32_t addedChar) const {
    return OnlyLetters(addedChar);
}

void dddemoScript::Start() {
    if (auto* field = inputFeildObj.get())
        field->onValidateInput = [](const std::string&, int, char32_t c) { return OnlyLetters(c); };
}

void dddemoScript::OpenKeyBoardButtonClick() {
    isMsgSend = true;
    engine::TouchKeyboard::Options options;
    options.type = engine::TouchKeyboard::Type::Default;
    options.autocorrection = true;
    options.multiline = false;
    options.secure = false;
    options.alert = false;
    options.placeholder = placeHodetStr;
    options.characterLimit = maxChatLimit;
    keyboard = engine::TouchKeyboard::Open("", options);
}

void dddemoScript::Update() {
    if (!keyboard || !isMsgSend) return;
    if (keyboard->status == engine::TouchKeyboard::Status::Done) {
        // An empty entry leaves the label's earlier text in place.
        if (keyboard->text.empty()) engine::Log::info("msg empty or null");
        else if (auto* label = displayText.get()) label->text = keyboard->text;
        isMsgSend = false;
    } else if (keyboard->status == engine::TouchKeyboard::Status::Canceled) {
        isMsgSend = false;
    }
}
