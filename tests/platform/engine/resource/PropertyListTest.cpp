/*
 * Checks the property list reader, from XML text to value objects, from files to a dictionary or
 * array root, and from brace strings to points, sizes and rects. Input that does not fit gives
 * null or a zero value instead of a partial result. The parsing and file tests run on the shared
 * resource fixture, whose teardown also fails if parsed objects are left alive.
 */
#include "ResourceFixture.h"
#include "engine/resource/PropertyList.h"

using engine::Array;
using engine::Dictionary;
using engine::PropertyList;
using engine::String;

namespace {

using PropertyListTest = ResourceTest;

TEST_F(PropertyListTest, ReadsTheSubsetIntoValueObjectsInFileOrder) {
    engine::Ref* root = PropertyList::parse(
        plist("<dict><key>z</key><integer>-12</integer><key>a</key><real>0.25</real>"
              "<key>yes</key><true/><key>no</key><false/><key>text</key><string>A &amp; B \xe3\x81\x82</string>"
              "<key>list</key><array><string>x</string><dict/><array/></array></dict>"));
    auto* dict = dynamic_cast<Dictionary*>(root);
    ASSERT_NE(dict, nullptr);
    // z comes before a in the text, so this order shows that keys are kept as read and not sorted.
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"z", "a", "yes", "no", "text", "list"}));
    EXPECT_EQ(engine::intFromValue(dict->objectForKey("z")), -12);
    // 0.25 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(engine::floatFromValue(dict->objectForKey("a")), 0.25f);
    EXPECT_TRUE(engine::boolFromValue(dict->objectForKey("yes")));
    // The fallback is true, so a false result can only come from the stored value.
    EXPECT_FALSE(engine::boolFromValue(dict->objectForKey("no"), true));
    EXPECT_EQ(dict->valueForKey("text")->text(), "A & B \xe3\x81\x82");
    auto* list = dynamic_cast<Array*>(dict->objectForKey("list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3u);
    EXPECT_NE(dynamic_cast<Dictionary*>(list->objectAtIndex(1)), nullptr);
    EXPECT_EQ(engine::intFromValue(nullptr, 7), 7);
}

TEST_F(PropertyListTest, MalformedInputGivesNull) {
    // The 100 opening and closing tags balance, so this input is well formed and is refused for
    // its nesting depth alone.
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "<array>";
    for (int i = 0; i < 100; ++i) deep += "</array>";
    const std::string inputs[] = {
        "",
        "not xml",
        plist("<dict><key>a</key>"),                                 // unclosed
        plist("<dict><key>a</key></dict>"),                          // key without value
        plist("<dict><string>a</string><string>b</string></dict>"),  // value without key
        plist("<dict><key>n</key><integer>12x</integer></dict>"),
        plist("<dict><key>n</key><real></real></dict>"),
        plist("<dict><key>d</key><date>2024-01-01</date></dict>"),  // outside the subset
        plist("<string>a</string><string>b</string>"),              // two roots
        "<root><string>a</string></root>",
        plist(deep),
        "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist><string>&x;</string></plist>",
    };
    // The failing input is printed, since the loop gives no other sign of which entry it was.
    for (const auto& input : inputs) EXPECT_EQ(PropertyList::parse(input), nullptr) << input;
}

TEST_F(PropertyListTest, FilesThroughTheSearchPathAndTheirRootKind) {
    write("a.plist", plist("<dict><key>k</key><string>v</string></dict>"));
    write("b.plist", plist("<array><string>v</string></array>"));
    ASSERT_NE(PropertyList::dictionaryFromFile("a.plist"), nullptr);
    // The file is readable and valid, but its root is an array, so asking for a dictionary gives
    // null.
    EXPECT_EQ(PropertyList::dictionaryFromFile("b.plist"), nullptr);
    ASSERT_NE(PropertyList::arrayFromFile("b.plist"), nullptr);
    EXPECT_EQ(PropertyList::dictionaryFromFile("missing.plist"), nullptr);
}

TEST(PropertyListGeometry, ReadsPointsSizesAndRects) {
    EXPECT_EQ(PropertyList::rectFromString("{{2,4},{30, 40}}"), engine::Rect(2, 4, 30, 40));
    EXPECT_EQ(PropertyList::pointFromString("{-1.5,2}"), engine::Point(-1.5f, 2));
    EXPECT_EQ(PropertyList::sizeFromString("{96,72}"), engine::Size(96, 72));
    // A string with the wrong number of parts yields the zero rect, not a rect filled in halfway.
    EXPECT_EQ(PropertyList::rectFromString("{1,2}"), engine::Rect::ZERO);
    EXPECT_EQ(PropertyList::pointFromString(""), engine::Point::ZERO);
}

}  // namespace
