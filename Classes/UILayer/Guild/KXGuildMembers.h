#pragma once

#include <string>

namespace engine {
class Array;
class Dictionary;
}  // namespace engine

// The members answer of a guild, read as the guild page shows it: entries {"user": {"id", "name", "cup", "level",
// "count", decks}, "role"}. What another player's answer holds is taken as it is, never trusted to be whole.
class KXGuildMembers {
public:
    // The entries whose "user" has an id, in the answer's order; null when the body is no array.
    static engine::Array* parse(const std::string& body);

    static const engine::Dictionary* userOf(const engine::Dictionary* entry);
    // Empty for a null entry.
    static std::string idOf(const engine::Dictionary* entry);
    // The member's trophies; 0 when they are no number.
    static int cupOf(const engine::Dictionary* entry);
    // A role outside 0 to 3 reads as a plain member.
    static int roleOf(const engine::Dictionary* entry);
    static int sanitizedRole(int role);
    // The name of the member with the id; empty when none has it.
    static std::string nameOf(const engine::Array* members, const std::string& userId);
};
