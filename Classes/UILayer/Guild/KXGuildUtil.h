#pragma once

#include <cstdint>

#include "core/KXApiGuild.h"

namespace engine {
class Dictionary;
class Node;
class Sprite;
}  // namespace engine

// What the guild screens share: the record of a guild list entry, the guild pictures and the header plate of a
// guild's page.
class KXGuildUtil {
public:
    // An entry of a guild list (search results): the description under the server's key "descprition"; the list
    // carries no id and no member limit. A null entry gives a fresh record.
    static KXApiGuild::GuildData guildDataFromDictionary(const engine::Dictionary* entry);
    // "flag_<id>.png"; an empty sprite when the image is missing.
    static engine::Sprite* getFlagSprite(int flagId);
    // The flag of the player's own guild.
    static engine::Sprite* getFlagSprite();
    // "active_1.png" to "active_3.png" for levels 1 to 3; "active_2.png" for any other level.
    static engine::Sprite* getActiveIcon(int level);
    // The plate heading a guild's page; a record without a name shows only the background, the line, the flag
    // and the trophy icon.
    static engine::Node* createGuildMainPlate(const KXApiGuild::GuildData& guild);

    // A whole number of a parsed answer, within 32 bits; 0 when the member is missing or no number.
    static int32_t intForKey(const engine::Dictionary* object, const char* key);
};
