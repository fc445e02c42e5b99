/*
 * Drives the battle map layer with touches and fixed frames, and checks drops, panning, the
 * opening view, hidden buildings and the choice of ground. build() loads an answer into the state,
 * makes the layer from it, connects the receiver and runs the scene; touch() then feeds the
 * dispatcher, and stepFor() moves the clock and the director together. The receiver reads that
 * same clock, so a drop carries the time of the frame that caused it. build() must come first,
 * since the layer is null until then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/View/KXBattleMapLayer.h"
#include "Battle/View/KXBattleUnitView.h"
#include "Battle/View/KXBattleViews.h"
#include "Battle/field/FieldTestSupport.h"
#include "camp/KXTileMap.h"
#include "engine/core/Director.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/touch/TouchDispatcher.h"
#include "support/EngineTest.h"

using engine::Point;

namespace {

constexpr float kFrame = 1.0f / 120.0f;
// A screen point in the middle of a tile (the screen's centre is a tile corner at the opening scale).
const Point kTileMiddle(640.0f, 385.0f);

struct Drop {
    float time;
    int x;
    int y;
};

class Receiver : public KXBattleMapTouchProtocol {
public:
    // Keeps a reference, not a copy, so the clock must outlive the receiver; the fixture declares
    // m_elapsed before m_receiver for that.
    explicit Receiver(const float& clock) : m_clock(clock) {}
    void onBattleMapTouchEnd(int x, int y) override { drops.push_back({m_clock, x, y}); }
    std::vector<Drop> drops;

private:
    const float& m_clock;
};

std::string camp() {
    return fieldtest::answer(R"("buildings": [{"typeId": 2, "grade": 1, "x": 30, "y": 30}], "walls": [])");
}

class BattleMapLayerTest : public testsupport::EngineTest {
protected:
    // Returns nothing because gtest's ASSERT macros need a void function. The ground name and
    // search paths have to be set before the call, as the layer is created inside it.
    void build(const std::string& answer) {
        m_state->loadDataFromJson(answer);
        ASSERT_EQ(KXBattleState::kLoaded, m_state->getLoadCode());
        m_layer = KXBattleMapLayer::create(m_state);
        ASSERT_NE(nullptr, m_layer);
        m_layer->setTouchReceiver(&m_receiver);
        m_layer->setHeldDrop(true);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(m_layer);
        runScene(scene);
    }
    ~BattleMapLayerTest() override {
        // The layer goes first, while the state it was made from and the receiver it calls still
        // exist. It is null when build() failed early.
        if (m_layer != nullptr) m_layer->removeFromParent();
        m_state->release();
    }

    static engine::TouchDispatcher* dispatcher() { return engine::TouchDispatcher::getInstance(); }
    static void touch(void (engine::TouchDispatcher::*phase)(int, const int*, const float*, const float*),
                      std::vector<int> ids, std::vector<Point> points) {
        std::vector<float> xs;
        std::vector<float> ys;
        for (const Point& p : points) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        (dispatcher()->*phase)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    void stepFor(float seconds) {
        // The small margin stops float rounding from adding a frame, so 0.2 s is 24 frames of
        // 1/120 s. A length between frames rounds up: 0.78 s runs 94.
        for (float t = 0.0f; t < seconds - 1e-6f; t += kFrame) {
            m_elapsed += kFrame;
            director()->step(kFrame);
        }
    }
    // Turns the screen point into GL space first, then into the tile map's own space, so the
    // layer's scale and position are taken into account.
    Point mapPointOf(const Point& screen) const {
        return m_layer->getTileMap()->convertToNodeSpace(director()->convertToGL(screen));
    }

    // Declared before the state, so the master data is in place when the state is created and
    // stays until it is released.
    fieldtest::MasterScope m_master;
    KXBattleState* m_state = new KXBattleState();
    KXBattleMapLayer* m_layer = nullptr;
    float m_elapsed = 0.0f;
    Receiver m_receiver{m_elapsed};
};

TEST_F(BattleMapLayerTest, HoldingStillDropsEveryTenthOfASecondAfterHalfOneAndOnceWhereTheFingerLifts) {
    build(camp());
    EXPECT_EQ(KXBattleMapLayer::kTouchPriority, dispatcher()->priorityOf(m_layer));
    const Point finger = kTileMiddle;
    touch(&engine::TouchDispatcher::touchesBegan, {1}, {finger});
    stepFor(0.78f);
    ASSERT_EQ(3u, m_receiver.drops.size());
    // Half a second of waiting, then a drop each tenth; the next would be due at 0.833, past the
    // 0.783 s run so far. The tolerance is about one and a half frames.
    const float expected[] = {0.533f, 0.633f, 0.733f};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(expected[i], m_receiver.drops[i].time, 0.012f) << i;
    touch(&engine::TouchDispatcher::touchesEnded, {1}, {finger});
    // The lift adds the fourth drop, and the further 0.3 s shows that nothing repeats after it.
    stepFor(0.3f);
    ASSERT_EQ(4u, m_receiver.drops.size());
    const Point map = mapPointOf(finger);
    for (const Drop& drop : m_receiver.drops) {
        EXPECT_EQ(static_cast<int>(map.x), drop.x);
        EXPECT_EQ(static_cast<int>(map.y), drop.y);
    }
}

TEST_F(BattleMapLayerTest, MovingWithinTheTileKeepsDroppingAndToAnotherTileStopsAndPans) {
    build(camp());
    const Point finger = kTileMiddle;
    touch(&engine::TouchDispatcher::touchesBegan, {1}, {finger});
    stepFor(0.55f);
    touch(&engine::TouchDispatcher::touchesMoved, {1}, {finger + Point(2.0f, 1.0f)});
    stepFor(0.2f);
    // 0.75 s have passed, with the small move at 0.55 s; a move that restarted the wait would
    // leave only the first drop.
    const std::size_t held = m_receiver.drops.size();
    EXPECT_GE(held, 2u);
    const Point before = m_layer->getPosition();
    touch(&engine::TouchDispatcher::touchesMoved, {1}, {finger + Point(300.0f, 150.0f)});
    EXPECT_NE(before, m_layer->getPosition());
    stepFor(0.5f);
    touch(&engine::TouchDispatcher::touchesEnded, {1}, {finger + Point(300.0f, 150.0f)});
    EXPECT_EQ(held, m_receiver.drops.size());
}

TEST_F(BattleMapLayerTest, ATwoFingerTouchNeverDrops) {
    build(camp());
    touch(&engine::TouchDispatcher::touchesBegan, {1, 2}, {Point(600.0f, 360.0f), Point(700.0f, 360.0f)});
    stepFor(1.0f);
    touch(&engine::TouchDispatcher::touchesEnded, {1, 2}, {Point(600.0f, 360.0f), Point(700.0f, 360.0f)});
    // The second finger lands with no frame in between, so it has to cancel the wait that the
    // first one alone had begun.
    touch(&engine::TouchDispatcher::touchesBegan, {3}, {Point(640.0f, 360.0f)});
    touch(&engine::TouchDispatcher::touchesBegan, {4}, {Point(660.0f, 360.0f)});
    stepFor(1.0f);
    touch(&engine::TouchDispatcher::touchesEnded, {3, 4}, {Point(640.0f, 360.0f), Point(660.0f, 360.0f)});
    EXPECT_TRUE(m_receiver.drops.empty());
}

TEST_F(BattleMapLayerTest, TheFieldOpensCentredAtItsFormulaScaleWithViewsOnTheTileMap) {
    build(camp());
    const float minimum = KXScrollableLayer::calcMapMinScale();
    EXPECT_FLOAT_EQ(minimum, m_layer->getMinScale());
    EXPECT_FLOAT_EQ(2.0f, m_layer->getMaxScale());
    // A quarter of the way from the minimum to the maximum of 2: a minimum of 0.4 would give 0.4 +
    // 1.6 / 4 = 0.8.
    EXPECT_FLOAT_EQ(minimum * 0.75f + 0.5f, m_layer->getScale());
    const Point centre = mapPointOf(Point(640.0f, 360.0f));
    EXPECT_NEAR(2400.0f, centre.x, 0.5f);
    EXPECT_NEAR(1800.0f, centre.y, 0.5f);
    EXPECT_TRUE(KXBattleViews::isOn());
    int views = 0;
    for (engine::Node* child : m_layer->getTileMap()->getChildren()) {
        views += dynamic_cast<KXBattleUnitView*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_GT(views, 0);
}

// A building the battle hides (a card, a trap-like kind) takes the map under it along; shown again, it is back.
TEST_F(BattleMapLayerTest, AHiddenBuildingTakesItsTerritoryAlongAndBringsItBackWhenShown) {
    build(camp());
    KXBattleBuilding* castle = nullptr;
    for (const auto& unit : m_layer->getField().getUnits()) {
        if (unit->getUnitType() == 2) castle = dynamic_cast<KXBattleBuilding*>(unit.get());
    }
    ASSERT_NE(nullptr, castle);
    auto* view = dynamic_cast<KXBattleUnitView*>(castle->getView());
    ASSERT_NE(nullptr, view);
    const KXiVec2 anchor = castle->getAnchorTile();
    const KXTileCoord tile{anchor.x, anchor.y};
    const auto& hidden = m_layer->getField().getHiddenBuildings();
    for (const bool on : {true, false}) {
        castle->hideEffect(on);
        EXPECT_EQ(!on, m_layer->getTileMap()->isInsideTerritory(tile)) << on;
        EXPECT_EQ(!on, view->getIcon()->isVisible()) << on;
        EXPECT_EQ(on, std::find(hidden.begin(), hidden.end(), castle) != hidden.end()) << on;
    }
}

struct GroundCase {
    bool raid;
    const char* ground;
    bool groundFound;
};

class BattleGroundTest : public BattleMapLayerTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(BattleGroundTest, ARaidUsesTheSpecialGroundAndAStoryStageItsOwn) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), std::string(EMBERFALL_FIXTURES_DIR) + "/battle/view");
    files->setSearchPaths(paths);
    std::string answer = camp();
    // The opening brace is swapped for one that carries the raid fields, and the trailing comma
    // joins them to the rest of the answer.
    if (GetParam().raid) answer.replace(0, 1, R"({"event": "raidboss", "matchType": "help", "raidbossId": "rb", )");
    m_state->setGroundMapName(GetParam().ground);
    build(answer);
    ASSERT_EQ(GetParam().raid, m_state->isRaid());
    // hasMat() is expected just when no ground was found. The raid with no_such_ground still finds
    // one, so a raid does not depend on the name set in the state.
    EXPECT_EQ(!GetParam().groundFound, m_layer->getTileMap()->hasMat());
}

INSTANTIATE_TEST_SUITE_P(Grounds, BattleGroundTest,
                         ::testing::Values(GroundCase{true, "", true}, GroundCase{true, "no_such_ground", true},
                                           GroundCase{false, "story_ground", true},
                                           GroundCase{false, "no_such_ground", false}));

}  // namespace
