#pragma once

#include <cstdint>
#include <string>

// The guild operations of the server API. The guild record is a value copied freely; the player's own lives in
// the player state.
class KXApiGuild {
public:
    enum GuildCondition : int32_t { kConditionAnyone = 1, kConditionClosed = 2 };
    enum MemberRole : int32_t { kRoleNone = 0, kRoleMember = 1, kRoleElder = 2, kRoleLeader = 3 };

    struct GuildData {
        std::string id;
        std::string name;
        std::string description;
        uint16_t maxMemberCount = 0;
        uint16_t memberCount = 0;
        int32_t eventPoint = 0;
        int32_t condition = kConditionAnyone;
        int32_t cup = 4000;
        uint16_t iconId = 1;
        int32_t role = kRoleNone;
    };
};
