/*
 * Checks a printf-style text buffer of fixed size: what it keeps when the result is too long, how
 * a refill replaces the old text, and that a copy has storage of its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/KXStringBuffer.h"

namespace {

TEST(KXStringBuffer, CutsALongerResultToTheArray) {
    const KXStringBuffer<32> buffer("%s", std::string(40, 'a').c_str());
    // The array of 32 holds 31 characters and the terminator, so 9 of the 40 are dropped.
    EXPECT_EQ(std::string(buffer), std::string(31, 'a'));
}

TEST(KXStringBuffer, FormatsLikePrintfAndRefills) {
    KXStringBuffer<48> buffer("loading_Name_%s.png", "ja");
    EXPECT_STREQ(buffer, "loading_Name_ja.png");
    EXPECT_STREQ(buffer.format("%d/%d", 3, 10), "3/10");
    EXPECT_STREQ(buffer.c_str(), "3/10");
}

TEST(KXStringBuffer, AnEmptyFormatLeavesTheEmptyText) {
    const char* empty = "";
    // The array holds "12" first, so the check fails if the refill leaves old text behind.
    KXStringBuffer<16> buffer("%d", 12);
    buffer.format(empty, 0);
    EXPECT_TRUE(buffer.empty());
    EXPECT_STREQ(buffer, "");
}

TEST(KXStringBuffer, TheThirtyTwoCharacterBufferAlsoFillsATextObject) {
    KXStringBuffer<32> buffer;
    std::string text = "old";
    EXPECT_STREQ(buffer.format(text, "UI_KEY_%02d", 7), "UI_KEY_07");
    EXPECT_EQ(text, "UI_KEY_07");
}

TEST(KXStringBuffer, CopiesAreIndependentValues) {
    KXStringBuffer<16> original("%s", "first");
    const KXStringBuffer<16> copy = original;
    // Had the copy shared its characters with the original, it would now read "second".
    original.format("%s", "second");
    EXPECT_STREQ(copy, "first");
    static_assert(sizeof(KXStringBuffer<64>) == 64, "the buffer is its array and nothing else");
}

}  // namespace
