/*
 * Writes request bodies from an ordered list of entries and reads answers back, either as engine
 * containers or straight from parsed JSON. On the way in, a text is parsed into a document, and
 * convert then walks it recursively through the object and array converters, turning scalars into
 * strings. Numbers therefore reach callers as text, and the integer readers parse them again with
 * their own rules for malformed or oversized values. The readers that take a rapidjson value skip
 * that detour and check the JSON type directly.
 */
#include "core/KXJson.h"

#include <Poco/Base64Encoder.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "core/KXGameParameter.h"

namespace {

// Answers come from the network: a document nested deeper than any answer we know is cut off here rather than
// running the converters out of stack.
constexpr int kMaxDepth = 256;

// Declared ahead because it and the two container converters call each other.
engine::Ref* convert(const rapidjson::Value& value, int depth);

engine::Dictionary* convertObject(const rapidjson::Value& value, int depth) {
    auto* dictionary = engine::Dictionary::create();
    if (!value.IsObject()) return dictionary;
    for (const auto& member : value.GetObject()) {
        engine::Ref* object = convert(member.value, depth + 1);
        // A member that converts to null is not stored, so readers see a missing key. Passing the
        // name's length keeps names that contain a zero character whole.
        if (object) dictionary->setObject(object, std::string(member.name.GetString(), member.name.GetStringLength()));
    }
    return dictionary;
}

engine::Array* convertArray(const rapidjson::Value& value, int depth) {
    auto* array = engine::Array::create();
    if (!value.IsArray()) return array;
    for (const auto& element : value.GetArray()) {
        engine::Ref* object = convert(element, depth + 1);
        // Skipped elements leave no gap: [1,null,3] becomes two strings, "1" and "3", so positions
        // can differ from those in the source array.
        if (object) array->addObject(object);
    }
    return array;
}

std::string scalarText(const rapidjson::Value& value) {
    if (value.IsInt()) return std::to_string(value.GetInt());
    if (value.IsBool()) return value.GetBool() ? "1" : "0";
    if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
    if (value.IsDouble()) {
        // Room for the longest output of this format: the largest double has 309 digits before the
        // point, plus a sign, the point and six decimals. A value such as 1.5 becomes "1.500000".
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%lf", value.GetDouble());
        return buffer;
    }
    return std::string();  // null, and integers that do not fit in 32 bits
}

// Null for what a container leaves out: empty scalars and anything below the depth limit.
engine::Ref* convert(const rapidjson::Value& value, int depth) {
    // Containers pass depth + 1 for their children, so anything nested past the limit is left out
    // while its surroundings are still converted.
    if (depth > kMaxDepth) return nullptr;
    if (value.IsObject()) return convertObject(value, depth);
    if (value.IsArray()) return convertArray(value, depth);
    std::string text = scalarText(value);
    if (text.empty()) return nullptr;
    return engine::String::create(text);
}

// The object test comes first because FindMember may only be called on an object.
const rapidjson::Value* member(const char* name, const rapidjson::Value& object) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

KXJson& KXJson::pushKV(const std::string& key, int value) {
    m_entries.push_back({key, std::to_string(value), true});
    return *this;
}

KXJson& KXJson::pushKV(const std::string& key, const std::string& text, bool /*escape*/) {
    return pushKV(key, text);
}

KXJson& KXJson::pushKV(const std::string& key, const std::string& text) {
    m_entries.push_back({key, text, false});
    return *this;
}

// Keys are written as given and only quoted values are escaped, so a key must not itself need
// escaping. The integer 5 under "id" followed by the text ab under "name" gives
// {"id":5,"name":"ab"}.
std::string KXJson::getJsonString() const {
    if (m_entries.empty()) return std::string();
    std::string out = "{";
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Data& entry = m_entries[i];
        if (i > 0) out += ',';
        // The raw flag does not matter here: a value under an empty key goes out bare, which lets
        // the named array built by getAsArray be inserted as a member.
        if (entry.key.empty()) {
            out += entry.value;
        } else if (entry.raw) {
            out += '"' + entry.key + "\":" + entry.value;
        } else {
            out += '"' + entry.key + "\":\"" + escape(entry.value) + '"';
        }
    }
    out += '}';
    return out;
}

// Entry keys are ignored. A named result such as "list":[1,"a"] has no braces around it, so it is
// a fragment of an object and not a document by itself.
std::string KXJson::getAsArray(const std::string& name, bool raw) const {
    std::string out = name.empty() ? "[" : '"' + name + "\":[";
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Data& entry = m_entries[i];
        if (i > 0) out += ',';
        if (raw || entry.raw) {
            out += entry.value;
        } else {
            out += '"' + escape(entry.value) + '"';
        }
    }
    out += ']';
    return out;
}

std::string KXJson::getBase64EncodedJsonString() const {
    std::ostringstream out;
    Poco::Base64Encoder encoder(out);
    // Zero turns off the encoder's line breaks, so the result is one unbroken line.
    encoder.rdbuf()->setLineLength(0);
    encoder << getJsonString();
    // Closing writes the last incomplete group and its padding; reading the stream before this
    // would lose the tail.
    encoder.close();
    return out.str();
}

std::string KXJson::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

bool KXJson::parseDocument(const std::string& text, rapidjson::Document& document) {
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !document.HasParseError();
}

engine::Dictionary* KXJson::parseJsonToDictionary(const std::string& text) {
    rapidjson::Document document;
    if (!parseDocument(text, document) || !document.IsObject()) return nullptr;
    return jsonToDictionary(document);
}

engine::Array* KXJson::parseJsonToArray(const std::string& text) {
    rapidjson::Document document;
    if (!parseDocument(text, document) || !document.IsArray()) return engine::Array::create();
    return jsonToArray(document);
}

engine::Dictionary* KXJson::jsonToDictionary(const rapidjson::Value& value) {
    return convertObject(value, 0);
}

engine::Array* KXJson::jsonToArray(const rapidjson::Value& value) {
    return convertArray(value, 0);
}

// Unlike the containers, which drop such values, this replaces a null result with an empty string
// object.
engine::Ref* KXJson::jsonToValue(const rapidjson::Value& value) {
    engine::Ref* object = convert(value, 0);
    return object ? object : engine::String::create(std::string());
}

bool KXJson::integerFor(const engine::Dictionary* object, const std::string& key, int64_t& value) {
    const auto* text = object ? dynamic_cast<const engine::String*>(object->objectForKey(key)) : nullptr;
    if (!text || text->text().empty()) return false;
    // strtoll reports overflow only through errno and does not reset it on success, so an old
    // error must be cleared first.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text->getCString(), &end, 10);
    // The whole text must be consumed: "42" is accepted, while "12a" and "1.500000" stop early and
    // fail.
    if (errno != 0 || end != text->getCString() + text->length()) return false;
    value = parsed;
    return true;
}

int64_t KXJson::int64Of(const engine::Dictionary* object, const char* key) {
    int64_t value = 0;
    return integerFor(object, key, value) ? value : 0;
}

int32_t KXJson::int32Of(const engine::Dictionary* object, const char* key) {
    // The clamp comes before the narrowing cast, so the text "5000000000" reads as 2147483647
    // instead of wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(int64Of(object, key), std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::string KXJson::textOf(const engine::Dictionary* object, const char* key) {
    const engine::String* value = stringForKey(object, key);
    return value ? value->text() : std::string();
}

const engine::String* KXJson::stringForKey(const engine::Dictionary* dictionary, const char* key) {
    return dictionary ? dynamic_cast<const engine::String*>(dictionary->objectForKey(key)) : nullptr;
}

bool KXJson::intForKey(const engine::Dictionary* dictionary, const char* key, int& out) {
    const engine::String* text = stringForKey(dictionary, key);
    if (!text || text->length() == 0) return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text->getCString(), &end, 10);
    // A number outside 32 bits is refused here, whereas int32Of clamps it; the caller can thus
    // tell a bad value from a real one.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

// Only a JSON true counts; the number 1 and the text "true" both read as false.
bool KXJson::boolFromJson(const char* name, const rapidjson::Value& object) {
    const rapidjson::Value* value = member(name, object);
    return value && value->IsTrue();
}

// Numbers written with a fraction, numbers in quotes and integers beyond 32 bits all read as 0.
int KXJson::intFromJson(const char* name, const rapidjson::Value& object) {
    const rapidjson::Value* value = member(name, object);
    return value && value->IsInt() ? value->GetInt() : 0;
}

std::string KXJson::stringFromJson(const char* name, const rapidjson::Value& object) {
    const rapidjson::Value* value = member(name, object);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

KXApiGuild::GuildData KXJson::parseJsonToGuildData(const std::string& text) {
    KXApiGuild::GuildData guild;
    rapidjson::Document document;
    // Unusable text returns before the master data is consulted, so even the member limit keeps
    // its default. In a valid object, missing or mistyped members read as 0 or empty text.
    if (text.empty() || !parseDocument(text, document) || !document.IsObject()) return guild;
    guild.name = stringFromJson("name", document);
    guild.id = stringFromJson("id", document);
    guild.memberCount = static_cast<uint16_t>(intFromJson("memberCount", document));
    guild.maxMemberCount = static_cast<uint16_t>(KXGameParameter::sharedParameter()->getMaxGuildMember());
    guild.cup = intFromJson("cup", document);
    guild.description = stringFromJson("description", document);
    guild.eventPoint = intFromJson("eventPoint", document);
    guild.condition = intFromJson("condition", document);
    guild.iconId = static_cast<uint16_t>(intFromJson("iconId", document));
    return guild;
}
