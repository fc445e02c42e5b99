#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/KXApiGuild.h"
#include "engine/base/Values.h"

// The request-body writer and the bridge from parsed JSON to the engine's value objects.
//
// The writer keeps its entries in insertion order. Integers and pre-built fragments are written bare; every other
// value is written in quotes and escaped, so no outside text can change the shape of a body.
class KXJson {
public:
    struct Data {
        std::string key;
        std::string value;
        bool raw = false;  // written without quotes
    };

    KXJson& pushKV(const std::string& key, int value);
    // Quoted values are always escaped when written; the flag is kept so call sites still say which texts come
    // from the player.
    KXJson& pushKV(const std::string& key, const std::string& text, bool escape);
    KXJson& pushKV(const std::string& key, const std::string& text);

    // "" without entries; otherwise the object. An entry with an empty key is spliced in as its bare value.
    std::string getJsonString() const;
    // The values as an array; a named member ("name":[...]) unless the name is empty. With raw true every value
    // is written bare (joining pre-built objects).
    std::string getAsArray(const std::string& name, bool raw) const;
    std::string getBase64EncodedJsonString() const;

    const std::vector<Data>& entries() const { return m_entries; }

    // The JSON string-body escape of a text (quotes, backslashes, every control character).
    static std::string escape(const std::string& text);

    // Parsed documents become engine dictionaries and arrays of texts: integers "%d", booleans "1"/"0", other
    // numbers "%lf". Nulls, empty strings and integers outside 32 bits are left out. Results are autoreleased.
    // Outside text as a document, read without recursion so that no depth of nesting exhausts the stack; false
    // on a parse error.
    static bool parseDocument(const std::string& text, rapidjson::Document& document);
    static engine::Dictionary* parseJsonToDictionary(const std::string& text);  // null unless an object
    static engine::Array* parseJsonToArray(const std::string& text);            // empty unless an array
    static engine::Dictionary* jsonToDictionary(const rapidjson::Value& value);
    static engine::Array* jsonToArray(const rapidjson::Value& value);
    // An engine object for any value; for scalars a string object (empty when the scalar is left out).
    static engine::Ref* jsonToValue(const rapidjson::Value& value);
    // The text at the key of a parsed answer; null when the dictionary is null or the key is missing or holds no
    // text (valueForKey answers an empty string for those, so it cannot tell them from a false or a zero).
    static const engine::String* stringForKey(const engine::Dictionary* dictionary, const char* key);
    // The whole number at the key of a parsed answer, when it is one that fits 32 bits; false (out untouched) for a
    // missing key, a fraction or any other text.
    static bool intForKey(const engine::Dictionary* dictionary, const char* key, int& out);

    // A member of a parsed object that must be a whole number (a JSON integer, or a text of digits): false, with
    // value untouched, when it is absent, a container or any other text.
    static bool integerFor(const engine::Dictionary* object, const std::string& key, int64_t& value);
    // Readers of answer members that show a default in place of what is missing or malformed: 0 for a member that
    // is no whole number (32-bit reads clamped), "" for one that holds no text.
    static int64_t int64Of(const engine::Dictionary* object, const char* key);
    static int32_t int32Of(const engine::Dictionary* object, const char* key);
    static std::string textOf(const engine::Dictionary* object, const char* key);

    static bool boolFromJson(const char* name, const rapidjson::Value& object);
    static int intFromJson(const char* name, const rapidjson::Value& object);
    static std::string stringFromJson(const char* name, const rapidjson::Value& object);

    // A guild answer as a guild record (the player's role is not in it); a default record when the text is no
    // object. The member limit is the master data's "MaxGuildMember".
    static KXApiGuild::GuildData parseJsonToGuildData(const std::string& text);

private:
    std::vector<Data> m_entries;
};
