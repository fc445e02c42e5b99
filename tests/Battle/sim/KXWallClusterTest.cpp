/*
 * Places walls in KXBattleWallCluster, lets makeCluster() label the grid, and checks the labels,
 * the border walls and the nearest-wall answers. Ground connected to the outside gets label 1, the
 * enclosed region of a ring gets 2, and walls read as kWallCell. removeWall() after makeCluster()
 * leaves the cluster in place and records the wall as destroyed, which the breach cases rely on.
 */
#include <gtest/gtest.h>

#include "Battle/Sim/KXBattleWallCluster.h"

namespace {

// Corners are added twice, so the 28 calls for 22 to 28 place 24 different walls.
void addRing(KXBattleWallCluster& walls, int low, int high) {
    for (int i = low; i <= high; ++i) {
        walls.addWall(i, low);
        walls.addWall(i, high);
        walls.addWall(low, i);
        walls.addWall(high, i);
    }
}

TEST(WallCluster, CampWithoutWallsHasNoCluster) {
    KXBattleWallCluster walls;
    walls.makeCluster();
    EXPECT_TRUE(walls.getClusters().empty());
    EXPECT_EQ(1, walls.getLabel(0, 0));
    EXPECT_EQ(1, walls.getLabel(49, 49));
    KXiVec2 out;
    EXPECT_FALSE(walls.getClosestWall({10, 10}, out));
}

TEST(WallCluster, ClosedRingIsOneClusterBorderedByItsWalls) {
    KXBattleWallCluster walls;
    addRing(walls, 22, 28);
    walls.makeCluster();
    ASSERT_EQ(1u, walls.getClusters().size());
    const auto& [label, cluster] = *walls.getClusters().begin();
    EXPECT_EQ(2, label);
    // 4 * 6 = 24 includes the four corners, which touch the inside only diagonally, so diagonal
    // contact is enough for a border wall.
    EXPECT_EQ(24u, cluster->borderWalls.size());
    for (const auto& [index, wall] : cluster->borderWalls) {
        EXPECT_EQ(KXBattleWallCluster::kWallCell, walls.getLabel(wall.x, wall.y));
        EXPECT_TRUE(wall.x == 22 || wall.x == 28 || wall.y == 22 || wall.y == 28);
    }
    EXPECT_EQ(2, walls.getLabel(25, 25));

    KXiVec2 out;
    ASSERT_TRUE(walls.getClosestWall({10, 25}, out));
    EXPECT_EQ(KXiVec2(22, 25), out);
    ASSERT_TRUE(walls.getClosestWallInClusterByTileCoord({10, 25}, {25, 25}, out, true));
    EXPECT_EQ(KXiVec2(22, 25), out);
    // No wall is offered to an attacker who already stands inside the ring, nor, in the next
    // check, for a target on open ground.
    EXPECT_FALSE(walls.getClosestWallInClusterByTileCoord({24, 24}, {25, 25}, out, true));
    EXPECT_FALSE(walls.getClosestWallInClusterByTileCoord({10, 25}, {5, 5}, out, false));
}

TEST(WallCluster, WallsTouchingOnlyDiagonallyDoNotCloseARegion) {
    KXBattleWallCluster walls;
    // A diamond: every wall touches the next one only at a corner.
    for (int i = 0; i < 4; ++i) {
        walls.addWall(25 + i, 21 + i);
        walls.addWall(28 - i, 25 + i);
        walls.addWall(24 - i, 28 - i);
        walls.addWall(21 + i, 24 - i);
    }
    // The fill passes between two walls that meet at a corner, so the inside of the diamond gets
    // the same label 1 as the outside.
    walls.makeCluster();
    EXPECT_TRUE(walls.getClusters().empty());
    EXPECT_EQ(1, walls.getLabel(25, 25));
}

struct BreachCase {
    const char* name;
    KXiVec2 broken;
    KXiVec2 attacker;
    bool valid;
};

class WallClusterBreach : public ::testing::TestWithParam<BreachCase> {};

TEST_P(WallClusterBreach, BrokenWallNearTheAttackerInvalidatesTheCluster) {
    const BreachCase& c = GetParam();
    KXBattleWallCluster walls;
    addRing(walls, 22, 28);
    walls.makeCluster();
    // Must follow makeCluster(), as the wall is recorded in the cluster it borders.
    walls.removeWall(c.broken.x, c.broken.y);
    const KXBattleWallCluster::Cluster& cluster = *walls.getClusters().begin()->second;
    EXPECT_EQ(1u, cluster.destroyedWalls.size());
    EXPECT_EQ(c.valid, walls.isValidCluster(c.attacker, cluster));
    KXiVec2 out;
    // The ring is the only cluster, so once it is invalid no wall is left to answer.
    EXPECT_EQ(c.valid, walls.getClosestWall(c.attacker, out));
    if (c.valid) {
        // The closest standing wall skips the broken one; the closest border wall may be the broken one.
        EXPECT_NE(c.broken, walls.getClosestWallInCluster(c.attacker, cluster));
    }
}

// The names give squared distances from attacker to broken wall: (15, 18) is 7 * 7 + 7 * 7 = 98
// away from (22, 25). Below 100, ten tiles, the cluster is invalid; at exactly 100 it is still
// valid.
INSTANTIATE_TEST_SUITE_P(Distances, WallClusterBreach,
                         ::testing::Values(BreachCase{"Distance81", {22, 25}, {13, 25}, false},
                                           BreachCase{"Distance98", {22, 25}, {15, 18}, false},
                                           BreachCase{"Distance100", {22, 25}, {12, 25}, true},
                                           BreachCase{"Distance144", {22, 25}, {10, 25}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WallCluster, ClosestWallMayAnswerABrokenBorderWall) {
    KXBattleWallCluster walls;
    addRing(walls, 22, 28);
    walls.makeCluster();
    walls.removeWall(22, 25);
    KXiVec2 out;
    // The attacker is 12 tiles from the gap, squared 144, so the cluster stays valid and its
    // border still includes the broken wall.
    ASSERT_TRUE(walls.getClosestWall({10, 25}, out));
    EXPECT_EQ(KXiVec2(22, 25), out);
}

TEST(WallCluster, TilesOutsideTheGridAreIgnored) {
    KXBattleWallCluster walls;
    walls.addWall(-1, 3);
    walls.addWall(50, 3);
    walls.removeWall(60, 60);
    walls.makeCluster();
    EXPECT_TRUE(walls.getClusters().empty());
    // 0 marks a tile off the grid and differs from the 1 of open ground.
    EXPECT_EQ(0, walls.getLabel(-1, 3));
}

}  // namespace
