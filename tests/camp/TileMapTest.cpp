/*
 * Covers KXTileMap from its coordinate arithmetic up to what it draws: tile conversion, the valid
 * range, footprints, mats, territory cells, draw order and the ground's shake. The geometry tests
 * use static functions and need no fixture; the others create a map, and those that need frames to
 * pass or be drawn use runMap() instead of a bare create(). Territory is checked through the cells
 * in one batch node, where each building owns its own cells and overlapping tiles show just one of
 * them.
 */
#include <algorithm>

#include "CampFixture.h"
#include "camp/KXMapObject.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteBatchNode.h"

using camptest::CampTest;
using engine::Point;

namespace {

struct TilePoint {
    int a, b;
    float x, y;
};

TEST(TileMapGeometry, PutsTheDiamondCornersAndTheCampTilesWhereTheGroundShowsThem) {
    // The expected points fit x = 2400 + 48 * (a - b) and y = 3564 - 36 * (a + b). Tile (7, 7)
    // gives 2400 and 3564 - 504 = 3060. Higher tile numbers therefore lie lower on the map, nearer
    // to the viewer.
    const TilePoint cases[] = {
        {0, 0, 2400, 3564}, {49, 49, 2400, 36}, {49, 0, 4752, 1800}, {0, 49, 48, 1800}, {7, 7, 2400, 3060}};
    for (const TilePoint& c : cases) {
        const Point p = KXTileMap::convertTileCoordTo(c.a, c.b);
        EXPECT_EQ(p.x, c.x) << c.a << "," << c.b;
        EXPECT_EQ(p.y, c.y) << c.a << "," << c.b;
    }
}

TEST(TileMapGeometry, EveryTileComesBackFromItsPoint) {
    for (int a = 0; a < KXTileMap::kColumns; ++a) {
        for (int b = 0; b < KXTileMap::kRows; ++b) {
            const Point tile = KXTileMap::convertToTileCoordinate(KXTileMap::convertTileCoordTo(a, b));
            // Exact comparison, since the tile must come back as whole numbers and not merely
            // close to them.
            ASSERT_EQ(tile.x, a) << a << "," << b;
            ASSERT_EQ(tile.y, b) << a << "," << b;
        }
    }
}

class TileMapTest : public CampTest {};

TEST_F(TileMapTest, APointOffTheMapGivesATileTheMapRefuses) {
    KXTileMap* map = KXTileMap::create();
    // By the same arithmetic the first point has a - b = -60 and a + b of about -40, which is tile
    // (-50, 10). Reading the tile id there must give 0 and not reach outside the grid.
    for (const Point& off : {Point(-500.0f, 5000.0f), Point(6000.0f, -40.0f), Point(2400.0f, 3700.0f)}) {
        const Point tile = KXTileMap::convertToTileCoordinate(off);
        EXPECT_FALSE(map->isValidTileCoord(static_cast<int>(tile.x), static_cast<int>(tile.y)))
            << off.x << "," << off.y;
        EXPECT_EQ(map->getTileGID(static_cast<int>(tile.x), static_cast<int>(tile.y)), 0);
    }
}

TEST_F(TileMapTest, ValidRangeIsFiveToFortyFourOnBothAxes) {
    KXTileMap* map = KXTileMap::create();
    ASSERT_NE(map, nullptr);
    const struct {
        int x, y;
        bool valid;
    } cases[] = {{4, 20, false}, {45, 20, false}, {20, 4, false}, {20, 45, false}, {5, 5, true}, {44, 44, true}};
    for (const auto& c : cases) EXPECT_EQ(map->isValidTileCoord(c.x, c.y), c.valid) << c.x << "," << c.y;
    EXPECT_EQ(map->getPositionAt(7, 7), KXTileMap::convertTileCoordTo(7, 7));
}

TEST_F(TileMapTest, GroundFallsBackToTheCampPictureAndTurnsTheMatsOn) {
    KXTileMap* battle = KXTileMap::createWithGround("no_such_ground");
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(battle->hasMat());
    // The size is compared after scaling, because the picture's own width need not be that of the
    // map.
    EXPECT_EQ(battle->getGround()->getContentSize().width * battle->getGround()->getScale(), 4800.0f);
    KXTileMap* withGround = KXTileMap::createWithGround("back_map_mono");
    ASSERT_NE(withGround, nullptr);
    EXPECT_FALSE(withGround->hasMat());
}

TEST_F(TileMapTest, FootprintsLeavingTheGridAreNeitherFreeNorWritten) {
    KXTileMap* map = KXTileMap::create();
    // Opens the valid range to the whole grid, so the refusals below come from the grid's edge and
    // not from the usual limits of 5 to 44.
    map->setValidTileCoord(0, 49, 0, 49);
    // The size comes first, then the tile, and the footprint extends towards lower numbers: 3 by 3
    // at (1, 1) would need column and row -1. The 2 by 2 one further down fails at the other end,
    // on column 50.
    EXPECT_FALSE(map->isEmptyFootprint(3, 3, 1, 1, 0));
    EXPECT_FALSE(map->setFootprint(3, 3, 1, 1, 51));
    EXPECT_FALSE(map->setFootprint(2, 2, 50, 3, 7));
    // A refused footprint must leave nothing behind, not even on those of its tiles that lie
    // inside the grid.
    for (int x = 0; x < KXTileMap::kColumns; ++x)
        for (int y = 0; y < KXTileMap::kRows; ++y) ASSERT_EQ(map->getTileGID(x, y), 0);
    EXPECT_EQ(map->getTileGID(-1, 60), 0);
}

TEST_F(TileMapTest, DrawsFartherObjectsFirstAndSkipsOnlyCulledOnesOutsideTheMargin) {
    KXTileMap* map = runMap();
    KXStaticObject* cannon = make(camptest::kCannon, 1);
    KXStaticObject* wall = make(camptest::kWall, 1);
    map->addBuilding(wall, {20, 20}, {1, 1}, false);
    map->addBuilding(cannon, {7, 7}, {3, 3}, false);
    // The cannon's tile has y = 3060 and the wall's 2124; the depths lie a little above these. The
    // greater depth is farther from the viewer and is drawn first, although the wall was added
    // first.
    EXPECT_EQ(cannon->getDepth(), 3204.0f);
    EXPECT_EQ(wall->getDepth(), 2196.0f);

    const auto figure = [&](const Point& at, bool culling) {
        auto* object = new KXMapObject(KXMapObject::kMovingObject);
        object->init(0, 1);
        object->autorelease();
        object->setPosition(at);
        object->setCulling(culling);
        map->addChild(object, 1);
        return object;
    };
    // Two figures share a far-off position and differ only in culling, while the third is culled
    // but just 100 points outside, so the margin still lets it be drawn.
    KXMapObject* farOut = figure(Point(-1000.0f, -1000.0f), true);
    KXMapObject* inMargin = figure(Point(-100.0f, -100.0f), true);
    KXMapObject* unculled = figure(Point(-1000.0f, -1000.0f), false);

    // The log has to be on before the frame is stepped, as the records searched below come from
    // that frame.
    engine::DrawLog::setEnabled(true);
    director()->step();
    const auto& records = director()->getDrawLog().records();
    // Gives a node's place in the drawing order, or -1 if it was not drawn, so comparing two
    // results tells which node ends up on top.
    const auto drawnAt = [&](const engine::Node* node) {
        auto found = std::find_if(records.begin(), records.end(),
                                  [&](const engine::DrawRecord& r) { return r.nodeId == node->getNodeId(); });
        return found == records.end() ? -1 : static_cast<int>(found - records.begin());
    };
    ASSERT_GE(drawnAt(cannon), 0);
    EXPECT_GT(drawnAt(wall), drawnAt(cannon)) << "the nearer wall goes over the cannon";
    EXPECT_EQ(drawnAt(farOut), -1);
    EXPECT_GE(drawnAt(inMargin), 0);
    EXPECT_GE(drawnAt(unculled), 0);
    EXPECT_LT(drawnAt(map->getGround()), drawnAt(cannon)) << "the ground is drawn before every object";
}

TEST_F(TileMapTest, MatsShowForBuildingsWhoseTypeHasOneAndFollowTheirVisibility) {
    KXTileMap* map = KXTileMap::create();
    map->addBuilding(make(camptest::kCannon, 1), {7, 7}, {3, 3}, false);
    map->addBuilding(make(camptest::kWall, 1), {20, 20}, {1, 1}, false);
    ASSERT_EQ(map->getMatBatch()->getChildrenCount(), 1u);
    // The tag is the tile's index, 7 * 50 + 7 = 357, and the z order is the sum of its
    // coordinates, 14, so mats nearer to the viewer cover those behind.
    engine::Node* mat = map->getMatBatch()->getChildByTag(357);
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->getPosition(), Point(2400.0f, 3024.0f));
    EXPECT_EQ(mat->getZOrder(), 14);
    map->setVisibleGrass({7, 7}, false);
    EXPECT_FALSE(mat->isVisible());
}

class TerritoryTest : public CampTest {
protected:
    // Counts the cells' own visibility flags, which say nothing about the batch: the cells can all
    // be visible while the batch that holds them is hidden.
    static int visibleCells(KXTileMap* map) {
        const auto& cells = map->getTerritoryBatch()->getChildren();
        return static_cast<int>(
            std::count_if(cells.begin(), cells.end(), [](engine::Node* n) { return n->isVisible(); }));
    }
};

TEST_F(TerritoryTest, ABuildingClaimsOneCellMorePerSideInThePlacementColour) {
    KXTileMap* map = KXTileMap::create();
    map->addBuilding(make(camptest::kCannon, 1), {7, 7}, {3, 3}, true);
    const auto& cells = map->getTerritoryBatch()->getChildren();
    // The 3 by 3 building on tile (7, 7) covers 5 to 7 on each axis; one cell more per side makes
    // 4 to 8, which is 5 * 5 = 25. That is why (4, 4) and (8, 8) are inside and (9, 7) is not.
    ASSERT_EQ(cells.size(), 25u);
    for (engine::Node* cell : cells) {
        EXPECT_EQ(cell->getColor(), (engine::Color3B{200, 134, 181}));
        EXPECT_EQ(cell->getOpacity(), 80);
        EXPECT_TRUE(cell->isVisible());
    }
    EXPECT_TRUE(map->isInsideTerritory({8, 8}));
    EXPECT_TRUE(map->isInsideTerritory({4, 4}));
    EXPECT_FALSE(map->isInsideTerritory({9, 7}));
    EXPECT_FALSE(map->getTerritoryBatch()->isVisible());
}

TEST_F(TerritoryTest, SharedTilesShowOneCellAndRemovingTheFirstOwnerShowsTheSecondsCell) {
    KXTileMap* map = KXTileMap::create();
    KXStaticObject* first = make(camptest::kCannon, 1);
    KXStaticObject* second = make(camptest::kCannon, 1);
    map->addBuilding(first, {7, 7}, {3, 3}, true);
    map->addBuilding(second, {9, 7}, {3, 3}, true);
    EXPECT_EQ(map->getTerritoryBatch()->getChildrenCount(), 50u);
    // The first building claims columns 4 to 8, the second 6 to 10, both on rows 4 to 8. They
    // share 3 * 5 = 15 tiles, so 50 cells exist but 50 - 15 = 35 are visible.
    EXPECT_EQ(visibleCells(map), 35) << "15 shared tiles";
    map->removeBuilding(first, {7, 7}, {3, 3}, true);
    EXPECT_EQ(map->getTerritoryBatch()->getChildrenCount(), 25u);
    EXPECT_EQ(visibleCells(map), 25);
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(TerritoryTest, HidingAMovedBuildingHandsItsCellsOverAndShowingItClaimsThemAgain) {
    KXTileMap* map = KXTileMap::create();
    KXStaticObject* first = make(camptest::kCannon, 1);
    map->addBuilding(first, {7, 7}, {3, 3}, true);
    map->addBuilding(make(camptest::kCannon, 1), {9, 7}, {3, 3}, true);
    map->hideBuilding(first, {7, 7}, {3, 3}, true);
    EXPECT_FALSE(first->getIcon()->isVisible());
    // The second building now shows all 25 of its cells, including the 15 on shared tiles that the
    // first may have been showing.
    EXPECT_EQ(visibleCells(map), 25);
    map->showBuilding(first, {7, 7}, {3, 3});
    EXPECT_TRUE(first->getIcon()->isVisible());
    EXPECT_EQ(visibleCells(map), 35);
}

TEST_F(TerritoryTest, ShowingPaintsTheCellsRedAndAFadeHidesThemOnceWhateverIsCalledDuringIt) {
    KXTileMap* map = runMap();
    map->addBuilding(make(camptest::kCannon, 1), {7, 7}, {3, 3}, true);
    map->showTerritory();
    engine::Node* cell = map->getTerritoryBatch()->getChildren().front();
    EXPECT_TRUE(map->getTerritoryBatch()->isVisible());
    EXPECT_EQ(cell->getColor(), (engine::Color3B{220, 10, 10}));
    EXPECT_EQ(cell->getOpacity(), 120);
    map->hideTerritory();

    map->territoryFadeout();
    EXPECT_EQ(cell->getOpacity(), 80);
    step(1.0);
    // This second call must change nothing. If it started the fade afresh, only 1.7 s of it would
    // have passed at the end and the batch would still be visible.
    map->territoryFadeout();
    step(1.5);
    EXPECT_EQ(cell->getOpacity(), 0);
    // At 2.5 s the cells are fully transparent but the batch is not yet hidden; that follows at
    // 2.6 s, within the next step.
    EXPECT_TRUE(map->getTerritoryBatch()->isVisible());
    step(0.2);
    EXPECT_FALSE(map->getTerritoryBatch()->isVisible()) << "hidden 2.6 s after the first call";
}

TEST_F(TileMapTest, ShakingMovesTheGroundForASecondAndPutsItBack) {
    KXTileMap* map = runMap();
    const Point rest = map->getGround()->getPosition();
    map->beginShake();
    // A repeated call while the ground is shaking must not stack a second action on it, hence the
    // count of one.
    map->beginShake();
    EXPECT_EQ(map->getGround()->numberOfRunningActions(), 1u);
    ASSERT_NE(map->getGround()->getActionByTag(KXTileMap::kShakeTag), nullptr);
    step(1.1);
    EXPECT_EQ(map->getGround()->numberOfRunningActions(), 0u);
    // Compared exactly, so that repeated shakes cannot let the ground drift away from its place.
    EXPECT_EQ(map->getGround()->getPosition(), rest);
}

}  // namespace
