/*
 * Pins the exact numbers of KXRandomGenerator for given seeds, so that a change to its seeding,
 * its word sequence or its mapping to a range shows up. getNext() advances the generator by one
 * word and getWord() reads that word back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Battle/Sim/KXRandomGenerator.h"

namespace {

// Each value is low plus the word modulo (high - low), so high itself is never drawn: the first
// word for seed 0, 88675226, gives 6 in 0 to 10, and -3 + 2 = -1 in -3 to 3.
std::vector<int> draw(unsigned seed, int low, int high, int count) {
    KXRandomGenerator generator(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(generator.getNext(low, high));
    }
    return values;
}

std::vector<uint32_t> words(unsigned seed, int count) {
    KXRandomGenerator generator(seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) {
        // Called only to advance; the drawn value is ignored.
        generator.getNext(0, 2);
        out.push_back(generator.getWord());
    }
    return out;
}

// The last two seeds agree because 0xffffffff contains every bit of 123456789.
TEST(RandomGenerator, RawWordsFollowXorshift128) {
    EXPECT_EQ((std::vector<uint32_t>{88675226u, 3267058603u, 1291460570u, 23547389u, 1291803528u}), words(0, 5));
    EXPECT_EQ((std::vector<uint32_t>{3701687786u, 458299110u, 2500872618u}), words(123456789u, 3));
    EXPECT_EQ((std::vector<uint32_t>{3701687786u, 458299110u, 2500872618u}), words(0xffffffffu, 3));
}

struct DrawCase {
    unsigned seed;
    int low;
    int high;
    std::vector<int> values;
};

class RandomDraws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(RandomDraws, GiveTheSameSequenceOnEveryRun) {
    const DrawCase& c = GetParam();
    EXPECT_EQ(c.values, draw(c.seed, c.low, c.high, static_cast<int>(c.values.size())));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomDraws,
                         ::testing::Values(DrawCase{0, 0, 10, {6, 3, 0, 9, 8, 9, 4, 3}},
                                           DrawCase{1, 0, 10, {7, 6, 5, 2, 0, 6, 2, 8}},
                                           DrawCase{100, 0, 10, {4, 7, 8, 5, 0, 3, 2, 7}},
                                           DrawCase{0, -3, 3, {-1, -2, -1, 2, -3, 0, 1, -2}},
                                           // Only the bits of 123456789 count, and bit 1 is not one of them.
                                           DrawCase{2, 0, 10, {6, 3, 0, 9, 8, 9, 4, 3}}));

// A range of width 0 cannot be used as a divisor, yet it costs a word: the 3 comes from the second
// word, 3267058603.
TEST(RandomGenerator, EmptyRangeAnswersItsLowEndAndStillAdvances) {
    KXRandomGenerator generator(0);
    EXPECT_EQ(5, generator.getNext(5, 5));
    EXPECT_EQ(88675226u, generator.getWord());
    EXPECT_EQ(3, generator.getNext(0, 10));
}

}  // namespace
