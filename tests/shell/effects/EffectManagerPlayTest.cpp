/*
 * Plays effects through the manager and checks the nodes that appear on the map or the scene, then
 * steps the director to see them end. A request looks up its definition, waits in a queue if it
 * has a delay, and then becomes either a tracked animation player or a self-removing sprite,
 * depending on its type. Players are released by the manager's periodic sweep, so time moves in
 * steps of 0.1 s. The definitions and the effect layer must be in place before the first request.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "EffectFixture.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Animation.h"

namespace {

using effecttest::definition;
using effecttest::EffectTest;
using engine::Point;
using Tovin::EffectManager;

// One-shot animations of 0.2 s and 10 s.
class PlayTest : public EffectTest {
public:
    // Two frames at 10 fps last 0.2 s, or two sweeps; a hundred last 10 s, long enough to outlive
    // the sweeps a test makes.
    PlayTest() {
        writeAnimation("short.anim", 2, 10.0f);
        writeAnimation("long.anim", 100, 10.0f);
    }

    // The files must be written before manager() runs, since that call loads them. Loading here
    // also keeps the manager's own objects out of the live counts a test takes afterwards.
    void define(const std::vector<std::string>& definitions) {
        writeDefinitions(definitions);
        useMapAsEffectLayer();
        manager();
    }
};

// Only a delay of exactly 0 skips the queue. Sweeps come every 0.1 s, so a delay of 0.25 is still
// waiting at 0.2 and plays at the third sweep, at 0.3.
TEST_F(PlayTest, ARequestWithoutDelayPlaysAtOnceAndAnyOtherDelayWaitsForTheSweeps) {
    define({definition("Tap", 1, "short.anim")});
    manager()->effectWithPosition("Tap", Point(10, 10), 0, 0.0f, 0.0f);
    EXPECT_EQ(playersOn(m_map).size(), 1u);

    manager()->effectWithPosition("Tap", Point(20, 20), 0, 0.25f, 0.0f);
    manager()->effectWithPosition("Tap", Point(30, 30), 0, -1.0f, 0.0f);
    EXPECT_EQ(manager()->delayedRequestCount(), 2u);
    EXPECT_EQ(playersOn(m_map).size(), 1u);
    sweep();  // the negative delay is due at the first sweep
    EXPECT_EQ(manager()->delayedRequestCount(), 1u);
    sweep();
    EXPECT_EQ(manager()->delayedRequestCount(), 1u);
    sweep();
    EXPECT_EQ(manager()->delayedRequestCount(), 0u);
    // The newest child is last, so back() is the request that waited longest, whatever became of
    // the earlier ones.
    ASSERT_FALSE(playersOn(m_map).empty());
    EXPECT_EQ(playersOn(m_map).back()->getPosition(), Point(20, 20));
}

// The expected scale is requestSize * 10 / definitionSize, or 1 when either size is 0. Sizes 15
// and 3 give 30 / 15 = 2.
struct UndirectedCase {
    int definitionSize;
    int requestSize;
    float scale;
    Point position;
};

class UndirectedPlacement : public PlayTest, public ::testing::WithParamInterface<UndirectedCase> {};

// Artwork 200 x 100 anchored at (25 %, 75 %): the anchor lands on the start point at the requested scale.
TEST_P(UndirectedPlacement, AnUndirectedEffectIsScaledToTheRequestedSizeAndPlacedByItsAnchor) {
    const UndirectedCase& c = GetParam();
    define({definition("Spot", 1, "short.anim",
                       "\"Size\": " + std::to_string(c.definitionSize) +
                           ", \"Width\": 200, \"Height\": 100, \"AnchorX\": 25, \"AnchorY\": 75, \"Priority\": 7, "
                           "\"Speed\": 3")});
    // The position is the artwork's middle, so it moves off the start point by (0.5 - anchor) *
    // artwork size * scale. At scale 2 that is 0.25 * 200 * 2 = 100 in x and -0.25 * 100 * 2 = -50
    // in y, giving (600, 350).
    manager()->effectWithPosition("Spot", Point(500, 400), c.requestSize, 0.0f, 0.0f);
    anim::SpriteAnimationPlayer* player = onlyPlayerOn(m_map);
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(player->getScaleY(), c.scale);
    EXPECT_FLOAT_EQ(player->getPosition().x, c.position.x);
    EXPECT_FLOAT_EQ(player->getPosition().y, c.position.y);
    EXPECT_FLOAT_EQ(player->getRotation(), 0.0f);
    EXPECT_EQ(player->getZOrder(), 7);
    EXPECT_FLOAT_EQ(player->getPlaybackStep(), 3.0f);
    // A loop count of 1 means a single play; 0 means looping without end.
    EXPECT_EQ(player->getLoopCount(), 1);
}

// The two rows with a size of 0 keep scale 1, so their offset is (50, -25). The last row shrinks
// to 10 / 40 = 0.25, with an offset of (12.5, -6.25).
INSTANTIATE_TEST_SUITE_P(Sizes, UndirectedPlacement,
                         ::testing::Values(UndirectedCase{20, 4, 2.0f, Point(600, 350)},
                                           UndirectedCase{15, 3, 2.0f, Point(600, 350)},
                                           UndirectedCase{20, 0, 1.0f, Point(550, 375)},
                                           UndirectedCase{0, 3, 1.0f, Point(550, 375)},
                                           UndirectedCase{40, 1, 0.25f, Point(512.5f, 393.75f)}));

// The rotation is in degrees, clockwise, for a target straight to the right of the start. Artwork
// that points up (8) needs a quarter turn, and artwork that points left (4) needs half a turn.
struct DirectionCase {
    int direction;
    float rotation;
};

class DirectedRotation : public PlayTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectedRotation, TheArtworkTurnsFromTheWayItPointsTowardTheTarget) {
    define({definition(
        "Beam", 1, "short.anim",
        "\"Size\": 10, \"Width\": 200, \"Height\": 40, \"Direction\": " + std::to_string(GetParam().direction))});
    // Start and target share the same y, so the direction to the target adds no angle and the
    // result depends on the definition's Direction alone.
    manager()->effectWithDirection("Beam", Point(100, 100), Point(300, 100), 0, 0.0f, 0.0f, false);
    anim::SpriteAnimationPlayer* player = onlyPlayerOn(m_map);
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->getRotation(), GetParam().rotation);
}

// Artwork that already points right (6) gives 360 and not 0, so code comparing rotations must
// allow for a full turn. A direction outside the four handled ones, such as 7, behaves like 4.
INSTANTIATE_TEST_SUITE_P(Directions, DirectedRotation,
                         ::testing::Values(DirectionCase{2, 270.0f}, DirectionCase{8, 90.0f}, DirectionCase{6, 360.0f},
                                           DirectionCase{4, 180.0f}, DirectionCase{7, 180.0f}));

// The scale is the distance divided by the artwork width, with 0.5 as the lower limit. Here 400 /
// 200 gives 2, while 50 / 200 = 0.25 is raised to 0.5.
TEST_F(PlayTest, ADirectedEffectSpansTowardTheTargetScaledToTheDistanceButNeverBelowHalf) {
    define({definition("Beam", 1, "short.anim", "\"Size\": 10, \"Width\": 200, \"Height\": 40, \"Direction\": 4"),
            definition("Unsized", 1, "short.anim", "\"Width\": 200, \"Height\": 40")});
    manager()->effectWithDirection("Beam", Point(100, 100), Point(500, 100), 0, 0.0f, 0.0f, false);
    anim::SpriteAnimationPlayer* far = playersOn(m_map).back();
    EXPECT_FLOAT_EQ(far->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(far->getScaleY(), 2.0f);
    EXPECT_EQ(far->getPosition(), Point(300, 100));  // its middle halfway along

    manager()->effectWithDirection("Beam", Point(100, 100), Point(100, 150), 0, 0.0f, 0.0f, false);
    anim::SpriteAnimationPlayer* near = playersOn(m_map).back();
    // Artwork pointing left takes 180 degrees to face right, and a target straight above takes 90
    // off that.
    EXPECT_FLOAT_EQ(near->getRotation(), 90.0f);
    EXPECT_FLOAT_EQ(near->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(near->getPosition().x, 100.0f);
    // The offset along y is half the scaled height, 40 * 0.5 / 2 = 10, so the middle is not at the
    // halfway point of 125.
    EXPECT_FLOAT_EQ(near->getPosition().y, 110.0f);

    manager()->effectWithDirection("Unsized", Point(100, 100), Point(500, 100), 0, 0.0f, 0.0f, false);
    // Without a Size the distance is ignored: 400 / 200 would have given 2, but the scale stays 1.
    EXPECT_FLOAT_EQ(playersOn(m_map).back()->getScaleX(), 1.0f);
}

// A travelling effect is placed on the start point itself, not halfway along as a spanning one is.
// The long animation keeps the player alive, so the pointer is still valid after the flight.
TEST_F(PlayTest, ATravellingEffectStartsAtTheStartAndFliesToTheTarget) {
    define({definition("Arrow", 1, "long.anim", "\"Size\": 10, \"Width\": 40, \"Height\": 8, \"Direction\": 6")});
    manager()->effectWithDirection("Arrow", Point(100, 100), Point(400, 500), 0, 0.0f, 0.0f, true);
    anim::SpriteAnimationPlayer* arrow = onlyPlayerOn(m_map);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getPosition(), Point(100, 100));
    // The 500 units between start and target are covered within these 0.2 s.
    sweep(2);
    EXPECT_EQ(arrow->getPosition(), Point(400, 500));
}

// A target of (0, 0) stands for no target. The effect then takes its scale from the requested
// size, 3 * 10 / 10 = 3, and the travel flag has no effect.
TEST_F(PlayTest, ARequestTowardTheOriginIsPlayedUndirectedAndDoesNotFly) {
    define({definition("Beam", 1, "long.anim", "\"Size\": 10, \"Width\": 200, \"Height\": 40, \"Direction\": 6")});
    manager()->effectWithDirection("Beam", Point(100, 100), Point(0, 0), 3, 0.0f, 0.0f, true);
    anim::SpriteAnimationPlayer* player = onlyPlayerOn(m_map);
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(player->getScaleX(), 3.0f);
    const Point placed = player->getPosition();  // by its anchor at (0, 0)
    // With the anchor at 0 the middle lies half the scaled artwork away: 100 + 200 * 3 / 2 = 400
    // and 100 + 40 * 3 / 2 = 160.
    EXPECT_EQ(placed, Point(400, 160));
    sweep(2);
    EXPECT_EQ(player->getPosition(), placed);
}

// The player goes on the scene and not on the map, so a scrolled or scaled map cannot move it. The
// distance of 800 would have scaled it by 4, but only the rotation survives.
TEST_F(PlayTest, AnOnScreenEffectShowsUnscaledAtTheScreenCentreKeepingItsTurn) {
    define({definition("Flash", 1, "short.anim", "\"Size\": 10, \"Width\": 200, \"Height\": 40, \"OnScreen\": true")});
    manager()->effectWithDirection("Flash", Point(100, 100), Point(100, 900), 0, 0.0f, 0.0f, false);
    EXPECT_TRUE(playersOn(m_map).empty());
    anim::SpriteAnimationPlayer* flash = onlyPlayerOn(m_scene);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getPosition(), Point(640, 360));
    EXPECT_EQ(flash->getZOrder(), 10);
    EXPECT_FLOAT_EQ(flash->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(flash->getRotation(), 90.0f);
}

TEST_F(PlayTest, ASubEffectStartsUndirectedAtTheSameStartPoint) {
    define(
        {definition("Main", 1, "short.anim", "\"Size\": 10, \"Width\": 200, \"Height\": 40, \"SubEffect\": \"Spark\""),
         definition("Spark", 1, "short.anim",
                    "\"Size\": 10, \"Width\": 100, \"Height\": 100, \"AnchorX\": 50, "
                    "\"AnchorY\": 50")});
    // The requested size of 2 reaches only the undirected sub-effect. The main effect spans its
    // 200 units at scale 1, which puts its middle at x = 200.
    manager()->effectWithDirection("Main", Point(100, 100), Point(300, 100), 2, 0.0f, 0.0f, false);
    std::vector<anim::SpriteAnimationPlayer*> players = playersOn(m_map);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_FLOAT_EQ(players[0]->getRotation(), 180.0f);
    EXPECT_EQ(players[0]->getPosition(), Point(200, 100));
    EXPECT_FLOAT_EQ(players[1]->getRotation(), 0.0f);
    // Anchored at its centre, the sub-effect sits exactly on the start point at any scale.
    EXPECT_FLOAT_EQ(players[1]->getScaleX(), 2.0f);
    EXPECT_EQ(players[1]->getPosition(), Point(100, 100));
}

// Without a stop the chain from A to B and back would never end. The record of started effects
// belongs to one request, so B and A both play again when B is asked for later.
TEST_F(PlayTest, ASubEffectChainThatComesBackStartsEveryEffectOnce) {
    define({definition("A", 1, "short.anim", "\"SubEffect\": \"B\""),
            definition("B", 1, "short.anim", "\"SubEffect\": \"A\""),
            definition("Self", 1, "short.anim", "\"SubEffect\": \"Self\"")});
    manager()->effectWithPosition("A", Point(1, 1), 0, 0.0f, 0.0f);
    EXPECT_EQ(playersOn(m_map).size(), 2u);
    manager()->effectWithPosition("Self", Point(1, 1), 0, 0.0f, 0.0f);
    EXPECT_EQ(playersOn(m_map).size(), 3u);
    manager()->effectWithPosition("B", Point(1, 1), 0, 0.0f, 0.0f);
    EXPECT_EQ(playersOn(m_map).size(), 5u);
}

TEST_F(PlayTest, UnknownNamesAndUnknownTypesPlayNothing) {
    define({definition("Odd", 3, "short.anim")});
    manager()->effectWithPosition("Odd", Point(1, 1), 0, 0.0f, 0.0f);
    manager()->effectWithPosition("Missing", Point(1, 1), 0, 0.0f, 0.0f);
    // A delayed request is queued without its name being known to exist, so the sweep has to drop
    // it when it falls due.
    manager()->effectWithPosition("Missing", Point(1, 1), 0, 0.1f, 0.0f);
    sweep();
    EXPECT_TRUE(m_map->getChildren().empty());
    EXPECT_EQ(manager()->liveEffectCount(), 0u);
    EXPECT_EQ(manager()->delayedRequestCount(), 0u);
}

TEST_F(PlayTest, AnEffectWhoseFileCannotBeReadLeavesNothingOnTheMapButStillStartsItsSubEffect) {
    define({definition("Broken", 1, "missing.anim", "\"SubEffect\": \"Tap\""), definition("Tap", 1, "short.anim")});
    // The failed player is neither attached nor tracked, yet the chain goes on, so the single
    // child is Tap.
    manager()->effectWithPosition("Broken", Point(1, 1), 0, 0.0f, 2.0f);
    EXPECT_EQ(m_map->getChildrenCount(), 1u);
    EXPECT_EQ(manager()->liveEffectCount(), 1u);  // the sub-effect
}

// --- Lifetime: what the sweep lets go

class LifetimeTest : public PlayTest {
public:
    // Autoreleased objects stay counted until the pool drains. Draining first makes two snapshots
    // comparable, so a difference between them is a real leak.
    std::map<std::string, int> liveObjects() {
        engine::AutoreleasePool::drainNow();
        return engine::Ref::liveObjectCounts();
    }
};

TEST_F(LifetimeTest, AFinishedEffectLeavesNoLiveObjects) {
    define({definition("Tap", 1, "short.anim"), definition("Upgrade", 1, "short.anim", "\"SubEffect\": \"Tap\"")});
    // The snapshot is taken after define(), so the managers and their tables are in both counts.
    const std::map<std::string, int> before = liveObjects();
    const int players = livePlayers();
    manager()->effectWithPosition("Upgrade", Point(10, 10), 0, 0.0f, 0.0f);
    EXPECT_EQ(livePlayers(), players + 2);
    sweep(4);
    EXPECT_EQ(manager()->liveEffectCount(), 0u);
    EXPECT_TRUE(m_map->getChildren().empty());
    EXPECT_EQ(liveObjects(), before);
}

// The removal time overrides the definition's single play: the loop count becomes 0 and the time
// alone ends the effect. At 0.5 s it is still there; the seventh sweep, at 0.7 s, is past 0.55.
TEST_F(LifetimeTest, ARemovalTimeKeepsAOneShotEffectLoopingUntilItIsRemoved) {
    define({definition("Tap", 1, "short.anim")});
    const std::map<std::string, int> before = liveObjects();
    manager()->effectWithPosition("Tap", Point(10, 10), 0, 0.0f, 0.55f);
    anim::SpriteAnimationPlayer* player = onlyPlayerOn(m_map);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getLoopCount(), 0);
    sweep(5);  // 0.5 s: two and a half plays of 0.2 s
    EXPECT_EQ(onlyPlayerOn(m_map), player);
    EXPECT_GE(player->getCompletedPlays(), 2);
    sweep(2);
    EXPECT_TRUE(m_map->getChildren().empty());
    EXPECT_EQ(manager()->liveEffectCount(), 0u);
    EXPECT_EQ(liveObjects(), before);
}

// A player without a parent is dropped at the next sweep, even if it loops and has 3 s left before
// its removal time.
TEST_F(LifetimeTest, WithoutAnEffectLayerEffectsAreMadeButShownNowhereAndLetGoByTheNextSweep) {
    writeDefinitions({definition("Tap", 1, "short.anim"), definition("Glow", 1, "short.anim", "\"Loop\": true")});
    manager();
    // Creating this manager first keeps its own nodes out of the difference between the snapshots.
    Tovin::SpriteBatchLayerManager::Instance();
    const std::map<std::string, int> before = liveObjects();
    manager()->effectWithPosition("Tap", Point(10, 10), 0, 0.0f, 0.0f);
    manager()->effectWithPosition("Glow", Point(10, 10), 0, 0.0f, 3.0f);
    EXPECT_EQ(manager()->liveEffectCount(), 2u);
    EXPECT_TRUE(m_map->getChildren().empty());
    sweep();
    EXPECT_EQ(manager()->liveEffectCount(), 0u);
    EXPECT_EQ(liveObjects(), before);
}

TEST_F(LifetimeTest, AnEffectWhoseScreenWentAwayIsLetGo) {
    define({definition("Glow", 1, "short.anim", "\"Loop\": true")});
    const std::map<std::string, int> before = liveObjects();
    manager()->effectWithPosition("Glow", Point(10, 10), 0, 0.0f, 0.0f);
    sweep(3);
    EXPECT_EQ(manager()->liveEffectCount(), 1u);
    // Removing the children takes the player's parent away, which is what the sweep goes by; a
    // looping effect without a removal time has no other end.
    m_map->removeAllChildren();
    sweep();
    EXPECT_EQ(manager()->liveEffectCount(), 0u);
    EXPECT_EQ(liveObjects(), before);
}

// --- Players made for the caller

TEST_F(PlayTest, CreatedEffectsFollowTheirDefinitionsLoopAndAreSweptWhenDone) {
    define({definition("Lens", 1, "short.anim", "\"Loop\": true"), definition("Once", 1, "short.anim")});
    auto* lens = dynamic_cast<anim::SpriteAnimationPlayer*>(manager()->createEffect("Lens", true));
    auto* once = dynamic_cast<anim::SpriteAnimationPlayer*>(manager()->createEffect("Once", false));
    ASSERT_NE(lens, nullptr);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(lens->getLoopCount(), 0);
    EXPECT_EQ(once->getLoopCount(), 1);
    EXPECT_EQ(manager()->liveEffectCount(), 2u);
    // Both need a parent before the next sweep, which would otherwise let go of them as shown
    // nowhere.
    m_map->addChild(lens);
    m_map->addChild(once);
    once->retain();  // to look at it after the sweep let it go
    // This ends the only play of Once without waiting 0.2 s, so a single sweep is enough to remove
    // it.
    once->completeCurrentPlay();
    EXPECT_TRUE(EffectManager::isEffectLoopEnd(once));
    EXPECT_FALSE(EffectManager::isEffectLoopEnd(lens));
    sweep();
    EXPECT_EQ(once->getParent(), nullptr);
    EXPECT_EQ(lens->getParent(), m_map);
    EXPECT_EQ(manager()->liveEffectCount(), 1u);
    // Balances the retain above, without which the player would stay alive after the test.
    once->release();
}

// Callers get an empty player and never null here, so they can attach the result unchecked. It
// counts as finished at once, which keeps code that waits for the loop end from hanging.
TEST_F(PlayTest, EffectsThatCannotBeMadeAreEmptyPlayersRecordedNowhere) {
    define({definition("Broken", 1, "missing.anim")});
    engine::Node* unknown = manager()->createEffect("Unknown", true);
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(EffectManager::isEffectLoopEnd(unknown));
    anim::SpriteAnimationPlayer* broken = manager()->createEffectByFileName("missing.anim", true, true);
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->isEmpty());
    EXPECT_TRUE(EffectManager::isEffectLoopEnd(manager()->createEffect("Broken", false)));
    EXPECT_EQ(manager()->liveEffectCount(), 0u);
    EXPECT_TRUE(EffectManager::isEffectLoopEnd(engine::Node::create()));
    EXPECT_EQ(manager()->createEffectByFileName("short.anim", false, false)->getLoopCount(), 1);
}

// --- Frame animations

class FrameAnimationTest : public PlayTest {
public:
    // The animation names its frames, and those names must match the sprites in the sheet. Two
    // frames of 0.1 s make one play of 0.2 s.
    FrameAnimationTest() {
        writeSheet("burst.plist", "burst.png", {"burst_1.png", "burst_2.png"});
        m_env.write("burst_anim.plist",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>animations</key>"
                    "<dict><key>Burst</key><dict><key>delayPerUnit</key><real>0.1</real><key>frames</key><array>"
                    "<string>burst_1.png</string><string>burst_2.png</string></array></dict></dict></dict></plist>\n");
    }
    // Loop, OnScreen and SubEffect are set on purpose: a frame animation ignores all three, and
    // the play test relies on them being present.
    static std::string burst() {
        return definition("Burst", 2, "burst_anim.plist",
                          "\"Source\": \"burst.plist\", \"Size\": 20, \"AnchorX\": 50, \"AnchorY\": 0, "
                          "\"Priority\": 40, \"Loop\": true, \"OnScreen\": true, \"SubEffect\": \"Tap\"");
    }
};

TEST_F(FrameAnimationTest, AFrameAnimationLoadsItsSheetOnceAndIsReused) {
    define({burst(), definition("NoFrames", 2, "missing.plist")});
    engine::Animation* animation = manager()->createAnimation("Burst");
    ASSERT_EQ(animation->getFrames().size(), 2u);
    // The same pointer comes back because the manager keeps the animation, so a change made by one
    // caller shows for the next.
    EXPECT_EQ(manager()->createAnimation("Burst"), animation);
    EXPECT_TRUE(manager()->createAnimation("NoFrames")->getFrames().empty());
    EXPECT_TRUE(manager()->createAnimation("Undefined")->getFrames().empty());
}

TEST_F(FrameAnimationTest, AFrameAnimationPlaysOnceAtTheStartPointAndRemovesItself) {
    define({burst(), definition("Tap", 1, "short.anim")});
    // The target, the removal time of 5 s and the travel flag are all ignored for this type. Only
    // the start point and the size count, with 4 * 10 / 20 = 2 as the scale.
    manager()->effectWithDirection("Burst", Point(70, 80), Point(300, 300), 4, 0.0f, 5.0f, true);
    ASSERT_EQ(m_map->getChildrenCount(), 1u);  // no sub-effect, not on screen
    auto* sprite = dynamic_cast<engine::Sprite*>(m_map->getChildren().front());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPosition(), Point(70, 80));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0.5f, 0.0f));
    EXPECT_EQ(sprite->getZOrder(), 40);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 0.0f);
    // The sprite is not tracked by the manager; it takes itself off the map after its 0.2 s,
    // within the three steps below.
    EXPECT_EQ(manager()->liveEffectCount(), 0u);
    sweep(3);
    EXPECT_TRUE(m_map->getChildren().empty());
}

TEST_F(FrameAnimationTest, WithoutAnEffectLayerAFrameAnimationIsDropped) {
    writeDefinitions({burst()});
    // Loading the animation first keeps the work of loading out of the sprite count. The pool is
    // drained before the second count because the dropped sprite is autoreleased.
    manager()->createAnimation("Burst");
    const int sprites = engine::Ref::liveObjectCount("engine::Sprite");
    manager()->effectWithPosition("Burst", Point(70, 80), 0, 0.0f, 0.0f);
    engine::AutoreleasePool::drainNow();
    EXPECT_EQ(engine::Ref::liveObjectCount("engine::Sprite"), sprites);
}

}  // namespace
