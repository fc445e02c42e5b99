/*
 * Checks that the shared random source is reproducible and keeps to its ranges. Tests set its
 * state with a seed, draw from it and compare whole sequences or bounds. Because the state is
 * static, the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/base/Random.h"

using namespace engine;

namespace {

class RandomTest : public ::testing::Test {
protected:
    // Without this, a seed set by one test would decide what later tests draw.
    ~RandomTest() override { Random::unseed(); }
};

// Seeding on entry makes the result depend on the arguments alone, whatever was drawn before.
std::vector<uint32_t> draws(uint64_t seed, int count) {
    Random::seed(seed);
    std::vector<uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(Random::next());
    return values;
}

TEST_F(RandomTest, ASeedGivesTheSameSequenceOnEveryMachine) {
    // Pinned: a run recorded on one machine must draw the same on another.
    EXPECT_EQ(draws(2024, 3), (std::vector<uint32_t>{3263399915u, 1796793427u, 2110496361u}));
    EXPECT_EQ(draws(7, 16), draws(7, 16));
    EXPECT_NE(draws(7, 16), draws(8, 16));
}

TEST_F(RandomTest, AnUnseededSourceRunsFromTheDocumentedSeedAgainAfterEachUnseed) {
    const std::vector<uint32_t> expected = draws(Random::kDefaultSeed, 4);
    for (int run = 0; run < 2; ++run) {
        // Another seed and one draw move the source away from its default state, so a match
        // afterwards proves that unseed() starts the sequence over.
        Random::seed(99);
        Random::next();
        Random::unseed();
        std::vector<uint32_t> values;
        for (int i = 0; i < 4; ++i) values.push_back(Random::next());
        EXPECT_EQ(values, expected);
    }
}

TEST_F(RandomTest, RangesStayInsideTheirBoundsAndReachBothEnds) {
    Random::seed(1);
    std::set<int> seen;
    std::set<uint32_t> below;
    for (int i = 0; i < 2000; ++i) {
        int value = Random::intBetween(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 3);
        seen.insert(value);
        uint32_t index = Random::uniform(7);
        ASSERT_LT(index, 7u);
        below.insert(index);
        float f = Random::nextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        float g = Random::floatBetween(10.0f, 12.0f);
        // The float range accepts its upper end, whereas nextFloat() above must stay below 1.
        ASSERT_GE(g, 10.0f);
        ASSERT_LE(g, 12.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2, 3}));
    EXPECT_EQ(below.size(), 7u);
}

TEST_F(RandomTest, DegenerateRangesAnswerTheirLowEnd) {
    Random::seed(3);
    EXPECT_EQ(Random::uniform(0), 0u);
    EXPECT_EQ(Random::uniform(1), 0u);
    EXPECT_EQ(Random::intBetween(5, 5), 5);
    // With the bounds reversed the first argument is the answer, so 5 and 1 give 5.
    EXPECT_EQ(Random::intBetween(5, 1), 5);
    // The whole int range does not overflow.
    for (int i = 0; i < 100; ++i) Random::intBetween(INT_MIN, INT_MAX);
}

}  // namespace
