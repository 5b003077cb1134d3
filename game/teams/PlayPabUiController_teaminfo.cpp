// The team information screen's side of the online screens' controller: the
// join user-name popup, the change of team, the leaders' application rows,
// the team information reply, the saved edit and the description wrapping.
#include <algorithm>
#include <stdexcept>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/ChatScreenManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/EditInformationOfMyTeam.h"
#include "game/teams/RequestingToJoinItem.h"
#include "game/teams/TeamInfoManager.h"
#include "game/teams/TeamItemManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace {
// Stands in for a member whose key carries no user name.
constexpr const char* kTitleMemberName = "Default User";
// The right-hand side of the member count, as in "12/30".
constexpr int kTeamSize = 30;

// Strips spaces at the front only, so "  Ann " becomes "Ann ". Input made of nothing but spaces
// gives an empty string, which the popup then treats as no name entered.
std::string withoutLeadingBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// In UTF-8 the bytes after the first one of a character have the top bits 10. The mask keeps those
// two bits: for "é", stored as C3 A9, C3 gives C0 and starts a character, while A9 gives 80 and
// continues it.
bool isUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// ---- join user-name popup ----

void PlayPabUiController::ApplyJoinUserNamePopupBtnClick() {
    const std::string name = withoutLeadingBlanks(joinUsernameInputBox ? joinUsernameInputBox->text() : std::string());
    auto toast = [this](const std::string& text) {
        if (teams.ShowNotification) teams.ShowNotification(text);
    };
    if (name.empty()) {
        toast("enter group name");
        return;
    }
    // The empty case has returned above, so name[0] exists here. Only an ASCII lower-case first
    // letter is refused; lower-case letters further on are accepted, so "Ann" passes and "ann"
    // does not.
    if ((name[0] >= 'a' && name[0] <= 'z') || CheckSpecialCharAndSymbolsInString(name)) {
        toast("Username name '" + name + "' is not Alphabet");
        return;
    }
    // The name is shown to the team: it goes through the bad-word check like the create popup's.
    if (teams.GetBadWords && teams.GetBadWords(name, "")) return;
    setActiveIf(joinGroupGetUserNamePopup, false);
    // The name goes to the session and its current member before ApplyToGroup sends the
    // application.
    if (auto* session = PlayFabManager::Instance) {
        session->SetUserNameOnPlayFab(name);
        session->currentMember.setGroupUsername(name);
    }
    if (auto* clan = ClanSystemController::Instance) clan->ApplyToGroup();
    setActiveIf(teamInfoScreen, false);
    setActiveIf(teamCommanLoaderObj, true);
}

void PlayPabUiController::CloseJoinUserNamePopupBtnClick() { setActiveIf(joinGroupGetUserNamePopup, false); }

void PlayPabUiController::ApplyToGroup() {
    if (auto* clan = ClanSystemController::Instance) clan->ApplyToGroup();
}

// Second half of a change of team: TeamInfoChangeTabAndScreenAfterLeave calls this once the old
// team is left and IsChangeGroupScreen is set.
void PlayPabUiController::ContinueChangeOfTeam() {
    auto* clan = ClanSystemController::Instance;
    if (clan) clan->ApplyToGroup();
    setActiveIf(teamInfoScreen, false);
    // For a closed team the view switches to the search screen, replacing the create screen that
    // the leave has just shown.
    if (clan && !clan->playFabClanData.groupInformation.isOpen) ChangeTeamAfterUpdateUiOfCloseGroup();
    setActiveIf(teamCommanLoaderObj, true);
    // Cleared so that a later plain leave does not send another application.
    IsChangeGroupScreen = false;
}

void PlayPabUiController::ShowJoinPending() {
    setActiveIf(teamCommanLoaderObj, false);
    // The row is held by a handle and may be gone by now; then only the loader is hidden.
    TeamItemManager* row = currentSelectenTeamItemController.get();
    engine::Button* b = row ? row->joinButton.get() : nullptr;
    if (!b) return;
    b->interactable = false;
    // The caption is expected as the first child of the button's object; without it the button is
    // merely disabled.
    if (auto* label = b->gameObject()->GetChild(0))
        if (auto* t = label->GetComponent<engine::Text>()) t->text = "Pending";
}

// ---- application rows ----

void PlayPabUiController::PopulateGroupApplications(const GroupApplications& currentGroupApplications) {
    // An empty reply means nobody is waiting any more, so the rows and both lists are dropped. A
    // reply with entries only adds rows and takes none away.
    if (currentGroupApplications.Applications.empty()) {
        for (auto& h : allListOfApplicationOfCurrentGroupObj)
            if (auto* g = h.get()) g->scene().Destroy(g);
        allListOfApplicationOfCurrentGroupObj.clear();
        AllListOfApplicationOfCurrentGroup.clear();
        return;
    }
    auto* chat = ChatScreenManager::instance;
    engine::GameObject* feed = chat ? chat->chatPanelContentPanrent.get() : nullptr;
    engine::GameObject* templ = groupapplicationPanel.get();
    // Nothing is recorded when the feed or the template is missing, so a later reply can still
    // create these rows.
    if (!feed || !templ) return;
    int index = 0;
    for (const PlayerApplication& a : currentGroupApplications.Applications) {
        // The index counts the applications already listed too, so a row's number is its place in
        // the reply. If the first two are known, the third becomes ApplicationRow3.
        const int at = index++;
        const std::string& id = a.Entity.Key.Id;
        // The applicant's entity id decides whether a row exists, so repeating the same reply does
        // not double the rows.
        const bool listed = std::any_of(AllListOfApplicationOfCurrentGroup.begin(), AllListOfApplicationOfCurrentGroup.end(),
                                        [&](const PlayerApplication& p) { return p.Entity.Key.Id == id; });
        if (listed) continue;
        engine::GameObject* g = feed->scene().Instantiate(*templ, feed);
        g->name = "ApplicationRow" + std::to_string(at + 1);
        g->SetActive(true);
        auto* row = g->GetComponent<RequestingToJoinItem>();
        if (!row) continue;
        if (auto* text = g->FindDeep("userNameText")) row->userNameText = text->GetComponent<engine::Text>();
        row->userNameStr = a.Entity.Key.GetGroupUsername();
        if (auto* t = row->userNameText.get()) t->text = row->userNameStr;
        row->groupId = a.Group.Id;
        row->playerId = id;
        row->masterPlayerAccountId = a.Entity.Lineage.master_player_account.Id;
        row->playerLevel = a.Entity.Key.GetLevel();
        row->index = at;
        row->expireTime = a.Expires;
        // The buttons hold a handle instead of a pointer, so a press after the row is destroyed
        // does nothing.
        engine::Handle<RequestingToJoinItem> h(row);
        // Finds a button by its template name, renames it with the row number and attaches the
        // given row method. Since the name changes, a second call for the same button would no
        // longer find it.
        auto bind = [&](const char* name, void (RequestingToJoinItem::*fn)()) {
            if (auto* b = g->FindDeep(name))
                if (auto* button = b->GetComponent<engine::Button>()) {
                    b->name = std::string(name) + std::to_string(at + 1);  // unique to press
                    button->onClick.add([h, fn] {
                        if (auto* r = h.get()) (r->*fn)();
                    });
                }
        };
        bind("acceptButton", &RequestingToJoinItem::AcceptButtonClick);
        bind("rejectButton", &RequestingToJoinItem::NoRejectButtonClick);
        // Both lists grow in the same step to keep their indices matched. A copy without a
        // RequestingToJoinItem was skipped above and enters neither.
        AllListOfApplicationOfCurrentGroup.push_back(a);
        allListOfApplicationOfCurrentGroupObj.emplace_back(g);
    }
}

// Looks the row up by its game object and erases the same index from both lists. A row that is not
// listed is still destroyed.
void PlayPabUiController::RemoveApplicationRow(RequestingToJoinItem& row) {
    engine::GameObject* g = row.gameObject();
    for (std::size_t i = 0; i < allListOfApplicationOfCurrentGroupObj.size(); ++i) {
        if (allListOfApplicationOfCurrentGroupObj[i].get() != g) continue;
        allListOfApplicationOfCurrentGroupObj.erase(allListOfApplicationOfCurrentGroupObj.begin() + static_cast<long>(i));
        if (i < AllListOfApplicationOfCurrentGroup.size())
            AllListOfApplicationOfCurrentGroup.erase(AllListOfApplicationOfCurrentGroup.begin() + static_cast<long>(i));
        break;
    }
    // The object may already be marked for destruction, in which case it is not destroyed a second
    // time.
    if (!g->pendingDestroy()) g->scene().Destroy(g);
}

void PlayPabUiController::DeleteApplicationRequestForAdmineAccepted() {
    RequestingToJoinItem* row = requestingToJoinItemScript.get();
    if (!row || row->gameObject()->pendingDestroy()) return;  // expired meanwhile
    RemoveApplicationRow(*row);
    // The handle is emptied so that a repeated call finds no row and returns.
    requestingToJoinItemScript = {};
}

// ---- team information ----

void PlayPabUiController::CrateTeamInfoMemberRows() {
    TeamInfoManager* info = teamInfoManager.get();
    auto* clan = ClanSystemController::Instance;
    if (!info || !clan) return;
    const AllMembers& all = clan->playFabClanData.allMembersInSelectedGroup;
    // An empty member list leaves the present rows and the loader untouched.
    if (all.Members.empty()) return;
    engine::GameObject* content = info->contentObj.get();
    TeamItemManager* templ = info->playerItemTemplate.get();
    if (!content || !templ) return;
    auto& scene = content->scene();
    // Old rows go first, so each call rebuilds the list from scratch and the ranks start again at
    // 1.
    for (auto* child : content->children()) scene.Destroy(child);
    const std::string titleId = PlayFabManager::Instance ? PlayFabManager::Instance->PlayFabTitleId : std::string();
    int rank = 0;
    for (const Member& bucket : all.Members)
        for (const MemberClass& m : bucket.Members) {
            // The title's own entity can appear among the members; it gets no row and uses up no
            // rank. With no title id known, nobody is skipped.
            if (!titleId.empty() && m.Key.Id == titleId) continue;
            // The rank runs on across the role buckets: two members in the first bucket take 1 and
            // 2, and the next bucket starts at 3.
            ++rank;
            engine::GameObject* g = scene.Instantiate(*templ->gameObject(), content);
            g->name = "TeamInfoMember" + std::to_string(rank);
            g->SetActive(true);
            auto* row = g->GetComponent<TeamItemManager>();
            row->BindParts();
            const std::string name = m.Key.GetGroupUsername();
            if (auto* t = row->GroupName.get()) t->text = name.empty() ? kTitleMemberName : name;
            if (auto* t = row->levelText.get()) t->text = m.Key.GetLevel();
            if (auto* label = g->FindDeep("leaderTextObj")) {
                // Ordinary members and "admins" get no role label. Of the remaining roles
                // "subLeader" has a fixed caption, and the others show the role name the server
                // sent.
                const bool shown = bucket.RoleId != "members" && bucket.RoleId != "admins";
                label->SetActive(shown);
                if (auto* t = label->GetComponent<engine::Text>())
                    t->text = bucket.RoleId == "subLeader" ? "Co-Leader" : bucket.RoleName;
            }
            // Ranks 1 to 3 show a medal, with rank 1 using rankSprite[0]. If fewer sprites are set
            // up, the image is still shown but keeps the sprite it had.
            const bool medal = rank <= 3;
            if (auto* img = row->rankImg.get()) {
                img->gameObject()->SetActive(medal);
                if (medal && static_cast<std::size_t>(rank) <= rankSprite.size())
                    img->sprite = rankSprite[static_cast<std::size_t>(rank - 1)];
            }
            if (auto* t = row->rankText.get()) {
                t->text = std::to_string(rank);
                // Entry 0 of rankTextColor is for the medal ranks and entry 1 for the rest; a
                // missing entry leaves the text's colour alone.
                const std::size_t colour = medal ? 0 : 1;
                if (colour < rankTextColor.size()) t->color = rankTextColor[colour];
            }
            row->memberClass = m;
            row->member = bucket;
        }
    content->SetActive(true);
    // One is taken off for the title's entity, which has no row either: a count of 13 shows
    // "12/30". The lower bound turns a count of 0 into "0/30" instead of "-1/30".
    if (auto* t = info->mamberText.get())
        t->text = std::to_string(std::max(0, clan->GetSelectedMembersCount() - 1)) + "/" + std::to_string(kTeamSize);
    if (auto* t = info->teamType.get()) t->text = clan->groupInfo.GroupType == "Closed" ? "Closed" : "Open";
    setActiveIf(info->loaderObj, false);
}

// One reply can serve several waiting parties: the team information screen, the own team's popup
// and the edit screen. The first and the last are served only if their own flag says they asked.
void PlayPabUiController::ShowTeamInformation(const NewGroupInformation& info, std::optional<int> badge, bool hasResult) {
    const TeamItemManager* selected = currentSelectenTeamItemController.get();
    if (selected && selected->isLoadGroupeInfo) {
        TeamInfoManager* screen = teamInfoManager.get();
        // The exception leaves before the own team's popup and the edit screen are served, so
        // their flags and loaders stay as they are.
        if (!screen) throw std::runtime_error("no team information screen");
        screen->SetInformation(info, badge);
    }
    if (teamInfo.FillOwnTeamInformation) teamInfo.FillOwnTeamInformation(info, hasResult);
    auto* edit = EditInformationOfMyTeam::instance;
    if (edit && edit->isUpdateData) {
        setActiveIf(editTeamLoaderObj, false);
        // This reads the clan controller's groupInfo and not the info argument, so groupInfo must
        // be up to date when the reply arrives here.
        UpdateInformationOfCurrentGroup();
        edit->isUpdateData = false;
    }
}

void PlayPabUiController::UpdateInformationOfCurrentGroup() {
    auto* clan = ClanSystemController::Instance;
    if (!clan) return;
    const NewGroupInformation& info = clan->groupInfo;
    engine::SpritePtr badge;
    try {
        // stoi stops at the first character that is not part of the number, so "12abc" would give
        // 12 with used at 2. Comparing used with the full length of 5 rejects it. A whole number
        // outside AllIcon is rejected as well, without a warning.
        std::size_t used = 0;
        const int index = std::stoi(info.ImageId, &used);
        if (used == info.ImageId.size() && index >= 0 && index < static_cast<int>(AllIcon.size()))
            badge = AllIcon[static_cast<std::size_t>(index)];
    } catch (const std::exception&) {
        // stoi throws both for text without a number and for a value too large for int. The badge
        // stays null, and the type is still passed on below.
        engine::Log::warning("team badge \"" + info.ImageId + "\" is not a number; the badge stays");
    }
    if (teamInfo.UpdateMyTeamBadgeAndType) teamInfo.UpdateMyTeamBadgeAndType(badge, info.GroupType != "Closed");
}

// Breaks the text after a fixed number of characters, not bytes, and without regard to words. Line
// breaks already in the text count as characters and do not restart the count.
std::string PlayPabUiController::DescriptionText(const std::string& des) {
    std::string out;
    out.reserve(des.size() + des.size() / kDescriptionLineLength);
    std::size_t characters = 0;
    for (const char c : des) {
        if (!isUtf8Continuation(static_cast<unsigned char>(c))) {
            // The break goes in front of the next character, so a text that just fills its line
            // gets none at the end. With a line length of 10, a text of 25 characters is broken
            // before the 11th and the 21st. Testing only at the first byte keeps multi-byte
            // characters whole.
            if (characters > 0 && characters % kDescriptionLineLength == 0) out.push_back('\n');
            ++characters;
        }
        out.push_back(c);
    }
    return out;
}
