// Another player's camp: what the visited map builds from that player's data, taps on it, and the screen's way
// home when the answer cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "Hero/HeroData.h"
#include "Hero/View/HeroStatusView.h"
#include "camp/KXArmyCamp.h"
#include "camp/KXCityHero.h"
#include "camp/KXOthersMap.h"
#include "camp/KXTileMap.h"
#include "camp/KXUIInfoLayer.h"
#include "camp/KXWall.h"
#include "camp/KXWeeds.h"
#include "core/KXJson.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/base/Random.h"
#include "engine/base/Values.h"
#include "engine/file/FileUtils.h"
#include "engine/touch/TouchDispatcher.h"
#include "fakejni/FakeHost.h"
#include "shell/KXRootScene.h"
#include "shell/LayoutLoader.h"
#include "support/EngineTest.h"

using engine::Point;

namespace {

// Builds one visited-map screen per case and feeds it its answer by hand. The constructor installs
// the headless host, puts the layer into a running root scene and discards the open connections,
// so the player data comes from visit(), which parses a JSON text and hands it to defferredInit.
// Tests then read the map through buildingAt() and its camp and hero lists, or send fingers
// through the touch dispatcher. Call visit() before looking at buildings; the two cases about
// unusable answers and the level label create further layers of their own and discard connections
// again after each create.
class VisitTest : public testsupport::EngineTest {
protected:
    VisitTest() {
        fakejni::installHeadlessHost(m_host.registry(), {});
        // m_env and m_host are members, so both are complete before this body runs and the
        // directory can be used here.
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        KXRootScene* scene = KXRootScene::create();
        layer = KXOthersMapLayer::create("rival-7");
        // Discarded right after the layer is created, so that no network answer competes with the
        // one a test passes in.
        KXNetwork::sharedNetrork()->discardAllConnection();
        scene->addChild(layer, 1);
        runScene(scene);
        map = layer->getOthersMap();
        // The tile under the design point (640, 360) is worked out through the tile map's own node
        // space, so tests can place a building under a tap without knowing where the map stands.
        const Point tile = KXTileMap::convertToTileCoordinate(map->getTileMap()->convertToNodeSpace(Point(640, 360)));
        centreX = static_cast<int>(tile.x);
        centreY = static_cast<int>(tile.y);
    }
    void visit(const std::string& json) {
        engine::Dictionary* answer = KXJson::parseJsonToDictionary(json);
        // A failed ASSERT leaves visit() but not the test that called it; the text is printed so
        // that a typing error in the JSON can be found.
        ASSERT_NE(answer, nullptr) << json;
        layer->defferredInit(answer);
    }
    static engine::TouchDispatcher* dispatcher() { return engine::TouchDispatcher::getInstance(); }
    // The three lists must be equally long, because the ids alone give the count that is passed
    // on. They are taken by value, so their data() pointers stay good until the call returns.
    static void began(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        dispatcher()->touchesBegan(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    static void moved(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        dispatcher()->touchesMoved(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    static void ended(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        dispatcher()->touchesEnded(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    coretest::CoreEnvironment m_env;
    fakejni::FakeHost m_host;
    KXOthersMapLayer* layer = nullptr;
    KXOthersMap* map = nullptr;
    // Tile that lay under (640, 360) when the fixture was built, before the visited data came in.
    int centreX = 0;
    int centreY = 0;
};

// Short on purpose: it is spliced between raw string pieces to put a number into JSON text.
std::string n(int value) {
    return std::to_string(value);
}

// Three walls stand in a row at x 20 to 22 with a trap right behind them at 23, and a fourth wall
// stands apart. The trap is there to show that a neighbour of another type makes no joint.
TEST_F(VisitTest, WallsJoinOnlyWithWallsAndWeedsTakeTheirKindFromTheirType) {
    visit(R"({"name":"Rival","level":3,
        "buildings":[{"typeId":17,"x":23,"y":19,"grade":1,"id":"trap"}],
        "walls":[{"x":20,"y":19,"grade":1,"id":"w1"},{"x":21,"y":19,"grade":1,"id":"w2"},
                 {"x":22,"y":19,"grade":1,"id":"w3"},{"x":30,"y":22,"grade":1,"id":"w4"}],
        "weeds":[{"typeId":2,"x":10,"y":40,"id":"bush"}]})");
    // The joint is a bit mask: 2 for a wall at x + 1 and 4 for one at x - 1. The middle wall at 21
    // has both, 2 | 4 = 6, while 22 keeps just 4 although the trap touches it at 23.
    const struct {
        int x;
        int joint;
    } walls[] = {{20, 2}, {21, 2 | 4}, {22, 4}};
    for (const auto& w : walls) {
        auto* wall = dynamic_cast<KXWall*>(map->buildingAt(w.x, 19));
        ASSERT_NE(wall, nullptr) << w.x;
        EXPECT_EQ(wall->getJoint(), w.joint) << w.x;
    }
    EXPECT_EQ(dynamic_cast<KXWall*>(map->buildingAt(30, 22))->getJoint(), 0);
    // The anchor (10, 40) is the far corner of the bush, which covers x 9 to 10 and y 39 to 40, so
    // the lookup at (9, 39) must find the same object.
    KXStaticObject* bush = map->buildingAt(9, 39);
    ASSERT_NE(bush, nullptr) << "a 2 x 2 bush covers the tiles behind its anchor";
    // Weeds share one object type on the map, and the typeId sent by the server, 2 here, survives
    // as the kind.
    EXPECT_EQ(bush->getType(), KXOthersMap::kWeedsType);
    ASSERT_NE(dynamic_cast<KXWeeds*>(bush), nullptr);
    EXPECT_EQ(dynamic_cast<KXWeeds*>(bush)->getKind(), 2);
}

// Asks for 40 units of type 1, more than the camp houses, plus three entries whose types (99, -2
// and 0) must add no figure.
TEST_F(VisitTest, UnitsThatDoNotFitAndTypesThatAreNoUnitsAreNotShown) {
    visit(R"({"name":"Rival","level":3,"lab":{"1":{"grade":2}},
        "buildings":[{"typeId":1,"x":10,"y":32,"grade":1,"id":"army"}],
        "units":[{"type_id":"1","count":40},{"type_id":"99","count":3},{"type_id":"-2","count":3},
                 {"type_id":"0","count":5}]})");
    ASSERT_EQ(map->getArmyCamps().size(), 1u);
    const KXArmyCamp* camp = map->getArmyCamps().front();
    // The figures stop at the housing limit. As type 1 alone also reaches that limit on the next
    // line, none of the places went to one of the other types.
    EXPECT_EQ(camp->getFigures().size(), static_cast<std::size_t>(camp->getHousingCountMax()));
    EXPECT_EQ(camp->getUnitCount(1), camp->getHousingCountMax());
    EXPECT_EQ(KXUserStatus::sharedStatus()->getCharacterGrade(1), 2) << "the figures show the visited grades";
}

// The first two heroes name the same camp, the third a camp that does not exist and the fourth an
// empty id. All four are counted as heroes, yet a single figure is built, because a camp holds
// one.
TEST_F(VisitTest, AHeroIsShownOnlyAtAFreeCampItNames) {
    visit(R"({"name":"Rival","level":3,
        "buildings":[{"typeId":10001,"x":28,"y":36,"grade":1,"id":"camp"}],
        "heroes":[{"id":"h1","typeId":2001,"grade":3,"gradeLimit":10,"heroCampGrade":1,"buildingId":"camp"},
                  {"id":"h2","typeId":2001,"grade":1,"gradeLimit":10,"heroCampGrade":1,"buildingId":"camp"},
                  {"id":"h3","typeId":2001,"grade":1,"gradeLimit":10,"heroCampGrade":1,"buildingId":"nowhere"},
                  {"id":"h4","typeId":2001,"grade":1,"gradeLimit":10,"heroCampGrade":1,"buildingId":""}]})");
    EXPECT_EQ(map->getHeroCount(), 4u);
    ASSERT_EQ(map->getHeroFigures().size(), 1u);
    const KXCityHero* hero = map->getHeroFigures().front();
    const Point start = hero->getPosition();
    // A fixed seed makes the stroll the same on each run. The loop below stops at the first change
    // of position and gives up after 20 seconds, so a hero that never moves fails the check
    // instead of hanging the test.
    engine::Random::seed(11);
    for (int second = 0; second < 20 && hero->getPosition().x == start.x && hero->getPosition().y == start.y; ++second)
        director()->advanceSeconds(1.0);
    EXPECT_TRUE(hero->getPosition().x != start.x || hero->getPosition().y != start.y) << "it strolls by its camp";
}

// The class loaders are registered first, before a window is opened. The empty camp is tried
// before the occupied one, while the stack of panels is still empty and a size of 0 means
// something.
TEST_F(VisitTest, AHeroCampsInformationIsTheVisitedHerosStatusPage) {
    Tovin::LayoutLoader::registerAllCustomClassLoaders();
    visit(R"({"name":"Rival","level":3,
        "buildings":[{"typeId":10001,"x":28,"y":36,"grade":1,"id":"camp"},
                     {"typeId":10001,"x":20,"y":20,"grade":1,"id":"empty"}],
        "heroes":[{"id":"h1","typeId":2001,"grade":3,"gradeLimit":10,"heroCampGrade":1,"buildingId":"camp"}]})");
    layer->openInfoWindow(map->buildingAt(20, 20));
    EXPECT_EQ(layer->getUIManager()->size(), 0u) << "a camp without a hero has nothing to show";
    layer->openInfoWindow(map->buildingAt(28, 36));
    auto* view = dynamic_cast<HeroStatusView*>(layer->getUIManager()->getTopUILayer());
    ASSERT_NE(view, nullptr) << "pushed on the visiting screen's own stack";
    EXPECT_EQ(view->getViewType(), HeroStatusView::kViewHero);
    ASSERT_NE(view->getHeroData(), nullptr);
    // Pointers are compared, not contents: the page has to show the very object held by the
    // visited map.
    EXPECT_EQ(view->getHeroData(), map->getHero("h1")) << "the visited player's hero, not one of the player's";
    EXPECT_EQ(view->getHeroData()->grade, 3);
}

// The anchor is one tile beyond the centre on both axes because a building covers the tiles behind
// its anchor; that puts the cannon over the tile under (640, 360). The two gestures that must not
// open the menu come first, since an open menu would hide their failure.
TEST_F(VisitTest, OnlyATapThatStaysOnItsTileOpensTheBuildingsMenu) {
    visit(R"({"name":"Rival","level":3,"buildings":[{"typeId":9,"x":)" + n(centreX + 1) + R"(,"y":)" + n(centreY + 1) +
          R"(,"grade":1,"id":"cannon"}]})");
    // With the map held still, the finger really ends on another tile.
    map->setModeFlags(1);
    began({1}, {640}, {360});
    moved({1}, {700}, {420});
    ended({1}, {700}, {420});
    EXPECT_FALSE(layer->getInfoView()->isOpen()) << "it moved onto another tile";

    // Neither finger moves, so the number of fingers is the sole reason why this is no tap.
    began({1, 2}, {640, 660}, {360, 360});
    ended({1, 2}, {640, 660}, {360, 360});
    EXPECT_FALSE(layer->getInfoView()->isOpen()) << "two fingers";

    began({1}, {640}, {360});
    ended({1}, {640}, {360});
    EXPECT_TRUE(layer->getInfoView()->isOpen());
    // The tap also highlights the building, and the information panel opened next takes its
    // building from there.
    EXPECT_EQ(map->getHighlighted(), map->buildingAt(centreX, centreY));
    layer->getInfoView()->openInfoWindow(nullptr);
    auto* panel = dynamic_cast<KXUIInfoLayer*>(layer->getUIManager()->getTopUILayer());
    ASSERT_NE(panel, nullptr) << "the row's information button opens the panel on the screen's own stack";
    EXPECT_EQ(panel->getBuilding(), map->getHighlighted());
}

// The fixture's layer has had no answer yet, so its home button cannot depend on one. The bodies
// then cover an error status, an empty error, an array instead of an object, text that is no JSON,
// and an object with a level but no name.
TEST_F(VisitTest, TheWayHomeIsThereFromTheStartAndAnUnusableAnswerTakesIt) {
    EXPECT_NE(layer->getMenuItemByTag(KXOthersMapLayer::kHomeButtonTag), nullptr);
    const struct {
        int status;
        const char* body;
    } cases[] = {
        {403, R"({"error":"UserNotFound"})"}, {500, ""}, {200, "[1,2]"}, {200, "not json"}, {200, R"({"level":4})"}};
    for (const auto& c : cases) {
        // A fresh layer for each case, since a layer that is already leaving would pass the check
        // for the next answer.
        KXOthersMapLayer* visiting = KXOthersMapLayer::create("x");
        KXNetwork::sharedNetrork()->discardAllConnection();
        KXApi::ResponseData response;
        response.status = c.status;
        response.body = c.body;
        visiting->receiveSResponseForGetOtherUserData(nullptr, &response);
        EXPECT_TRUE(visiting->isLeaving()) << c.status << " " << c.body;
        // No level label means that nothing was built from the answer. For {"level":4} this shows
        // that the answer is turned down before its level is used.
        EXPECT_EQ(visiting->getLevelLabel(), nullptr);
    }
}

// Checks both sides of the limit: 9 is drawn at scale 0.5 and 10, the first level with two digits,
// at 0.35.
TEST_F(VisitTest, TheLevelShrinksFromTwoDigits) {
    for (const auto& [level, scale] : {std::pair{9, 0.5f}, std::pair{10, 0.35f}}) {
        KXOthersMapLayer* visiting = KXOthersMapLayer::create("x");
        KXNetwork::sharedNetrork()->discardAllConnection();
        // A name and a level are enough for a usable answer; the lists of buildings, walls, units
        // and heroes may be left out.
        visiting->defferredInit(KXJson::parseJsonToDictionary(R"({"name":"R","level":)" + n(level) + "}"));
        ASSERT_NE(visiting->getLevelLabel(), nullptr);
        EXPECT_FLOAT_EQ(visiting->getLevelLabel()->getScale(), scale) << level;
        EXPECT_FALSE(visiting->isLeaving());
    }
}

}  // namespace
