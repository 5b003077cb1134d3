#pragma once
// One row of the team screens: a team of the team list (badge, "n/30", join
// state), a member of the member lists, or a player of the tournament lists.
// A team row asks for its team's information, blocked state and
// applications, and repeats the first two every 10 s while it exists.
//
// Rows are copies of a template: after Instantiate, BindParts() points the
// copy's parts at its own children (by their object names, kParts below).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/teams/TeamRecords.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class TeamItemManager : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(TeamItemManager)

    engine::Handle<engine::Text> GroupName;  // the team's name; the member's team user name in member rows
    std::string groupNameId;                 // the team's name as the row's key
    std::string groupId;
    engine::Handle<engine::Image> rankImg;   // the badge of team rows, the medal of member rows
    engine::Handle<engine::Text> rankText;
    engine::Handle<engine::Text> memberCount;  // "n/30"; its parent shows once filled
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> helpText;
    engine::Handle<engine::GameObject> helpObj;
    engine::Handle<engine::GameObject> leaderTextObj;
    engine::Handle<engine::GameObject> groupIconObj;
    Group getGroup;
    MemberClass memberClass;
    Member member;
    engine::Handle<engine::Button> joinButton;  // its first child carries the label
    engine::Handle<engine::Button> acceptButton;
    engine::SpritePtr rankSp;
    bool isSearchObj = false;                   // a row of the search screen's pool
    engine::Handle<engine::Button> myTeamButtonObj;
    bool isLoadGroupeInfo = false;              // the row's team was opened on the information screen
    engine::Handle<engine::Image> mainBGImg;
    engine::Color mySelectedColor{1.0f, 0.82f, 0.0f, 1.0f};
    engine::Handle<engine::Image> profileImg;
    engine::Handle<engine::GameObject> tournamentCoinObj;
    engine::Handle<engine::GameObject> tournamentStartObj;
    engine::Handle<engine::Text> tournamentCoinText;
    engine::Handle<engine::Text> tournamentStarText;
    engine::Handle<engine::Image> coinIconImg;
    std::vector<engine::SpritePtr> coinAndHintIconList;  // 0 the coin icon, 1 the hint icon
    int rankNumber = 0;
    std::optional<NewGroupInformation> groupInfo;  // the last information reply
    GroupApplications listOfGroupApplications;     // the last applications reply
    bool isplayerBlockedForThisGroup = false;

    static constexpr int kFullTeam = 30;
    static constexpr float kRefreshSeconds = 10;
    static constexpr float kHintIconSide = 65;

    // Points the parts at this object's children named as in kParts; a part
    // whose child is missing is left empty.
    void BindParts();

    // The row's own requests; their replies come back to CloudScriptSuccess.
    void GetGroupInformation(const std::string& groupId);
    // Answers the blocked flag as it stood before the reply (callers ignore it).
    bool IsPlayerBlockedFromThisGroup(const std::string& groupId);
    void ListApplicationsForThisGroup(const std::string& groupId);
    void CloudScriptSuccess(const backend::FunctionReply& result);
    void CloudScriptFailure(const backend::Error& error);

    void RefereshDataEvery10Secound();
    void RefereshDataOfThisItem();
    void SetGroupInfoUi();
    void CheckRequestStatusPamdingOrNot();

    void JoinButtonClicck();
    void GetInfo();
    void AllListOfApplicationForThisGroup();
    // The reward of a tournament row by rankNumber (1 to 5): its icon and text,
    // and tournamentCoinObj shown; other ranks keep the template's.
    void StarTournamentItemSetData();
    // The reward of a tournament rank: its text and its icon's index in
    // coinAndHintIconList (0 the coin, 1 the hint); none past rank 5.
    struct TournamentReward {
        const char* text;
        std::size_t icon;
    };
    static std::optional<TournamentReward> TournamentRewardOf(int rank);

    // ---- member rows (TeamItemManager_members.cpp) ----
    // The tap of a member row: a co-leader's row asks to demote at once, any
    // other opens the action popup beside the row.
    void MyTeamPlayerButtonClick();
    // The role label: "Co-Leader" for "subLeader", the bucket's name for other
    // roles but members and admins, which show none.
    void SetMemberRole(const Member& bucket);
    // The medal of positions 1 to 3 and the position number in its colour.
    void SetMemberRank(int position);

protected:
    bool wantsUpdate() const override { return false; }
};

// The object names of a row's parts under the row (BindParts).
namespace teamrow {
inline constexpr const char* kGroupName = "GroupName";
inline constexpr const char* kBadge = "rankImg";
inline constexpr const char* kRankText = "rankText";
inline constexpr const char* kMemberCount = "memberCount";  // under its own holder object
inline constexpr const char* kLevelText = "levelText";
inline constexpr const char* kMainBg = "mainBGImg";                    // tournament rows: carries an Outline
inline constexpr const char* kTournamentStars = "tournamentStarText";
inline constexpr const char* kJoinButton = "joinButton";    // child 0: its label
inline constexpr const char* kTournamentCoin = "tournamentCoinObj";
inline constexpr const char* kTournamentCoinText = "tournamentCoinText";
inline constexpr const char* kCoinIcon = "coinIconImg";
inline constexpr const char* kLeaderText = "leaderTextObj";   // member rows: carries the label's Text
inline constexpr const char* kHelpObj = "helpObj";
inline constexpr const char* kHelpText = "helpText";
inline constexpr const char* kMemberTap = "myTeamButtonObj";  // the row's tap button
}  // namespace teamrow
