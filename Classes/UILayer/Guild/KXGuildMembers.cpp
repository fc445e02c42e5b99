/*
 * Turns the body of a members answer into an array of dictionaries and reads single fields out of
 * its entries. The readers go through userOf(), except for the role, which sits on the entry
 * itself. All of it is stateless.
 */
#include "UILayer/Guild/KXGuildMembers.h"

#include <rapidjson/document.h>

#include "UILayer/Guild/KXGuildUtil.h"
#include "core/KXApiGuild.h"
#include "core/KXJson.h"
#include "engine/base/Values.h"

engine::Array* KXGuildMembers::parse(const std::string& body) {
    rapidjson::Document document;
    if (!KXJson::parseDocument(body, document) || !document.IsArray()) return nullptr;
    engine::Array* members = engine::Array::create();
    // An item that is no dictionary becomes null here, gets an empty id and is dropped like an
    // entry without one. An empty answer therefore yields an empty array, not null.
    for (engine::Ref* item : KXJson::jsonToArray(document)->items()) {
        auto* entry = dynamic_cast<engine::Dictionary*>(item);
        if (!idOf(entry).empty()) members->addObject(entry);
    }
    return members;
}

const engine::Dictionary* KXGuildMembers::userOf(const engine::Dictionary* entry) {
    return entry ? dynamic_cast<const engine::Dictionary*>(entry->objectForKey("user")) : nullptr;
}

std::string KXGuildMembers::idOf(const engine::Dictionary* entry) {
    const engine::String* id = KXJson::stringForKey(userOf(entry), "id");
    return id ? id->text() : std::string();
}

int KXGuildMembers::cupOf(const engine::Dictionary* entry) {
    return KXGuildUtil::intForKey(userOf(entry), "cup");
}

int KXGuildMembers::roleOf(const engine::Dictionary* entry) {
    return sanitizedRole(KXGuildUtil::intForKey(entry, "role"));
}

// With roles 0 to 3, both -1 and 7 become kRoleMember, so a bad value never grants a higher rank.
int KXGuildMembers::sanitizedRole(int role) {
    return role >= KXApiGuild::kRoleNone && role <= KXApiGuild::kRoleLeader ? role : KXApiGuild::kRoleMember;
}

// The first match decides. An empty result can also mean that the member was found but has no
// name.
std::string KXGuildMembers::nameOf(const engine::Array* members, const std::string& userId) {
    if (!members) return std::string();
    for (engine::Ref* item : members->items()) {
        auto* entry = dynamic_cast<engine::Dictionary*>(item);
        if (idOf(entry) != userId) continue;
        const engine::String* name = KXJson::stringForKey(userOf(entry), "name");
        return name ? name->text() : std::string();
    }
    return std::string();
}
