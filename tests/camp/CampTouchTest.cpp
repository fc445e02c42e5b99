/*
 * Drives the camp with fingers sent through the engine's touch dispatcher and checks which mode,
 * overlay and responder result. One cannon stands under the middle of the window, so a touch at
 * (640, 360) lands on it. The first tests tell a tap from a drag, from a second finger and from
 * touches the camp has to ignore or forget. The last one enters the modes by direct calls and
 * checks that default mode releases what each overlay held.
 */
#include <vector>

#include "CampMapFixture.h"
#include "camp/KXEditedTile.h"
#include "camp/KXSelectedTile.h"
#include "camp/KXSettingTile.h"
#include "camp/KXTileCreator.h"
#include "camp/KXWall.h"
#include "camp/KXWallEditedTile.h"
#include "core/KXUserStatus.h"
#include "engine/touch/TouchDispatcher.h"
#include "fakejni/FakeHost.h"

using campmaptest::CampMapTest;
using engine::Point;

namespace {

// Fingers on the window, in view pixels (y down); the window is the design size, so points and pixels agree. The
// host's display density is 1, so a touch turns into a drag past 25 points.
class CampTouchTest : public CampMapTest {
protected:
    CampTouchTest() {
        fakejni::installHeadlessHost(m_host.registry(), {});
        const KXTileCoord centre = camp->convertToTileCoordinate(Point(640.0f, 360.0f));
        cannon = KXTileCreator::createStaticObject(
            KXUserStatus::createTileData(centre.x + 1, centre.y + 1, campmaptest::kCannon, 1, "c"));
        // Placing the 3 x 3 cannon by the tile one step past the centre on both axes puts its
        // footprint over the tile at (640, 360). A non-zero result means it was placed.
        EXPECT_NE(camp->addStaticObject(cannon, centre.x + 1, centre.y + 1), 0);
    }
    static engine::TouchDispatcher* dispatcher() { return engine::TouchDispatcher::getInstance(); }
    // The vectors are taken by value, so the dispatcher gets writable arrays that belong to this
    // call. The number of touches comes from ids alone, so xs and ys must be at least as long.
    static void began(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        dispatcher()->touchesBegan(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    static void moved(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        dispatcher()->touchesMoved(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    static void ended(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        dispatcher()->touchesEnded(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    fakejni::FakeHost m_host;
    KXStaticObject* cannon = nullptr;
};

TEST_F(CampTouchTest, ATapUnderTheThresholdSelectsTheBuildingAndDoesNotScroll) {
    const Point before = camp->getPosition();
    began({1}, {640}, {360});
    // A move of (10, 5) is about 11.2 points, well under the 25 that start a drag, so lifting the
    // finger still counts as a tap.
    moved({1}, {650}, {365});
    ended({1}, {650}, {365});
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeMoving);
    EXPECT_EQ(camp->getEditedTile()->getTarget(), cannon);
    EXPECT_FALSE(cannon->isVisible()) << "picked up under the overlay";
    EXPECT_EQ(camp->getCurrentResponder(), camp->getEditedTile());
    EXPECT_EQ(camp->getPosition(), before);

    camp->setDefaultMode();
    EXPECT_EQ(camp->getEditedTile()->getTarget(), nullptr);
    EXPECT_TRUE(cannon->isVisible());
    EXPECT_EQ(camp->getCurrentResponder(), camp->getDefaultResponder());
}

TEST_F(CampTouchTest, ADragPastTheThresholdScrollsAndSelectsNothing) {
    const Point before = camp->getPosition();
    began({1}, {640}, {360});
    moved({1}, {700}, {360});
    moved({1}, {760}, {360});
    ended({1}, {760}, {360});
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeDefault);
    EXPECT_EQ(camp->getEditedTile()->getTarget(), nullptr);
    // Both moves of 60 points count. If the first were used up by passing the threshold, the camp
    // would have moved only 60.
    EXPECT_FLOAT_EQ(camp->getPosition().x, before.x + 120.0f) << "the move that passed the threshold scrolls too";
}

TEST_F(CampTouchTest, TwoFingersNeverSelect) {
    // The second finger may come in the same call as the first or in a later one. Both rounds use
    // the same camp, so the second also relies on the first leaving no touch or tap behind.
    for (bool together : {true, false}) {
        SCOPED_TRACE(together);
        if (together) {
            began({1, 2}, {640, 660}, {360, 360});
        } else {
            began({1}, {640}, {360});
            began({2}, {660}, {360});
        }
        ended({2}, {660}, {360});
        // Finger 1 is now alone and lifts where it went down, which by itself would be a tap; the
        // second finger must already have ruled that out.
        ended({1}, {640}, {360});
        EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeDefault);
        EXPECT_EQ(camp->getEditedTile()->getTarget(), nullptr);
    }
}

TEST_F(CampTouchTest, WithTheMenuAloneOpenTheCampIgnoresNewTouches) {
    const KXTileCoord tile{static_cast<int16_t>(cannon->getTileX()), static_cast<int16_t>(cannon->getTileY())};
    // With true as the last argument only the menu opens: touches stay with the default responder,
    // and a new finger is not even tracked.
    camp->setMovingMode(tile.x, tile.y, true);
    EXPECT_TRUE(camp->isMenuOnly());
    EXPECT_EQ(camp->getCurrentResponder(), camp->getDefaultResponder());
    began({1}, {640}, {360});
    EXPECT_EQ(camp->getTrackedTouchCount(), 0u);
    ended({1}, {640}, {360});
}

TEST_F(CampTouchTest, DisablingForgetsAPendingTap) {
    began({1}, {640}, {360});
    // The layer is switched off while the finger is down. The lift comes after it is on again and
    // must find no tap to complete.
    camp->disableLayer();
    EXPECT_FALSE(camp->getDefaultResponder()->hasTap());
    EXPECT_EQ(camp->getTrackedTouchCount(), 0u);
    camp->enableLayer();
    ended({1}, {640}, {360});
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeDefault);
}

}  // namespace

namespace {

TEST_F(CampTouchTest, EachModeTakesItsOverlayAndDefaultModeGivesEverythingBack) {
    KXStaticObject* weeds =
        KXTileCreator::createStaticObject(KXUserStatus::createTileData(10, 10, KXStaticObject::kWeedsType, 1, "w"));
    ASSERT_NE(camp->addStaticObject(weeds, 10, 10), 0);
    camp->setMovingMode(10, 10, false);
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeSelected);
    EXPECT_EQ(camp->getSelectedTile()->getTarget(), weeds);
    EXPECT_EQ(camp->getCurrentResponder(), camp->getSelectedTile());
    camp->setDefaultMode();

    // Type 777 has no row in the building table, so the request leaves the camp in default mode
    // instead of opening an empty overlay.
    camp->setSettingMode(777, {20, 20});
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeDefault) << "nothing to build of that type";
    camp->setSettingMode(campmaptest::kCannon, {20, 20});
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeSetting);
    EXPECT_EQ(camp->getCurrentResponder(), camp->getSettingTile());
    EXPECT_NE(camp->getActionByTag(KXBaseCampMap::kMoveActionTag), nullptr);
    camp->setDefaultMode();
    EXPECT_EQ(camp->getSettingTile()->getItemType(), 0);

    // The test keeps its own list of the walls, because the overlay's list is empty once default
    // mode is back.
    std::vector<KXStaticObject*> line;
    for (int x = 30; x <= 32; ++x) {
        line.push_back(KXTileCreator::createStaticObject(
            KXUserStatus::createTileData(x, 12, campmaptest::kWall, 1, "w" + std::to_string(x))));
        ASSERT_NE(camp->addStaticObject(line.back(), x, 12), 0);
    }
    // The walls are passed as x = 32, 30, 31 but held as 32, 31, 30: the first argument leads and
    // the others follow in order along the line.
    camp->setWallEditMode(line[2], line[0], line[1]);
    KXWallEditedTile* walls = camp->getWallEditedTile();
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeMoving);
    EXPECT_EQ(std::vector<KXStaticObject*>(walls->getWalls().begin(), walls->getWalls().end()),
              (std::vector<KXStaticObject*>{line[2], line[1], line[0]}));
    EXPECT_EQ(walls->getRotation(), 3) << "a line along x";
    EXPECT_EQ(walls->getWidth(), 3);
    // Turning goes on from 3 to 0, and the line of three changes from 3 wide to 3 high.
    camp->rotateWall();
    EXPECT_EQ(walls->getRotation(), 0);
    EXPECT_EQ(walls->getHeight(), 3);
    for (KXStaticObject* wall : line) EXPECT_FALSE(wall->isVisible());
    camp->setDefaultMode();
    for (KXStaticObject* wall : line) EXPECT_TRUE(wall->isVisible());
    EXPECT_TRUE(walls->getWalls().empty());
}

}  // namespace
