// Defences, the fortress and the raid bosses on a real battle field, with master rows of their own.
#include <cmath>
#include <vector>

#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleDefence.h"
#include "Battle/Sim/KXBattleRaidBoss.h"
#include "FieldTestSupport.h"
#include "engine/base/Values.h"
#include "engine/notify/NotificationCounter.h"

namespace {

using fieldtest::building;
using fieldtest::list;

// MasterScope puts this folder ahead of "battle/field", so the rows the tests below depend on
// (intervals, ranges, attack values) are looked for here first.
constexpr const char* kFixtures = "battle/defence";

// The extra text is pasted straight after the closing bracket of the list, so it has to begin with
// its own comma, as the "fortress" member of fortressCamp() does.
std::string camp(const std::vector<std::string>& buildings, const std::string& extra = "") {
    return fieldtest::answer(R"("buildings": )" + list(buildings) + extra);
}

// The boss type goes in twice, as the rival's id and as the typeId of the one building, and the
// tests fetch the boss by its fixed anchor 25, 25. The bonus counts in thousandths: 1000 leaves a
// hit as it is and 1500 makes it half as large again.
std::string raid(int bossType, int grade, int bonus) {
    return R"({"event": "raidboss", "raidbossId": "rb-1", "const": {"bossBonus": )" + std::to_string(bonus) +
           R"(}, "id": "raid", "rival": {"id": )" + std::to_string(bossType) +
           R"(, "level": 1, "buildings": [{"typeId": )" + std::to_string(bossType) + R"(, "grade": )" +
           std::to_string(grade) +
           R"(, "x": 25, "y": 25}]}, "user": {"maxCoin": 1000, "maxPan": 1000, "maxElixir": 1000, )"
           R"("lab": {"1": {"grade": 1}, "2": {"grade": 1}}, "units": [{"type_id": 1, "count": 5}]}})";
}

// A unit that stands where it is put: stopped, so it neither walks nor strikes.
KXBattleCharacter* standing(fieldtest::Field& field, int type, const KXVec2& position) {
    // drop() takes tiles while the callers work in map positions measured from a defence, so the
    // unit first lands on tile 10, 10 and is then moved.
    KXBattleCharacter* unit = field.drop(type, 10, 10);
    unit->setPosition(position);
    unit->stopEffect(true, KXBattleUnit::kStopByCard);
    // The extra hit points let the unit outlast several shots. A target that died halfway would
    // end the series of shots a test is counting.
    unit->addMaxHitPoint(1000.0f);
    return unit;
}

// The turns, counted from the first step, on which the building fired a new bullet.
std::vector<int> shotTurns(fieldtest::Field& field, const KXBattleBuilding& shooter, int turns) {
    // A bullet can stay in the current list for several turns while it flies, so a turn is noted
    // only when the shooter has a serial above the last one seen. This needs serials that rise
    // with each new bullet; starting from -1 lets serial 0 count as well. Turn 1 is the first step
    // taken here, not the first turn of the battle, so a second call on the same field starts
    // counting afresh.
    std::vector<int> fired;
    int lastSerial = -1;
    for (int turn = 1; turn <= turns; ++turn) {
        field.advance(1);
        for (const KXBattleBullet* bullet : field.map().getCurrentBullets()) {
            if (&bullet->getOwner() == &shooter && bullet->getSerial() > lastSerial) {
                lastSerial = bullet->getSerial();
                fired.push_back(turn);
            }
        }
    }
    return fired;
}

// With an interval of 30 the shots come 31 turns apart. A tower that fires on turn 1 fires again
// on 32 and 63, and the next shot, on 94, falls outside the 70 turns watched.
TEST(BattleDefence, FiresOnceEveryIntervalPlusOneTurns) {
    fieldtest::Field field(camp({building(12, 25, 25)}), kFixtures);
    field.init();
    field.start();
    KXBattleBuilding* tower = field.buildingAt(25, 25);
    // The cast also yields null when no building stands at the anchor, so this guards the uses of
    // the pointer below.
    ASSERT_NE(nullptr, dynamic_cast<KXBattleHighSniper*>(tower));
    EXPECT_EQ(30, tower->getInterval());
    standing(field, 1, tower->getCenterPositioin() + KXVec2(200.0f, 0.0f));

    const std::vector<int> fired = shotTurns(field, *tower, 70);
    ASSERT_EQ(3u, fired.size());
    EXPECT_EQ(fired[0] + 31, fired[1]);
    EXPECT_EQ(fired[0] + 62, fired[2]);
}

// A character with the same interval strikes every 30 turns: its wait is not strict as a building's is.
TEST(BattleDefence, ACharacterWithTheSameIntervalStrikesEveryThirtyTurns) {
    // The large "hp" keeps the castle standing through all three strikes, so the loss of hit
    // points can serve as the sign of a strike.
    fieldtest::Field field(camp({building(2, 25, 25, R"(, "hp": 100000)")}), kFixtures);
    field.init();
    field.start();
    const KXBattleBuilding* castle = field.buildingAt(25, 25);
    KXBattleCharacter* footman = field.drop(1, 22, 25);
    EXPECT_EQ(30, footman->getInterval());
    std::vector<int> strikes;
    int hitPoint = castle->getRecord().hitPoint;
    // The limit of 400 turns leaves room for the footman's walk from tile 22, 25. Only the gaps
    // between strikes are checked, so the length of that walk does not matter.
    for (int turn = 1; turn <= 400 && strikes.size() < 3; ++turn) {
        field.advance(1);
        if (castle->getRecord().hitPoint != hitPoint) {
            hitPoint = castle->getRecord().hitPoint;
            strikes.push_back(turn);
        }
    }
    ASSERT_EQ(3u, strikes.size());
    EXPECT_EQ(strikes[0] + 30, strikes[1]);
    EXPECT_EQ(strikes[0] + 60, strikes[2]);
}

TEST(BattleDefence, RangeBandIsTheIsometricEllipseInclusiveAtBothEnds) {
    fieldtest::Field field(camp({building(12, 25, 25), building(12, 35, 35, R"(, "grade": 2)")}), kFixtures);
    // The battle is never started: isInsideTarget() is asked directly after each move, with no
    // turn in between.
    field.init();
    const KXBattleBuilding* tower = field.buildingAt(25, 25);
    const KXVec2 centre = tower->getCenterPositioin();
    KXBattleCharacter* unit = field.drop(1, 10, 10);
    // The band runs from 100 to 300 along x, and both ends belong to it. Along y the ellipse is
    // 0.75 as high, so the outer edge lies at 300 * 0.75 = 225: an offset of 224 is inside and 226
    // is outside.
    const struct {
        KXVec2 offset;
        bool inside;
    } cases[] = {
        {{300.0f, 0.0f}, true},  {{301.0f, 0.0f}, false}, {{0.0f, 224.0f}, true},
        {{0.0f, 226.0f}, false}, {{100.0f, 0.0f}, true},  {{99.0f, 0.0f}, false},
    };
    for (const auto& c : cases) {
        unit->setPosition(centre + c.offset);
        EXPECT_EQ(c.inside, tower->isInsideTarget(unit)) << c.offset.x << ", " << c.offset.y;
    }
}

TEST(BattleDefence, NeverFiresWhenTheMinimumPassesTheRangeOrWhileUnderConstruction) {
    fieldtest::Field field(
        camp({building(12, 25, 25, R"(, "grade": 2)"), building(12, 35, 35, R"(, "isConstructing": true)")}),
        kFixtures);
    field.init();
    field.start();
    const KXBattleBuilding* banded = field.buildingAt(25, 25);
    const KXBattleBuilding* building = field.buildingAt(35, 35);
    ASSERT_NE(nullptr, banded);
    ASSERT_NE(nullptr, building);
    // The "isConstructing" member of the record turns into the inactive state, which is what has
    // to keep this tower silent.
    EXPECT_TRUE(building->hasState(KXBattleUnit::kStateInactive));
    standing(field, 1, banded->getCenterPositioin() + KXVec2(350.0f, 0.0f));
    // At 200 px a working tower of this type does fire, as the first test shows, so silence here
    // comes from the construction and not from the distance.
    standing(field, 1, building->getCenterPositioin() + KXVec2(200.0f, 0.0f));
    // The two watches run one after the other on the same field: the first covers turns 1 to 40 of
    // the battle, the second turns 41 to 80.
    EXPECT_TRUE(shotTurns(field, *banded, 40).empty());
    EXPECT_TRUE(shotTurns(field, *building, 40).empty());
}

TEST(BattleDefence, ShotWithoutMissileSpeedTakesOneFlightTurn) {
    // building() has already written "grade": 1, so the record holds that key twice, with the
    // extra one last.
    fieldtest::Field field(camp({building(12, 25, 25, R"(, "grade": 3)")}), kFixtures);
    field.init();
    field.start();
    KXBattleBuilding* tower = field.buildingAt(25, 25);
    KXBattleCharacter* unit = standing(field, 1, tower->getCenterPositioin() + KXVec2(200.0f, 0.0f));
    int landed = 0;
    // The damage is tested before each new turn, so landed keeps the number of the turn that hurt
    // the unit. If nothing ever hit, it would end at 5 and the check on isDamaged() would fail
    // first.
    for (int turn = 1; turn <= 5 && !unit->isDamaged(); ++turn) {
        field.advance(1);
        landed = turn;
    }
    EXPECT_TRUE(unit->isDamaged());
    EXPECT_EQ(1, landed);  // a bullet flies its first turn on the turn it leaves
}

TEST(BattleDefence, FiltersFollowTheTargetKinds) {
    fieldtest::Field field(camp({building(12, 25, 25), building(13, 35, 35)}), kFixtures);
    field.init();
    // The two exclusion masks differ in just two bits: 0x29e has 0x80 set and 0x40 clear, while
    // 0x25e has them the other way round. Kind and target mask are the same for both defences.
    const struct {
        int x;
        int y;
        unsigned kind;
        unsigned target;
        unsigned exclusion;
    } cases[] = {{25, 25, 0x46, 0x401, 0x29e}, {35, 35, 0x46, 0x401, 0x25e}};
    for (const auto& c : cases) {
        const KXBattleBuilding* defence = field.buildingAt(c.x, c.y);
        EXPECT_EQ(c.kind, defence->getKind());
        EXPECT_EQ(c.target, defence->getTargetMask());
        EXPECT_EQ(c.exclusion, defence->getExclusionMask());
    }
}

TEST(BattleDefence, FactoryChoosesTheKindByTypeId) {
    fieldtest::Field field(
        camp({building(9, 10, 10), building(12, 20, 20), building(13, 30, 30), building(15, 40, 40)}), kFixtures);
    field.init();
    // Each cast gives null both for a wrong class and for an empty anchor, so these checks also
    // prove that each record was placed.
    EXPECT_NE(nullptr, dynamic_cast<KXBattleGunMan*>(field.buildingAt(10, 10)));
    EXPECT_NE(nullptr, dynamic_cast<KXBattleHighSniper*>(field.buildingAt(20, 20)));
    EXPECT_NE(nullptr, dynamic_cast<KXBattleAirDefencer*>(field.buildingAt(30, 30)));
    EXPECT_NE(nullptr, dynamic_cast<KXBattleFortress*>(field.buildingAt(40, 40)));
}

// Each kind's shots at a footman standing 200 px off, counted from the first turn over 70 turns.
TEST(BattleDefence, EachKindFiresOnItsOwnTurns) {
    // The first shot differs from kind to kind, but the later ones keep the gap of 31 turns: 7, 38
    // and 69 for type 9, 31 and 62 for type 20. Type 25 with two charges stops after turn 32,
    // although a third shot on turn 63 would still fall within the 70 turns.
    const struct {
        int type;
        const char* extra;
        std::vector<int> turns;
    } cases[] = {
        {12, "", {1, 32, 63}},               // fires at once
        {9, "", {7, 38, 69}},                // six wind-up turns
        {14, "", {1, 32, 63}},               // lobbed at once with no wind-up
        {25, R"(, "charged": 2)", {1, 32}},  // one unit of ammunition a shot
        {25, "", {}},                        // never charged
        {20, "", {31, 62}},                  // wakes on the first turn and rises for 30
        {27, "", {1, 32, 63}},               // searches again after each shot
    };
    // Each case gets a field of its own, so turn 1 is the first turn of that battle and no bullet
    // or target is left over from the case before.
    for (const auto& c : cases) {
        // The castle keeps the camp from holding only hidden buildings, which would reveal the golem at once.
        fieldtest::Field field(camp({building(c.type, 25, 25, c.extra), building(2, 45, 45)}), kFixtures);
        field.init();
        field.start();
        KXBattleBuilding* defence = field.buildingAt(25, 25);
        ASSERT_NE(nullptr, defence) << c.type;
        standing(field, 1, defence->getCenterPositioin() + KXVec2(200.0f, 0.0f));
        EXPECT_EQ(c.turns, shotTurns(field, *defence, 70)) << c.type << c.extra;
    }
}

TEST(BattleDefence, CatapultLandsOnTheRememberedPointAndGolemHitsType10Twice) {
    // Each defence has its own target 200 px away, and the bullets are told apart by their owner,
    // so both can be watched in one run.
    fieldtest::Field field(camp({building(14, 15, 15), building(20, 35, 35)}), kFixtures);
    field.init();
    field.start();
    const KXBattleBuilding* catapult = field.buildingAt(15, 15);
    const KXBattleBuilding* golem = field.buildingAt(35, 35);
    EXPECT_TRUE(golem->hasState(KXBattleUnit::kStateHidden));
    standing(field, 1, catapult->getCenterPositioin() + KXVec2(200.0f, 0.0f));
    standing(field, 10, golem->getCenterPositioin() + KXVec2(200.0f, 0.0f));
    bool lobbed = false;
    bool doubled = false;
    // Type 20 first fires on turn 31 in the table above, so 40 turns cover the golem's rise and
    // one shot.
    for (int turn = 0; turn < 40; ++turn) {
        field.advance(1);
        for (const KXBattleBullet* bullet : field.map().getCurrentBullets()) {
            const KXBattleBullet::AttackInfo& attack = bullet->getAttackInfo();
            if (&bullet->getOwner() == catapult) {
                // The flag is overwritten for each bullet seen, so the last one decides. Such a
                // shot does not home, which is what lets it come down on a point instead of
                // following the unit.
                lobbed = attack.homing == 0 && attack.damageKind == KXBattleBullet::kLobbed;
            } else if (&bullet->getOwner() == golem) {
                // The doubling is carried by the damage of a single bullet; it is not a second
                // hit.
                doubled = attack.damage == 2 * golem->getAttackValue();
            }
        }
    }
    EXPECT_TRUE(lobbed);
    EXPECT_TRUE(doubled);
    EXPECT_FALSE(golem->hasState(KXBattleUnit::kStateHidden));
}

TEST(BattleDefence, SmasherPrefersAMageToANearerFootman) {
    fieldtest::Field field(camp({building(27, 25, 25)}), kFixtures);
    field.init();
    field.start();
    const KXBattleBuilding* smasher = field.buildingAt(25, 25);
    // The footman stands at 120 px and the mage at 250 px, so a choice by distance alone would
    // take the footman.
    KXBattleCharacter* footman = standing(field, 1, smasher->getCenterPositioin() + KXVec2(120.0f, 0.0f));
    KXBattleCharacter* mage = standing(field, 7, smasher->getCenterPositioin() + KXVec2(250.0f, 0.0f));
    // Type 27 fires on turn 1 and not again before turn 32, so 25 turns hold just one shot. The
    // unhurt footman also shows that this shot does not spread to a unit 130 px from its target.
    field.advance(25);
    EXPECT_TRUE(mage->isDamaged());
    EXPECT_FALSE(footman->isDamaged());
}

std::string fortressCamp() {
    // The garrison is listed as types 3, 1, 7, which is neither the order of cost (1, 7, 3) nor
    // the order of type, so the release order cannot come out right by following the list.
    return camp({building(15, 25, 25)},
                R"(, "fortress": [{"type_id": 3, "grade": 1, "count": 1}, {"type_id": 1, "grade": 1, "count": 1}, )"
                R"({"type_id": 7, "grade": 1, "count": 1}])");
}

TEST(BattleFortress, CountsOnlyWithMovingUnitsAndReleasesTheCheapestFirst) {
    fieldtest::Field field(fortressCamp(), kFixtures);
    field.init();
    field.start();
    auto* fortress = dynamic_cast<KXBattleFortress*>(field.buildingAt(25, 25));
    ASSERT_NE(nullptr, fortress);
    // With no attacker on the field the counter must stay at its starting value of -100000,
    // however many turns pass.
    field.advance(20);
    EXPECT_EQ(-100000, fortress->getReleaseCounter());

    standing(field, 1, fortress->getCenterPositioin() + KXVec2(100.0f, 0.0f));
    std::vector<int> released;
    // The counter climbs for ten turns, from -100000 to -99990, and the next turn releases a unit,
    // hence step 11. The others follow 15 turns apart, on 26 and 41, so 45 steps are enough for
    // all three.
    for (int step = 1; step <= 45 && released.size() < 3; ++step) {
        const std::size_t before = field.state().getDeployedClanUnits().size();
        field.advance(1);
        if (field.state().getDeployedClanUnits().size() > before) {
            released.push_back(step);
        }
    }
    EXPECT_EQ((std::vector<int>{11, 26, 41}), released);
    const auto& deployed = field.state().getDeployedClanUnits();
    ASSERT_EQ(3u, deployed.size());
    EXPECT_EQ(1, deployed[0].second);  // "TrainingCost" 25
    EXPECT_EQ(7, deployed[1].second);  // 100
    EXPECT_EQ(3, deployed[2].second);  // 125
    for (const auto& [index, type] : deployed) {
        EXPECT_GE(index, 0);
    }
}

TEST(BattleFortress, WaitsUncountedWhileNoAttackerIsInsideTheEllipse) {
    fieldtest::Field field(fortressCamp(), kFixtures);
    field.init();
    field.start();
    auto* fortress = dynamic_cast<KXBattleFortress*>(field.buildingAt(25, 25));
    // Height counts 4/3 on the ellipse: 230 px straight along y weighs about 307 and 220 px about
    // 293. The edge of the fortress's reach lies between the two.
    KXBattleCharacter* attacker = standing(field, 1, fortress->getCenterPositioin() + KXVec2(0.0f, 230.0f));
    field.advance(30);
    // Thirty turns passed but only ten were counted. The counter halts on the value at which a
    // release falls due and waits there for an attacker within reach.
    EXPECT_EQ(-99990, fortress->getReleaseCounter());
    EXPECT_TRUE(field.state().getDeployedClanUnits().empty());

    attacker->setPosition(fortress->getCenterPositioin() + KXVec2(0.0f, 220.0f));
    // Since the count was already complete, the first turn with the attacker inside releases a
    // unit at once and moves the counter on by one.
    field.advance(1);
    EXPECT_EQ(1u, field.state().getDeployedClanUnits().size());
    EXPECT_EQ(-99989, fortress->getReleaseCounter());
}

TEST(BattleRaidBoss, ScalesDamageByTheBossBonusAndRefusesCards) {
    // Stands for "whatever the boss had left", because the full hit points come from the master
    // row and are read only inside the loop.
    constexpr int kEverything = -1;
    // The scaled hit is damage * bonus / 1000, rounded down: 333 * 1500 / 1000 = 499.5 gives 499.
    // A bonus of 0 means no scaling, not no damage. Mask 0x10000 is a card: a positive hit is
    // refused and counted, while -100 takes nothing and raises no alert. In the last two rows the
    // products, 10^12 and 10^13, are both too large for a 32-bit int, so the multiplication needs
    // a wider type.
    const struct {
        int bonus;
        int damage;
        unsigned mask;
        int removed;
        int refused;
    } cases[] = {
        {1500, 333, 0x1, 499, 0},
        {0, 333, 0x1, 333, 0},
        {1500, 500, 0x10000, 0, 1},
        {1000, -100, 0x10000, 0, 0},
        // A bonus so large that the scaled hit passes the int range still takes everything left.
        {2000000000, 500, 0x1, kEverything, 0},
        {2000000000, 5000, 0x1, kEverything, 0},
    };
    for (const auto& c : cases) {
        fieldtest::Field field(raid(3000, 1, c.bonus), kFixtures);
        field.init();
        auto* boss = dynamic_cast<KXBattleRaidBoss*>(field.buildingAt(25, 25));
        ASSERT_NE(nullptr, boss);
        // The counter has to exist before onDamage() is called, or the first refusal would go
        // uncounted. The retain is paired with the release at the end of the pass and keeps the
        // counter alive while its objects are read.
        engine::NotificationCounter* alerts =
            engine::NotificationCounter::create(KXBattleRaidBoss::kRefusedCardNotification);
        alerts->retain();
        const int before = boss->getRecord().hitPoint;
        EXPECT_EQ(c.removed == kEverything ? before : c.removed, boss->onDamage(c.damage, c.mask, 1))
            << c.bonus << " " << c.damage;
        EXPECT_EQ(c.refused, boss->getRefusedCardCount());
        EXPECT_EQ(c.refused, alerts->count());
        if (c.refused != 0) {
            EXPECT_EQ(before, boss->getRecord().hitPoint);
            // A second refused card must raise the count and post again, so an alert is sent for
            // each card and not just for the first.
            boss->onDamage(c.damage, c.mask, 1);
            EXPECT_EQ(2, boss->getRefusedCardCount());
            EXPECT_EQ("炎竜に魔法カードは効かない！", boss->getLastAlert());
            ASSERT_EQ(2, alerts->count());
            // The notification carries the alert text as its object, and it must match what
            // getLastAlert() returns.
            auto* posted = dynamic_cast<engine::String*>(alerts->objects().back());
            ASSERT_NE(nullptr, posted);
            EXPECT_EQ(boss->getLastAlert(), posted->text());
        }
        alerts->release();
    }
}

TEST(BattleRaidDragon, FanHalfAngleGrowsWithGrade) {
    const struct {
        int grade;
        float degrees;
    } cases[] = {{1, 15.0f}, {11, 45.0f}};
    for (const auto& c : cases) {
        fieldtest::Field field(raid(3000, c.grade, 1000), kFixtures);
        field.init();
        auto* dragon = dynamic_cast<KXBattleRaid_Dragon*>(field.buildingAt(25, 25));
        ASSERT_NE(nullptr, dragon);
        // The half angle is held as a direction vector whose x is the cosine, so acos() brings
        // back the angle: 0.9659 gives 15 degrees.
        EXPECT_NEAR(c.degrees, std::acos(dragon->getHalfAngle().x) * 180.0f / 3.14159265f, 0.05f);
    }
}

TEST(BattleRaidDragon, FacesItsTargetEveryThirdAttackAndTheBestFanOtherwise) {
    fieldtest::Field field(raid(3000, 1, 1000), kFixtures);
    field.init();
    auto* dragon = dynamic_cast<KXBattleRaid_Dragon*>(field.buildingAt(25, 25));
    const KXVec2 centre = dragon->getAttackCenter();
    // A bowman (80) below outweighs two footmen (10 each) to the left.
    KXBattleCharacter* target = standing(field, 1, centre + KXVec2(400.0f, 10.0f));
    standing(field, 2, centre + KXVec2(0.0f, 300.0f));
    standing(field, 1, centre + KXVec2(-300.0f, 0.0f));
    standing(field, 1, centre + KXVec2(-320.0f, 5.0f));
    // Calls 1, 4 and 7 face the target and those between take the heaviest fan. The count moves on
    // with each calcTargetDirection(), without a turn passing or an attack being made.
    const int expected[] = {0, 3, 3, 0, 3, 3, 0};
    for (const int index : expected) {
        dragon->setTarget(target);
        dragon->calcTargetDirection();
        EXPECT_EQ(index, dragon->getDirectionIndex());
    }
}

TEST(BattleRaidDragon, WithNoCandidateTakesTheLastDirection) {
    fieldtest::Field field(raid(3000, 1, 1000), kFixtures);
    field.init();
    auto* dragon = dynamic_cast<KXBattleRaid_Dragon*>(field.buildingAt(25, 25));
    // With no target and no unit to weigh, the call must still leave a valid direction, which is
    // 11, the last index.
    dragon->calcTargetDirection();  // the first attack, which needs a target, has none
    EXPECT_EQ(11, dragon->getDirectionIndex());
}

TEST(BattleRaidDragon, NeverHitsUnitsNearerTheApexThanTheAttackCentre) {
    fieldtest::Field field(raid(3000, 1, 1000), kFixtures);
    field.init();
    auto* dragon = dynamic_cast<KXBattleRaid_Dragon*>(field.buildingAt(25, 25));
    const KXVec2 centre = dragon->getAttackCenter();
    // The fan opens along +x here, so this unit is 50 px on the near side of the attack centre,
    // while the other is 200 px out on the axis.
    KXBattleCharacter* behind = standing(field, 1, centre + KXVec2(-50.0f, 0.0f));
    KXBattleCharacter* ahead = standing(field, 1, centre + KXVec2(200.0f, 0.0f));
    dragon->setTarget(ahead);
    dragon->calcTargetDirection();
    // The direction is fixed before the blow. With any other index the unit ahead could be missed
    // and the test would say nothing about the one behind.
    ASSERT_EQ(0, dragon->getDirectionIndex());
    const float behindBefore = behind->calcHitPointPercentage();
    const float aheadBefore = ahead->calcHitPointPercentage();
    dragon->onAttackInFan();
    EXPECT_EQ(behindBefore, behind->calcHitPointPercentage());
    EXPECT_LT(ahead->calcHitPointPercentage(), aheadBefore);
}

TEST(BattleRaidAmon, OwnGeneratorStartsFromTheClassicWords) {
    fieldtest::Field field(raid(3001, 100, 1000), kFixtures);
    field.init();
    auto* amon = dynamic_cast<KXBattleRaid_Amon*>(field.buildingAt(25, 25));
    ASSERT_NE(nullptr, amon);
    EXPECT_EQ(3701687786u, amon->nextWord());
    EXPECT_EQ(458299110u, amon->nextWord());
    EXPECT_EQ(2500872618u, amon->nextWord());
    // An empty range gives back its lower bound; a remainder by a width of 0 would be undefined.
    EXPECT_EQ(7, amon->getPseudoRandomByLCGs(7, 7));

    // The first boss has already drawn three words, so a new one is needed to begin the sequence
    // again. Its first word, 3701687786, leaves 286 when divided by the width 500.
    fieldtest::Field fresh(raid(3001, 100, 1000), kFixtures);
    fresh.init();
    EXPECT_EQ(286, dynamic_cast<KXBattleRaid_Amon*>(fresh.buildingAt(25, 25))->getPseudoRandomByLCGs(0, 500));
}

TEST(BattleRaidAmon, StrikesTheDrawnPointWithTheMasterAttackValue) {
    fieldtest::Field field(raid(3001, 100, 1000), kFixtures);
    field.init();
    auto* amon = dynamic_cast<KXBattleRaid_Amon*>(field.buildingAt(25, 25));
    // The point is repeatable because the boss's generator starts from the same words each time.
    // Any draw made before onAttack() would move it, which is why the battle is not started and no
    // turn is run.
    const KXVec2 aim(2010.0f, 1846.0f);
    KXBattleCharacter* near = standing(field, 10, aim + KXVec2(100.0f, 0.0f));
    // One unit stands 100 px from the point and the other 160 px, so the edge of the strike falls
    // between them.
    KXBattleCharacter* far = standing(field, 10, aim + KXVec2(160.0f, 0.0f));
    amon->addCurrentAttackValue(2.0f);  // the strike ignores it
    amon->onAttack();
    EXPECT_EQ(aim, amon->getTargetPosition());
    ASSERT_EQ(1u, amon->getHitUnits().size());
    EXPECT_EQ(near, amon->getHitUnits().front());
    EXPECT_EQ(77, amon->getDamageDealt());
    EXPECT_FALSE(far->isDamaged());
}

}  // namespace
