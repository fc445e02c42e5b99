/*
 * Checks how traps, guild reinforcements and the special unit kinds act on a live field, turn by
 * turn. A test describes a camp as JSON text, builds a started field from it and puts units at
 * pixel offsets from the thing under test. It then steps the whole battle with advance, or calls
 * one unit's own hook, such as onAttack, to look at a single step. Checks follow an exact number
 * of turns, so one advance more or less shifts the later expectations of the same test.
 */
#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleCharacterKinds.h"
#include "Battle/Sim/KXBattleClan.h"
#include "Battle/Sim/KXBattleTrap.h"
#include "FieldTestSupport.h"

namespace {

using fieldtest::answer;
using fieldtest::building;
using fieldtest::Field;
using fieldtest::list;

// The fixture's traps: a spike trap (17) and a seizing trap (18) with range and splash 100 and attack 20, and
// a moving trap (28) with range 400, splash 50 and no missile speed. Units: a standing Footman (attack 100,
// 45 hit points), a standing Paladin (10), a bard (11) adding 50 % within 200, a Sapper (5) with a 100 blast,
// an assassin (13) hidden for 3000 ms, a fast flyer (9).
class KindsField : public Field {
public:
    explicit KindsField(const std::string& camp) : Field(answer(camp), "battle/kinds") {
        init();
        start();
    }
    KXBattleMoveUnit* put(int type, const KXVec2& point, bool defender = false) {
        return map().addCharacterUnit(type, 1, defender, point);
    }
    // Null when the tile holds no building or one that is not a trap, so a test can assert on it.
    KXBattleTrap* trap(int x, int y) { return dynamic_cast<KXBattleTrap*>(buildingAt(x, y)); }
    int turn() { return state().getCurrentTurn(); }
};

// A trap at (20, 20) and a storage far away, so the battle runs on.
std::string trapCamp(int trapType) {
    return R"("buildings": )" + list({building(trapType, 20, 20), building(6, 40, 40)});
}

// ---- standing trap

TEST(StandingTrap, ArmsOnEntryBlastsTheSplashOnTheNextTurnAndIsConsumedTwoHundredTurnsLater) {
    // Timeline with T as the arming turn: armed at T, blast at T + 1, still present at T + 200,
    // removed at T + 201. One unit stands 30 pixels from the centre, inside the range of 100, the
    // other 400 away, outside both range and splash.
    KindsField field(trapCamp(17));
    KXBattleTrap* trap = field.trap(20, 20);
    ASSERT_NE(nullptr, trap);
    const KXVec2 centre = trap->getCenterPositioin();
    KXBattleMoveUnit* near = field.put(1, centre + KXVec2(30.0f, 0.0f));
    KXBattleMoveUnit* far = field.put(1, centre + KXVec2(400.0f, 0.0f));
    field.advance(1);
    const int armed = field.turn();
    EXPECT_EQ(KXBattleTrap::kArmed, trap->getTrapFlags());
    EXPECT_EQ(45, near->getHitPoint());
    field.advance(1);
    EXPECT_EQ(25, near->getHitPoint());
    EXPECT_EQ(45, far->getHitPoint());
    EXPECT_EQ(20, trap->getDamageDealt());
    EXPECT_NE(0u, trap->getTrapFlags() & KXBattleTrap::kFired);
    // The turn is now T + 1, so this advances 199 turns and stops at T + 200, the last turn before
    // removal.
    field.advance(armed + 200 - field.turn());
    EXPECT_EQ(0u, trap->getTrapFlags() & KXBattleTrap::kRemoved);
    field.advance(1);
    EXPECT_EQ(armed + 201, field.turn());
    EXPECT_NE(0u, trap->getTrapFlags() & KXBattleTrap::kRemoved);
    // A used-up trap still reports itself alive; code that needs to know whether it is gone must
    // look at kRemoved.
    EXPECT_TRUE(trap->isAlive());
    field.advance(300);
    EXPECT_EQ(25, near->getHitPoint());
}

TEST(StandingTrap, DamageSentToATrapReturnsZeroAndChangesNothing) {
    KindsField field(trapCamp(17));
    KXBattleTrap* trap = field.trap(20, 20);
    const int before = trap->getRecord().hitPoint;
    for (const unsigned mask : {0x401u, 0x10000u, 0u}) {
        EXPECT_EQ(0, trap->onDamage(100000, mask, 3)) << mask;
        EXPECT_EQ(before, trap->getRecord().hitPoint) << mask;
    }
}

TEST(SeizingTrap, PassesOverPaladinsAndHeroesAndSeizesTheNextUnitThatQualifies) {
    KindsField field(trapCamp(18));
    KXBattleTrap* trap = field.trap(20, 20);
    const KXVec2 centre = trap->getCenterPositioin();
    KXBattleMoveUnit* paladin = field.put(10, centre + KXVec2(10.0f, 0.0f));
    // Ten pixels from the centre is well inside the range of 100, so five turns without arming
    // mean that the paladin is passed over and not merely out of reach.
    field.advance(5);
    EXPECT_FALSE(trap->isArmed());
    paladin->onDamage(100000, 0x200, 1);
    KXBattleMoveUnit* footman = field.put(1, centre + KXVec2(40.0f, 0.0f));
    field.advance(1);
    EXPECT_TRUE(trap->isArmed());
    field.advance(1);
    // Seizing comes one turn after arming: the unit is dead, marked held, moved onto the trap and
    // gone from the character list.
    EXPECT_FALSE(footman->isAlive());
    EXPECT_TRUE(footman->hasState(KXBattleUnit::kStateHeld));
    EXPECT_EQ(trap->getPosition(), footman->getPosition());
    EXPECT_TRUE(field.manager().getCharacterList().empty());
}

// A unit that dies between the arming and the blow is left where it fell; the trap is used all the same.
TEST(SeizingTrap, AnArmedTrapWhoseUnitDiedInTheSameTurnDoesNothingToIt) {
    KindsField field(trapCamp(18));
    KXBattleTrap* trap = field.trap(20, 20);
    const KXVec2 centre = trap->getCenterPositioin();
    KXBattleMoveUnit* footman = field.put(1, centre + KXVec2(40.0f, 0.0f));
    KXBattleMoveUnit* other = field.put(1, centre + KXVec2(300.0f, 0.0f));
    field.advance(1);
    ASSERT_TRUE(trap->isArmed());
    // Taken before the kill: a seizing would move the footman onto the trap, and the later
    // comparison would show it.
    const KXVec2 fell = footman->getPosition();
    footman->onDamage(100000, 0x200, 1);
    field.advance(1);
    EXPECT_NE(0u, trap->getTrapFlags() & KXBattleTrap::kFired);
    EXPECT_FALSE(footman->hasState(KXBattleUnit::kStateHeld));
    EXPECT_EQ(fell, footman->getPosition());
    EXPECT_EQ(std::vector<KXBattleMoveUnit*>{other}, field.manager().getCharacterList());
}

// ---- moving trap

TEST(MovingTrap, SpeedIsTheMissileSpeedPerTurnAndAtLeastOneHundredth) {
    // Speed is MissileSpeed times one thirtieth, with a floor of 0.01: 300 gives 10 pixels a turn,
    // while 0 and -30 both end at 0.01. The floor keeps the trap from standing still or running
    // backwards.
    const std::pair<int, float> cases[] = {{0, 0.01f}, {-30, 0.01f}, {300, 300 * 0.033333335f}};
    for (const auto& [missileSpeed, speed] : cases) {
        KXGameParameter::BuildingData data;
        data.TypeId = 28;
        data.MissileSpeed = missileSpeed;
        KXBattleState::BuildingData record;
        record.master = &data;
        EXPECT_FLOAT_EQ(speed, KXBattleMoveTrap(record, {}, {}).getSpeed()) << missileSpeed;
    }
}

TEST(MovingTrap, CatchRadiusGrowsByAPixelATurnAndIsZeroOnTheReaimTurn) {
    KindsField field(trapCamp(28));
    auto* trap = dynamic_cast<KXBattleMoveTrap*>(field.trap(20, 20));
    ASSERT_NE(nullptr, trap);
    // The target is 300 pixels away, inside the range of 400 but far beyond the counter, which
    // peaks at 11 and falls to 0 on the 12th turn. At 0.01 pixels a turn the trap gains about 0.14
    // pixels in 14 turns, so it cannot arm.
    field.put(1, trap->getPosition() + KXVec2(300.0f, 0.0f));
    std::vector<int> radii;
    for (int i = 0; i < 14; ++i) {
        field.advance(1);
        radii.push_back(trap->getReaimCounter());
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2}), radii);
    EXPECT_FALSE(trap->isArmed());
}

TEST(MovingTrap, CatchesItsTargetWhenTheCounterPassesTheDistanceAndBlastsOnTheNextTurn) {
    KindsField field(trapCamp(28));
    auto* trap = dynamic_cast<KXBattleMoveTrap*>(field.trap(20, 20));
    KXBattleMoveUnit* footman = field.put(1, trap->getPosition());
    // 5.5 lies between two counter values: after five turns the counter is 5 and falls short of
    // the footman, on the sixth it is 6 and passes it. The trap's own crawl of 0.01 a turn is too
    // small to change that.
    footman->setPosition(trap->getPosition() + KXVec2(5.5f, 0.0f));
    footman->setState(KXBattleUnit::kStateStopped);
    field.advance(5);
    EXPECT_FALSE(trap->isArmed());
    field.advance(1);
    EXPECT_TRUE(trap->isArmed());
    EXPECT_EQ(footman->getPosition(), trap->getPosition());
    field.advance(1);
    EXPECT_EQ(25, footman->getHitPoint());
}

// ---- guild reinforcement

std::string guildAnswer() {
    // A whole reply, braces included, unlike the fragment trapCamp returns. The user has no units
    // and a fortress of three units of type 1, so a guild drop is the sole source of attackers.
    return R"({"id": "field", "rival": {"name": "Camp", "buildings": )" + list({building(6, 40, 40)}) +
           R"(}, "user": {"maxCoin": 100000, "maxPan": 100000, "maxElixir": 100000, "lab": {"1": {"grade": 1}}, )"
           R"("units": [], )"
           R"("fortress": [{"type_id": 1, "grade": 1, "count": 3}]}})";
}

// A guild drop as the only move: its three units come on the guild object's 11th, 26th and 41st steps at the
// drop point, and the battle runs on while they act and until 240 turns after the last release.
TEST(GuildReinforcement, ReleasesOnTheEleventhTwentySixthAndFortyFirstStepsAndKeepsTheBattleAlive) {
    Field field(guildAnswer(), "kinds");
    field.init();
    field.start();
    const KXVec2 drop = field.map().getPositionAt(10, 10);
    // The input takes whole pixels. The tile's position has no fraction, so the cast loses nothing
    // and released units can be compared with drop exactly.
    ASSERT_TRUE(field.state().addClanUnitInput(static_cast<int>(drop.x), static_cast<int>(drop.y)));
    std::vector<int> released;
    size_t count = 0;
    for (int step = 1; step <= 60; ++step) {
        field.advance(1);
        if (field.manager().getCharacterList().size() != count) {
            count = field.manager().getCharacterList().size();
            released.push_back(step);
            EXPECT_EQ(drop, field.manager().getCharacterList().back()->getPosition());
        }
    }
    EXPECT_EQ((std::vector<int>{11, 26, 41}), released);
    const auto& deployed = field.state().getDeployedAttackerClanUnits();
    ASSERT_EQ(3u, deployed.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i, deployed[i].index);
        EXPECT_EQ(1, deployed[i].typeId);
    }
    // Loops over a copy, because a killed unit leaves the manager's list and could upset the
    // iteration. With the three dead, the wait after the last release holds the battle open.
    for (KXBattleMoveUnit* unit : std::vector<KXBattleMoveUnit*>(field.manager().getCharacterList())) {
        unit->onDamage(100000, 0x200, 1);
    }
    // The last release was at turn 41, and 41 + 240 = 281 is the last running turn; one more ends
    // the battle.
    field.advance(281 - field.state().getCurrentTurn());
    EXPECT_EQ(KXBattleState::kPhaseRunning, field.state().getPhase());
    field.advance(1);
    EXPECT_EQ(KXBattleState::kPhaseFinished, field.state().getPhase());
}

TEST(GuildReinforcement, AGuildDropPlacesTheGuildObjectOfTypeFifteenThatTakesNoDamage) {
    Field field(guildAnswer(), "kinds");
    field.init();
    const size_t owned = field.map().getUnits().size();
    // Null does not mean failure here: the map owns one more unit, but the guild object is neither
    // in the manager's character list nor counted as a deployment.
    EXPECT_EQ(nullptr, field.map().addCharacterUnit(KXCharacterType::kGuildUnit, 1, false, {100.0f, 100.0f}));
    EXPECT_EQ(owned + 1, field.map().getUnits().size());
    EXPECT_EQ(15, field.map().getUnits().back()->getUnitType());
    EXPECT_TRUE(field.manager().getCharacterList().empty());
    EXPECT_EQ(0, field.map().getDeploymentCount());
    std::unique_ptr<KXBattleClan> clan(KXBattleClan::create(field.map().getBattleUtil()));
    ASSERT_NE(nullptr, clan);
    EXPECT_EQ(15, clan->getUnitType());
    EXPECT_EQ(0, clan->onDamage(1000, 0x200, 1));
    EXPECT_EQ(0u, clan->getKind() | clan->getTargetMask() | clan->getExclusionMask());
    EXPECT_EQ(nullptr, KXBattleClan::create({}));
}

// ---- special kinds

TEST(Kinds, TheFactoryChoosesTheKindByTypeId) {
    // The casts test the class and not the type number: type 5, the fixture's Sapper, comes out as
    // the Zombie class. The Footman is the counterpart that must not be a flyer.
    KindsField field(trapCamp(17));
    const KXVec2 point = field.map().getPositionAt(5, 5);
    EXPECT_NE(nullptr, dynamic_cast<KXBattleCharacterMagic*>(field.put(2, point)));
    EXPECT_NE(nullptr, dynamic_cast<KXBattleCharacterZombie*>(field.put(5, point)));
    EXPECT_NE(nullptr, dynamic_cast<KXBattleCharacterFlyingUnit*>(field.put(9, point)));
    EXPECT_NE(nullptr, dynamic_cast<KXBattleCharacterBard*>(field.put(11, point)));
    EXPECT_NE(nullptr, dynamic_cast<KXBattleCharacterAssassin*>(field.put(13, point)));
    EXPECT_EQ(nullptr, dynamic_cast<KXBattleCharacterFlyingUnit*>(field.put(1, point)));
}

TEST(Kinds, AFlyerReaimsOnEveryTwelfthMoveAndLandsExactlyWhenCloserThanOneStep) {
    KindsField field(trapCamp(17));
    auto* flyer = dynamic_cast<KXBattleCharacterFlyingUnit*>(field.put(9, field.map().getPositionAt(5, 5)));
    KXBattleBuilding* storage = field.buildingAt(40, 40);
    flyer->setTarget(storage);
    flyer->findPath();
    const KXVec2 first = flyer->getHeading();
    // Moved after the path was found, so a fresh aim gives another heading. The flyer keeps the
    // old one through moves 1 to 11 and turns on move 12.
    storage->setPosition(storage->getPosition() + KXVec2(0.0f, 2000.0f));
    std::vector<int> reaimed;
    KXVec2 heading = first;
    for (int move = 1; move <= 24; ++move) {
        flyer->onMove();
        if (flyer->getHeading() != heading) {
            heading = flyer->getHeading();
            reaimed.push_back(move);
        }
    }
    EXPECT_EQ((std::vector<int>{12, 24}), reaimed);
    const KXVec2 goal = storage->getClosestTilePos(flyer->getPosition());
    // Half a step short of the goal, where a full step would overshoot. findPath runs again
    // because the earlier heading belongs to another position; the move must then end on the goal
    // itself.
    flyer->setPosition(goal - KXVec2(flyer->getMoveSpeed() * 0.5f, 0.0f));
    flyer->findPath();
    flyer->onMove();
    EXPECT_EQ(goal, flyer->getPosition());
    EXPECT_TRUE(flyer->getPath().empty());
}

TEST(Kinds, AZombiesBlastKillsItAndItsDamageDealtCountsItsOwnHitPoints) {
    KindsField field(trapCamp(17));
    KXBattleBuilding* storage = field.buildingAt(40, 40);
    auto* zombie = dynamic_cast<KXBattleCharacterZombie*>(field.put(5, storage->getCenterPositioin()));
    zombie->closestSearch();
    ASSERT_EQ(storage, zombie->getTarget());
    const int before = storage->getRecord().hitPoint;
    zombie->onAttack();
    EXPECT_FALSE(zombie->isAlive());
    EXPECT_EQ(30, before - storage->getRecord().hitPoint);
    // The storage loses 30 and the zombie its own 20 hit points, so a sum of damage dealt includes
    // the unit's own death.
    EXPECT_EQ(30 + 20, zombie->getDamageDealt());
}

TEST(Kinds, AnAssassinIsHiddenForItsAbilityTime) {
    KindsField field(trapCamp(17));
    auto* assassin = dynamic_cast<KXBattleCharacterAssassin*>(field.put(13, field.map().getPositionAt(5, 5)));
    // 3000 ms at 30 turns a second are 90 turns: still hidden after 89 advances, visible on the
    // 90th.
    EXPECT_EQ(90, assassin->getStealthTurns());
    EXPECT_TRUE(assassin->hasState(KXBattleUnit::kStateHidden));
    field.advance(89);
    EXPECT_TRUE(assassin->hasState(KXBattleUnit::kStateHidden));
    field.advance(1);
    EXPECT_FALSE(assassin->hasState(KXBattleUnit::kStateHidden));
}

// Two bards beside a standing Footman (attack 100); each pulse adds 50 % of its base.
class BardAura : public ::testing::Test {
protected:
    BardAura() : field(trapCamp(17)) {
        point = field.map().getPositionAt(10, 10);
        ally = field.put(1, point);
        first = dynamic_cast<KXBattleCharacterBard*>(field.put(11, point + KXVec2(-20.0f, 0.0f)));
        second = dynamic_cast<KXBattleCharacterBard*>(field.put(11, point + KXVec2(20.0f, 0.0f)));
    }
    KindsField field;
    KXVec2 point;
    KXBattleMoveUnit* ally;
    KXBattleCharacterBard* first;
    KXBattleCharacterBard* second;
};

TEST_F(BardAura, PulsesOfTwoBardsStackAndLeavingOneRangeRemovesItsBonusInTheSameTurn) {
    // A bard gives its bonus once, so its second pulse adds nothing. The other bard adds 50 % of
    // the base and not of the raised value: 100 + 50 + 50 = 200, where compounding would give 225.
    first->onAttack();
    EXPECT_EQ(150, ally->getAttackValue());
    first->onAttack();
    EXPECT_EQ(150, ally->getAttackValue());
    second->onAttack();
    EXPECT_EQ(200, ally->getAttackValue());
    // Far out of range; the bard's turn step notices this and takes back the 50 without waiting
    // for its next pulse.
    first->setPosition(point + KXVec2(-2000.0f, 0.0f));
    first->onAdvanceTurn();
    EXPECT_EQ(150, ally->getAttackValue());
    EXPECT_TRUE(first->getCurrentSet().empty());
    // A destroyed bard must take its bonus back too, or the ally would keep the 50 for good.
    second->onDestroy();
    EXPECT_EQ(100, ally->getAttackValue());
}

TEST_F(BardAura, AnAttackUpCardOnTheBardBetweenJoinAndLeaveLeavesTheAllyWhereItStarted) {
    first->onAttack();
    // The bard's own attack changes while its bonus is out. What it takes back must be the 50 it
    // gave; a share worked out anew from a changed value could leave the ally off 100.
    first->addCurrentAttackValue(1.0f);
    first->onAttack();
    EXPECT_EQ(150, ally->getAttackValue());
    ally->setPosition(point + KXVec2(2000.0f, 0.0f));
    first->onAttack();
    EXPECT_EQ(100, ally->getAttackValue());
}

TEST(Kinds, ACasterWithoutMissileSpeedShootsAProjectileOfOneFlightTurn) {
    KindsField field(trapCamp(17));
    KXBattleBuilding* storage = field.buildingAt(40, 40);
    // On the target's centre there is no distance to fly, and the type has no missile speed, yet
    // the shot still goes through the bullet list with a flight of one turn.
    auto* caster = dynamic_cast<KXBattleCharacterMagic*>(field.put(2, storage->getCenterPositioin()));
    caster->setTarget(storage);
    caster->findPath();
    caster->onAttack();
    const auto& bullets = field.map().getCurrentBullets();
    ASSERT_EQ(1u, bullets.size());
    EXPECT_EQ(1, bullets[0]->getAttackInfo().flightTurns);
}

// An attacking healer (type 8) beside two standing Footmen of its side.
TEST(Kinds, AnAttackingElfHealsTheNearestDamagedAllyElseFollowsTheNearestAndStandsWithNone) {
    KindsField field(trapCamp(17));
    const KXVec2 point = field.map().getPositionAt(10, 10);
    auto* elf = dynamic_cast<KXBattleCharacterElf*>(field.put(8, point));
    ASSERT_NE(nullptr, elf);
    elf->closestSearch();
    EXPECT_EQ(nullptr, elf->getTarget());
    EXPECT_EQ(point, elf->getPosition());
    // With both allies whole, distance decides: 50 against 300. Once the far one has lost 20,
    // being hurt outweighs being near.
    KXBattleMoveUnit* near = field.put(1, point + KXVec2(50.0f, 0.0f));
    KXBattleMoveUnit* far = field.put(1, point + KXVec2(300.0f, 0.0f));
    elf->closestSearch();
    EXPECT_EQ(near, elf->getTarget());
    far->onDamage(20, 0x200, 1);
    elf->closestSearch();
    EXPECT_EQ(far, elf->getTarget());
}

// A wall line across the field between a ground caster and its target: the caster's path ends on the wall tile
// it meets first and the wall becomes its target.
TEST(Kinds, AGroundCasterStopsAtTheFirstWallOnItsPathAndTargetsIt) {
    // The line runs from y = 3 to 47 at x = 20, so the way from x = 10 to x = 30 meets it.
    std::vector<std::string> walls;
    for (int y = 3; y <= 47; ++y) {
        walls.push_back(fieldtest::wall(20, y));
    }
    KindsField field(R"("buildings": )" + list({building(6, 30, 25)}) + R"(, "walls": )" + list(walls));
    auto* caster = dynamic_cast<KXBattleCharacterMagic*>(field.put(2, field.map().getPositionAt(10, 25)));
    caster->setTarget(field.buildingAt(30, 25));
    caster->findPath();
    ASSERT_NE(nullptr, caster->getTarget());
    EXPECT_EQ(11, caster->getTarget()->getUnitType());
    ASSERT_FALSE(caster->getPath().empty());
    // The path is stored with its end first, so front() is the tile where the caster stops.
    const KXiVec2 end = caster->getPath().front();
    EXPECT_EQ(20, end.x);
    EXPECT_EQ(caster->getTarget(), field.manager().getWall(end.x, end.y));
}

}  // namespace
