/*
 * Checks KXPathFinder against hand-worked routes and against DesignedSearch, a plain search
 * without a cache that serves as the reference. A route comes back goal first and leaves out the
 * start. findPath answers false both for a goal that cannot be reached, with an empty path, and
 * for a route cut by a wall, with that wall at the front of the path. The cache tests read the hit
 * counter to tell a repeated answer from a new search. The last test gives both searches the same
 * costs and requests and compares their results tile by tile.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <queue>
#include <random>
#include <vector>

#include "Battle/Sim/KXPathFinder.h"

namespace {

constexpr int kWall = 1800;
// Higher than each cost placed here (at most 40000), so no tile reaches this threshold and a route
// through walls is kept whole.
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
    // Goal first, start left out; in a cut route the front is the blocking wall.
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

// Both ends are included: column(12, 3, 17) gives 15 tiles.
std::vector<KXiVec2> column(int x, int y0, int y1) {
    std::vector<KXiVec2> tiles;
    for (int y = y0; y <= y1; ++y) {
        tiles.emplace_back(x, y);
    }
    return tiles;
}

// By the scoring in DesignedSearch, AroundOneWall costs 63 + 90 + 30 + 0 = 183 over (12, 9), far
// below the wall's 1800. CutAtWallColumn goes straight through instead: 63 + 1842 + 21 + 0 = 1926,
// while the cheapest way round an end, over (12, 2), comes to 2100. GoalIsWall still counts as
// found, because a goal may cost exactly the threshold.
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
    // The route runs along y = 25 from x = 25 back to 11, 15 tiles. With kWall the three tiles
    // beyond the wall at x = 22 are dropped, which leaves 12.
    ASSERT_EQ(12u, path.size());
    EXPECT_EQ(KXiVec2(22, 25), path.front());
    EXPECT_EQ(KXiVec2(11, 25), path.back());
    EXPECT_TRUE(finder.findPath(10, 25, 25, 25, path, kNeverCut));
    EXPECT_EQ(15u, path.size());
    EXPECT_EQ(KXiVec2(25, 25), path.front());
}

TEST(PathFinder, CostsOutsideTheGridReadAsImpassable) {
    KXPathFinder finder(2, 47);
    // With a flat index of x + 50 * y, (50, 3) would land on tile (0, 4), so each axis needs its
    // own range check.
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

    // Three equal requests would add two hits if they were cached. The count stays at 1, so a
    // start that is its own goal is answered without a counted hit.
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
    // The first round searches and the other two are hits, which makes 2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(finder.findPath(5, 25, 48, 48, path, kWall));
        EXPECT_TRUE(path.empty());
    }
    EXPECT_EQ(2, finder.getCacheStats().hits);
    EXPECT_FALSE(finder.findPath(5, 25, 48, 48, path, kNeverCut));
    EXPECT_EQ(2, finder.getCacheStats().hits);
    // Remainder and quotient of i make each request different, so none is a hit, and there are two
    // more of them than kCacheSize.
    for (int i = 0; i < KXPathFinder::kCacheSize + 2; ++i) {
        EXPECT_FALSE(finder.findPath(5, 3 + i % 40, 48, 1 + i / 40, path, kWall));
    }
    EXPECT_TRUE(finder.findPath(10, 10, 14, 10, path, kWall));
    EXPECT_EQ(3, finder.getCacheStats().hits) << "the found path is still cached";

    finder.setCost(0, 0, 0);
    // Read after the cost change, so the checks below count only the hits made from here on.
    const int64_t before = finder.getCacheStats().hits;
    EXPECT_FALSE(finder.findPath(5, 25, 48, 48, path, kWall));
    EXPECT_EQ(before, finder.getCacheStats().hits) << "a cost change drops the failures too";
    EXPECT_FALSE(finder.findPath(5, 25, 48, 48, path, kWall));
    EXPECT_EQ(before + 1, finder.getCacheStats().hits);
}

TEST(PathFinder, FullCacheStillAnswersEveryRequestRight) {
    KXPathFinder finder(2, 47);
    Tiles path;
    // The goals run from (4, 3) to (43, 3) and go on at (4, 4), so no request repeats and the last
    // six exceed the cache size.
    for (int i = 0; i < KXPathFinder::kCacheSize + 6; ++i) {
        ASSERT_TRUE(finder.findPath(3, 3, 3 + i % 40 + 1, 3 + i / 40, path, kWall));
        ASSERT_EQ(KXiVec2(3 + i % 40 + 1, 3 + i / 40), path.front());
    }
    ASSERT_TRUE(finder.findPath(10, 10, 14, 10, path, kWall));
    ASSERT_TRUE(finder.findPath(10, 10, 14, 10, path, kWall));
    EXPECT_EQ((Tiles{{14, 10}, {13, 10}, {12, 10}, {11, 10}}), path);
}

// The search as the design gives it, without a cache: every node that comes out of a priority queue in CostCompare
// order is expanded, stale or not.
class DesignedSearch {
public:
    // The index is not checked: x and y must lie in 0 to 49, which the drawn tiles do.
    void setCost(int cost, int x, int y) { m_costs[x + 50 * y] = cost; }

    bool findPath(KXiVec2 start, KXiVec2 goal, Tiles& path, int threshold) const {
        struct Cell {
            KXiVec2 parent;
            // 0 stands for a tile not reached yet. A free goal next to the start also scores 0, so
            // its cell still accepts a later score.
            int bestScore = 0;
        };
        std::array<Cell, 2500> cells{};
        std::priority_queue<KXPathFinder::PathNode, std::vector<KXPathFinder::PathNode>, KXPathFinder::CostCompare>
            open;
        open.push({start.x, start.y, 0});
        path.clear();
        bool reached = false;
        while (!open.empty() && !reached) {
            const KXPathFinder::PathNode node = open.top();
            open.pop();
            reached = node.x == goal.x && node.y == goal.y;
            const int steps[8][3] = {{-1, 0, 21}, {-1, -1, 30}, {0, -1, 21}, {1, -1, 30},
                                     {1, 0, 21},  {1, 1, 30},   {0, 1, 21},  {-1, 1, 30}};
            for (const auto& [dx, dy, weight] : steps) {
                const int x = node.x + dx;
                const int y = node.y + dy;
                if (reached || x < 2 || x > 47 || y < 2 || y > 47) {
                    continue;
                }
                // The remaining distance is added at each step, times 21 for a straight step or 30
                // for a diagonal one. From (10, 10) towards (14, 10), tile (11, 10) scores 3 * 21
                // = 63 and (11, 9) scores (3 + 1) * 30 = 120.
                const int score =
                    node.score + m_costs[x + 50 * y] + (std::abs(x - goal.x) + std::abs(y - goal.y)) * weight;
                Cell& cell = cells[x + 50 * y];
                if (cell.bestScore == 0 || score < cell.bestScore) {
                    cell = {KXiVec2(node.x, node.y), score};
                    open.push({static_cast<int16_t>(x), static_cast<int16_t>(y), score});
                }
            }
        }
        if (!reached) {
            return false;
        }
        bool cut = false;
        // The walk goes from the goal back to the start and stops before the start's own parent is
        // read, since a neighbour may have given the start one during the search.
        for (KXiVec2 tile = goal; tile != start; tile = cells[tile.x + 50 * tile.y].parent) {
            const int cost = m_costs[tile.x + 50 * tile.y];
            if (cost < threshold || (tile == goal && cost == threshold)) {
                path.push_back(tile);
            } else if (!path.empty()) {
                // Drops what lies beyond this wall. As the walk nears the start, the last wall met
                // wins, so the front ends up as the first wall a unit would hit. A goal above the
                // threshold finds the path still empty and is left out without a cut.
                path.assign(1, tile);
                cut = true;
            }
        }
        return !cut;
    }

private:
    std::array<int, 2500> m_costs{};
};

// Open ground, scattered walls of growing density and walled rings, on some grids with costs far above a wall's;
// requests between any tiles, next to each other or far apart, with either threshold, and walls that fall or rise
// between them.
TEST(PathFinder, EverySearchFindsThePathOfTheDesignedSearch) {
    std::mt19937 random(45);
    // mt19937 gives the same numbers in every standard library, while uniform_int_distribution may
    // not, hence the plain remainder.
    const auto draw = [&random](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    int searches = 0;
    for (int grid = 0; grid < 40; ++grid) {
        KXPathFinder finder(2, 47);
        DesignedSearch designed;
        const auto place = [&](int cost, int x, int y) {
            finder.setCost(cost, x, y);
            designed.setCost(cost, x, y);
        };
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 50; ++x) {
                // Wall density is 0, 10, 20, 30 or 40 percent, depending on the grid.
                if (draw(100) < grid % 5 * 10) {
                    place(grid % 3 == 2 ? 1 + draw(40000) : kWall, x, y);
                }
            }
        }
        if (grid % 4 == 0) {
            for (int i = 15; i <= 35; ++i) {
                for (const auto& [x, y] : {std::pair{i, 15}, {i, 35}, {15, i}, {35, i}}) {
                    place(kWall, x, y);
                }
            }
        }
        for (int request = 0; request < 25; ++request) {
            const KXiVec2 from(draw(50), draw(50));
            // Every fifth goal lies within one tile of the start. It may be the start itself, or
            // at -1 or 50, off the grid, where the search must fail.
            const KXiVec2 to =
                request % 5 == 0 ? KXiVec2(from.x + draw(3) - 1, from.y + draw(3) - 1) : KXiVec2(draw(50), draw(50));
            const int threshold = request % 3 == 0 ? kNeverCut : kWall;
            Tiles path;
            Tiles expected;
            const bool found = finder.findPath(from.x, from.y, to.x, to.y, path, threshold);
            ASSERT_EQ(designed.findPath(from, to, expected, threshold), found) << grid << " " << request;
            ASSERT_EQ(expected, path) << grid << " " << request;
            ++searches;
            // True after requests 6, 13 and 20, so later requests of the same grid meet changed
            // costs.
            if (request % 7 == 6) {
                place(draw(2) * kWall, draw(50), draw(50));
            }
        }
    }
    EXPECT_EQ(1000, searches);
}

}  // namespace
