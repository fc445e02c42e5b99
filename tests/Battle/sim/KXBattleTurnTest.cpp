/*
 * Drives the event scheduler turn by turn and checks when a battle ends, which objects get their
 * turn, when player inputs take effect and how a fallen wall makes units look for targets again.
 * The base fixture loads a camp, starts the battle and advances until the wanted turn or the end.
 * Hooks on test units and on a test card let something happen in the middle of a turn. That
 * matters because cards act before the turn count rises and moving units after it, so the same
 * event is stamped with different turns.
 */
#include <string>

#include "SimTestSupport.h"
#include "core/KXCardListData.h"
#include "core/KXMagicCardData.h"

namespace {

using simtest::SimBattle;
using simtest::TestUnit;

// A cast card that runs a hook in its turn.
class TestMagic : public KXBattleMagic {
public:
    // init is called here and not in a base constructor, so that virtual calls made from it reach
    // the overrides of this class.
    explicit TestMagic(const BattleUtil& util) : KXBattleMagic(card(), magic(), 1, util) { init(); }
    void onAdvanceTurn() override {
        // Calling an empty std::function throws, so a card without a hook must skip the call.
        if (onTurn) {
            onTurn();
        }
    }
    void onAttack() override {}
    int onDamage(int, unsigned, int) override { return 0; }
    void onDestroy() override {}
    bool isAlive() const override { return true; }
    int getUnitType() const override { return 0; }
    KXBattleUnitViewProtocol* createView() override { return new KXBattleNullUnitView(); }

    std::function<void()> onTurn;

private:
    // Both records are function statics, so they outlive each card that was built with a reference
    // to them.
    static const KXCardListData& card() {
        static const KXCardListData record;
        return record;
    }
    static const KXMagicCardData& magic() {
        static const KXMagicCardData record;
        return record;
    }
};

// A battle with one building standing on the field, started with an army of the given size.
class TurnTest : public ::testing::Test {
protected:
    // Needed by nearly all the tests below: with no building on the field the battle ends in its
    // first turn.
    TurnTest() : m_building(m_battle.addBuilding(25, 25)) {}

    // The army is the number of units still waiting to be dropped. As long as one is left, an
    // empty field does not end the battle.
    void start(int army) {
        m_battle.loadCamp(army);
        m_battle.state.startBattle();
    }

    KXBattleEventScheduler& scheduler() { return m_battle.scheduler(); }
    int turn() const { return m_battle.state.getCurrentTurn(); }
    bool finished() const { return m_battle.state.getPhase() == 2; }
    void advance(int turns) {
        // Stops at the end of the battle, so the turn count afterwards tells when it ended: asking
        // for 5 turns with an end turn of 3 leaves it at 3.
        for (int i = 0; i < turns && !finished(); ++i) {
            scheduler().advanceTurn();
        }
    }
    TestUnit& addActing(const KXVec2& position, unsigned kind = KXBattleUnit::kKindAttacker | 0x40) {
        // The manager makes the unit findable, but it gets turns only after the scheduler has been
        // told of it as well.
        TestUnit& unit = m_battle.addUnit(position, kind);
        scheduler().addCharacterUnit(&unit);
        return unit;
    }

    SimBattle m_battle;
    simtest::TestBuilding& m_building;
};

struct EndCase {
    const char* name;
    int destroyedRecords;  // of a camp weighing 100 + 1
    int destroyPercentage;
    bool removeBuilding;
    int endTurn;
    bool ends;
};

class TurnEndA : public TurnTest, public ::testing::WithParamInterface<EndCase> {};

// Destruction is counted on the camp's records, apart from the buildings on the field. The battle
// can therefore end at 100 percent while m_building still stands, or at 0 percent once m_building
// is removed.
TEST_P(TurnEndA, EndsOnDestructionNoBuildingsOrTheEndTurn) {
    const EndCase& c = GetParam();
    m_battle.loadCamp(1,
                      R"([{"typeId": 5, "grade": 1, "x": 20, "y": 20}, {"typeId": 17, "grade": 1, "x": 30, "y": 30}])");
    m_battle.state.startBattle();
    for (int i = 0; i < c.destroyedRecords; ++i) {
        m_battle.state.addDamage(m_battle.state.getBuildings()[i], 1000, false);
    }
    // Confirms the setup before the turn runs, so that a wrong weight is not mistaken for a wrong
    // end rule.
    ASSERT_EQ(c.destroyPercentage, m_battle.state.getDestroyPercentage());
    if (c.removeBuilding) {
        m_battle.manager.removeBuilding(&m_building);
    }
    scheduler().setEndTurn(c.endTurn);
    advance(1);
    EXPECT_EQ(c.ends, finished());
    if (c.ends) {
        EXPECT_EQ(1, m_battle.state.getEndTurn());
    }
}

// Losing the first record gives 100 of 101, which is cut down to 99 percent and must not end the
// battle. An end turn of 5400 is out of reach in a single turn, so it leaves the other rules to
// decide.
INSTANTIATE_TEST_SUITE_P(Tests, TurnEndA,
                         ::testing::Values(EndCase{"Destroyed100", 2, 100, false, 5400, true},
                                           EndCase{"Destroyed99", 1, 99, false, 5400, false},
                                           EndCase{"NoBuildingLeft", 0, 0, true, 5400, true},
                                           EndCase{"EndTurnReached", 0, 0, false, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing is ever dropped, so the field stays without attackers for all 600 turns, yet the waiting
// unit keeps the battle open.
TEST_F(TurnTest, ArmyLeftToDropNeverEndsByTestB) {
    start(1);
    advance(600);
    EXPECT_FALSE(finished());
    EXPECT_EQ(600, turn());
}

TEST_F(TurnTest, NothingLeftToAttackWithEndsTheBattleWhateverGuildUnitsAndCardsRemain) {
    m_battle.loadCamp(0, SimBattle::kOneBuilding,
                      R"(, "fortress": [{"type_id": 1, "grade": 1, "count": 2}], "attackDeck": [{"cardTypeId": 101}])");
    // Both checks prove that guild units and a card really are available, as otherwise the end
    // below would show nothing about them.
    ASSERT_FALSE(m_battle.state.isEmptyAttackerClanUnit());
    ASSERT_EQ(1u, m_battle.state.getAttackDeck().size());
    m_battle.state.startBattle();
    // A defender that takes its turns does not count as something left to attack with.
    addActing({0.0f, 0.0f}, KXBattleUnit::kKindDefender | 0x40);
    advance(1);
    EXPECT_TRUE(finished());
    EXPECT_EQ(1, turn());
}

// With an army of 0, the unit on the field is all that keeps the battle going. It dies after turn
// 5, and the end is noticed in turn 6.
TEST_F(TurnTest, AttackerOnTheFieldKeepsTheBattleGoingUntilItDies) {
    start(0);
    TestUnit& attacker = addActing({0.0f, 0.0f});
    advance(5);
    EXPECT_FALSE(finished());
    attacker.hitPoints = 0;
    advance(1);
    EXPECT_TRUE(finished());
    EXPECT_EQ(6, turn());
}

TEST_F(TurnTest, GuildUnitObjectStillReleasingCountsAsAnAttacker) {
    start(0);
    // Kind 0 carries no attacker bit, so the battle goes on solely because the scheduler was given
    // this object as its clan unit.
    TestUnit& clan = m_battle.addUnit({0.0f, 0.0f}, 0);
    scheduler().setClanUnit(&clan);
    advance(5);
    EXPECT_FALSE(finished());
    EXPECT_EQ(5, clan.advances);
    clan.hitPoints = 0;
    advance(1);
    EXPECT_TRUE(finished());
}

// At 1 pixel a turn and with 100 turns to fly, the bullet could not finish by itself within 3
// turns; the end of the battle has to finish it.
TEST_F(TurnTest, EndFinishesEveryBulletInFlight) {
    start(1);
    TestUnit& target = m_battle.addUnit({1000.0f, 0.0f});
    KXBattleBullet::AttackInfo attack;
    attack.velocityX = 1.0f;
    attack.flightTurns = 100;
    KXBattleBullet* bullet = KXBattleBullet::create(m_building, attack, {0, 0x001, 0}, &target, m_battle.util());
    ASSERT_NE(nullptr, bullet);
    scheduler().setEndTurn(3);
    advance(5);
    EXPECT_EQ(3, turn());
    EXPECT_EQ(3, bullet->getAge());
    EXPECT_EQ(KXBattleBullet::kFinished, bullet->getPhase());
    EXPECT_TRUE(bullet->isRemovable());
}

TEST_F(TurnTest, ListsSkipHeldAndStoppedObjectsAndDropTheDead) {
    start(1);
    TestUnit& walker = addActing({0.0f, 0.0f});
    TestUnit& held = addActing({0.0f, 0.0f});
    TestUnit& dying = addActing({0.0f, 0.0f});
    held.setState(KXBattleUnit::kStateHeld);
    dying.onTurn = [](TestUnit& self) { self.hitPoints = 0; };
    TestUnit* late = nullptr;
    // Adds a unit while the list is being walked. It joins in turn 1 but first acts in turn 2,
    // which gives 2 advances out of 3 turns. The null check keeps the hook from adding another one
    // later.
    walker.onTurn = [&](TestUnit&) {
        if (late == nullptr) {
            late = &addActing({0.0f, 0.0f});
        }
    };
    advance(3);
    EXPECT_EQ(3, walker.advances);
    EXPECT_EQ(0, held.advances);
    // It dies during its own first turn and is dropped before the second.
    EXPECT_EQ(1, dying.advances);
    ASSERT_NE(nullptr, late);
    EXPECT_EQ(2, late->advances);
    EXPECT_TRUE(scheduler().isExistCharacterUnit());
}

TEST_F(TurnTest, InputsOfTheTurnPlaceUnitsCardsAndHeroesAndAreLogged) {
    start(5);
    m_battle.field.makeUnits = false;
    // The hero must be registered with the hero manager first, because the input below names it by
    // its index 0.
    KXBattleHeroManager::Data hero;
    hero.master = KXGameParameter::sharedParameter()->getHeroData(1001);
    ASSERT_NE(nullptr, hero.master);
    m_battle.state.getHeroManager().addAttackerData(hero);
    advance(2);
    ASSERT_TRUE(m_battle.state.addInputUnit(0, 100, 200));
    ASSERT_TRUE(m_battle.state.addCardInput(7, 1, 10, 10, 2));
    // Inputs are queued: nothing reaches the field until the next turn runs.
    EXPECT_TRUE(m_battle.field.drops.empty());
    advance(1);
    EXPECT_EQ(std::vector<int>{1}, m_battle.field.drops);
    EXPECT_EQ(std::vector<int>{7}, m_battle.field.cards);
    advance(1);
    ASSERT_TRUE(m_battle.state.addInputHero(0, 50, 60));
    advance(2);
    EXPECT_EQ((std::vector<int>{1, 1001}), m_battle.field.drops);
    // Three inputs make two entries, since the unit and the card were given before the same turn.
    // Turns without input leave no entry.
    ASSERT_EQ(2u, m_battle.state.getTurnEntries().size());
    // The inputs were placed by the third advance but carry turn 2, the count before that advance
    // raised it.
    EXPECT_NE(std::string::npos, m_battle.state.getTurnEntries()[0].find("\"turn\":2"));
    EXPECT_NE(std::string::npos, m_battle.state.getTurnEntries()[1].find("\"typeId\":1001"));
}

TEST_F(TurnTest, ReplayPlacesItsInputsWithoutLoggingThemAgain) {
    start(5);
    m_battle.field.makeUnits = false;
    m_battle.state.setReplay(true);
    ASSERT_TRUE(m_battle.state.addInputUnit(0, 100, 200));
    advance(1);
    EXPECT_EQ(std::vector<int>{1}, m_battle.field.drops);
    EXPECT_TRUE(m_battle.state.getTurnEntries().empty());
}

// If the last building stayed hidden there would be nothing to find, so one turn must bring it
// back.
TEST_F(TurnTest, OnlyHiddenBuildingsLeftAreRevealed) {
    start(1);
    m_building.hideEffect(true);
    m_battle.manager.addHiddenBuilding(&m_building);
    advance(1);
    EXPECT_FALSE(m_building.hasState(KXBattleUnit::kStateHidden));
}

class WallsFalling : public TurnTest {
protected:
    WallsFalling() {
        start(1);
        for (int x = 12; x <= 13; ++x) {
            m_walls.push_back(&m_battle.addWall(x, 10));
            // The path costs are kept apart from the manager's walls, so the test has to enter
            // them itself.
            m_battle.field.paths.setCost(1800, x, 10);
        }
    }
    // The wall falls while the moving units advance in the given turn (the turn count already raised).
    void breakDuringTurn(int turnNumber, KXBattleBuilding& wall) {
        TestUnit& breaker = addActing({0.0f, 0.0f});
        // The hook runs long after this function has returned. The turn number is therefore
        // copied, while the wall is a reference to an object the battle keeps.
        breaker.onTurn = [this, turnNumber, &wall](TestUnit&) {
            if (turn() == turnNumber) {
                scheduler().receiveNotificationWallDestroyed(&wall);
            }
        };
    }
    bool retarget() const { return m_battle.state.isRetarget(); }

    std::vector<KXBattleBuilding*> m_walls;
};

TEST_F(WallsFalling, FallenWallClearsItsCostsAndFlagsOneFollowingTurn) {
    std::vector<KXiVec2> path;
    ASSERT_TRUE(m_battle.field.paths.findPath(10, 10, 14, 10, path, 1800));
    // The first search fills the cache and this identical one is answered from it, which is the
    // single hit counted below.
    ASSERT_TRUE(m_battle.field.paths.findPath(10, 10, 14, 10, path, 1800));
    ASSERT_EQ(1, m_battle.field.paths.getCacheStats().hits);
    breakDuringTurn(3, *m_walls[0]);
    advance(3);
    EXPECT_TRUE(retarget());
    EXPECT_EQ(3, scheduler().getRetargetTurn());
    EXPECT_EQ(0, m_battle.field.paths.getCost(12, 10));
    EXPECT_EQ(1800, m_battle.field.paths.getCost(13, 10));
    EXPECT_TRUE(m_battle.field.paths.findPath(10, 10, 14, 10, path, 1800));
    // Still one hit: the fallen wall emptied the cached path, so the search just made had to be
    // worked out anew.
    EXPECT_EQ(1, m_battle.field.paths.getCacheStats().hits);
    advance(1);
    EXPECT_FALSE(retarget());
}

// The wall that falls in turn 4 renews the flag just when the first one's would lapse, so it stays
// up until turn 5.
TEST_F(WallsFalling, WallsFallingInConsecutiveTurnsKeepTheFlagThroughBoth) {
    breakDuringTurn(3, *m_walls[0]);
    breakDuringTurn(4, *m_walls[1]);
    advance(3);
    EXPECT_TRUE(retarget());
    advance(1);
    EXPECT_TRUE(retarget());
    EXPECT_EQ(4, scheduler().getRetargetTurn());
    advance(1);
    EXPECT_FALSE(retarget());
}

// The card sees turn 2 during the third advance, before the count becomes 3. The flag is stamped
// with 2 and is already down again when that advance ends, whereas a unit's hook would have
// stamped 3 and left it up.
TEST_F(WallsFalling, WallFallingBeforeTheTurnCountRisesFlagsOnlyThatTurn) {
    TestMagic magic(m_battle.util());
    magic.onTurn = [this] {
        if (turn() == 2) {
            scheduler().receiveNotificationWallDestroyed(m_walls[0]);
        }
    };
    scheduler().addCardUnit(&magic);
    advance(2);
    EXPECT_FALSE(retarget());
    advance(1);
    EXPECT_FALSE(retarget());
    EXPECT_EQ(2, scheduler().getRetargetTurn());
    EXPECT_EQ(0, m_battle.field.paths.getCost(12, 10));
}

// A null pointer and a building that is no wall are both ignored, and the retarget turn keeps its
// starting value of -1.
TEST_F(WallsFalling, OnlyWallsRaiseTheFlag) {
    scheduler().receiveNotificationWallDestroyed(nullptr);
    scheduler().receiveNotificationWallDestroyed(&m_building);
    EXPECT_FALSE(retarget());
    EXPECT_EQ(-1, scheduler().getRetargetTurn());
}

}  // namespace
