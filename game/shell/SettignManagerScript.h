#pragma once
// The home screen's settings panel (UiManager.SettingScreen): filled each time
// it shows with the version, the player id, the team-chat switch, the social
// button's text and the avatar; its buttons flip the chat, sign in to or out of
// the social network, open the privacy and help links and the mail inbox.
// The chat switch waits for the member record: before it arrives a flip would
// upload a default record.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class SettignManagerScript : public engine::Behaviour {
public:
    std::vector<engine::Color> colorforChatEnable;  // 0: chat on; 1: chat off and "Coming soon"
    engine::Handle<engine::Image> chatEnableImg;    // its object carries the switch button
    engine::Handle<engine::Text> chatEnableText;
    engine::Handle<engine::Text> playerIdText;
    engine::Handle<engine::Text> versionText;
    engine::Handle<engine::GameObject> playerIdObj;
    engine::Handle<engine::Image> profileImage;

    void Fill();
    void ChatEnableButtonClick();
    void FacebookButtonClick();
    void PrivacyPolicyButtonClick();
    void HelpAndSupportButtonClick();
    void MailInboxButtonClick();

protected:
    void OnEnable() override;
    void Update() override;

private:
    void fillChat();
    void showChat(bool on);
    engine::Color color(std::size_t slot) const;
    bool waitingForRecord_ = false;
};
