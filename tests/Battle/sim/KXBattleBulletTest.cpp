/*
 * Flies bullets over a simulated battle and checks how they move, whom they damage and when they
 * end. A base fixture keeps the battle, a building that owns the shots, and a recording view given
 * to the field before the first shot. Tests fill an AttackInfo, make a bullet from it with a
 * target and a kind filter, and step it by hand. The ice ball fixture adds a bullet that lives on
 * after its burst to hold its victims, and one of its tests runs whole turns through the scheduler
 * instead.
 */
#include <cmath>

#include "SimTestSupport.h"

namespace {

using simtest::RecordingView;
using simtest::SimBattle;
using simtest::TestUnit;

// Middle value of the filter given to a bullet. Units added with the default kind answer to it;
// one of kind 0x200 | 0x040 does not.
constexpr unsigned kHitsAttackers = 0x001;

class BulletTest : public ::testing::Test {
protected:
    BulletTest() : m_owner(m_battle.addBuilding(5, 5)) {
        // The tests read the view's records after the bullet has finished, so the fixture holds a
        // reference of its own and gives it back in the destructor.
        m_view->retainView();
        m_battle.field.nextBulletView = m_view;
    }
    ~BulletTest() override { m_view->releaseView(); }

    KXBattleBullet* fire(const KXBattleBullet::AttackInfo& attack, KXBattleUnit* target,
                         const KXVec2& from = {0.0f, 0.0f}) {
        // The filter is fixed to kHitsAttackers here, so a test that shoots at buildings has to
        // call create itself.
        KXBattleBullet* bullet =
            KXBattleBullet::create(m_owner, attack, {0, kHitsAttackers, 0}, target, m_battle.util());
        bullet->setInitialPos(from);
        return bullet;
    }
    // Advances the bullet as the turn engine does, one turn at a time.
    void advance(KXBattleBullet& bullet, int turns) {
        for (int i = 0; i < turns; ++i) {
            // The count rises first, so the bullet already sees the new turn number while it
            // moves. The scheduler takes no part, so no end-of-battle test can cut the flight
            // short.
            m_battle.state.setCurrentTurn(m_battle.state.getCurrentTurn() + 1);
            bullet.onAdvanceTurn();
        }
    }

    // Must stay declared before m_owner: members are built in this order, and the owner is made by
    // the battle.
    SimBattle m_battle;
    simtest::TestBuilding& m_owner;
    RecordingView* m_view = new RecordingView();
};

// One hit of this attack is worth 7 points, the figure the damage checks below rely on. Fields not
// set here keep their defaults.
KXBattleBullet::AttackInfo straight(int flightTurns, float velocityX = 10.0f) {
    KXBattleBullet::AttackInfo attack;
    attack.damage = 7;
    attack.multiplier = 1;
    attack.velocityX = velocityX;
    attack.flightTurns = flightTurns;
    return attack;
}

// The target lies diagonally away while the bullet starts along x at 1 pixel a turn, so a change
// of course shows up in y. The distance is far too great for a hit within the 20 turns flown.
TEST_F(BulletTest, HomingBulletReaimsOnlyEveryTenthTurn) {
    TestUnit& target = m_battle.addUnit({1000.0f, 1000.0f});
    KXBattleBullet::AttackInfo attack = straight(100, 1.0f);
    attack.homing = 1;
    KXBattleBullet& bullet = *fire(attack, &target);
    advance(bullet, 9);
    EXPECT_EQ(0, m_view->directionUpdates);
    EXPECT_FLOAT_EQ(9.0f, bullet.getPosition().x);
    EXPECT_FLOAT_EQ(0.0f, bullet.getPosition().y);
    advance(bullet, 1);
    EXPECT_EQ(1, m_view->directionUpdates);
    // The new aim already counts in the turn that sets it. From about (9, 0) towards (1000, 1000),
    // one pixel of flight adds about 0.7 to y.
    EXPECT_GT(bullet.getPosition().y, 0.5f);
    advance(bullet, 9);
    EXPECT_EQ(1, m_view->directionUpdates);
    advance(bullet, 1);
    EXPECT_EQ(2, m_view->directionUpdates);
}

struct SingleHitCase {
    const char* name;
    int flightTurns;
    float targetX;
    // Number of the advance that must deal the damage. With the target at 100, the bullet is at 60
    // after six turns, 40 away and outside the radius; after the seventh it is at 70, 30 away, and
    // hits. When the flight turns run out, the target is hit even from afar: at x = 50 it is still
    // 450 pixels off.
    int hitTurn;
};

class SingleHit : public BulletTest, public ::testing::WithParamInterface<SingleHitCase> {};

TEST_P(SingleHit, HitsOnArrivalOrInsideTheBodyRadius) {
    const SingleHitCase& c = GetParam();
    TestUnit& target = m_battle.addUnit({c.targetX, 0.0f});
    KXBattleBullet& bullet = *fire(straight(c.flightTurns), &target);
    // For a hit turn of 1 this advances nothing, so the checks below look at a bullet that has not
    // flown yet.
    advance(bullet, c.hitTurn - 1);
    EXPECT_EQ(0, target.damageTaken);
    EXPECT_TRUE(bullet.isAlive());
    advance(bullet, 1);
    EXPECT_EQ(7, target.damageTaken);
    EXPECT_EQ(7, m_owner.getDamageDealt());
    EXPECT_EQ(KXBattleBullet::kFinished, bullet.getPhase());
    EXPECT_FALSE(bullet.isAlive());
    EXPECT_EQ(std::vector<int>{0}, m_view->damageEffects);
}

// The body radius is 36 pixels and the bullet flies 10 pixels a turn.
INSTANTIATE_TEST_SUITE_P(Flights, SingleHit,
                         ::testing::Values(SingleHitCase{"OneFlightTurn", 1, 500.0f, 1},
                                           SingleHitCase{"FlightTurnsRunOut", 5, 500.0f, 5},
                                           SingleHitCase{"InsideTheBodyRadius", 30, 100.0f, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// A null target is allowed: the unit type reads 0 and the flight simply runs out.
TEST_F(BulletTest, BulletWithoutTargetExpires) {
    KXBattleBullet& bullet = *fire(straight(3), nullptr);
    EXPECT_EQ(0, bullet.getUnitType());
    advance(bullet, 3);
    EXPECT_EQ(KXBattleBullet::kFinished, bullet.getPhase());
}

// With no speed and one flight turn the bullet bursts at the origin, so each unit's x is its
// distance from the burst. The unit at 50 is hit, while the one at exactly 100, the radius, is
// spared.
TEST_F(BulletTest, SplashHitsEveryMatchingUnitStrictlyInsideTheRadiusAndBuildingsOnce) {
    TestUnit& inside = m_battle.addUnit({50.0f, 0.0f});
    TestUnit& edge = m_battle.addUnit({100.0f, 0.0f});
    // Stands closer to the burst than the unit that is hit, so its kind alone can spare it.
    TestUnit& defender = m_battle.addUnit({20.0f, 0.0f}, 0x200 | 0x040);
    KXBattleBullet::AttackInfo attack = straight(1, 0.0f);
    attack.damageKind = KXBattleBullet::kSplash;
    attack.splashRadius = 100.0f;
    KXBattleBullet& bullet = *fire(attack, &inside);
    advance(bullet, 1);
    EXPECT_EQ(7, inside.damageTaken);
    EXPECT_EQ(0, edge.damageTaken);
    EXPECT_EQ(0, defender.damageTaken);
    EXPECT_EQ(KXBattleBullet::kFinished, bullet.getPhase());
}

// The building covers nine tiles. Damage counted per tile would exceed 7, so the exact figure
// shows that the building is hit as one object.
TEST_F(BulletTest, SplashOverBuildingsHitsABigBuildingOnce) {
    auto& big = m_battle.addBuilding(12, 12, 3);
    KXBattleBullet::AttackInfo attack = straight(1, 0.0f);
    attack.damageKind = KXBattleBullet::kSplash;
    attack.splashRadius = 300.0f;
    KXBattleBullet* bullet = KXBattleBullet::create(m_owner, attack, {0, 0x002, 0}, &big, m_battle.util());
    bullet->setInitialPos({1100.0f, 1100.0f});
    advance(*bullet, 1);
    EXPECT_EQ(7, big.damageTaken);
    EXPECT_EQ(0, m_owner.damageTaken);
}

// The bullet waits at the origin, so a push measured from the bullet would point elsewhere than
// one measured from the owner's centre.
TEST_F(BulletTest, KnockbackPushesAwayFromTheOwner) {
    TestUnit& target = m_battle.addUnit({800.0f, 900.0f});
    KXBattleBullet::AttackInfo attack = straight(1, 0.0f);
    attack.knockbackDistance = 30;
    attack.knockbackTurns = 4;
    KXBattleBullet& bullet = *fire(attack, &target);
    advance(bullet, 1);
    const KXVec2 away = (target.getPosition() - m_owner.getCenterPositioin()).normalized();
    EXPECT_EQ(away * 30.0f * 0.033333335f, target.knockback);
    EXPECT_EQ(4, target.knockbackTurns);
}

TEST_F(BulletTest, LobbedBulletPeaksAtHalfFlightAndLandsOnTheLine) {
    KXBattleBullet::AttackInfo attack = straight(30, 3.0f);
    attack.damageKind = KXBattleBullet::kLobbed;
    attack.velocityY = 2.0f;
    attack.splashRadius = 50.0f;
    KXBattleBullet& bullet = *fire(attack, nullptr, {100.0f, 100.0f});
    // Height over the straight path from (100, 100). After 15 turns that path is at y = 130, so a
    // reading of 200 puts the bullet at y = 330.
    const auto aboveLine = [&](int t) { return bullet.getPosition().y - (100.0f + 2.0f * static_cast<float>(t)); };
    advance(bullet, 15);
    EXPECT_NEAR(200.0f, aboveLine(15), 0.001f);
    EXPECT_FLOAT_EQ(145.0f, bullet.getPosition().x);
    advance(bullet, 15);
    EXPECT_NEAR(0.0f, aboveLine(30), 0.001f);
    EXPECT_FALSE(m_view->hitFlag);
    EXPECT_EQ(KXBattleBullet::kFinished, bullet.getPhase());
}

// Both conditions are tried alone before they are joined: first an idle view with the bullet in
// flight, then a finished bullet with a running view.
TEST_F(BulletTest, OnlyAFinishedBulletWhoseViewIsIdleIsRemovable) {
    TestUnit& target = m_battle.addUnit({500.0f, 0.0f});
    KXBattleBullet& bullet = *fire(straight(2), &target);
    m_view->running = false;
    advance(bullet, 1);
    EXPECT_FALSE(bullet.isRemovable());
    m_view->running = true;
    advance(bullet, 1);
    EXPECT_FALSE(bullet.isRemovable());
    m_battle.field.clearAttackShot(false);
    ASSERT_EQ(1u, m_battle.field.bullets.size());
    m_view->running = false;
    EXPECT_TRUE(bullet.isRemovable());
    // This call may drop the bullet, so from here on the test looks at the list and no longer at
    // the bullet.
    m_battle.field.clearAttackShot(false);
    EXPECT_TRUE(m_battle.field.bullets.empty());
}

class IceBallTest : public BulletTest {
protected:
    // Builds the ice ball by hand, so init and the entry into the field's list are done here.
    // Without speed it bursts where it is in its first turn.
    KXBattleBullet_IceBall& throwIce(int freezeTurns, TestUnit& target) {
        KXBattleBullet::AttackInfo attack = straight(1, 0.0f);
        attack.damageKind = KXBattleBullet::kSplash;
        attack.splashRadius = 100.0f;
        auto* ice =
            new KXBattleBullet_IceBall(freezeTurns, m_owner, attack, {0, kHitsAttackers, 0}, &target, m_battle.util());
        ice->init();
        m_battle.field.addAttackObject(ice);
        return *ice;
    }
};

// The victim is owner and target at once. Of 20 turns it loses as many as the freeze lasts: a
// freeze of 3 leaves 17 advances.
TEST_F(IceBallTest, VictimsSkipExactlyTheFreezeTurns) {
    for (const int freezeTurns : {1, 3, 8}) {
        SimBattle battle;
        // The scheduler ends a battle that has no building or nothing left to attack with. This
        // building and the one-unit army keep it running for all 20 turns.
        battle.addBuilding(40, 40);
        battle.loadCamp(1);
        battle.state.startBattle();
        TestUnit& victim = battle.addUnit({0.0f, 0.0f});
        // addUnit lets the splash find the victim; this entry makes the scheduler advance it,
        // which is what the test counts.
        battle.scheduler().addCharacterUnit(&victim);
        KXBattleBullet::AttackInfo attack = straight(1, 0.0f);
        attack.damageKind = KXBattleBullet::kSplash;
        attack.splashRadius = 100.0f;
        auto* ice =
            new KXBattleBullet_IceBall(freezeTurns, victim, attack, {0, kHitsAttackers, 0}, &victim, battle.util());
        ASSERT_TRUE(ice->init());
        battle.field.addAttackObject(ice);
        for (int turn = 0; turn < 20; ++turn) {
            battle.scheduler().advanceTurn();
        }
        EXPECT_EQ(20 - freezeTurns, victim.advances) << freezeTurns;
        EXPECT_FALSE(victim.hasState(KXBattleUnit::kStateStopped));
        EXPECT_TRUE(ice->isRemovable());
    }
}

// The ice ball must leave a stop set by someone else alone: had it remembered that unit, its own
// end would release the unit too early.
TEST_F(IceBallTest, AlreadyStoppedVictimIsDamagedButNeitherRememberedNorReleased) {
    TestUnit& stopped = m_battle.addUnit({10.0f, 0.0f});
    TestUnit& free = m_battle.addUnit({20.0f, 0.0f});
    stopped.stopEffect(true, KXBattleUnit::kStopByCard);
    KXBattleBullet_IceBall& ice = throwIce(2, free);
    advance(ice, 1);
    EXPECT_EQ(7, stopped.damageTaken);
    EXPECT_EQ(7, free.damageTaken);
    EXPECT_EQ(std::vector<KXBattleUnit*>{&free}, ice.getFrozenUnits());
    EXPECT_TRUE(free.hasState(KXBattleUnit::kStateStopped));
    EXPECT_TRUE(ice.isAlive());
    // The burst took one turn and the freeze lasts two more. The bullet stays alive until then
    // because it has to release its victim.
    advance(ice, 2);
    EXPECT_FALSE(ice.isAlive());
    EXPECT_FALSE(free.hasState(KXBattleUnit::kStateStopped));
    EXPECT_TRUE(stopped.hasState(KXBattleUnit::kStateStopped));
    EXPECT_EQ(14, m_owner.getDamageDealt());
}

}  // namespace
