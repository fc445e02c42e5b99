#pragma once

#include <cstdint>
#include <string>

#include "core/KXApi.h"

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

    static std::string getConditionText(int condition);
    static std::string getRoleText(int role);

    // False when the answer says the player was kicked out; the player's guild record is then cleared.
    static bool isValidGuildResponse(KXApi::ResponseData* response);

    static void getFortressUnits(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void donateToMember(const std::string& targetUserId, int unitType, int count, engine::Ref* target,
                               KXApi::SEL_ApiResponse callback);
    static void getDonateHistory(engine::Ref* target, KXApi::SEL_ApiResponse callback);

    static void getGuildData(const std::string& guildId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void createGuild(const GuildData& guild, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void deleteGuild(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void editGuild(const GuildData& guild, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getGuildMembers(const std::string& guildId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void requestAddMember(const std::string& guildId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void kickOutMember(const std::string& userId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void promoteMemberToElder(const std::string& userId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void demoteElderToMember(const std::string& userId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void promoteElderToLeader(const std::string& userId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // withLanguage narrows the search to guilds of the player's language.
    static void searchGuild(const std::string& text, bool withLanguage, engine::Ref* target,
                            KXApi::SEL_ApiResponse callback);
    static void readForum(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void postForum(const std::string& text, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void sendDonateRequest(const std::string& text, engine::Ref* target, KXApi::SEL_ApiResponse callback);

    // A guild path pattern with the id filled in (encoded), at most 79 characters.
    static std::string formatGuildURL(const std::string& pattern, const std::string& id);
    static std::string getMyGuildID();

private:
    static void changeRole(int type, const std::string& userId, MemberRole role, engine::Ref* target,
                           KXApi::SEL_ApiResponse callback);
};
