/*
 * Checks the rules of single buildings and moving units: geometry, filter masks, damage, speed,
 * knockback and the choice of targets. Some tests build a unit straight from a small hand-made
 * master record, while others write a camp as JSON and load it into a Field. A Field test calls
 * init() before looking up buildings, and start() before dropping units or advancing turns. The
 * masks tie the groups together, since a searcher's target and exclusion masks are matched against
 * the kind bits of the units it may find.
 */
#include <cmath>

#include "FieldTestSupport.h"

namespace {

using fieldtest::answer;
using fieldtest::building;
using fieldtest::Field;
using fieldtest::list;
using fieldtest::wall;

// ---- buildings

KXGameParameter::BuildingData master(int typeId, int height) {
    // Makes a square footprint; a test sets the further flags it needs on the returned copy.
    KXGameParameter::BuildingData data;
    data.TypeId = typeId;
    data.Width = data.Height = static_cast<int16_t>(height);
    return data;
}

TEST(BuildingGeometry, CentreRisesByHalfTheFootprintAndTheBodyRadiusIsThirtyPerTile) {
    // An even footprint rises as far as the odd one below it: 1 and 2 tiles give 36, 3 and 4 give
    // 108, which is 36 times the odd size.
    const std::pair<int, float> cases[] = {{1, 36.0f}, {2, 36.0f}, {3, 108.0f}, {4, 108.0f}};
    for (const auto& [height, rise] : cases) {
        const KXGameParameter::BuildingData data = master(6, height);
        KXBattleState::BuildingData record;
        // The record keeps a pointer to the master data, so data is declared before the unit and
        // outlives it.
        record.master = &data;
        KXBattleBuilding unit(record, {}, {});
        unit.setPosition({100.0f, 200.0f});
        EXPECT_EQ(KXVec2(100.0f, 200.0f + rise), unit.getCenterPositioin()) << height;
        EXPECT_EQ(static_cast<float>(height * 30), unit.getBodyRadius()) << height;
    }
}

struct BuildingFilterCase {
    const char* name;
    int typeId;
    bool trap;
    bool decoration;
    bool air;
    bool ground;
    // In the cases below, 0x40 is set on every building but the decoration and the trap. Walls add
    // 0x10, a coin storage adds 0x0a, a castle 0x02 and a defence 0x06, so the storage is 0x40 +
    // 0x0a = 0x4a.
    unsigned kind;
    unsigned target;
    // Starts from 0x21e for a building that hits both air and ground. Without air 0x80 is added,
    // giving 0x29e; without ground as well 0x40 is added too, giving 0x2de. A decoration has all
    // three masks at 0.
    unsigned exclusion;
};

class BuildingFilter : public ::testing::TestWithParam<BuildingFilterCase> {};

TEST_P(BuildingFilter, ComesFromTheMasterRecord) {
    const BuildingFilterCase& c = GetParam();
    KXGameParameter::BuildingData data = master(c.typeId, 1);
    data.IsTrap = c.trap;
    data.IsDecoration = c.decoration;
    data.IsAirTarget = c.air;
    data.IsGroundTarget = c.ground;
    const KXBattleUnit::FilterInfo filter = KXBattleBuilding::filterFor(data);
    EXPECT_EQ(c.kind, filter.kind);
    EXPECT_EQ(c.target, filter.targetMask);
    EXPECT_EQ(c.exclusion, filter.exclusionMask);
}

INSTANTIATE_TEST_SUITE_P(
    Building, BuildingFilter,
    ::testing::Values(BuildingFilterCase{"wall", 11, false, false, false, false, 0x50, 0, 0x2de},
                      BuildingFilterCase{"coin_storage", 6, false, false, false, false, 0x4a, 0, 0x2de},
                      BuildingFilterCase{"castle", 2, false, false, false, false, 0x42, 0, 0x2de},
                      BuildingFilterCase{"decoration", 30, false, true, false, false, 0, 0, 0},
                      BuildingFilterCase{"trap", 17, true, false, false, true, 0x100, 0x401, 0x29e},
                      BuildingFilterCase{"air_and_ground_defence", 10, false, false, true, true, 0x46, 0x401, 0x21e},
                      BuildingFilterCase{"ground_defence", 9, false, false, false, true, 0x46, 0x401, 0x29e}),
    [](const auto& info) { return std::string(info.param.name); });

// The favourite-target multiplier applies only when the attacker's mask meets the building's kind, and card
// damage frees no loot where a hero skill's does.
struct BuildingDamageCase {
    const char* name;
    unsigned mask;
    int multiplier;
    // The hit points a blow of 50 must take, after the multiplier.
    int removed;
    bool loot;
};

class BuildingDamage : public ::testing::TestWithParam<BuildingDamageCase> {};

TEST_P(BuildingDamage, MultipliesForTheFavouriteAndLootsUnlessACardHits) {
    const BuildingDamageCase& c = GetParam();
    Field field(answer(R"("buildings": )" + list({building(6, 20, 20, R"(, "coin": 1000)"), building(2, 40, 40)})));
    field.init();
    KXBattleBuilding& storage = *field.buildingAt(20, 20);
    // The storage's kind is 0x4a. Mask 0x008 meets it, so 50 becomes 100 with a multiplier of 2;
    // mask 0x401 shares no bit with it and the blow stays at 50. The return value must equal what
    // the record lost.
    EXPECT_EQ(c.removed, storage.onDamage(50, c.mask, c.multiplier));
    EXPECT_EQ(storage.getRecord().maxHitPoint - c.removed, storage.getRecord().hitPoint);
    EXPECT_EQ(c.loot, field.state().getTakenCoin() > 0);
}

INSTANTIATE_TEST_SUITE_P(Building, BuildingDamage,
                         ::testing::Values(BuildingDamageCase{"favourite", 0x008, 2, 100, true},
                                           BuildingDamageCase{"not_favourite", 0x401, 2, 50, true},
                                           BuildingDamageCase{"card", 0x10000, 1, 50, false},
                                           BuildingDamageCase{"hero_skill", 0x20000, 1, 50, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- moving units

KXGameParameter::CharacterData unitMaster(int speed, int interval) {
    KXGameParameter::CharacterData data;
    data.TypeId = 1;
    data.Hp = 100;
    data.MoveSpeed = speed;
    data.AttackInterval = interval;
    data.AttackRange = 40;
    return data;
}

TEST(MoveUnit, SpeedChangesInWholePixelsPerTurnAndFrequencyByTheBaseInterval) {
    Field field(answer(R"("buildings": [])"));
    // An interval of 1000 is 30 turns, and on that scale a tenth of 600 is 2 pixels a turn. A
    // tenth of 200 is about 0.67, less than a whole pixel, and adds nothing.
    const std::pair<int, float> speeds[] = {{200, 0.0f}, {600, 2.0f}};
    for (const auto& [base, added] : speeds) {
        const KXGameParameter::CharacterData data = unitMaster(base, 1000);
        KXBattleCharacter unit(data, KXBattleCharacter::filterFor(data, false), field.map().getBattleUtil());
        const float before = unit.getMoveSpeed();
        unit.addMoveSpeed(0.1f);
        EXPECT_EQ(before + added, unit.getMoveSpeed()) << base;
    }
    const KXGameParameter::CharacterData data = unitMaster(200, 1000);
    KXBattleCharacter unit(data, KXBattleCharacter::filterFor(data, false), field.map().getBattleUtil());
    EXPECT_EQ(30, unit.getInterval());
    // The value scales the interval, so a larger one makes the unit slower: adding 0.5 to the base
    // of 30 gives 45. Setting 0.5 replaces the earlier change and works from the base, hence 15
    // and not half of 45.
    unit.addAttackFrequency(0.5f);
    EXPECT_EQ(45, unit.getInterval());
    unit.setAttackFrequency(0.5f);
    EXPECT_EQ(15, unit.getInterval());
}

struct KnockbackCase {
    const char* name;
    int turns;
    int wallX;  // a wall one step away along the push, or -1
    bool offField;
    int moves;
};

class Knockback : public ::testing::TestWithParam<KnockbackCase> {};

TEST_P(Knockback, MovesAtMostTurnsLessOneAndNeverOntoAWallOrOffTheField) {
    const KnockbackCase& c = GetParam();
    Field field(answer(R"("buildings": )" + list({building(2, 40, 40)}) + R"(, "walls": )" +
                       (c.wallX >= 0 ? list({wall(c.wallX, 20)}) : std::string("[]"))));
    field.init();
    field.start();
    // Tile 3 lies next to the edge, so a push towards lower x leaves the field at once; from tile
    // 20 the push goes to tile 21, where the wall stands in the wall case.
    const int startX = c.offField ? 3 : 20;
    KXBattleCharacter& unit = *field.drop(1, startX, 20);
    // Along a on the grid, a tile and a half a push before the slowing: towards the wall, or off the field.
    const KXVec2 tile = field.map().getPositionAt(startX + (c.offField ? -1 : 1), 20) - unit.getPosition();
    unit.knockbackEffect(tile * (1.5f / 0.9f), c.turns);
    int moves = 0;
    // Runs two rounds more than the knockback lasts, to show that the unit no longer moves once
    // the state is cleared.
    for (int i = 0; i < c.turns + 2; ++i) {
        const KXVec2 before = unit.getPosition();
        if (unit.hasState(KXBattleUnit::kStateKnockedBack)) {
            unit.updateKnockBack();
        }
        moves += unit.getPosition() != before ? 1 : 0;
    }
    EXPECT_EQ(c.moves, moves);
    // The state ends on time even when each move was refused, and the unit is left marked to
    // search for a target again, as its old one may now be out of reach.
    EXPECT_FALSE(unit.hasState(KXBattleUnit::kStateKnockedBack));
    EXPECT_TRUE(unit.hasState(KXBattleUnit::kStateSearchAgain));
}

INSTANTIATE_TEST_SUITE_P(MoveUnit, Knockback,
                         ::testing::Values(KnockbackCase{"one_turn_ends_at_once", 1, -1, false, 0},
                                           KnockbackCase{"three_turns_move_twice", 3, -1, false, 2},
                                           KnockbackCase{"a_wall_tile_is_skipped", 3, 21, false, 0},
                                           KnockbackCase{"an_invalid_tile_is_skipped", 3, -1, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveUnit, SixteenSectorsAndThreeFacings) {
    // Sectors are 22.5 degrees wide and count from +x towards +y, so +y is 90 / 22.5 = 4. A zero
    // heading falls in sector 0.
    const std::pair<KXVec2, int> sectors[] = {
        {{1.0f, 0.0f}, 0}, {{0.0f, 1.0f}, 4}, {{-1.0f, 0.0f}, 8}, {{0.0f, -1.0f}, 12}, {{0.0f, 0.0f}, 0}};
    for (const auto& [heading, sector] : sectors) {
        EXPECT_EQ(sector, KXBattleMoveUnit::calcDirectionIndex(heading)) << heading.x << "," << heading.y;
    }
    for (int sector = 0; sector < 16; ++sector) {
        // Aims at the middle of each sector, such as 11.25 degrees for sector 0, so rounding in
        // the sine and cosine cannot tip the heading over a border.
        const float angle = (static_cast<float>(sector) + 0.5f) * 6.2831855f / 16.0f;
        // The two sectors on each side of the horizontal axis give 2, those above it (1 to 6) give
        // 3 and those below (9 to 14) give 1.
        const int expected = sector == 0 || sector == 7 || sector == 8 || sector == 15 ? 2 : sector < 8 ? 3 : 1;
        EXPECT_EQ(expected, KXBattleMoveUnit::calcDirectionID(KXVec2(std::cos(angle), std::sin(angle)))) << sector;
    }
}

// ---- characters

struct CharacterFilterCase {
    const char* name;
    int typeId;
    // Selects the target mask of an attacker: 2 gives 0x008, the bit a coin storage carries, 4
    // gives the wall bit 0x010, and 0 gives the wide 0x20e. The defender with code 2 gets 0x401
    // instead, and type 11 has masks of its own.
    int code;
    bool defender;
    bool air;
    bool ground;
    bool flying;
    // A flying unit carries 0x80 in place of 0x40, so an attacker is 0x81 or 0x41; a defender on
    // the ground is 0x240.
    unsigned kind;
    unsigned target;
    // As with buildings, a unit that cannot hit air adds 0x80 and one that cannot hit ground adds
    // 0x40: 0x401 becomes 0x481 or 0x441.
    unsigned exclusion;
};

class CharacterFilter : public ::testing::TestWithParam<CharacterFilterCase> {};

TEST_P(CharacterFilter, ComesFromTheFavouriteTargetCode) {
    const CharacterFilterCase& c = GetParam();
    KXGameParameter::CharacterData data;
    data.TypeId = c.typeId;
    data.AttackBonusTarget = static_cast<int16_t>(c.code);
    data.IsAirTarget = c.air;
    data.IsGroundTarget = c.ground;
    data.IsFlying = c.flying;
    const KXBattleUnit::FilterInfo filter = KXBattleCharacter::filterFor(data, c.defender);
    EXPECT_EQ(c.kind, filter.kind);
    EXPECT_EQ(c.target, filter.targetMask);
    EXPECT_EQ(c.exclusion, filter.exclusionMask);
}

INSTANTIATE_TEST_SUITE_P(
    Character, CharacterFilter,
    ::testing::Values(CharacterFilterCase{"resources", 1, 2, false, true, true, false, 0x41, 0x008, 0x401},
                      CharacterFilterCase{"resources_ground_only", 1, 2, false, false, true, false, 0x41, 0x008, 0x481},
                      CharacterFilterCase{"resources_air_only", 1, 2, false, true, false, false, 0x41, 0x008, 0x441},
                      CharacterFilterCase{"healer", 1, 5, false, true, true, false, 0x61, 0x401, 0x020},
                      CharacterFilterCase{"walls", 1, 4, false, true, true, false, 0x41, 0x010, 0x401},
                      CharacterFilterCase{"any", 1, 0, false, true, true, true, 0x81, 0x20e, 0x401},
                      CharacterFilterCase{"defender", 1, 2, true, true, true, false, 0x240, 0x401, 0x200},
                      CharacterFilterCase{"defending_healer", 1, 5, true, true, true, false, 0x240, 0x200, 0x200},
                      CharacterFilterCase{"colossus", 11, 0, false, true, true, false, 0x41, 0x401, 0x020},
                      CharacterFilterCase{"defending_colossus", 11, 0, true, true, true, false, 0x240, 0x202, 0x020}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Character, AResourceLoverWithoutResourcesLeftFallsBackToAnyBuilding) {
    Field field(answer(R"("buildings": )" + list({building(2, 30, 30)})));
    field.init();
    field.start();
    // Works on a copy, so the shared parameter record keeps its own favourite target.
    KXGameParameter::CharacterData data = *KXGameParameter::sharedParameter()->getCharacterData(1, 1);
    data.AttackBonusTarget = 2;
    KXBattleCharacter unit(data, KXBattleCharacter::filterFor(data, false), field.map().getBattleUtil());
    unit.setPosition(field.map().getPositionAt(10, 10));
    // The castle's kind 0x42 lacks the 0x008 that code 2 looks for, so the target can come only
    // from the wider search that follows.
    unit.closestSearch();
    EXPECT_EQ(field.buildingAt(30, 30), unit.getTarget());
}

// A castle inside a closed ring: the path of a ground unit outside is cut at the ring.
TEST(Character, AGroundAttackerCutOffByWallsTargetsTheWallWhereItsPathEnds) {
    std::vector<std::string> walls;
    // Each of the four sides runs from 20 to 35, so the corners are listed twice: 64 entries for
    // 60 tiles.
    for (int i = 20; i <= 35; ++i) {
        for (const auto& [x, y] : {std::pair(i, 20), std::pair(i, 35), std::pair(20, i), std::pair(35, i)}) {
            walls.push_back(wall(x, y));
        }
    }
    Field field(answer(R"("buildings": )" + list({building(2, 29, 29)}) + R"(, "walls": )" + list(walls)));
    field.init();
    field.start();
    for (const int type : {1, 5}) {
        KXBattleCharacter& unit = *field.drop(type, 10, 27);
        unit.closestSearch();
        ASSERT_NE(nullptr, unit.getTarget()) << type;
        EXPECT_EQ(11, unit.getTarget()->getUnitType()) << type;
        // The units start at x = 10, so the path towards the castle meets the ring on its near
        // side, at x = 20.
        EXPECT_EQ(20, static_cast<const KXBattleBuilding*>(unit.getTarget())->getAnchorTile().x) << type;
    }
}

TEST(Character, AttacksStartEveryIntervalWhileTheTargetStaysInRange) {
    // The raised hit points keep the castle standing for all 300 turns, so the attacks are not cut
    // short.
    Field field(answer(R"("buildings": )" + list({building(2, 30, 30, R"(, "hp": 100000)")})));
    field.init();
    field.start();
    KXBattleBuilding& castle = *field.buildingAt(30, 30);
    KXBattleCharacter& unit = *field.drop(10, 31, 31);
    ASSERT_EQ(30, unit.getInterval());
    std::vector<int> hits;
    int hitPoint = castle.getRecord().hitPoint;
    for (int i = 0; i < 300; ++i) {
        field.advance(1);
        // A hit shows as a change in the castle's hit points, noted with the turn it happened in.
        if (castle.getRecord().hitPoint != hitPoint) {
            hits.push_back(field.state().getCurrentTurn());
            hitPoint = castle.getRecord().hitPoint;
        }
    }
    ASSERT_GE(hits.size(), 3u);
    // Compares the gaps between hits and not the turn of the first one, which also depends on how
    // long the unit takes to begin.
    EXPECT_EQ(30, hits[1] - hits[0]);
    EXPECT_EQ(30, hits[2] - hits[1]);
}

}  // namespace
