/*
 * Checks how the entry panel cleans typed text: emoji and outer spaces go, and a limited field
 * ends its text at the first character it does not accept. Tables of cases run through enter,
 * which makes a panel, types the text and ends the editing, the moment at which the stored text is
 * set. The panel's getText gives that stored text, while its edit box holds a text of its own, and
 * some tests compare the two. The rest covers the maximum length, trimming and the shared
 * expression.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextInputTest.h"

namespace {

using textinputtest::TextInputTest;

struct CleaningCase {
    // Becomes part of the test's name, so it must be unique in its table and hold nothing but
    // letters, digits or underscores.
    const char* name;
    std::string typed;
    bool limited;
    std::string expected;
};

// GoogleTest finds this function through the argument's type and prints the short name in place of
// the raw bytes of the case.
void PrintTo(const CleaningCase& c, std::ostream* out) {
    *out << c.name;
}

// Every character a limited field accepts but the trade mark sign, which the emoji expression takes first.
const std::string kAllowedSymbols = u8"-/:;()¥&@.,?![]{}#%^*+='_\\|~<>$€£√π÷×°¢®©¶„… \"`";

// The limit cuts the text instead of dropping single characters: Ken followed by kana gives Ken,
// but kana followed by Ken gives an empty text. Emoji are taken out before that, so Ken, emoji,
// Ito keeps both halves. A flag that is not removed as an emoji stays in an unlimited text and
// ends a limited one. The table uses kAllowedSymbols while it is being built, so that constant has
// to stay above it.
const CleaningCase kCleaningCases[] = {
    // Spaces
    {"SpacesAroundANameGo", "  Ken  ", false, "Ken"},
    {"SpacesOnlyBecomeEmpty", "    ", false, ""},
    {"InnerSpacesStay", " Ken  Ito ", true, "Ken  Ito"},
    {"TabsAndLineBreaksAreNotTrimmed", "\tKen\n", false, "\tKen\n"},
    // Emoji
    {"EmojiBetweenLettersGoes", u8"Ke\U0001F600n", false, "Ken"},
    {"EmojiEverywhereGo", u8"\U0001F431A\u2600B\u263A\uFE0FC\U0001F680", false, "ABC"},
    {"EmojiGoBeforeTheLimitIsChecked", u8"Ken\U0001F600Ito", true, "KenIto"},
    {"CarrierPrivateUseEmojiGo", u8"\uE001Ken\U000FE4C5", false, "Ken"},
    {"KeycapLeavesItsDigit", u8"1\u20E3", false, "1"},
    {"TradeMarkSignCountsAsEmoji", u8"Ken\u2122", true, "Ken"},
    {"SymbolsBeyondTheRangesStay", u8"A\u2B56\u2193", false, u8"A\u2B56\u2193"},
    {"JapaneseFlagGoes", u8"\U0001F1EF\U0001F1F5Ken", false, "Ken"},
    {"UsFlagGoes", u8"Ken\U0001F1FA\U0001F1F8", false, "Ken"},
    {"BrazilianFlagStays", u8"Ken\U0001F1E7\U0001F1F7", false, u8"Ken\U0001F1E7\U0001F1F7"},
    {"BrazilianFlagEndsALimitedText", u8"Ken\U0001F1E7\U0001F1F7", true, "Ken"},
    // The character limit
    {"LatinThenJapaneseKeepsTheLatin", u8"Ken\u305F\u308D\u3046", true, "Ken"},
    {"JapaneseFirstGivesEmpty", u8"\u305F\u308DKen", true, ""},
    {"EuroSignBetweenLettersStays", u8"a\u20ACb", true, u8"a\u20ACb"},
    {"AccentedLetterEndsTheText", u8"Ren\u00E9e", true, "Ren"},
    {"EveryAllowedSymbolStays", "ab" + kAllowedSymbols + "Z9", true, "ab" + kAllowedSymbols + "Z9"},
    {"ControlCharacterEndsALimitedText", "Ken\x01Ito", true, "Ken"},
    {"TabEndsALimitedText", "Ken\tIto", true, "Ken"},
    {"DeleteCharacterEndsALimitedText", "Ken\x7FIto", true, "Ken"},
    {"FullWidthLetterEndsALimitedText", u8"Ken\uFF21", true, "Ken"},
    // Without the limit
    {"JapaneseStaysWholeWithoutTheLimit", u8"\u305F\u308D\u3046Ken", false, u8"\u305F\u308D\u3046Ken"},
    {"AccentedLetterStaysWithoutTheLimit", u8"Ren\u00E9e", false, u8"Ren\u00E9e"},
};

// TextInputTest brings the scene and enter, and since it is already a test class,
// WithParamInterface adds just the parameter.
class TextEditCleaningTest : public TextInputTest, public ::testing::WithParamInterface<CleaningCase> {};

TEST_P(TextEditCleaningTest, TheStoredTextIsTheCleanedTypedText) {
    const CleaningCase& c = GetParam();
    KXTextEdit* panel = enter(c.typed, c.limited);
    EXPECT_EQ(panel->getText(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextEditCleaningTest, ::testing::ValuesIn(kCleaningCases),
                         [](const ::testing::TestParamInfo<CleaningCase>& info) { return info.param.name; });

// In a limited field the cleaned text is written back into the edit box; in an unlimited one the
// box keeps its spaces and emoji while the stored text loses them.
TEST_F(TextInputTest, ALimitedFieldShowsTheCutTextButAnUnlimitedOneKeepsWhatWasTyped) {
    KXTextEdit* limited = enter(u8"  Ken\u305F  ", true);
    EXPECT_EQ(limited->getEditBox()->getText(), "Ken");
    KXTextEdit* unlimited = enter(u8"  Ken\U0001F600  ", false);
    EXPECT_EQ(unlimited->getEditBox()->getText(), u8"  Ken\U0001F600  ");
    EXPECT_EQ(unlimited->getText(), "Ken");
}

TEST_F(TextInputTest, TextThatIsNotUtf8LeavesTheStoredTextAsItWas) {
    // The bytes FF and FE never occur in UTF-8, so there is no cleaned text to store and the Old
    // given at creation remains, with or without the limit.
    for (bool limited : {false, true}) {
        KXTextEdit* panel = enter("Ken\xFF\xFE", limited, "Old");
        EXPECT_EQ(panel->getText(), "Old") << "limited " << limited;
    }
}

struct LengthCase {
    const char* name;
    std::string typed;
    // A value of -1 means no maximum, as the case with 300 letters shows.
    int maxLength;
    std::string expected;
};

void PrintTo(const LengthCase& c, std::ostream* out) {
    *out << c.name;
}

// The maximum counts characters, whatever their size in bytes: of six kana of 3 bytes, five stay,
// which is 15 of 18 bytes, and of three kanji of 4 bytes, two stay.
const LengthCase kLengthCases[] = {
    {"LatinIsCut", "Kenichiro", 5, "Kenic"},
    {"JapaneseCountsCharactersNotBytes", u8"\u3042\u3044\u3046\u3048\u304A\u304B", 5,
     u8"\u3042\u3044\u3046\u3048\u304A"},
    {"FourByteCharactersCountOnce", u8"\U00020BB7\U00020BB7\U00020BB7", 2, u8"\U00020BB7\U00020BB7"},
    {"ExactlyTheLimitStays", u8"\u3042\u3044\u3046", 3, u8"\u3042\u3044\u3046"},
    {"NoLimit", std::string(300, 'a'), -1, std::string(300, 'a')},
};

class TextEditLengthTest : public TextInputTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(TextEditLengthTest, TheFieldHoldsAtMostTheMaximumNumberOfCharacters) {
    const LengthCase& c = GetParam();
    // The character limit is off, so the maximum length is the one thing that can shorten these
    // texts.
    KXTextEdit* panel = enter(c.typed, false, "", c.maxLength);
    EXPECT_EQ(panel->getEditBox()->getText(), c.expected);
    EXPECT_EQ(panel->getText(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lengths, TextEditLengthTest, ::testing::ValuesIn(kLengthCases),
                         [](const ::testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

TEST_F(TextInputTest, TheStartingTextIsCutToTheMaximumLengthToo) {
    KXTextEdit* panel = KXTextEdit::createWithText(u8"\u3042\u3044\u3046\u3048", 2);
    EXPECT_EQ(panel->getEditBox()->getText(), u8"\u3042\u3044");
    EXPECT_EQ(panel->getText(), u8"\u3042\u3044\u3046\u3048") << "the stored text is the given one until editing ends";
}

TEST(KXTextEditTrim, OnlyLeadingAndTrailingSpacesGo) {
    EXPECT_EQ(KXTextEdit::trim("  a b  "), "a b");
    EXPECT_EQ(KXTextEdit::trim("   "), "");
    EXPECT_EQ(KXTextEdit::trim(""), "");
    // A tab or line break ends the trimming, so the ones next to the letter stay while the spaces
    // outside them go.
    EXPECT_EQ(KXTextEdit::trim(" \ta\n "), "\ta\n");
}

TEST(KXTextEditExpression, IsCompiledOnceAndKept) {
    // Equal addresses show that both calls hand out the same object.
    EXPECT_EQ(&KXTextEdit::getCompiledExpression(), &KXTextEdit::getCompiledExpression());
}

}  // namespace
