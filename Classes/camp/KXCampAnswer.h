#pragma once

#include <string>

#include "engine/base/Values.h"

// Readers of the camp part of a user-data answer, the player's own or a visited one. The answer is the server's
// word: a missing dictionary reads as empty, a missing or mistyped value as zero, false or "".
namespace KXCampAnswer {

inline std::string textOf(const engine::Dictionary* dictionary, const char* key) {
    return dictionary ? dictionary->valueForKey(key)->text() : std::string();
}

inline int intOf(const engine::Dictionary* dictionary, const char* key) {
    return dictionary ? dictionary->valueForKey(key)->intValue() : 0;
}

inline bool boolOf(const engine::Dictionary* dictionary, const char* key) {
    return dictionary && dictionary->valueForKey(key)->boolValue();
}

inline engine::Array* arrayOf(const engine::Dictionary* dictionary, const char* key) {
    return dictionary ? dynamic_cast<engine::Array*>(dictionary->objectForKey(key)) : nullptr;
}

inline engine::Dictionary* dictionaryOf(const engine::Dictionary* dictionary, const char* key) {
    return dictionary ? dynamic_cast<engine::Dictionary*>(dictionary->objectForKey(key)) : nullptr;
}

// An entry of an answer's list; null when it is no dictionary.
inline engine::Dictionary* entryOf(engine::Ref* object) {
    return dynamic_cast<engine::Dictionary*>(object);
}

}  // namespace KXCampAnswer
