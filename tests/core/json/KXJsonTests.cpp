/*
 * Pins down both directions of KXJson: the text its builder writes, and the engine objects or
 * plain values its readers take out of text. Builder cases are a table of functions that return
 * finished text. Parse cases flatten the resulting tree with describe(), so one string comparison
 * covers values, nesting and order. Parsed containers are autoreleased, and a pool opened before
 * the parse frees them when the test ends. The guild test at the end also depends on packaged
 * resources and on the shared KXGameParameter, which it destroys before and after.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "engine/base/Ref.h"
#include "engine/file/FileUtils.h"

namespace {

struct BuilderCase {
    const char* name;
    // A function and not a finished text, so the builder runs inside the test body, where a wrong
    // result is reported under the case's name.
    std::function<std::string()> build;
    std::string expected;
};

// gtest prints parameters with this operator; without it a failure would show the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const BuilderCase& c) {
    return out << c.name;
}

class KXJsonBuilder : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(KXJsonBuilder, WritesTheExpectedText) {
    EXPECT_EQ(GetParam().build(), GetParam().expected);
}

// Array elements are entries with an empty key, so ids({"1", "2"}) is a builder holding two
// nameless texts.
KXJson ids(std::initializer_list<const char*> values) {
    KXJson json;
    for (const char* value : values) json.pushKV("", value);
    return json;
}

// The escaping rows expect the same protection with and without the third pushKV argument. The
// control-character row passes a length of 3, because a plain literal would end at its zero byte.
// The Base64 row encodes {"a":1}, which is 7 bytes: two full groups and one byte left over, hence
// the "==" at the end.
INSTANTIATE_TEST_SUITE_P(
    Bodies, KXJsonBuilder,
    ::testing::Values(
        BuilderCase{"EmptyBuilderIsEmptyText", [] { return KXJson().getJsonString(); }, ""},
        BuilderCase{"KeepsInsertionOrder",
                    [] { return KXJson().pushKV("z", 1).pushKV("a", "x").pushKV("m", -2).getJsonString(); },
                    R"({"z":1,"a":"x","m":-2})"},
        BuilderCase{"IntegersBareAtTheLimits",
                    [] { return KXJson().pushKV("lo", INT32_MIN).pushKV("hi", INT32_MAX).getJsonString(); },
                    R"({"lo":-2147483648,"hi":2147483647})"},
        BuilderCase{"NumbersAsTextStayQuoted", [] { return KXJson().pushKV("id", "42").getJsonString(); },
                    R"({"id":"42"})"},
        BuilderCase{"EscapesShortForms",
                    [] { return KXJson().pushKV("t", "a\"b\\c\nd\te\bf\fg\rh", true).getJsonString(); },
                    R"({"t":"a\"b\\c\nd\te\bf\fg\rh"})"},
        BuilderCase{"EscapesOtherControlCharactersAsUnicode",
                    [] { return KXJson().pushKV("t", std::string("\x01\x1f\x00", 3)).getJsonString(); },
                    R"({"t":"\u0001\u001f\u0000"})"},
        BuilderCase{"UnescapedPushStillCannotBreakTheBody",
                    [] { return KXJson().pushKV("text", "say \"hi\"").getJsonString(); }, R"({"text":"say \"hi\""})"},
        BuilderCase{"SlashAndNonAsciiStayAsTheyAre",
                    [] { return KXJson().pushKV("t", "a/b \xe3\x81\x82", true).getJsonString(); },
                    "{\"t\":\"a/b \xe3\x81\x82\"}"},
        BuilderCase{"NamedArrayOfQuotedTexts",
                    [] {
                        // With the raw flag off, texts are quoted. The result is a named member
                        // without outer braces, meant to be put into another object.
                        return ids({"1", "2"}).getAsArray("card_list", false);
                    },
                    R"("card_list":["1","2"])"},
        BuilderCase{"NamedEmptyArray", [] { return KXJson().getAsArray("card_list", false); }, R"("card_list":[])"},
        BuilderCase{"UnnamedEmptyArray", [] { return KXJson().getAsArray("", true); }, "[]"},
        BuilderCase{"ArrayValuesAreEscaped", [] { return ids({"a\"b"}).getAsArray("", false); }, R"(["a\"b"])"},
        BuilderCase{"RawArrayJoinsFragments",
                    [] {
                        // With the raw flag on, texts are copied as they are, so each one must
                        // already be valid JSON.
                        return ids({R"({"x":1})", R"({"x":2})"}).getAsArray("walls", true);
                    },
                    R"("walls":[{"x":1},{"x":2}])"},
        BuilderCase{"IntegerEntriesStayBareInAQuotedArray",
                    [] { return KXJson().pushKV("", 7).pushKV("", "7").getAsArray("", false); }, R"([7,"7"])"},
        BuilderCase{"EmptyKeySplicesTheFragment",
                    [] {
                        // In an object an entry with an empty key is written without name or
                        // quotes. The fragment "card_list":["1","2"] therefore becomes a member of
                        // its own after the comma.
                        return KXJson()
                            .pushKV("enhance_card_id", "9")
                            .pushKV("", ids({"1", "2"}).getAsArray("card_list", false))
                            .getJsonString();
                    },
                    R"({"enhance_card_id":"9","card_list":["1","2"]})"},
        BuilderCase{"Base64OfTheBody", [] { return KXJson().pushKV("a", 1).getBase64EncodedJsonString(); },
                    "eyJhIjoxfQ=="}),
    [](const ::testing::TestParamInfo<BuilderCase>& info) { return std::string(info.param.name); });

TEST(KXJsonEscaping, EveryByteSurvivesARoundTripThroughAParser) {
    engine::AutoreleasePool pool;
    // The counter is an int because an unsigned char would wrap before it reached 256. Bytes from
    // 128 up are not valid UTF-8 on their own, so neither the writer nor the parser may reject or
    // replace them.
    for (int c = 0; c < 256; ++c) {
        // The brackets put the byte in the middle, so text cut off at a zero byte would lose the
        // ">" and be noticed.
        const std::string text = std::string("<") + static_cast<char>(c) + ">";
        const std::string body = KXJson().pushKV("t", text, true).getJsonString();
        engine::Dictionary* parsed = KXJson::parseJsonToDictionary(body);
        ASSERT_NE(parsed, nullptr) << "byte " << c << " broke the body " << body;
        EXPECT_EQ(parsed->valueForKey("t")->text(), text) << "byte " << c;
    }
}

struct ParseCase {
    const char* name;
    const char* json;
    // The parsed object's members as "key=value" in order, arrays as "[a,b]".
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
    return out << c.name;
}

// Walks the tree by recursion, so it suits shallow results only. Texts are written without quotes:
// a number and a text with the same digits look alike, as both are stored as String. Null or an
// unknown type gives "?".
std::string describe(const engine::Ref* object) {
    if (auto* text = dynamic_cast<const engine::String*>(object)) return text->text();
    if (auto* array = dynamic_cast<const engine::Array*>(object)) {
        std::string out = "[";
        for (std::size_t i = 0; i < array->count(); ++i) out += (i ? "," : "") + describe(array->objectAtIndex(i));
        return out + "]";
    }
    if (auto* dictionary = dynamic_cast<const engine::Dictionary*>(object)) {
        std::string out = "{";
        bool first = true;
        // The nested case expects p before e, so entries() has to follow the order of the JSON
        // text and not sort by key.
        for (const auto& entry : dictionary->entries()) {
            out += (first ? "" : " ") + entry.first + "=" + describe(entry.second);
            first = false;
        }
        return out + "}";
    }
    return "?";
}

class KXJsonParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(KXJsonParse, ConvertsScalarsToTexts) {
    engine::AutoreleasePool pool;
    engine::Dictionary* parsed = KXJson::parseJsonToDictionary(GetParam().json);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(describe(parsed), GetParam().expected);
}

// Members left out are gone, not empty. In an array the later elements move up: [1,null,2,""]
// becomes [1,2], with 2 at index 1. The 32-bit row tests both edges: 2147483647 and -2147483648
// stay, while one step further out on either side is dropped.
INSTANTIATE_TEST_SUITE_P(
    Answers, KXJsonParse,
    ::testing::Values(ParseCase{"Integers", R"({"a":1,"b":-7})", "{a=1 b=-7}"},
                      ParseCase{"BooleansAsOneAndZero", R"({"t":true,"f":false})", "{t=1 f=0}"},
                      ParseCase{"FloatsWithSixDecimals", R"({"x":1.5,"y":-0.25})", "{x=1.500000 y=-0.250000}"},
                      ParseCase{"NullIsLeftOut", R"({"a":null,"b":"x"})", "{b=x}"},
                      ParseCase{"EmptyStringIsLeftOut", R"({"a":"","b":"x"})", "{b=x}"},
                      ParseCase{"IntegersBeyond32BitsAreLeftOut",
                                R"({"a":2147483648,"b":-2147483649,"c":2147483647,"d":-2147483648})",
                                "{c=2147483647 d=-2147483648}"},
                      ParseCase{"ArraySkipsLeftOutElements", R"({"a":[1,null,2,""]})", "{a=[1,2]}"},
                      ParseCase{"NestedContainers", R"({"o":{"p":[{"q":"r"}],"e":{}}})", "{o={p=[{q=r}] e={}}}"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(KXJsonParse, DictionaryIsNullUnlessTheTextIsAnObject) {
    engine::AutoreleasePool pool;
    EXPECT_EQ(KXJson::parseJsonToDictionary(""), nullptr);
    EXPECT_EQ(KXJson::parseJsonToDictionary("[1]"), nullptr);
    EXPECT_EQ(KXJson::parseJsonToDictionary("{\"a\":1"), nullptr);
    // Anything but white space after the closing brace makes the whole text invalid, even though
    // the object before it is complete.
    EXPECT_EQ(KXJson::parseJsonToDictionary("{} trailing"), nullptr);
    ASSERT_NE(KXJson::parseJsonToDictionary(" {} "), nullptr);
}

TEST(KXJsonParse, ArrayIsAlwaysAnArray) {
    engine::AutoreleasePool pool;
    // Wrong or broken text gives an empty array and not null, so callers may use count() without a
    // check. This differs from the dictionary reader above.
    EXPECT_EQ(KXJson::parseJsonToArray("")->count(), 0u);
    EXPECT_EQ(KXJson::parseJsonToArray("{\"a\":1}")->count(), 0u);
    EXPECT_EQ(KXJson::parseJsonToArray("[1,")->count(), 0u);
    EXPECT_EQ(describe(KXJson::parseJsonToArray(R"([1,null,2])")), "[1,2]");
}

TEST(KXJsonParse, ResultsAreAutoreleased) {
    engine::AutoreleasePool pool;
    engine::Dictionary* parsed = KXJson::parseJsonToDictionary(R"({"a":[1]})");
    EXPECT_TRUE(pool.contains(parsed));
    // The single reference is the pool's, so a caller that keeps the result longer than the pool
    // must retain it.
    EXPECT_EQ(parsed->retainCount(), 1u);
}

TEST(KXJsonParse, DeeplyNestedAnswerDoesNotExhaustTheStack) {
    engine::AutoreleasePool pool;
    // One stack frame per bracket would mean 200000 frames, both when parsing and when the pool
    // frees the result. Only the outer array is checked, since describe() would itself recurse.
    const int depth = 200000;
    const std::string text = "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    engine::Dictionary* parsed = KXJson::parseJsonToDictionary(text);
    ASSERT_NE(parsed, nullptr);
    EXPECT_NE(dynamic_cast<engine::Array*>(parsed->objectForKey("a")), nullptr);
}

TEST(KXJsonParse, JsonToValueGivesAnEmptyTextForLeftOutScalars) {
    engine::AutoreleasePool pool;
    // A default-made rapidjson value is null. Inside a container it would be left out, but asked
    // for directly it becomes an empty String, so the caller gets an object.
    rapidjson::Value null;
    auto* text = dynamic_cast<engine::String*>(KXJson::jsonToValue(null));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "");
}

TEST(KXJsonFieldHelpers, ReadOnlyMembersOfTheirOwnType) {
    rapidjson::Document document;
    document.Parse(R"({"b":true,"one":1,"i":-3,"big":3000000000,"f":1.5,"s":"x","n":null})");
    EXPECT_TRUE(KXJson::boolFromJson("b", document));
    // There is no conversion between types: the number 1 is not taken as true, and "x" or 1.5 is
    // not read as an integer.
    EXPECT_FALSE(KXJson::boolFromJson("one", document));
    EXPECT_FALSE(KXJson::boolFromJson("missing", document));
    EXPECT_EQ(KXJson::intFromJson("i", document), -3);
    // 3000000000 does not fit in 32 bits and reads 0 here, whereas int32Of below clamps.
    EXPECT_EQ(KXJson::intFromJson("big", document), 0);
    EXPECT_EQ(KXJson::intFromJson("f", document), 0);
    EXPECT_EQ(KXJson::intFromJson("s", document), 0);
    EXPECT_EQ(KXJson::stringFromJson("s", document), "x");
    EXPECT_EQ(KXJson::stringFromJson("i", document), "");
    EXPECT_EQ(KXJson::stringFromJson("n", document), "");
    // Looking up a member on a value that is no object is an assertion failure in rapidjson, so
    // the helper has to test the type first.
    rapidjson::Value notAnObject(5);
    EXPECT_EQ(KXJson::intFromJson("i", notAnObject), 0);
}

TEST(KXJsonFieldHelpers, AnswerReadersShowDefaultsForMalformedMembersAndClampTo32Bits) {
    const engine::Dictionary* answer = KXJson::parseJsonToDictionary(
        R"({"i":-3,"wide":"9000000000","low":"-9000000000","f":1.5,"s":"x","nested":{"s":"y"}})");
    ASSERT_NE(answer, nullptr);
    // The wide numbers are sent as texts, because the parser leaves out bare integers beyond 32
    // bits. The 64-bit reader returns the value whole; the 32-bit one stops at the nearest limit.
    EXPECT_EQ(KXJson::int64Of(answer, "wide"), 9000000000LL);
    EXPECT_EQ(KXJson::int32Of(answer, "wide"), INT32_MAX);
    EXPECT_EQ(KXJson::int32Of(answer, "low"), INT32_MIN);
    EXPECT_EQ(KXJson::int32Of(answer, "i"), -3);
    // Four ways to have no integer: a fraction stored as "1.500000", a plain word, a container and
    // an absent key. They all read 0.
    for (const char* key : {"f", "s", "nested", "missing"}) {
        EXPECT_EQ(KXJson::int64Of(answer, key), 0) << key;
        EXPECT_EQ(KXJson::int32Of(answer, key), 0) << key;
    }
    EXPECT_EQ(KXJson::textOf(answer, "s"), "x");
    EXPECT_EQ(KXJson::textOf(answer, "nested"), "");
    // A null dictionary is accepted and gives the same defaults as a missing member.
    EXPECT_EQ(KXJson::textOf(nullptr, "s"), "");
    EXPECT_EQ(KXJson::int64Of(nullptr, "i"), 0);
}

}  // namespace

namespace {

TEST(KXJsonGuildData, ReadsTheGuildAnswerWithTheMemberLimitOfTheMasterData) {
    engine::FileUtils::getInstance()->setResourceRoot(EMBERFALL_RESOURCES_DIR);
    engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    // Drops a store that an earlier test may have filled, so the member limit is read from the
    // resource folder set just above.
    KXGameParameter::destroy();
    const KXApiGuild::GuildData guild = KXJson::parseJsonToGuildData(
        R"({"name":"Owls","id":"g1","memberCount":12,"cup":900,"description":"hi","eventPoint":77,)"
        R"("condition":2,"iconId":5,"role":3,"maxMember":9})");
    EXPECT_EQ(guild.name, "Owls");
    EXPECT_EQ(guild.id, "g1");
    EXPECT_EQ(guild.memberCount, 12);
    // The limit comes from the master data; the 9 sent as maxMember is ignored. The role sent as 3
    // is not taken over either and stays 0.
    EXPECT_EQ(guild.maxMemberCount, 50);
    EXPECT_EQ(guild.cup, 900);
    EXPECT_EQ(guild.description, "hi");
    EXPECT_EQ(guild.eventPoint, 77);
    EXPECT_EQ(guild.condition, 2);
    EXPECT_EQ(guild.iconId, 5);
    EXPECT_EQ(guild.role, 0);

    const KXApiGuild::GuildData partial = KXJson::parseJsonToGuildData(R"({"name":"Bare"})");
    EXPECT_EQ(partial.cup, 0);  // a missing member reads 0, not the record's default
    EXPECT_EQ(partial.condition, 0);
    // Text that cannot be read as an object leaves the record's own defaults, such as a cup of
    // 4000, while a readable object with missing members sets them to 0.
    for (const char* unreadable : {"", "[]", "{"}) {
        const KXApiGuild::GuildData fresh = KXJson::parseJsonToGuildData(unreadable);
        EXPECT_EQ(fresh.cup, 4000);
        EXPECT_EQ(fresh.condition, 1);
        EXPECT_EQ(fresh.iconId, 1);
        EXPECT_EQ(fresh.maxMemberCount, 0);
    }
    KXGameParameter::destroy();
}

}  // namespace
