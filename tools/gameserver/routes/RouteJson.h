#pragma once

#include <rapidjson/document.h>

#include <string>

// The routes' readers of request bodies and fixture answers: a member that is missing, of another type, or in a value
// that is no object reads as the fallback.
namespace gameserver::routejson {

inline std::string stringOf(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return {};
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString() : std::string();
}

inline long long numberOf(const rapidjson::Value& object, const char* key, long long fallback = 0) {
    if (!object.IsObject()) return fallback;
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsInt64() ? member->value.GetInt64() : fallback;
}

inline int intOf(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return 0;
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : 0;
}

}  // namespace gameserver::routejson
