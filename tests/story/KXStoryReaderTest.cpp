// The story script reader: pages from the gzip stream, characters by their lead byte, tags and attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryScripts.h"
#include "story/KXStoryLine.h"
#include "story/KXStoryReader.h"

namespace {

std::vector<std::string> pagesOf(const KXStoryReader& reader) {
    std::vector<std::string> pages;
    for (int page = 0; page < reader.getPageCount(); ++page) pages.push_back(reader.getPage(page));
    return pages;
}

// Every character the reader hands out for a page, as byte strings.
std::vector<std::string> charactersOf(KXStoryReader& reader, int page) {
    std::vector<std::string> characters;
    KXStoryReader::Result result;
    int position = 0;
    // next fires the tags it passes before it returns a character. Its position must be carried
    // over each time, or the loop would read the same character for ever; any other result ends
    // it.
    while (reader.next(page, position, result) == KXStoryReader::kCharacter) {
        std::string character;
        for (int i = 0; i < result.length; ++i) character.push_back(static_cast<char>(result.bytes[i]));
        characters.push_back(character);
        position = result.position;
    }
    return characters;
}

}  // namespace

TEST(KXStoryReaderTest, PagesAreTheLinesOfTheInflatedTextUpToAnyDamage) {
    std::string longText;
    std::vector<std::string> longLines;
    for (int i = 0; i < 400; ++i) {
        // The scattered numbers keep the lines from being too alike, so the compressed text stays
        // long enough for half of it to hold more than ten lines.
        longLines.push_back("line " + std::to_string(i * 7919 % 10007) + " of the long story " + std::to_string(i));
        longText += longLines.back() + "\n";
    }
    const std::string longScript = storytest::gzip(longText);
    // A line feed separates pages and the carriage return stays in its page, so two feeds make
    // three pages, the last one empty. Bytes that are not gzip load successfully but give no page
    // at all, unlike empty input, which fails at the end of this test.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> pages;
    } cases[] = {
        {"crlf lines and a final feed", storytest::gzip("Hello\r\nWorld\r\n"), {"Hello\r", "World\r", ""}},
        {"an empty text", storytest::gzip(""), {""}},
        {"no final feed", storytest::gzip("a\nb"), {"a", "b"}},
        {"not gzip", "Hello\r\nWorld\r\n", {}},
    };
    for (const auto& c : cases) {
        KXStoryReader reader;
        EXPECT_TRUE(reader.loadStoryData(c.bytes)) << c.name;
        EXPECT_EQ(pagesOf(reader), c.pages) << c.name;
    }

    KXStoryReader reader;
    // Half of the stream ends somewhere inside a line; that broken line is left out instead of
    // becoming a page.
    ASSERT_TRUE(reader.loadStoryData(longScript.substr(0, longScript.size() / 2)));
    const std::vector<std::string> pages = pagesOf(reader);
    ASSERT_GT(pages.size(), 10u);
    ASSERT_LT(pages.size(), longLines.size());
    EXPECT_EQ(pages, std::vector<std::string>(longLines.begin(), longLines.begin() + pages.size()))
        << "only whole lines before the damage";
    EXPECT_FALSE(reader.loadStoryData("")) << "nothing read";
}

TEST(KXStoryReaderTest, APageIsCompleteWithItsCarriageReturnUnrevealed) {
    KXStoryReader reader;
    ASSERT_TRUE(reader.loadStoryData(storytest::gzip("Hello\r\nWorld\r\n")));
    KXStoryLine line;
    // "Hello\r" has six bytes, but the page counts as complete at position 5, where just the
    // carriage return is left. So five characters are revealed and the return never reaches the
    // text.
    int revealed = 0;
    while (!reader.isLastChar(line.getPage(), line.getPosition()) && line.nextChar(reader)) ++revealed;
    EXPECT_EQ(revealed, 5);
    EXPECT_EQ(line.getText(), "Hello");
    EXPECT_TRUE(reader.isLastChar(0, 5));
    EXPECT_FALSE(reader.isLastChar(0, 4));
    // Turning the page also reveals its first character. On an empty page there is none, and
    // nextLine reports false.
    EXPECT_TRUE(line.nextLine(reader));
    EXPECT_EQ(line.getText(), "W");
    ASSERT_TRUE(line.nextLine(reader) == false) << "the empty page after the final feed shows nothing";
    KXStoryReader::Result result;
    EXPECT_EQ(reader.next(7, 0, result), KXStoryReader::kNoPage);
    // A position past the end is brought back to the length of the page, 6 for "Hello\r".
    EXPECT_EQ(reader.next(0, 99, result), KXStoryReader::kEndOfPage);
    EXPECT_EQ(result.position, 6);
}

TEST(KXStoryReaderTest, CharactersTakeTheLengthTheirLeadByteGives) {
    // The lead byte alone decides: E3 takes three bytes, F8 five and FC six, while a stray 80, FE
    // or FF stands for itself. A character cut off by the end of the page gives the bytes that are
    // left. What follows is not checked, so C3 swallows the "<" and no tag begins there.
    const struct {
        std::string page;
        std::vector<std::string> characters;
    } cases[] = {
        {"\xE3\x81\x82"
         "a\r",
         {"\xE3\x81\x82", "a", "\r"}},
        {"x\xE3\x81", {"x", "\xE3\x81"}},
        {"\x80z", {"\x80", "z"}},
        {"\xFE\xFF", {"\xFE", "\xFF"}},
        {"\xF8\x80\x80\x80\x80!", {"\xF8\x80\x80\x80\x80", "!"}},
        {"\xFC\x80\x80\x80\x80\x80", {"\xFC\x80\x80\x80\x80\x80"}},
        {"\xC3<b>", {"\xC3<", "b", ">"}},
    };
    for (const auto& c : cases) {
        KXStoryReader reader;
        ASSERT_TRUE(reader.loadStoryData(storytest::gzip(c.page)));
        EXPECT_EQ(charactersOf(reader, 0), c.characters) << c.page;
    }
}

// Attributes fire through a speaker-like table; every call is recorded as "tag:attribute=value".
class KXStoryTagTest : public ::testing::Test {
protected:
    void load(const std::string& page) {
        ASSERT_TRUE(m_reader.loadStoryData(storytest::gzip(page)));
        for (const char* tag : {"speak", "bg", "auto", "abcdefghijklmnopq"}) {
            const std::string name = tag;
            // The tag's name is recorded before its attributes are parsed, so the list shows the
            // order of the calls. The handler captures this, which is sound because the reader
            // belongs to the same fixture. Loading again registers the tags once more, and they
            // still fire once each.
            m_reader.registerTag(name, [this, name](const std::string& text) {
                m_fired.push_back(name);
                KXStoryTagTable table;
                for (const char* attribute : {"left", "right", "name", "file", "next", "pos"}) {
                    const std::string a = attribute;
                    table.emplace(
                        a, [this, name, a](const std::string& v) { m_fired.push_back(name + ":" + a + "=" + v); });
                }
                KXStoryReader::parseAttribute(text, table);
            });
        }
    }

    KXStoryReader m_reader;
    std::vector<std::string> m_fired;
};

TEST_F(KXStoryTagTest, TagsFireBeforeTheCharacterAfterThemAndMalformedOnesDoNot) {
    // An attribute needs its bracket directly after the name and a space before the next one:
    // "file (x)" and the second half of "left()right()" are dropped, though the tag fires. A value
    // ends at the first closing bracket, so name(a(b) gives "a(b". A tag without its ">" swallows
    // the rest of the page and fires nothing. Names are compared on 16 characters, so the long one
    // matches despite its different ending, and "speakX" is not "speak".
    const struct {
        const char* page;
        std::vector<std::string> fired;
        std::vector<std::string> characters;
    } cases[] = {
        {"<speak left() name(Aoi)>Hi\r", {"speak", "speak:left=", "speak:name=Aoi"}, {"H", "i", "\r"}},
        {"<bg file (x)>", {"bg"}, {}},
        {"<speak left()right()>", {"speak", "speak:left="}, {}},
        {"<auto next(2) x\r", {}, {}},
        {"<speak pos(1 00, 5 0)>", {"speak", "speak:pos=1 00, 5 0"}, {}},
        {"<abcdefghijklmnopXYZW>z", {"abcdefghijklmnopq"}, {"z"}},
        {"<speakX left()><unknown>a<bg>", {"bg"}, {"a"}},
        {"<bg name(a(b) file(c)>", {"bg", "bg:name=a(b", "bg:file=c"}, {}},
        {"<bg file(x>", {"bg"}, {}},
    };
    for (const auto& c : cases) {
        // The reader and the list are shared by all cases, so the calls of the case before have to
        // go.
        m_fired.clear();
        load(c.page);
        // Reading the characters is what fires the tags, so this has to come before the check of
        // the calls.
        EXPECT_EQ(charactersOf(m_reader, 0), c.characters) << c.page;
        EXPECT_EQ(m_fired, c.fired) << c.page;
    }
}

TEST(KXStoryValueTest, ParametersAreNumbersOnlyWhenWhollyNumbers) {
    // Spaces are dropped, so "1 00" becomes "100", and an empty place between two commas still
    // counts, which makes eleven parameters.
    const auto params = KXStoryReader::parameters("1 00, 5 0,12abc,,-7,99999999999,-99999999999,1.25,.5,-,x");
    ASSERT_EQ(params.size(), 11u);
    EXPECT_EQ(params[0], "100");
    // The fallback 7 stands in for a part that is empty, not wholly a number or past the end, as
    // at index 11. "1.25" is a decimal but not an integer, so it gives 7 and 1.25. Integers too
    // large for an int stop at its limits.
    const struct {
        std::size_t index;
        int integer;
        float decimal;
    } cases[] = {
        {0, 100, 100.0f},
        {1, 50, 50.0f},
        {2, 7, 7.0f},
        {3, 7, 7.0f},
        {4, -7, -7.0f},
        {5, 2147483647, 99999999999.0f},
        {6, -2147483647 - 1, -99999999999.0f},
        {7, 7, 1.25f},
        {8, 7, 0.5f},
        {9, 7, 7.0f},
        {10, 7, 7.0f},
        {11, 7, 7.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KXStoryReader::integerParameter(params, c.index, 7), c.integer) << c.index;
        EXPECT_FLOAT_EQ(KXStoryReader::decimalParameter(params, c.index, 7.0f), c.decimal) << c.index;
    }
    std::string out;
    // The result is the place behind the separator: the comma is at 3, so reading goes on at 4.
    // The last value has no separator and returns the length, 5. The output is replaced by each
    // call, not extended.
    EXPECT_EQ(KXStoryReader::parseValue("a b,c", 0, ',', out), 4u);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(KXStoryReader::parseValue("a b,c", 4, ',', out), 5u);
    EXPECT_EQ(out, "c");
}

TEST(KXStoryTagTableTest, NamesCountOnSixteenCharactersAndTheFirstRegistrationWins) {
    KXStoryTagTable table;
    std::string fired;
    // Both long names are the same in their first 16 characters, so the second registration is
    // ignored and the first handler stays.
    table.emplace("abcdefghijklmnopq", [&](const std::string&) { fired = "first"; });
    table.emplace("abcdefghijklmnopZ", [&](const std::string&) { fired = "second"; });
    table.emplace("left", [&](const std::string&) { fired = "left"; });
    ASSERT_NE(findStoryTag(table, "abcdefghijklmnop"), nullptr);
    (*findStoryTag(table, "abcdefghijklmnopXYZ"))("");
    EXPECT_EQ(fired, "first");
    // Names shorter than the limit must match in full; neither a beginning nor a longer form of
    // "left" finds it.
    EXPECT_EQ(findStoryTag(table, "lef"), nullptr);
    EXPECT_EQ(findStoryTag(table, "leftX"), nullptr);
    EXPECT_EQ(findStoryTag(table, ""), nullptr);
}
