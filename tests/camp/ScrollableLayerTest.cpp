/*
 * Checks how KXScrollableLayer turns touches into panning, flinging and pinching, and how bounds
 * and scale limits restrain it. The fixture puts a layer into a running scene, and the helpers
 * feed the shared touch dispatcher directly, so a gesture is a sequence of began, moved and ended
 * calls that reuse the same finger ids. Expected positions follow from a 1280 by 720 screen over a
 * 4800 by 3600 map.
 */
#include <cmath>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXScrollableLayer.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "engine/touch/TouchDispatcher.h"
#include "support/EngineTest.h"

using engine::Point;

namespace {

class ScrollableLayerTest : public testsupport::EngineTest {
protected:
    ScrollableLayerTest() {
        engine::Scene* scene = engine::Scene::create();
        layer = KXScrollableLayer::create();
        scene->addChild(layer);
        runScene(scene);
    }
    static engine::TouchDispatcher* dispatcher() { return engine::TouchDispatcher::getInstance(); }
    // The three lists are parallel, one entry per finger, and the count comes from ids alone, so
    // xs and ys must be at least as long.
    static void began(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        dispatcher()->touchesBegan(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    static void moved(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        dispatcher()->touchesMoved(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    static void ended(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        dispatcher()->touchesEnded(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    // Being a member, this is built before the fixture's constructor body runs, so the environment
    // stands before the scene and the layer are created.
    coretest::CoreEnvironment m_env;
    KXScrollableLayer* layer = nullptr;
};

TEST_F(ScrollableLayerTest, TakesAllTouchesBelowThePanelsAndScalesWithinItsLimits) {
    EXPECT_EQ(dispatcher()->priorityOf(layer), KXScrollableLayer::kDelegatePriority);
    // Matches 1280 / 4800, the larger of the two screen-to-map ratios (720 / 3600 is 0.2), so at
    // this scale the map still covers the screen on both axes.
    EXPECT_NEAR(KXScrollableLayer::calcMapMinScale(), 0.2667f, 1e-4f);
    layer->setScale(5.0f);
    EXPECT_FLOAT_EQ(layer->getScale(), 3.0f);
    layer->setMaxScale(2.0f);
    EXPECT_FLOAT_EQ(layer->getScale(), 2.0f);
    layer->setMinScale(2.5f);
    EXPECT_FLOAT_EQ(layer->getScale(), 2.0f) << "the maximum still holds";
    layer->setMinScale(0.5f);
    layer->setScale(0.1f);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.5f);
}

// With the map at scale 1, x may run from 1280 - 4800 = -3520 to 0 and y from 720 - 3600 = -2880
// to 0. The cases lie beyond the upper ends, beyond the lower ends, exactly on a limit and inside.
struct ClampCase {
    Point asked;
    Point placed;
};

class ClampTest : public ScrollableLayerTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ClampTest, KeepsTheMapEdgeOffTheScreen) {
    layer->setBounds(engine::Rect(0.0f, 0.0f, 4800.0f, 3600.0f));
    layer->setPosition(GetParam().asked);
    EXPECT_EQ(layer->getPosition(), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(Positions, ClampTest,
                         ::testing::Values(ClampCase{{100.0f, 100.0f}, {0.0f, 0.0f}},
                                           ClampCase{{-9000.0f, -9000.0f}, {-3520.0f, -2880.0f}},
                                           ClampCase{{-3520.0f, 0.0f}, {-3520.0f, 0.0f}},
                                           ClampCase{{-1000.0f, -2000.0f}, {-1000.0f, -2000.0f}}));

TEST_F(ScrollableLayerTest, WithoutBoundsOrWithAnAxisLockedThePositionIsTakenAsItComes) {
    layer->setPosition(Point(9000.0f, -9000.0f));
    EXPECT_EQ(layer->getPosition(), Point(9000.0f, -9000.0f));
    // Setting bounds clamps the current position at once: (9000, -9000) becomes (0, -2880). That y
    // then survives the next move, because horizontal mode takes only x.
    layer->setBounds(engine::Rect(0.0f, 0.0f, 4800.0f, 3600.0f));
    layer->setModeFlags(KXScrollableLayer::kModeHorizontal);
    layer->setPosition(Point(-100.0f, -100.0f));
    EXPECT_EQ(layer->getPosition(), Point(-100.0f, -2880.0f)) << "y kept where the bounds put it";
}

TEST_F(ScrollableLayerTest, AFlingSlowsByFivePercentAFrameAndStopsAtTwoPoints) {
    began({1}, {400}, {300});
    moved({1}, {430}, {300});
    EXPECT_FLOAT_EQ(layer->getMovedDistance(), 30.0f);
    ended({1}, {430}, {300});
    EXPECT_TRUE(layer->isFlinging());
    EXPECT_FLOAT_EQ(layer->getMovedDistance(), 0.0f);

    // Replays the fling by hand: each frame moves by the full velocity first and slows it
    // afterwards. From 30 points a frame this takes 53 frames and ends near x = 590; stepping one
    // frame short and then one more pins the exact frame on which the fling stops.
    float velocity = 30.0f;
    float x = 30.0f;
    int frames = 0;
    while (velocity > 2.0f) {
        x += velocity;
        velocity *= 0.95f;
        ++frames;
    }
    director()->stepFrames(frames - 1);
    EXPECT_TRUE(layer->isFlinging());
    director()->stepFrames(1);
    EXPECT_FALSE(layer->isFlinging());
    EXPECT_NEAR(layer->getPosition().x, x, 0.01f);
    director()->stepFrames(3);
    EXPECT_NEAR(layer->getPosition().x, x, 0.01f);
}

TEST_F(ScrollableLayerTest, AThirdFingerCancelsPanAndPinchAndLiftingStartsNoFling) {
    began({1}, {400}, {300});
    began({2}, {500}, {300});
    began({3}, {600}, {300});
    const Point before = layer->getPosition();
    const float scale = layer->getScale();
    moved({1, 2, 3}, {380, 520, 640}, {300, 300, 300});
    EXPECT_EQ(layer->getTrackedTouchCount(), 0u);
    // One finger moving on after the cancelled gesture must not resume the pan, although it has
    // never been lifted.
    moved({1}, {300}, {300});
    ended({1, 2, 3}, {300, 520, 640}, {300, 300, 300});
    EXPECT_FALSE(layer->isFlinging());
    EXPECT_EQ(layer->getPosition(), before);
    EXPECT_FLOAT_EQ(layer->getScale(), scale);
}

TEST_F(ScrollableLayerTest, APinchStopsAtTheMinimumWithThePointBetweenTheFingersFixed) {
    layer->setMinScale(0.5f);
    began({1, 2}, {540, 740}, {360, 360});
    // The fingers close from 200 points apart to 20, a tenth, so the minimum of 0.5 cuts the pinch
    // short. Their midpoint stays at 640, and y = 360 is half the screen height, so it reads the
    // same from the top or the bottom edge.
    const Point glCentre(640.0f, 360.0f);
    const Point underFingers = layer->convertToNodeSpace(glCentre);
    moved({1, 2}, {630, 650}, {360, 360});
    EXPECT_FLOAT_EQ(layer->getScale(), 0.5f);
    const Point stays = layer->convertToWorldSpace(underFingers);
    EXPECT_NEAR(stays.x, glCentre.x, 0.01f);
    EXPECT_NEAR(stays.y, glCentre.y, 0.01f);
    // An infinite distance exceeds whatever finite limit it is compared with, so a pinch cannot
    // pass for a movement small enough to be a tap.
    EXPECT_TRUE(std::isinf(layer->getMovedDistance()));
    ended({1, 2}, {630, 650}, {360, 360});
    EXPECT_FALSE(layer->isFlinging()) << "two fingers lifted together";
}

TEST_F(ScrollableLayerTest, DisablingDuringAPanFlingsAndForgetsTheTouches) {
    began({1}, {400}, {300});
    moved({1}, {440}, {300});
    // No ended call follows: disabling has to finish the pan itself, starting the fling from the
    // last movement and dropping the finger.
    layer->disableLayer();
    EXPECT_TRUE(layer->isFlinging());
    EXPECT_EQ(layer->getTrackedTouchCount(), 0u);
    EXPECT_FALSE(dispatcher()->isRegistered(layer));
    layer->resetLayer();
    EXPECT_TRUE(dispatcher()->isRegistered(layer));
}

TEST_F(ScrollableLayerTest, TheCampStartsCentredWithinItsBounds) {
    engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    KXBaseCampMap* camp = KXBaseCampMap::create();
    ASSERT_NE(camp, nullptr);
    // Centred means (1280 - 4800) / 2 = -1760 and (720 - 3600) / 2 = -1440.
    EXPECT_EQ(camp->getPosition(), Point(-1760.0f, -1440.0f));
    EXPECT_FLOAT_EQ(camp->getMaxScale(), 2.0f);
    EXPECT_NEAR(camp->getMinScale(), 0.2667f, 1e-4f);
    camp->setPosition(Point(500.0f, -5000.0f));
    EXPECT_EQ(camp->getPosition(), Point(0.0f, -2880.0f));
}

}  // namespace
