#pragma once
// A team member's public record and the small team records that travel with it.
// The member record lives on the back-end as read-only player data and is
// changed there only through server functions; the device keeps the last copy.
#include <string>

#include "platform/engine/Json.h"

// A record read from text starts from zero values (0, false, no text), so a
// key the text lacks stays zero; only the two constructors start a record
// with the defaults of a member (64 experience to the next level, chat on).
struct MemberData {
    static constexpr int kRequiredExperience = 64;  // what a new account needs for its next level

    std::string ID;
    int Level = 0;
    int Experience = 0;
    int RequiredExperience = 0;
    int Stars = 0;
    std::string GroupUsername;
    int TotalHelps = 0;
    bool ChatEnabled = false;

    MemberData() = default;  // the zero record that reading fills
    MemberData(std::string id, std::string groupUserName, int level, int helps)
        : ID(std::move(id)),
          Level(level),
          RequiredExperience(kRequiredExperience),
          GroupUsername(std::move(groupUserName)),
          TotalHelps(helps),
          ChatEnabled(true) {}
    MemberData(std::string playerTitleid, int level, int exp, int reqExp, int stars)
        : ID(std::move(playerTitleid)), Level(level), Experience(exp), RequiredExperience(reqExp), Stars(stars),
          ChatEnabled(true) {}
    // The record code makes for a member that has none yet: no id, level 0,
    // with the member defaults.
    static MemberData Blank() { return MemberData(std::string(), std::string(), 0, 0); }
};
ENGINE_JSON_RECORD(MemberData, ID, Level, Experience, RequiredExperience, Stars, GroupUsername, TotalHelps,
                   ChatEnabled)

// A member's role in a team: "leader", "subLeader", "members", "admins".
struct Role {
    std::string RoleName;
    std::string RoleId;
    Role() = default;
    Role(std::string roleId, std::string roleName) : RoleName(std::move(roleName)), RoleId(std::move(roleId)) {}
};
ENGINE_JSON_RECORD(Role, RoleName, RoleId)

// A team's back-end group.
struct Group {
    std::string Id;
    std::string Type;
    std::string TypeString;
    std::string GroupName;
};
ENGINE_JSON_RECORD(Group, Id, Type, TypeString, GroupName)

struct CountryClass {
    std::string CountryName;
    std::string CountryCode;
    std::string CountryLevel;
};
ENGINE_JSON_RECORD(CountryClass, CountryName, CountryCode, CountryLevel)
