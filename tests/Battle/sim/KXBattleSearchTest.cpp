/*
 * Checks how the unit manager finds units, buildings and walls by kind mask, distance and tile,
 * and how units change the bits that such searches match. Most searches start from one fixed unit
 * and pass through a small helper to the manager. Tests place candidates, search, then move, hide,
 * kill or remove one and search again, so that stale index entries would show. Walls have a second
 * route through clusters, which must be built after the walls are placed. The last groups cover
 * kind filters, fan shapes and the wait between a unit's actions.
 */
#include <cmath>

#include "SimTestSupport.h"

namespace {

using simtest::SimBattle;
using simtest::TestField;

// Leaves out the wall bit 0x10, so a search that should see walls as well has to add kWallOnly.
constexpr unsigned kAnyBuilding = 0x20e;
constexpr unsigned kWallOnly = 0x10;
constexpr unsigned kGround = 0x40;

class UnitSearch : public ::testing::Test {
protected:
    // The searcher stands at tile (10, 10) and is never found itself.
    UnitSearch() : m_self(m_battle.addUnit({10 * TestField::kTile, 10 * TestField::kTile})) {}

    // By default nothing is excluded and the minimum is zero, which also admits a unit standing on
    // the searcher's own spot.
    KXBattleUnit* closest(unsigned mask, unsigned exclusion = 0, float minDistance = 0.0f,
                          float maxDistance = KXBattleUnitManager::kDefaultMaxDistance) {
        return m_battle.manager.getClosestUnit(m_self, mask, exclusion, minDistance, maxDistance);
    }

    // Declared before m_self, which the constructor makes out of this battle.
    SimBattle m_battle;
    simtest::TestUnit& m_self;
};

// The building on the right is added first and still loses to the one above, so the order of
// adding does not decide between buildings. The wall at (8, 10) has a lower tile than the building
// at (12, 10) and loses too, so buildings are compared before walls.
TEST_F(UnitSearch, EqualDistancesGoToTheLowerTileIndexAndBuildingsBeforeWalls) {
    auto& right = m_battle.addBuilding(12, 10);
    auto& above = m_battle.addBuilding(10, 8);
    EXPECT_EQ(&above, closest(kAnyBuilding));
    // The building stays registered in the manager; the search itself has to pass over the dead.
    above.alive = false;
    EXPECT_EQ(&right, closest(kAnyBuilding));

    auto& wall = m_battle.addWall(8, 10);
    EXPECT_EQ(&right, closest(kAnyBuilding | kWallOnly));
    right.alive = false;
    EXPECT_EQ(&wall, closest(kAnyBuilding | kWallOnly));
}

// Moving units are found through the squares of the map they stand in, yet the first of equal distances is still
// the one a walk of the lists meets first: a building before any unit, a character before a hero, and of two
// characters the one entered first, whichever square each stands in.
TEST_F(UnitSearch, EqualDistancesGoToTheUnitEnteredFirstWhereverItStands) {
    const KXVec2 centre = m_self.getPosition();
    // Entered before both characters and equally far away, so it would win if the order of entry
    // alone decided.
    auto& hero = m_battle.addUnit(centre + KXVec2(0.0f, -300.0f), 0x401, 1001);
    auto& right = m_battle.addUnit(centre + KXVec2(300.0f, 0.0f));
    auto& left = m_battle.addUnit(centre + KXVec2(-300.0f, 0.0f));
    EXPECT_EQ(&right, closest(0x401));
    right.hitPoints = 0;
    EXPECT_EQ(&left, closest(0x401));
    left.hitPoints = 0;
    EXPECT_EQ(&hero, closest(0x401));
    // The hero is alive and in range here, and both characters are dead, so a match could come
    // from the hero alone.
    EXPECT_EQ(nullptr, closest(0x001)) << "heroes answer only the hero and defender bits";
    auto& building = m_battle.addBuilding(10, 13);
    EXPECT_EQ(&building, closest(0x401 | kAnyBuilding));
}

// A unit that walks, is knocked or is set somewhere is found where it went and no longer where it was.
TEST_F(UnitSearch, AMovedUnitIsFoundWhereItWent) {
    auto& other = m_battle.addUnit({30 * TestField::kTile, 30 * TestField::kTile});
    EXPECT_EQ(nullptr, closest(0x001, 0, 0.0f, 500.0f));
    // Brings the unit to 400 pixels, inside the 500 limit. The search must now look in the square
    // it moved to.
    other.setPosition(m_self.getPosition() + KXVec2(0.0f, 400.0f));
    EXPECT_EQ(&other, closest(0x001, 0, 0.0f, 500.0f));
    // Now the searcher moves and the other unit stays, so the search has to start from the
    // searcher's present position.
    m_self.setPosition({45 * TestField::kTile, 5 * TestField::kTile});
    EXPECT_EQ(nullptr, closest(0x001, 0, 0.0f, 500.0f));
    // Off the map and with a negative x, the two are 100 pixels apart; positions out there must
    // still be indexed and found.
    other.setPosition({-3000.0f, 9000.0f});
    m_self.setPosition({-2900.0f, 9000.0f});
    EXPECT_EQ(&other, closest(0x001, 0, 0.0f, 500.0f)) << "beyond the map's edge";
    m_battle.manager.removeCharacterUnit(&other);
    EXPECT_EQ(nullptr, closest(0x001));
}

// A look-up for kinds no building has skips the buildings; one a building takes on later still finds it.
TEST_F(UnitSearch, ABuildingTakenIntoTheAirIsFoundByAFlyingSearch) {
    auto& building = m_battle.addBuilding(12, 10);
    EXPECT_EQ(nullptr, closest(0x200 | KXBattleUnit::kKindFlying));
    building.flyingEffect(true);
    EXPECT_EQ(&building, closest(0x200 | KXBattleUnit::kKindFlying));
}

// The building is nearer but lacks the wall bit. The wall is hidden and its own bit is excluded,
// and it is found all the same.
TEST_F(UnitSearch, WallMaskFindsOnlyWallsWhateverTheExclusionOrHiddenBit) {
    m_battle.addBuilding(11, 10);
    auto& wall = m_battle.addWall(14, 10);
    wall.setState(KXBattleUnit::kStateHidden);
    EXPECT_EQ(&wall, closest(kWallOnly, kWallOnly | kGround));
    EXPECT_EQ(nullptr, closest(0x001));
}

TEST_F(UnitSearch, HiddenBuildingsAreNotFoundButCountAsHidden) {
    auto& hidden = m_battle.addBuilding(11, 10);
    auto& far = m_battle.addBuilding(20, 10);
    EXPECT_FALSE(m_battle.manager.isExistOnlyHiddenBuildings());
    // Hiding takes two steps: the effect sets the state on the building, and the manager is told
    // separately so that it can count it.
    hidden.hideEffect(true);
    m_battle.manager.addHiddenBuilding(&hidden);
    EXPECT_EQ(&far, closest(kAnyBuilding));
    EXPECT_FALSE(m_battle.manager.isExistOnlyHiddenBuildings());
    far.hideEffect(true);
    m_battle.manager.addHiddenBuilding(&far);
    EXPECT_EQ(nullptr, closest(kAnyBuilding));
    EXPECT_TRUE(m_battle.manager.isExistOnlyHiddenBuildings());

    // Once both are revealed, the nearer building wins again, although it was the first to be
    // hidden.
    m_battle.manager.removeHideEffectForAllBuildings();
    EXPECT_EQ(&hidden, closest(kAnyBuilding));
    EXPECT_FALSE(m_battle.manager.isExistOnlyHiddenBuildings());
}

struct BandCase {
    const char* name;
    float offset;  // pixels to the right of the searcher
    float minDistance;
    float maxDistance;
    bool found;
};

class UnitSearchBand : public UnitSearch, public ::testing::WithParamInterface<BandCase> {};

// Both search functions are asked the same question, so that their handling of the bounds cannot
// drift apart.
TEST_P(UnitSearchBand, BoundsAreStrictButAMinimumOfZeroAdmitsDistanceZero) {
    const BandCase& c = GetParam();
    auto& other = m_battle.addUnit({10 * TestField::kTile + c.offset, 10 * TestField::kTile});
    EXPECT_EQ(c.found ? &other : nullptr, closest(0x001, 0, c.minDistance, c.maxDistance));
    std::vector<KXBattleUnit*> band;
    m_battle.manager.getKNearestNeighbor(m_self, m_self.getPosition(), 0x001, 0, c.minDistance, c.maxDistance, band);
    EXPECT_EQ(c.found ? 1u : 0u, band.size());
}

// With a minimum of 1, a unit at 1.0 is refused and one at 1.5 accepted; with a maximum of 100,
// 100.0 is refused and 99.5 accepted. A strict minimum of 0 would refuse distance 0, so that case
// is admitted separately.
INSTANTIATE_TEST_SUITE_P(Distances, UnitSearchBand,
                         ::testing::Values(BandCase{"ZeroWithMinimumZero", 0.0f, 0.0f, 100.0f, true},
                                           BandCase{"ExactlyTheMinimum", 1.0f, 1.0f, 100.0f, false},
                                           BandCase{"JustAboveTheMinimum", 1.5f, 1.0f, 100.0f, true},
                                           BandCase{"ExactlyTheMaximum", 100.0f, 0.0f, 100.0f, false},
                                           BandCase{"JustBelowTheMaximum", 99.5f, 0.0f, 100.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitSearch, CheckerAndExclusionFilterCandidates) {
    // Carries both the wanted bit and 0x080. It is the nearest match until the exclusion names
    // 0x080, which outweighs the match.
    auto& flyer = m_battle.addUnit({11 * TestField::kTile, 10 * TestField::kTile}, 0x001 | 0x080);
    auto& walker = m_battle.addUnit({13 * TestField::kTile, 10 * TestField::kTile});
    EXPECT_EQ(&flyer, closest(0x001));
    EXPECT_EQ(&walker, closest(0x001, 0x080));
    const auto notFlyer = [&](KXBattleUnit& unit) { return &unit != &flyer; };
    EXPECT_EQ(&walker, m_battle.manager.getClosestUnitWithChecker(notFlyer, m_self, 0x001, 0));
    // The checker rejects the flyer and the walker is now dead, so nothing is left to return.
    walker.hitPoints = 0;
    EXPECT_EQ(nullptr, m_battle.manager.getClosestUnitWithChecker(notFlyer, m_self, 0x001, 0));
}

TEST_F(UnitSearch, BandSearchReturnsEachBuildingOnceAndEveryWallAndUnit) {
    auto& big = m_battle.addBuilding(12, 12, 3);
    auto& wall = m_battle.addWall(9, 10);
    auto& unit = m_battle.addUnit({10 * TestField::kTile, 11 * TestField::kTile});
    m_battle.addBuilding(40, 40);
    // The map has one entry per covered tile: nine for the big building and one for the building
    // at (40, 40). The wall is not in it.
    EXPECT_EQ(9u, m_battle.manager.getBuildingMap().size() - 1);
    std::vector<KXBattleUnit*> band;
    m_battle.manager.getKNearestNeighbor(m_self, m_self.getPosition(), kAnyBuilding | kWallOnly | 0x001, 0, 0.0f,
                                         1000.0f, band);
    // The order is part of the check: buildings, then walls, then units. The building at (40, 40)
    // is out of range.
    EXPECT_EQ((std::vector<KXBattleUnit*>{&big, &wall, &unit}), band);
}

// A building of size 3 reaches from its anchor towards lower tiles: anchored at (12, 12) it covers
// 10 to 12 on both axes, so (13, 12) is free.
TEST_F(UnitSearch, FootprintsAreIndexedTileByTileAndLeaveTogether) {
    auto& big = m_battle.addBuilding(12, 12, 3);
    auto& wall = m_battle.addWall(9, 10);
    EXPECT_EQ(1, m_battle.manager.getBuildingCount());
    EXPECT_EQ(&big, m_battle.manager.getBuilding(10, 10));
    EXPECT_EQ(&big, m_battle.manager.getBuilding(12, 12));
    EXPECT_EQ(nullptr, m_battle.manager.getBuilding(13, 12));
    // Looking up a building by tile also answers with a wall, while getWall ignores ordinary
    // buildings. The count above leaves walls out.
    EXPECT_EQ(&wall, m_battle.manager.getBuilding(9, 10));
    EXPECT_EQ(nullptr, m_battle.manager.getWall(10, 10));

    std::vector<KXBattleBuilding*> found;
    m_battle.manager.getBuilding(5, found, 0, true);
    EXPECT_EQ((std::vector<KXBattleBuilding*>{&big}), found);
    // The same vector is used again and must hold the wall alone, so the call replaces earlier
    // results instead of adding to them.
    m_battle.manager.getBuilding(11, found, 0, false);
    EXPECT_EQ((std::vector<KXBattleBuilding*>{&wall}), found);

    m_battle.manager.removeBuilding(&big);
    EXPECT_EQ(0, m_battle.manager.getBuildingCount());
    // Holds although the wall still stands: walls do not keep the building list from being empty.
    EXPECT_TRUE(m_battle.manager.isEmptyBuilding());
    EXPECT_EQ(nullptr, m_battle.manager.getBuilding(11, 11));
}

TEST_F(UnitSearch, ClosestWallComesThroughTheClusters) {
    for (int i = 22; i <= 28; ++i) {
        m_battle.addWall(i, 22);
        m_battle.addWall(i, 28);
        // The corners were already placed by the two calls above, so they are skipped here to
        // avoid adding a wall twice to one tile.
        if (i != 22 && i != 28) {
            m_battle.addWall(22, i);
            m_battle.addWall(28, i);
        }
    }
    // Walls placed on the map are not enough: without clusters this search finds nothing.
    EXPECT_EQ(nullptr, m_battle.manager.getClosestWall({10, 25}));
    m_battle.manager.createWallCluster();
    KXBattleBuilding* wall = m_battle.manager.getClosestWall({10, 25});
    ASSERT_NE(nullptr, wall);
    EXPECT_EQ(KXiVec2(22, 25), wall->getAnchorTile());

    // Removing a wall leaves its cluster in place and records the fallen wall there.
    m_battle.manager.removeBuilding(wall);
    const auto& cluster = *m_battle.manager.getWallCluster().getClusters().begin()->second;
    EXPECT_EQ(1u, cluster.destroyedWalls.size());
}

// The fallen wall is the first of the ring in tile order, the searcher stands by the last and far from the breach:
// the ring still holds on its side, so its live wall is the answer.
TEST_F(UnitSearch, AFallenWallBreachesItsClusterWhereItStoodNotAtTheLastWall) {
    for (int i = 10; i <= 30; ++i) {
        m_battle.addWall(i, 10);
        m_battle.addWall(i, 30);
        if (i != 10 && i != 30) {
            m_battle.addWall(10, i);
            m_battle.addWall(30, i);
        }
    }
    m_battle.manager.createWallCluster();
    // The cast gives access to the test building's alive flag. It is valid because addWall made
    // this wall.
    auto* fallen = static_cast<simtest::TestBuilding*>(m_battle.manager.getWall(10, 10));
    KXBattleBuilding* last = m_battle.manager.getWall(30, 30);
    ASSERT_EQ(fallen, m_battle.manager.getClosestWall({5, 5}));

    // The wall is marked dead before the manager drops it, so it cannot count as standing while
    // its cluster is updated.
    fallen->alive = false;
    m_battle.manager.removeBuilding(fallen);
    const auto& cluster = *m_battle.manager.getWallCluster().getClusters().begin()->second;
    ASSERT_EQ(1u, cluster.destroyedWalls.size());
    // The entry keeps the tile where the wall stood, which places the breach at (10, 10) and not
    // at the ring's last wall.
    EXPECT_EQ(KXiVec2(10, 10), cluster.destroyedWalls.begin()->second);
    EXPECT_EQ(last, m_battle.manager.getClosestWall({35, 35}));
    EXPECT_EQ(nullptr, m_battle.manager.getClosestWall({5, 5})) << "the breach lets the searcher through";
}

// Kind 0x041 becomes 0x081 and then 0x041 again; the bit 0x001 must survive both changes.
TEST(UnitFilters, FlyingFilterSwapsTheGroundAndFlyingBits) {
    SimBattle battle;
    auto& unit = battle.addUnit({0, 0}, 0x001 | 0x040);
    unit.setFlyingFilter(true);
    EXPECT_EQ(0x001u | 0x080u, unit.getKind());
    unit.setFlyingFilter(false);
    EXPECT_EQ(0x001u | 0x040u, unit.getKind());
}

// Units and buildings draw from one counter. The test compares two neighbours, so it does not
// depend on where the counting starts.
TEST(UnitFilters, SerialsFollowCreationOrder) {
    SimBattle battle;
    const int first = battle.addUnit({0, 0}).getSerial();
    EXPECT_EQ(first + 1, battle.addBuilding(3, 3).getSerial());
}

TEST(UnitFilters, StopAndGuardEffectsSetTheirBitsAndDropTheTarget) {
    SimBattle battle;
    auto& unit = battle.addUnit({0, 0});
    auto& target = battle.addUnit({100, 0});
    // The target and the wind-up flag are set beforehand so that the stop has something to clear.
    unit.setTarget(&target);
    unit.setState(KXBattleUnit::kStateWindUp);
    unit.stopEffect(true, KXBattleUnit::kStopByCard);
    EXPECT_TRUE(unit.hasState(KXBattleUnit::kStateStopped));
    EXPECT_FALSE(unit.hasState(KXBattleUnit::kStateWindUp));
    EXPECT_EQ(nullptr, unit.getTarget());
    unit.stopEffect(false, KXBattleUnit::kStopByCard);
    EXPECT_FALSE(unit.hasState(KXBattleUnit::kStateStopped));
    unit.guardEffect(true);
    EXPECT_TRUE(unit.hasState(KXBattleUnit::kStateGuarded));
    unit.guardEffect(false);
    EXPECT_FALSE(unit.hasState(KXBattleUnit::kStateGuarded));
}

struct FanCase {
    const char* name;
    float angle;
    KXVec2 unit;
    bool kept;
};

class FanShape : public ::testing::TestWithParam<FanCase> {};

// The fan opens from the origin along the positive x axis.
TEST_P(FanShape, KeepsTheUnitsInsideTheOpening) {
    const FanCase& c = GetParam();
    SimBattle battle;
    std::vector<KXBattleUnit*> units{&battle.addUnit(c.unit)};
    KXBattleUnit::removeOutsideOfFanShape({0.0f, 0.0f}, {1.0f, 0.0f}, c.angle, units);
    EXPECT_EQ(c.kept ? 1u : 0u, units.size());
}

constexpr float kPi = 3.14159265358979f;

// The angle runs from the axis to one side, not across the whole fan: pi keeps a unit 180 degrees
// off. At pi / 4, which is 45 degrees, (300, 100) is about 18 degrees off and stays, while (100,
// 300) is about 72 degrees off and goes. A unit on the apex has no direction and stays even at
// angle 0.
INSTANTIATE_TEST_SUITE_P(Openings, FanShape,
                         ::testing::Values(FanCase{"ZeroRemovesStraightAhead", 0.0f, {300.0f, 0.0f}, false},
                                           FanCase{"QuarterKeepsInside", kPi / 4, {300.0f, 100.0f}, true},
                                           FanCase{"QuarterRemovesOutside", kPi / 4, {100.0f, 300.0f}, false},
                                           FanCase{"PiKeepsStraightBehind", kPi, {-300.0f, 0.0f}, true},
                                           FanCase{"ApexAlwaysStays", 0.0f, {0.0f, 0.0f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(UnitTiming, WaitsForItsIntervalUnlessAnAttackIsWindingUp) {
    // Derives from the test unit to set the time of the last action and the interval directly,
    // without staging an attack.
    struct Paced : simtest::TestUnit {
        using TestUnit::TestUnit;
        void attackNow(int interval) {
            m_lastActionTurn = getCurrentTurn();
            m_interval = interval;
        }
    };
    SimBattle battle;
    battle.state.startBattle();
    Paced unit(0x001, battle.util(), {0.0f, 0.0f});
    EXPECT_FALSE(unit.isWaitingTurn());
    unit.attackNow(3);
    EXPECT_TRUE(unit.isWaitingTurn());
    // A wind-up must be carried through, so it lifts the wait even though the interval has not
    // passed.
    unit.setState(KXBattleUnit::kStateWindUp);
    EXPECT_FALSE(unit.isWaitingTurn());
    unit.clearState(KXBattleUnit::kStateWindUp);
    // The action was at turn 0 with an interval of 3, so the wait is over at turn 3 itself, not
    // one turn later.
    battle.state.setCurrentTurn(3);
    EXPECT_FALSE(unit.isWaitingTurn());

    auto& hero = battle.addUnit({30.0f, 40.0f}, 0x400, 1001);
    // Without a target these calls still have answers: not alive, and the zero vector as position.
    EXPECT_FALSE(unit.isTargetAlive());
    EXPECT_EQ(KXVec2(), unit.getTargetPosition());
    unit.setTarget(&hero);
    EXPECT_TRUE(unit.isTargetIsMoveUnit());
    EXPECT_TRUE(unit.isTargetAlive());
    // A moving unit aims at the point its kind keeps, not at its target's position.
    EXPECT_EQ(KXVec2(), unit.getTargetDirection());
    EXPECT_EQ(std::vector<KXBattleMoveUnit*>{&hero}, battle.manager.getHeroList());
}

}  // namespace
