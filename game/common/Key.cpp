/*
 * Builds, edits and serializes a player's identity record, whose member record, role and group are
 * optionals that may be empty. Reading a member value from an empty record answers a default and
 * creates nothing, while setting one goes through a single accessor that fills the record first.
 * The JSON code is written once as templates over the JSON type and reached through four plain
 * overloads, which the compiler prefers to the header's templates when both match equally well.
 */
#include "game/common/Key.h"

Key::Key(std::string id, std::string type, std::string typeString)
    : Id(std::move(id)), Type(std::move(type)), TypeString(std::move(typeString)) {}

Key::Key(std::string id, Role role, Group group, MemberData memberData, std::string type, std::string typeString)
    : Id(std::move(id)),
      Type(std::move(type)),
      TypeString(std::move(typeString)),
      MemberPersonalData(std::move(memberData)),
      MemberRole(std::move(role)),
      MemberGroup(std::move(group)) {}

// The title id becomes the ID of the member record, not of the Key. The last 0 is the helps count,
// and this MemberData constructor also sets 64 required experience and chat on.
Key::Key(std::string id, Role role, Group group, std::string username, std::string playerTitleid, int level,
         std::string type, std::string typeString)
    : Id(std::move(id)),
      Type(std::move(type)),
      TypeString(std::move(typeString)),
      MemberPersonalData(MemberData(std::move(playerTitleid), std::move(username), level, 0)),
      MemberRole(std::move(role)),
      MemberGroup(std::move(group)) {}

Key::Key(std::string id, Role role, Group group, std::string type, std::string typeString)
    : Id(std::move(id)),
      Type(std::move(type)),
      TypeString(std::move(typeString)),
      MemberRole(std::move(role)),
      MemberGroup(std::move(group)) {}

Key::Key(Role role, Group group, std::string type, std::string typeString)
    : Type(std::move(type)), TypeString(std::move(typeString)), MemberRole(std::move(role)), MemberGroup(std::move(group)) {}

Key::Key(std::string id, MemberData memberData, std::string type, std::string typeString)
    : Id(std::move(id)), Type(std::move(type)), TypeString(std::move(typeString)), MemberPersonalData(std::move(memberData)) {}

Key::Key(std::string id, std::string playerTitleid, int level, int exp, int reqExp, int stars, std::string type,
         std::string typeString)
    : Id(std::move(id)),
      Type(std::move(type)),
      TypeString(std::move(typeString)),
      MemberPersonalData(MemberData(std::move(playerTitleid), level, exp, reqExp, stars)) {}

MemberData& Key::member() {
    // Starts from Blank and not from a default MemberData, which would have chat off and 0
    // required experience: setLevel(5) on a Key without a record leaves level 5, chat on and 64
    // required.
    if (!MemberPersonalData) MemberPersonalData = MemberData::Blank();
    return *MemberPersonalData;
}

void Key::setGroupUsername(const std::string& name) { member().GroupUsername = name; }
std::string Key::GetGroupUsername() const { return MemberPersonalData ? MemberPersonalData->GroupUsername : std::string(); }
void Key::setLevel(int level) { member().Level = level; }
int Key::GetLevelInt() const { return MemberPersonalData ? MemberPersonalData->Level : MemberData::Blank().Level; }
std::string Key::GetLevel() const { return std::to_string(GetLevelInt()); }
int Key::getStars() const { return MemberPersonalData ? MemberPersonalData->Stars : 0; }
bool Key::getChatEnabled() const {
    // Without a record this answers true, because Blank turns chat on.
    return MemberPersonalData ? MemberPersonalData->ChatEnabled : MemberData::Blank().ChatEnabled;
}
void Key::setChatEnabled(bool on) { member().ChatEnabled = on; }

void Key::setRoleAndGroup(const Role& role, Group& group, const std::string& groupName) {
    // The rename comes before the copy below, so the caller's group and the stored one both carry
    // the new name.
    group.GroupName = groupName;
    MemberRole = role;
    MemberGroup = group;
}

void Key::setTitleId(const std::string& id, const std::string& type, const std::string& typeString) {
    Id = id;
    Type = type;
    TypeString = typeString;
}

namespace {
template <class J>
void keyToJson(J& j, const Key& k) {
    j = J::object();
    j["Id"] = k.Id;
    j["Type"] = k.Type;
    j["TypeString"] = k.TypeString;
    // Both branches are wrapped in J because the conditional operator needs one common type.
    // Writing null keeps the key present even when the part is empty.
    j["MemberPersonalData"] = k.MemberPersonalData ? J(*k.MemberPersonalData) : J(nullptr);
    j["MemberRole"] = k.MemberRole ? J(*k.MemberRole) : J(nullptr);
    j["MemberGroup"] = k.MemberGroup ? J(*k.MemberGroup) : J(nullptr);
}

template <class T, class J>
void optionalField(const J& j, const char* name, std::optional<T>& field) {
    auto it = j.find(name);
    // A null or absent part leaves the field as it was and does not clear it, so null reads back
    // as missing only into a Key that had no such part.
    if (it == j.end() || !it->is_object()) return;
    // Reading into a fresh value replaces an existing part whole, so no old fields are mixed with
    // the new ones.
    T value{};
    from_json(*it, value);
    field = std::move(value);
}

template <class J>
void keyFromJson(const J& j, Key& k) {
    if (!j.is_object()) return;
    engine::detail::readField(j, "Id", k.Id);
    engine::detail::readField(j, "Type", k.Type);
    engine::detail::readField(j, "TypeString", k.TypeString);
    optionalField(j, "MemberPersonalData", k.MemberPersonalData);
    optionalField(j, "MemberRole", k.MemberRole);
    optionalField(j, "MemberGroup", k.MemberGroup);
}
}  // namespace

void to_json(engine::Json& j, const Key& k) { keyToJson(j, k); }
void from_json(const engine::Json& j, Key& k) { keyFromJson(j, k); }
void to_json(nlohmann::json& j, const Key& k) { keyToJson(j, k); }
void from_json(const nlohmann::json& j, Key& k) { keyFromJson(j, k); }
