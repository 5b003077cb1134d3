#include "game/teams/Install.h"

#include "game/backend/PlayPabUiController.h"
#include "game/teams/BadWordFinderManager.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/EditProfileScript.h"
#include "game/teams/FacebookManager.h"
#include "platform/engine/UI.h"

void InstallTeams(engine::Scene& scene, const engine::Settings& settings) {
    auto* clan = scene.CreateObject("ClanSystemController")->AddComponent<ClanSystemController>();
    clan->applySettings(settings.section("ClanSystemController"));
    clan->playPabUicontroller = scene.FindObjectOfType<PlayPabUiController>(true);
    scene.CreateObject("ChatManager")->AddComponent<ChatManager>();
    scene.CreateObject("FacebookManager")->AddComponent<FacebookManager>();
    scene.CreateObject("EditProfileScript")->AddComponent<EditProfileScript>();

    engine::GameObject* words = scene.CreateObject("BadWordFinderManager");
    auto* finder = words->AddComponent<BadWordFinderManager>();
    const engine::Settings s = settings.section("BadWordFinderManager");
    finder->filter.addWords(s.get<std::vector<std::string>>("badWords", {}));
    finder->filter.options.capitals = s.getBool("checkCapitals", false);
    finder->filter.options.punctuation = s.getBool("checkPunctuation", false);
    engine::GameObject* popup = scene.CreateObject("warningPopup", words);
    popup->SetActive(false);
    finder->warningPopup = popup;
    finder->warningText = scene.CreateObject("warningText", popup)->AddComponent<engine::Text>();

    // The online screens' controller builds the badge picker when it starts.
    if (auto* ui = scene.FindObjectOfType<PlayPabUiController>(true)) {
        engine::Handle<PlayPabUiController> controller(ui);
        ui->startSteps.push_back([controller] {
            if (auto* c = controller.get()) c->CreateBadgeIcon();
        });
    }
}
