// The team screens' tab switching, the badge picker and the name checks of the
// online screens' controller.
#include "game/backend/PlayPabUiController.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace {
void setActive(const engine::Handle<engine::GameObject>& obj, bool on) {
    if (auto* g = obj.get()) g->SetActive(on);
}
}  // namespace

char32_t PlayPabUiController::nameValidation(char32_t c, int /*index*/) {
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return c;
    if (auto* g = nameNoticeAnimation.get()) {
        g->SetActive(true);
        engine::Handle<engine::GameObject> notice(g);
        Invoke("HideNameNotice", 1.0, [notice] {
            if (auto* n = notice.get()) n->SetActive(false);
        });
    }
    return 0;  // refused
}

bool PlayPabUiController::CheckSpecialCharAndSymbolsInString(const std::string& name) const {
    for (char c : name) {
        std::string one(1, c);
        for (const auto& s : specialAndSymbolCharacterList)
            if (s == one) return true;
    }
    return false;
}

void PlayPabUiController::CreateBadgeIcon() {
    engine::GameObject* templ = badgeIconTemplate.get();
    engine::GameObject* parent = badgeIconParent.get();
    if (!templ || !parent) return;
    auto& scene = gameObject()->scene();
    for (std::size_t i = 0; i < badgeSprites.size(); ++i) {
        engine::GameObject* cell = scene.Instantiate(*templ, parent);
        cell->SetActive(true);
        if (auto* img = cell->GetComponent<engine::Image>()) img->sprite = badgeSprites[i];
        if (auto* button = cell->GetComponent<engine::Button>()) {
            engine::Handle<PlayPabUiController> self(this);
            int index = static_cast<int>(i);
            button->onClick.add([self, index] {
                if (auto* c = self.get()) c->selectedBadgeIndex = index;
            });
        }
    }
}

void PlayPabUiController::TeamInfoChangeTabAndScreen() {
    setActive(createAndJoinTabRow, false);
    setActive(chatAndMyTeamButtonObj, true);
    if (teams.SetSelectionOnMyTeb) teams.SetSelectionOnMyTeb(chatAndMyTeamButtonObj.get(), 1);
    setActive(createTeamScreen, false);
    setActive(joinTeamScreen, false);
    setActive(chatSreen, false);
    setActive(myTeamScreen, true);
}

void PlayPabUiController::TeamInfoChangeTabAndScreenAfterLeave() {
    setActive(chatAndMyTeamButtonObj, false);
    setActive(createAndJoinTabRow, true);
    if (teams.SetSelectionOnMyTeb) teams.SetSelectionOnMyTeb(createAndJoinTabRow.get(), 1);
    setActive(myTeamScreen, false);
    setActive(chatSreen, false);
    setActive(joinTeamScreen, false);
    setActive(createTeamScreen, true);
    if (isTeamChangePending) {
        isTeamChangePending = false;
        if (teams.ApplyToPendingTeam) teams.ApplyToPendingTeam();
    }
}

void PlayPabUiController::TeamButtonClick() {
    engine::Log::info("Team button click");
    setActive(teamCommanLoaderObj, true);
    if (ClanSystemController::Instance) ClanSystemController::Instance->GetAllGroups();
}

void PlayPabUiController::InvokeForRefreshForNotAnyGroup() {
    isRefreshForNotAnyGroupInJoin = true;
    CancelInvoke("RefreshForNotAnyGroup");
    engine::Handle<PlayPabUiController> self(this);
    Invoke("RefreshForNotAnyGroup", kNotAnyGroupPollSeconds, [self] {
        auto* c = self.get();
        if (!c || !c->isRefreshForNotAnyGroupInJoin) return;
        if (auto* clan = ClanSystemController::Instance) clan->ListMembershipRequestForCurrentMember();
    });
}

void PlayPabUiController::CancelInvokeForNotAnyGroup() { CancelInvoke("RefreshForNotAnyGroup"); }
