/*
 * Builds the guild requests and reads the one answer that ends a membership. Paths are made in two
 * ways: kxapi::pathWithValue appends a value to the type's path, while formatGuildURL fills a
 * guild id into a pattern. Requests about the player's own guild take its id from the player state
 * through getMyGuildID, and the others take it from the caller. When an answer says the player was
 * kicked out, isValidGuildResponse resets the guild record in that same player state.
 */
#include "core/KXApiGuild.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"

namespace {

// Handed to formatPattern as its limit, with one character set aside for the terminator.
constexpr std::size_t kGuildUrlBuffer = 80;

// Reads the guild id at the moment of the call, so the player state must hold the guild before a
// request that uses this path.
std::string myGuildPath(int type) {
    return KXApiGuild::formatGuildURL(KXApi::getUrlByApiType(type), KXApiGuild::getMyGuildID());
}

// The member id is added after the length cut, so it is never shortened itself. No separator is
// put in, so the pattern must already end with one.
std::string myGuildMemberPath(int type, const std::string& userId) {
    return myGuildPath(type) + KXApi::encodePathValue(userId);
}

// The guild's editable settings; a new guild also sends its name.
std::string settingsBody(const KXApiGuild::GuildData& guild, bool withName) {
    KXJson body;
    // The acting player is named in the body for both creating and editing. The record's own id,
    // member counts, event points and role are not sent.
    body.pushKV("userId", KXNetwork::sharedNetrork()->getUserID());
    if (withName) body.pushKV("name", guild.name, true);
    body.pushKV("description", guild.description, true)
        .pushKV("condition", guild.condition)
        .pushKV("cup", guild.cup)
        .pushKV("iconId", guild.iconId);
    return body.getJsonString();
}

}  // namespace

// An unknown condition gives an empty text, so a caller can show the result without checking the
// value first.
std::string KXApiGuild::getConditionText(int condition) {
    switch (condition) {
        case kConditionAnyone:
            return KXLocalizedString::get("UI_CLAN_CONTENT_ANYONE");
        case kConditionClosed:
            return KXLocalizedString::get("UI_CLAN_CONTENT_CLOSED");
        default:
            return std::string();
    }
}

// The text keys use other words than the enum: kRoleElder reads ROLELEADER and kRoleLeader reads
// ROLEADMIN. kRoleNone has no text and falls to the empty default.
std::string KXApiGuild::getRoleText(int role) {
    switch (role) {
        case kRoleMember:
            return KXLocalizedString::get("UI_CLAN_CONTENT_ROLEMEMBER");
        case kRoleElder:
            return KXLocalizedString::get("UI_CLAN_CONTENT_ROLELEADER");
        case kRoleLeader:
            return KXLocalizedString::get("UI_CLAN_CONTENT_ROLEADMIN");
        default:
            return std::string();
    }
}

// The response must not be null. True means only that the player was not kicked out: a 500, or a
// 403 with another server status, also returns true, so callers still have to check for success.
bool KXApiGuild::isValidGuildResponse(KXApi::ResponseData* response) {
    if (response->status != 403 || KXApi::getServerStatus(response->body) != "HaveBeenKickedOut") return true;
    // A default record has an empty id and the role kRoleNone, which takes the old guild out of
    // the player state before the caller goes on.
    KXUserStatus::sharedStatus()->setGuildData(GuildData());
    return false;
}

void KXApiGuild::getFortressUnits(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kFortressUnits, std::string(), target, callback);
}

// One request covers one unit type; a gift of two types needs two calls.
void KXApiGuild::donateToMember(const std::string& targetUserId, int unitType, int count, engine::Ref* target,
                                KXApi::SEL_ApiResponse callback) {
    KXJson body;
    body.pushKV("targetUserId", targetUserId).pushKV("typeId", unitType).pushKV("count", count);
    kxapi::send(KXApi::kFortressSend, body.getJsonString(), target, callback);
}

void KXApiGuild::getDonateHistory(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kFortressLog, std::string(), target, callback);
}

void KXApiGuild::getGuildData(const std::string& guildId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(KXApi::kGuildData, kxapi::pathWithValue(KXApi::kGuildData, guildId), std::string(),
                                   target, callback);
}

// The id in the record is ignored here, since settingsBody does not send it and the path has no
// place for it.
void KXApiGuild::createGuild(const GuildData& guild, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kGuildCreate, settingsBody(guild, true), target, callback);
}

// No id is taken from the caller, so only the player's own guild can be named.
void KXApiGuild::deleteGuild(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(KXApi::kGuildDelete, kxapi::pathWithValue(KXApi::kGuildDelete, getMyGuildID()),
                                   std::string(), target, callback);
}

// The guild is picked by the record's id and not by the player state, so the id must be filled in.
// The name is left out of the body, and a changed name in the record has no effect.
void KXApiGuild::editGuild(const GuildData& guild, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(KXApi::kGuildEdit, kxapi::pathWithValue(KXApi::kGuildEdit, guild.id),
                                   settingsBody(guild, false), target, callback);
}

// The pattern has the id inside it, so it is filled in and not appended as in getGuildData.
void KXApiGuild::getGuildMembers(const std::string& guildId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(KXApi::kGuildMembers,
                                   formatGuildURL(KXApi::getUrlByApiType(KXApi::kGuildMembers), guildId), std::string(),
                                   target, callback);
}

// The path names the guild and the body names the one who wants to join, who is the player on this
// device.
void KXApiGuild::requestAddMember(const std::string& guildId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(
        KXApi::kGuildRequestAddMember, formatGuildURL(KXApi::getUrlByApiType(KXApi::kGuildRequestAddMember), guildId),
        kxapi::textBody("userId", KXNetwork::sharedNetrork()->getUserID()), target, callback);
}

void KXApiGuild::kickOutMember(const std::string& userId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(KXApi::kGuildKickOutMember, myGuildMemberPath(KXApi::kGuildKickOutMember, userId),
                                   std::string(), target, callback);
}

// The type chooses the path and the role is the rank to reach, not a step up or down: promoting to
// elder sends 2 and demoting to member sends 1. The two must agree, which the three public
// wrappers see to by passing fixed pairs.
void KXApiGuild::changeRole(int type, const std::string& userId, MemberRole role, engine::Ref* target,
                            KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(type, myGuildMemberPath(type, userId), KXJson().pushKV("role", role).getJsonString(),
                                   target, callback);
}

void KXApiGuild::promoteMemberToElder(const std::string& userId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    changeRole(KXApi::kGuildPromoteToElder, userId, kRoleElder, target, callback);
}

void KXApiGuild::demoteElderToMember(const std::string& userId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    changeRole(KXApi::kGuildDemoteToMember, userId, kRoleMember, target, callback);
}

// Only the promoted member is named; the request says nothing about the caller's own role.
void KXApiGuild::promoteElderToLeader(const std::string& userId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    changeRole(KXApi::kGuildPromoteToLeader, userId, kRoleLeader, target, callback);
}

void KXApiGuild::searchGuild(const std::string& text, bool withLanguage, engine::Ref* target,
                             KXApi::SEL_ApiResponse callback) {
    std::string path = kxapi::pathWithValue(KXApi::kGuildSearch, text);
    // The extra part starts with "&", so the type's path must already have opened a query with the
    // search text as its last value. For the text abc and the language en the path ends in
    // abc&lang=en.
    if (withLanguage) path += "&lang=" + KXApi::encodePathValue(KXLocalizedString::getCurrentLanguage());
    KXApi::sendAsynchronousRequest(KXApi::kGuildSearch, path, std::string(), target, callback);
}

void KXApiGuild::readForum(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(KXApi::kGuildReadForum, myGuildPath(KXApi::kGuildReadForum), std::string(), target,
                                   callback);
}

// Built here because textBody cannot pass the third argument, which settingsBody also sets for
// name and description.
void KXApiGuild::postForum(const std::string& text, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(KXApi::kGuildPostForum, myGuildPath(KXApi::kGuildPostForum),
                                   KXJson().pushKV("text", text, true).getJsonString(), target, callback);
}

void KXApiGuild::sendDonateRequest(const std::string& text, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(KXApi::kGuildRequestDonate, myGuildPath(KXApi::kGuildRequestDonate),
                                   kxapi::textBody("text", text), target, callback);
}

// The id is encoded before it is filled in, so the pattern's own slashes stay as they are and the
// length cut counts the encoded form.
std::string KXApiGuild::formatGuildURL(const std::string& pattern, const std::string& id) {
    return kxapi::formatPattern(pattern, KXApi::encodePathValue(id), kGuildUrlBuffer);
}

std::string KXApiGuild::getMyGuildID() {
    return KXUserStatus::getGuildID();
}
