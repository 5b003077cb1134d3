/*
 * Checks which optional parts of a Key its constructors fill, what its getters answer when those
 * parts are absent, and how it converts to JSON and back. A Key has an id, two type texts and
 * three optional parts: member record, role and group. The tests work on plain values and need no
 * server.
 */
#include <gtest/gtest.h>

#include "game/common/Key.h"

namespace {

TEST(KeyTest, EightArgumentFormMakesANewAccountsMemberRecord) {
    // The first id goes to the Key and the second to its member record; then come level,
    // experience, required experience and stars. The record's other fields keep their defaults.
    Key k("tp-1", "tp-1", 1, 0, 64, 0, "title_player_account", "title_player_account");
    EXPECT_EQ(k.Id, "tp-1");
    EXPECT_EQ(k.Type, "title_player_account");
    EXPECT_EQ(k.TypeString, "title_player_account");
    ASSERT_TRUE(k.MemberPersonalData);
    const MemberData& m = *k.MemberPersonalData;
    EXPECT_EQ(m.ID, "tp-1");
    EXPECT_EQ(m.Level, 1);
    EXPECT_EQ(m.Experience, 0);
    EXPECT_EQ(m.RequiredExperience, 64);
    EXPECT_EQ(m.Stars, 0);
    EXPECT_EQ(m.GroupUsername, "");
    EXPECT_EQ(m.TotalHelps, 0);
    EXPECT_TRUE(m.ChatEnabled);
    EXPECT_FALSE(k.MemberRole);
    EXPECT_FALSE(k.MemberGroup);
}

TEST(KeyTest, ConstructorsSetOnlyTheFieldsTheyName) {
    Role leader("leader", "Leader");
    Group g{"g-1", "group", "group", "Owls"};
    Key three("id", "t", "ts");
    EXPECT_FALSE(three.MemberPersonalData || three.MemberRole || three.MemberGroup);

    Key five("id", leader, g, "t", "ts");
    EXPECT_EQ(five.Id, "id");
    EXPECT_EQ(five.MemberRole->RoleId, "leader");
    EXPECT_EQ(five.MemberGroup->Id, "g-1");
    EXPECT_FALSE(five.MemberPersonalData);

    // The form without an id leaves Id as empty text.
    Key four(leader, g, "t", "ts");
    EXPECT_EQ(four.Id, "");
    EXPECT_TRUE(four.MemberRole && four.MemberGroup);

    // Takes a name, a record id and a level but no experience, so RequiredExperience stays at its
    // default of 64.
    Key withName("id", leader, g, "nick", "tp-9", 7, "t", "ts");
    ASSERT_TRUE(withName.MemberPersonalData);
    EXPECT_EQ(withName.MemberPersonalData->ID, "tp-9");
    EXPECT_EQ(withName.MemberPersonalData->GroupUsername, "nick");
    EXPECT_EQ(withName.MemberPersonalData->Level, 7);
    EXPECT_EQ(withName.MemberPersonalData->RequiredExperience, 64);

    MemberData md("tp-2", 3, 16, 64, 5);
    Key withData("id", md, "t", "ts");
    EXPECT_EQ(withData.getStars(), 5);
    EXPECT_FALSE(withData.MemberRole);

    Key all("id", leader, g, md, "t", "ts");
    EXPECT_TRUE(all.MemberPersonalData && all.MemberRole && all.MemberGroup);
}

TEST(KeyTest, GetLevelGivesDecimalText) {
    Key k("id", "tp", 12, 0, 64, 0, "t", "ts");
    EXPECT_EQ(k.GetLevel(), "12");
    EXPECT_EQ(k.GetLevelInt(), 12);
    k.setLevel(13);
    EXPECT_EQ(k.GetLevel(), "13");
}

TEST(KeyTest, SetRoleAndGroupAlsoRenamesTheGivenGroup) {
    Key k("id", "t", "ts");
    Group g{"g-2", "group", "group", "old"};
    // The group is passed by reference: the caller's g is renamed as well as the one kept in the
    // Key.
    k.setRoleAndGroup(Role("members", "Members"), g, "Falcons");
    EXPECT_EQ(g.GroupName, "Falcons");
    ASSERT_TRUE(k.MemberGroup);
    EXPECT_EQ(k.MemberGroup->GroupName, "Falcons");
    EXPECT_EQ(k.MemberRole->RoleId, "members");
}

TEST(KeyTest, KeyWithoutMemberRecordAnswersDefaults) {
    Key empty;
    EXPECT_EQ(empty.GetGroupUsername(), "");
    EXPECT_EQ(empty.GetLevel(), "0");
    EXPECT_EQ(empty.getStars(), 0);
    EXPECT_TRUE(empty.getChatEnabled());
    // The setter has to work with no member record present and must keep the name for the getter.
    empty.setGroupUsername("zed");
    EXPECT_EQ(empty.GetGroupUsername(), "zed");
}

TEST(KeyTest, JsonKeepsFieldOrderAndMissingParts) {
    Key k("id", "tp", 2, 1, 64, 3, "title_player_account", "title_player_account");
    engine::Json j = k;
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    // Absent parts still have their keys, and the order is that of the fields; a container sorting
    // its keys would put MemberGroup second.
    EXPECT_EQ(keys, (std::vector<std::string>{"Id", "Type", "TypeString", "MemberPersonalData", "MemberRole",
                                              "MemberGroup"}));
    Key back = j.get<Key>();
    EXPECT_EQ(back.getStars(), 3);
    EXPECT_FALSE(back.MemberRole);

    // A field lacking in the text reads as empty instead of making the parse fail.
    MasterPlayerAccount m = engine::fromJsonText<MasterPlayerAccount>(R"({"Id":"M1","Type":"master_player_account"})")
                                .value();
    EXPECT_EQ(m.Id, "M1");
    EXPECT_EQ(m.TypeString, "");
}

}  // namespace
