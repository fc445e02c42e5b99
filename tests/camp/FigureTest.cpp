/*
 * Tests the figures that walk and fly about the camp: how a heading picks a picture, how the walk
 * loop, the attack and the still frame replace each other, how heroes and fairies wander, and how
 * a hut's fairy flies to a job and back. Tests that watch an action run put the figure into a
 * running scene and then move time on with step(). The wandering tests seed the engine's random
 * numbers first and unseed them at the end, because that state is shared. The builder tests use
 * the economy fixture, as they need coins, gems and a home layer.
 */
#include <cmath>

#include "EconomyFixture.h"
#include "camp/KXCharacterUnit.h"
#include "camp/KXCityHero.h"
#include "camp/KXConstructor.h"
#include "camp/KXFairy.h"
#include "camp/KXTileMap.h"
#include "core/KXResourceData.h"
#include "engine/base/Random.h"
#include "engine/node/Sprite.h"
#include "engine/resource/SpriteFrameCache.h"

using economytest::EconomyTest;
using FigureTest = camptest::CampTest;

namespace {

constexpr int kBowman = 2;
constexpr int kAldric = 2001;

struct FacingCase {
    float x;
    float y;
    // The heading's angle divided by 22.5 degrees and cut to a whole number, 0 to 15. Straight up
    // is 90 / 22.5 = 4. The heading (1, -0.01) lies at about 359.4 degrees and falls into 15, not
    // 0.
    int sector;
    // Number of the picture in use. Left and right share picture 2, and the flipped flag tells
    // them apart: right is the mirrored one.
    int drawn;
    bool flipped;
};

class FacingTest : public camptest::CampTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(FacingTest, SixteenSectorsCounterClockwiseFromRightDrawnAsThreePicturesAndTheirMirrors) {
    KXCharacterUnit* unit = KXCharacterUnit::create(kBowman, 1);
    ASSERT_NE(unit, nullptr);
    const FacingCase& c = GetParam();
    unit->changeDirection(KXVec2(c.x, c.y));
    EXPECT_EQ(unit->getDirection(), c.sector);
    EXPECT_EQ(unit->getDrawnDirection(), c.drawn);
    EXPECT_EQ(unit->isFlipped(), c.flipped);
}

INSTANTIATE_TEST_SUITE_P(Headings, FacingTest,
                         ::testing::Values(FacingCase{0.0f, 1.0f, 4, 3, false}, FacingCase{1.0f, 0.0f, 0, 2, true},
                                           FacingCase{0.0f, -1.0f, 12, 1, false}, FacingCase{-1.0f, 0.0f, 8, 2, false},
                                           FacingCase{1.0f, -0.01f, 15, 2, true}));

TEST_F(FigureTest, OnlyANewSectorRestartsTheWalkLoop) {
    KXCharacterUnit* unit = KXCharacterUnit::create(kBowman, 1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getAnimationTag(), KXCharacterUnit::kWalkTag);
    // The action's pointer serves as the loop's identity: finding the same pointer after a move
    // means that the loop was not restarted.
    engine::Action* loop = unit->getIcon()->getActionByTag(KXCharacterUnit::kWalkTag);
    unit->moveBy(engine::Point(10.0f, 0.0f));
    EXPECT_EQ(unit->getIcon()->getActionByTag(KXCharacterUnit::kWalkTag), loop) << "still sector 0";
    // Straight up is sector 4, so this move must replace the loop. The increment after it goes one
    // sector on, to 5.
    unit->moveBy(engine::Point(0.0f, 10.0f));
    EXPECT_NE(unit->getIcon()->getActionByTag(KXCharacterUnit::kWalkTag), loop);
    unit->incrementDirection();
    EXPECT_EQ(unit->getDirection(), 5);
    unit->beginAnimationAttack();
    EXPECT_EQ(unit->getAnimationTag(), KXCharacterUnit::kOneShotTag);
    // Tag 0 stands for no frame animation at all, neither walk nor attack.
    unit->stopAllFrameAnimation();
    EXPECT_EQ(unit->getAnimationTag(), 0);
    EXPECT_EQ(KXCharacterUnit::create(4242, 1), nullptr) << "an unknown unit has nothing to walk";
}

TEST_F(FigureTest, AnAttackPlaysOnceAndTheUnitWalksOn) {
    KXCharacterUnit* unit = KXCharacterUnit::create(kBowman, 1);
    ASSERT_NE(unit, nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(unit);
    runScene(scene);
    ASSERT_TRUE(unit->beginAnimationAttack());
    EXPECT_EQ(unit->getAnimationTag(), KXCharacterUnit::kOneShotTag);
    // Five seconds have to outlast the attack. Nothing in the test starts the walk again, so the
    // unit must return to it by itself.
    step(5.0);
    EXPECT_EQ(unit->getAnimationTag(), KXCharacterUnit::kWalkTag);
}

struct StillCase {
    int type;
    const char* frame;  // null: the figure keeps walking
};

class StillFrameTest : public camptest::CampTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StillFrameTest, AStandingUnitShowsItsFirstAttackFrameFlyersKeepWalking) {
    KXCharacterUnit* unit = KXCharacterUnit::create(GetParam().type, 1);
    ASSERT_NE(unit, nullptr);
    unit->setStopFrame();
    // Types 6 and 9 have no standing picture, so setStopFrame() must leave their walk loop alone.
    // Returning here also keeps the null name out of the frame lookup below.
    if (!GetParam().frame) {
        EXPECT_EQ(unit->getAnimationTag(), KXCharacterUnit::kWalkTag);
        return;
    }
    EXPECT_EQ(unit->getAnimationTag(), 0);
    EXPECT_TRUE(unit->getIcon()->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->spriteFrameByName(GetParam().frame)));
}

// Sector 0 is drawn as direction 2.
INSTANTIATE_TEST_SUITE_P(Kinds, StillFrameTest,
                         ::testing::Values(StillCase{kBowman, "Bowman_1_attack_2_1.png"},
                                           StillCase{1, "Footman_1_attack_2_1.png"}, StillCase{6, nullptr},
                                           StillCase{9, nullptr}));

TEST_F(FigureTest, AHeroStrollsAtMostEveryOtherStepAndNeverToANearPoint) {
    engine::Random::seed(22);
    KXCityHero* hero = KXCityHero::create(kAldric, 1);
    ASSERT_NE(hero, nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(hero);
    runScene(scene);
    hero->setDefaultPosition(0, 0, 4, 4);
    hero->setPosition(engine::Point(0.0f, 108.0f));
    // Lets a stroll start in the very first pass: 0 - (-2) = 2 just meets the smallest gap
    // allowed.
    int lastStart = -2;
    int moves = 0;
    for (int second = 0; second < 60; ++second) {
        const engine::Point before = hero->getPosition();
        hero->updatePosition();
        // updatePosition() may decide to stay, so only passes that leave a stroll action behind
        // are measured. The loop variable counts calls, not elapsed game time, since a stroll is
        // played to its end within one pass.
        if (!hero->getActionByTag(KXCityHero::kStrollTag)) continue;
        EXPECT_GE(second - lastStart, 2) << second;
        lastStart = second;
        ++moves;
        // Plays the stroll out before the distance is taken. The cap of 60 half seconds keeps the
        // test from hanging on an action that doesn't end.
        for (int frame = 0; frame < 60 && hero->getActionByTag(KXCityHero::kStrollTag); ++frame) step(0.5);
        const engine::Point moved = hero->getPosition() - before;
        // The distance is a straight line between the two positions, and the shortest one accepted
        // is 0.3 * 96 = 28.8 points.
        EXPECT_GE(std::sqrt(moved.x * moved.x + moved.y * moved.y), 0.3f * 96.0f);
    }
    EXPECT_GE(moves, 5);
    engine::Random::unseed();
}

TEST_F(FigureTest, AWanderingFairyStaysInsideTheMapsBorderOfFiveTiles) {
    engine::Random::seed(7);
    KXFairy* fairy = KXFairy::create(KXFairy::kFairy);
    ASSERT_NE(fairy, nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(fairy);
    runScene(scene);
    // Starts in a corner of the permitted area, at the largest x and the smallest y, so that a
    // walk which ignored the border would soon be noticed.
    fairy->setAnchorTile(44, 5);
    fairy->setPosition(KXTileMap::convertTileCoordTo(44, 4));
    fairy->randomWalk();
    // Two minutes of wandering, looked at once a second. Both bounds, 5 and 44, belong to the
    // permitted area.
    for (int second = 0; second < 120; ++second) {
        step(1.0);
        EXPECT_GE(fairy->getAnchorTileX(), 5);
        EXPECT_LE(fairy->getAnchorTileX(), 44);
        EXPECT_GE(fairy->getAnchorTileY(), 5);
        EXPECT_LE(fairy->getAnchorTileY(), 44);
    }
    engine::Random::unseed();
}

class BuilderTest : public EconomyTest {
protected:
    BuilderTest() {
        status()->setMaxConstructor(1);
        hut = place<KXConstructor>(economytest::kHut, 1, 30, 30);
        // Plenty of coins, with a limit that holds them, so that lack of money doesn't stop an
        // upgrade in these tests.
        status()->setCoinLimit(100000);
        status()->setCoin(100000);
    }
    KXFairy* fairy() const { return hut->getFairy(); }

    KXConstructor* hut = nullptr;
};

TEST_F(BuilderTest, TheBuilderFliesToItsTargetHammersFliesBackAndLeaves) {
    ASSERT_NE(fairy(), nullptr);
    auto* cannon = place(economytest::kCannon, 1, 10, 10, "cannon-1");
    auto* other = place(economytest::kCannon, 1, 20, 10, "cannon-2");
    // The test doesn't hand the cannon to the hut itself: starting the upgrade has to find the
    // idle hut and send its fairy.
    cannon->beginUpGrade();
    ASSERT_TRUE(hut->isBusy());
    EXPECT_EQ(fairy()->getParent(), camp->getTileMap());
    EXPECT_EQ(fairy()->getPosition(), hut->getPosition()) << "it starts at the hut";
    hut->submitConstruction(other, false);
    EXPECT_EQ(hut->getTarget(), cannon) << "a busy hut ignores a second request";

    // The cannon sits at (10, 10). The fairy stops beside it at (9, 10) and works towards (9, 9).
    // The wait is taken from calcMovDuration(), so it fits the distance, and the extra half second
    // carries the fairy past its arrival.
    const engine::Point from = camp->getTileMap()->getPositionAt(9, 10);
    step(KXFairy::calcMovDuration(from - hut->getPosition()) + 0.5);
    EXPECT_EQ(fairy()->getPosition(), from);
    EXPECT_EQ(fairy()->getAnimationTag(), KXCharacterUnit::kOneShotTag) << "hammering";
    EXPECT_EQ(fairy()->getWorkTarget(), camp->getTileMap()->getPositionAt(9, 9));

    hut->freeConstruction();
    EXPECT_FALSE(hut->isBusy());
    // Stops half a second before the end of the flight home; the full second after that passes the
    // arrival. The hut still returns its fairy then, and only the fairy's parent has become null.
    step(KXFairy::calcMovDuration(hut->getPosition() - from) - 0.5);
    EXPECT_EQ(fairy()->getParent(), camp->getTileMap()) << "still on its way";
    step(1.0);
    EXPECT_EQ(fairy()->getParent(), nullptr) << "it disappears on arrival";
}

TEST_F(BuilderTest, FlightsAreSlowerAlongTheMapDiagonalsThanAlongItsAxes) {
    EXPECT_FLOAT_EQ(KXFairy::calcMovDuration(engine::Point(0.0f, 96.0f)), 1.0f);
    EXPECT_FLOAT_EQ(KXFairy::calcMovDuration(engine::Point(128.0f, 0.0f)), 1.0f);
    // The three flights take one second each, so the speed depends on the heading: 96 points a
    // second straight up, 128 to the side and 160 along this offset, as the root of 96² + 128² is
    // 160.
    EXPECT_FLOAT_EQ(KXFairy::calcMovDuration(engine::Point(96.0f, 128.0f)), 1.0f);
}

TEST_F(BuilderTest, FinishingTheTargetWithGemsNeedsATargetAndTheGems) {
    EXPECT_FALSE(hut->finishByInstanceConstruction()) << "idle";
    auto* cannon = place(economytest::kCannon, 1, 10, 10, "cannon-1");
    cannon->beginUpGrade();
    // Too few gems must be noticed before a request is made, hence the check that nothing is
    // connecting. With 10000 gems the same call goes through.
    status()->setGem(0);
    EXPECT_FALSE(hut->finishByInstanceConstruction());
    EXPECT_FALSE(home->isConnecting());
    status()->setGem(10000);
    EXPECT_TRUE(hut->finishByInstanceConstruction());
    EXPECT_TRUE(home->isConnecting()) << "the purchase went out";
}

}  // namespace
