/*
 * Pins the sizes that text takes up, first under a metric that needs only a font size and then
 * under bitmap fonts parsed from their text description. The metric charges half the font size for
 * an ASCII character and the full size for a kana or a bad byte, while a bitmap font adds up the
 * xadvance values of its characters. A table covers content sizes and line counts; the single
 * tests look at line contents, invalid bytes, missing characters and loading.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/file/FileUtils.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/TextMetric.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

struct MetricCase {
    const char* text;
    float fontSize;
    // A zero side leaves that axis to the text and a non-zero side replaces it: Size(20, 0) gives
    // width 20 and the height of two lines, 20.
    Size dimensions;
    Size expected;
    std::size_t lines;
};

class TextMetricSizes : public ::testing::TestWithParam<MetricCase> {};

TEST_P(TextMetricSizes, GivesTheDocumentedContentSize) {
    const MetricCase& c = GetParam();
    TextLayout layout = TextMetric::layout(c.text, c.fontSize, c.dimensions);
    EXPECT_EQ(layout.contentSize, c.expected) << c.text;
    EXPECT_EQ(layout.lines.size(), c.lines) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextMetricSizes,
    ::testing::Values(MetricCase{"", 30, Size::ZERO, Size(0, 0), 0},         // no bytes, no line
                      MetricCase{"Lv 12", 20, Size::ZERO, Size(50, 20), 1},  // ASCII: half the size each
                      MetricCase{"\xE3\x81\x82\xE3\x81\x84", 28, Size::ZERO, Size(56, 28),
                                 1},                                                // two kana, full size each
                      MetricCase{"ab\r\ncdef", 10, Size::ZERO, Size(20, 20), 2},    // CR has no width; LF splits
                      MetricCase{"abc\n", 10, Size::ZERO, Size(15, 20), 2},         // a trailing LF makes an empty line
                      MetricCase{"aaaa bbbb", 10, Size(20, 0), Size(20, 20), 2},    // the wrapping space is dropped
                      MetricCase{"abcdef", 10, Size(500, 100), Size(500, 100), 1},  // dimensions win
                      MetricCase{"\xE3\x81\x82", 40, Size(10, 0), Size(10, 40), 1}
                      // wider than the box: a line of its own
                      ));

TEST(TextMetric, WrapsGreedilyAndDropsTheSpaceThatWouldStartAWrappedLine) {
    // At size 10 each character here is 5 wide, so "ab cd" takes exactly the 25 of the box, and
    // adding " ef" would need 40.
    TextLayout layout = TextMetric::layout("ab cd ef", 10, Size(25, 0));
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].text, U"ab cd");  // exactly the width still fits
    EXPECT_EQ(layout.lines[1].text, U"ef");
    EXPECT_EQ(layout.lines[1].width, 10.0f);
}

TEST(TextMetric, KeepsASpaceThatStartsAnExplicitLine) {
    TextLayout layout = TextMetric::layout("a\n b", 10, Size(100, 0));
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[1].text, U" b");
}

TEST(TextMetric, CountsAnInvalidByteAsOneFullWidthCodePoint) {
    // The letter takes 5 and the bad byte the full 10, together 15.
    EXPECT_EQ(TextMetric::measure("a\xFF", 10), Size(15, 10));
    EXPECT_EQ(TextMetric::measure("\xE3\x81", 10), Size(20, 10));  // truncated sequence: two bad bytes
}

TEST(BitmapFont, MeasuresByAdvancesWithHalfLineHeightForMissingCharacters) {
    BitmapFont font;
    ASSERT_TRUE(
        font.parse("info face=\"Vexa\" size=32\n"
                   "common lineHeight=40 base=32 scaleW=256 scaleH=256 pages=1\n"
                   "page id=0 file=\"VexaBMF.png\"\n"
                   "chars count=2\n"
                   "char id=48   x=0 y=0 width=20 height=32 xoffset=0 yoffset=0 xadvance=22 page=0\n"
                   "char id=49   x=20 y=0 width=12 height=32 xoffset=0 yoffset=0 xadvance=14 page=0\n"));
    EXPECT_EQ(font.pageFile(), "VexaBMF.png");
    // 22 + 14 + 22 + 14 = 72 by xadvance; the glyph widths 20 and 12 would give only 64.
    EXPECT_EQ(font.measure("0101"), Size(72, 40));
    // The font has no 'x', so it takes half the line height, 20: the first line is 22 + 20 = 42,
    // and two lines of 40 make 80.
    EXPECT_EQ(font.measure("0x\n1"), Size(42, 80));
    EXPECT_EQ(font.measure(""), Size::ZERO);
}

TEST(BitmapFont, RejectsAFileWithoutALineHeight) {
    BitmapFont font;
    EXPECT_FALSE(font.parse("char id=48 xadvance=22\n"));
    EXPECT_FALSE(font.load("no-such-font.fnt"));
}

TEST(BitmapFont, LoadsThroughTheSearchPath) {
    testsupport::TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load reads it.
    std::ofstream(dir.file("f.fnt")) << "common lineHeight=20\nchar id=65 xadvance=9\n";
    FileUtils::getInstance()->setSearchPaths({dir.path()});
    BitmapFont font;
    ASSERT_TRUE(font.load("f.fnt"));
    EXPECT_EQ(font.measure("AA"), Size(18, 20));
    FileUtils::destroyInstance();
}

}  // namespace
