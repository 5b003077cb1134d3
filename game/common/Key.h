#pragma once
// The identity record of a player on the back-end: the entity key (id and
// types) with the member's public record, team role and team group. The same
// shape is the entity key inside team replies, which is why a Key may carry no
// member record, role or group.
#include <optional>
#include <string>

#include "game/common/MemberData.h"
#include "platform/engine/Json.h"

inline constexpr const char* kTitlePlayerAccount = "title_player_account";

struct Key {
    std::string Id;
    std::string Type;
    std::string TypeString;
    std::optional<MemberData> MemberPersonalData;
    std::optional<Role> MemberRole;
    std::optional<Group> MemberGroup;

    Key() = default;
    Key(std::string id, std::string type, std::string typeString);
    Key(std::string id, Role role, Group group, MemberData memberData, std::string type, std::string typeString);
    Key(std::string id, Role role, Group group, std::string username, std::string playerTitleid, int level,
        std::string type, std::string typeString);
    Key(std::string id, Role role, Group group, std::string type, std::string typeString);
    Key(Role role, Group group, std::string type, std::string typeString);
    Key(std::string id, MemberData memberData, std::string type, std::string typeString);
    Key(std::string id, std::string playerTitleid, int level, int exp, int reqExp, int stars, std::string type,
        std::string typeString);

    // Member-record operations. On a Key without a member record, reads answer
    // a blank member record's values (MemberData::Blank) and writes start one, so
    // that a sign-out racing a reply cannot bring the game down.
    void setGroupUsername(const std::string& name);
    std::string GetGroupUsername() const;
    void setLevel(int level);
    int GetLevelInt() const;
    std::string GetLevel() const;
    int getStars() const;
    bool getChatEnabled() const;
    void setChatEnabled(bool on);

    void setMemberRole(const Role& role) { MemberRole = role; }
    void setMemberGroup(const Group& group) { MemberGroup = group; }
    // Also renames the group object it is given.
    void setRoleAndGroup(const Role& role, Group& group, const std::string& groupName);
    void setTitleId(const std::string& id, const std::string& type, const std::string& typeString);

    std::optional<Role> getRole() const { return MemberRole; }
    std::optional<Group> getGroup() const { return MemberGroup; }
    std::optional<MemberData> getMemberData() const { return MemberPersonalData; }

private:
    MemberData& member();
};

// Missing parts are written as null and read back as missing.
template <class J>
inline void to_json(J& j, const Key& k) {
    j = J::object();
    j["Id"] = k.Id;
    j["Type"] = k.Type;
    j["TypeString"] = k.TypeString;
    j["MemberPersonalData"] = k.MemberPersonalData ? J(*k.MemberPersonalData) : J(nullptr);
    j["MemberRole"] = k.MemberRole ? J(*k.MemberRole) : J(nullptr);
    j["MemberGroup"] = k.MemberGroup ? J(*k.MemberGroup) : J(nullptr);
}
template <class J>
inline void from_json(const J& j, Key& k) {
    engine::detail::readField(j, "Id", k.Id);
    engine::detail::readField(j, "Type", k.Type);
    engine::detail::readField(j, "TypeString", k.TypeString);
    auto part = [&j](const char* name, auto& field) {
        if (!j.is_object()) return;
        auto it = j.find(name);
        if (it == j.end() || !it->is_object()) return;
        typename std::remove_reference_t<decltype(field)>::value_type v{};
        from_json(*it, v);
        field = std::move(v);
    };
    part("MemberPersonalData", k.MemberPersonalData);
    part("MemberRole", k.MemberRole);
    part("MemberGroup", k.MemberGroup);
}

// The master account of an entity's lineage in team replies.
struct MasterPlayerAccount {
    std::string Id;
    std::string Type;
    std::string TypeString;
};
ENGINE_JSON_RECORD(MasterPlayerAccount, Id, Type, TypeString)
