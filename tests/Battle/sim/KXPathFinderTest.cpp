#include <gtest/gtest.h>

#include <vector>

#include "Battle/Sim/KXPathFinder.h"

namespace {

constexpr int kWall = 1800;
constexpr int kNeverCut = 65530;

using Tiles = std::vector<KXiVec2>;

void placeRing(KXPathFinder& finder, int low, int high) {
    for (int i = low; i <= high; ++i) {
        for (const auto& [x, y] : {std::pair{i, low}, {i, high}, {low, i}, {high, i}}) {
            finder.setCost(kWall, x, y);
        }
    }
}

struct PathCase {
    const char* name;
    std::vector<KXiVec2> walls;
    KXiVec2 from;
    KXiVec2 to;
    bool found;
    Tiles path;
};

class PathFinderCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathFinderCases, FindsTheDesignedPath) {
    const PathCase& c = GetParam();
    KXPathFinder finder(2, 47);
    for (const KXiVec2& wall : c.walls) {
        finder.setCost(kWall, wall.x, wall.y);
    }
    Tiles path;
    EXPECT_EQ(c.found, finder.findPath(c.from.x, c.from.y, c.to.x, c.to.y, path, kWall));
    EXPECT_EQ(c.path, path);
}

std::vector<KXiVec2> column(int x, int y0, int y1) {
    std::vector<KXiVec2> tiles;
    for (int y = y0; y <= y1; ++y) {
        tiles.emplace_back(x, y);
    }
    return tiles;
}

INSTANTIATE_TEST_SUITE_P(
    Searches, PathFinderCases,
    ::testing::Values(
        PathCase{"OpenGround", {}, {10, 10}, {14, 10}, true, {{14, 10}, {13, 10}, {12, 10}, {11, 10}}},
        PathCase{"Diagonal", {}, {10, 10}, {13, 12}, true, {{13, 12}, {12, 12}, {11, 11}}},
        PathCase{"StartIsGoal", {}, {10, 10}, {10, 10}, true, {}},
        PathCase{"AroundOneWall", {{12, 10}}, {10, 10}, {14, 10}, true, {{14, 10}, {13, 10}, {12, 9}, {11, 10}}},
        PathCase{"CutAtWallColumn", column(12, 3, 17), {10, 10}, {14, 10}, false, {{12, 10}, {11, 10}}},
        PathCase{"GoalIsWall", {{12, 10}}, {10, 10}, {12, 10}, true, {{12, 10}, {11, 10}}},
        PathCase{"GoalOutsideUsableRange", {}, {10, 10}, {48, 10}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathFinder, RingIsCutUnlessTheThresholdNeverCuts) {
    KXPathFinder finder(2, 47);
    placeRing(finder, 22, 28);
    Tiles path;
    EXPECT_FALSE(finder.findPath(10, 25, 25, 25, path, kWall));
    ASSERT_EQ(12u, path.size());
    EXPECT_EQ(KXiVec2(22, 25), path.front());
    EXPECT_EQ(KXiVec2(11, 25), path.back());
    EXPECT_TRUE(finder.findPath(10, 25, 25, 25, path, kNeverCut));
    EXPECT_EQ(15u, path.size());
    EXPECT_EQ(KXiVec2(25, 25), path.front());
}

TEST(PathFinder, CostsOutsideTheGridReadAsImpassable) {
    KXPathFinder finder(2, 47);
    finder.setCost(kWall, 50, 3);
    EXPECT_EQ(KXPathFinder::kOutsideCost, finder.getCost(50, 3));
    EXPECT_EQ(KXPathFinder::kOutsideCost, finder.getCost(-1, 0));
    finder.setCost(kWall, 5, 6);
    EXPECT_EQ(kWall, finder.getCost(5, 6));
    finder.clearCost();
    EXPECT_EQ(0, finder.getCost(5, 6));
}

TEST(PathFinder, CacheAnswersRepeatsUntilACostChanges) {
    KXPathFinder finder(2, 47);
    Tiles first;
    Tiles again;
    ASSERT_TRUE(finder.findPath(10, 10, 14, 10, first, kWall));
    ASSERT_TRUE(finder.findPath(10, 10, 14, 10, again, kWall));
    EXPECT_EQ(first, again);
    EXPECT_EQ(1, finder.getCacheStats().hits);

    finder.setCost(kWall, 12, 10);
    ASSERT_TRUE(finder.findPath(10, 10, 14, 10, again, kWall));
    EXPECT_EQ(1, finder.getCacheStats().hits);
    EXPECT_EQ((Tiles{{14, 10}, {13, 10}, {12, 9}, {11, 10}}), again);

    // Another threshold is another request.
    ASSERT_TRUE(finder.findPath(10, 10, 14, 10, again, kNeverCut));
    EXPECT_EQ(1, finder.getCacheStats().hits);

    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(finder.findPath(20, 20, 20, 20, again, kWall));
        EXPECT_TRUE(again.empty());
    }
    EXPECT_EQ(1, finder.getCacheStats().hits);
}

// A goal off the usable tiles is never reached: the failure is answered from the cache until a cost changes, and
// a failure neither pushes found paths out of their cache nor answers another request.
TEST(PathFinder, FailedSearchIsRememberedUntilACostChanges) {
    KXPathFinder finder(2, 47);
    Tiles path;
    ASSERT_TRUE(finder.findPath(10, 10, 14, 10, path, kWall));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(finder.findPath(5, 25, 48, 48, path, kWall));
        EXPECT_TRUE(path.empty());
    }
    EXPECT_EQ(2, finder.getCacheStats().hits);
    EXPECT_FALSE(finder.findPath(5, 25, 48, 48, path, kNeverCut));
    EXPECT_EQ(2, finder.getCacheStats().hits);
    for (int i = 0; i < KXPathFinder::kCacheSize + 2; ++i) {
        EXPECT_FALSE(finder.findPath(5, 3 + i % 40, 48, 1 + i / 40, path, kWall));
    }
    EXPECT_TRUE(finder.findPath(10, 10, 14, 10, path, kWall));
    EXPECT_EQ(3, finder.getCacheStats().hits) << "the found path is still cached";

    finder.setCost(0, 0, 0);
    const int64_t before = finder.getCacheStats().hits;
    EXPECT_FALSE(finder.findPath(5, 25, 48, 48, path, kWall));
    EXPECT_EQ(before, finder.getCacheStats().hits) << "a cost change drops the failures too";
    EXPECT_FALSE(finder.findPath(5, 25, 48, 48, path, kWall));
    EXPECT_EQ(before + 1, finder.getCacheStats().hits);
}

TEST(PathFinder, FullCacheStillAnswersEveryRequestRight) {
    KXPathFinder finder(2, 47);
    Tiles path;
    for (int i = 0; i < KXPathFinder::kCacheSize + 6; ++i) {
        ASSERT_TRUE(finder.findPath(3, 3, 3 + i % 40 + 1, 3 + i / 40, path, kWall));
        ASSERT_EQ(KXiVec2(3 + i % 40 + 1, 3 + i / 40), path.front());
    }
    ASSERT_TRUE(finder.findPath(10, 10, 14, 10, path, kWall));
    ASSERT_TRUE(finder.findPath(10, 10, 14, 10, path, kWall));
    EXPECT_EQ((Tiles{{14, 10}, {13, 10}, {12, 10}, {11, 10}}), path);
}

}  // namespace
