// The member rows of the my-team and team information lists: role label,
// medal and position, and the tap that opens the member actions.
#include "game/teams/TeamItemManager.h"

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/KickPromoteScreenManager.h"

namespace {
constexpr int kMedals = 3;
}  // namespace

void TeamItemManager::SetMemberRole(const Member& bucket) {
    engine::GameObject* label = leaderTextObj.get();
    if (!label) return;
    const bool plain = bucket.RoleId == "members" || bucket.RoleId == "admins";
    // The label is switched both ways, so one left visible by the template or by an earlier role
    // disappears again for a plain role.
    label->SetActive(!plain);
    if (plain) return;
    if (auto* t = label->GetComponent<engine::Text>()) t->text = bucket.RoleId == "subLeader" ? "Co-Leader" : bucket.RoleName;
}

void TeamItemManager::SetMemberRank(int position) {
    rankNumber = position;
    const auto* ui = PlayPabUiController::Instance;
    const bool medal = position >= 1 && position <= kMedals;
    if (auto* img = rankImg.get()) {
        img->gameObject()->SetActive(medal);
        // Positions count from 1 and the list from 0: position 3 takes rankSprite[2] and needs at
        // least three sprites. With a shorter list the image keeps the sprite it had.
        if (medal && ui && static_cast<std::size_t>(position) <= ui->rankSprite.size())
            img->sprite = ui->rankSprite[static_cast<std::size_t>(position - 1)];
    }
    if (auto* t = rankText.get()) {
        t->text = std::to_string(position);
        // The three medal positions share colour 0 and all others use colour 1. Position 4, for
        // example, hides the medal and shows "4" in colour 1.
        const std::size_t colour = medal ? 0 : 1;
        if (ui && colour < ui->rankTextColor.size()) t->color = ui->rankTextColor[colour];
    }
}

void TeamItemManager::MyTeamPlayerButtonClick() {
    auto* ui = PlayPabUiController::Instance;
    auto* clan = ClanSystemController::Instance;
    if (!ui) return;
    const std::string name = GroupName ? GroupName->visibleText() : std::string();  // as the row shows it
    const Key* me = nullptr;
    if (clan && clan->neighbours.CurrentMember)
        me = clan->neighbours.CurrentMember();
    else if (auto* pf = PlayFabManager::Instance)
        me = &pf->currentMember;
    // Without a current member, or with one that has no team, an empty Group is passed on.
    const Group team = me && me->MemberGroup ? *me->MemberGroup : Group{};
    if (member.RoleId == "subLeader") {
        if (clan) clan->PopulatePromotionPlayer(memberClass.Key.Id, Role(member.RoleId, member.RoleName), team);
        // The name is escaped here because it goes straight into a text part; the kick screen
        // below receives it unescaped.
        if (auto* t = ui->demoteUserNameText.get()) t->text = engine::escapeRichText(name);
        setActiveIf(ui->demoteTebrinToCoLeaderPopup, true);
        return;
    }
    engine::GameObject* popup = ui->kickAndPromotePopup.get();
    if (!popup) return;
    if (engine::GameObject* panel = popup->GetChild(0)) {
        const engine::Vector3 at = popup->position();
        // Only the height follows the tapped row: a row at y 2.0 puts the panel at 1.4, while x
        // and z stay those of the popup.
        panel->setPosition({at.x, gameObject()->position().y - 0.6f, at.z});
    }
    if (auto* k = ui->kickPromoteScreenManager.get()) {
        // The kick screen is filled before the popup is activated, so it already holds this row's
        // member when it appears.
        k->member = member;
        k->memberClass = memberClass;
        k->userName = name;
    }
    popup->SetActive(true);
    ui->currentSelectedGameKickObject = gameObject();
}
