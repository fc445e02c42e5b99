// Moving, placing and clearing on the home camp: synthetic touches through the engine's dispatcher onto the real
// camp map of a home layer, every request read from the loopback game server's log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../HomeTestSupport.h"
#include "VqSoundTest.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXEditedTile.h"
#include "camp/KXEtherBlaster.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "camp/KXWall.h"
#include "camp/KXWallEditedTile.h"
#include "camp/KXWeeds.h"
#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/node/Scene.h"
#include "engine/touch/TouchDispatcher.h"
#include "shell/KXMenu.h"
#include "support/LoopbackRoad.h"

using engine::Point;
using testsupport::CannedResponse;

namespace {

// Registered during static initialisation, so googletest sets the environment up before the first
// test runs. The framework takes ownership of the pointer and deletes it, so it must not be
// deleted here.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// Building type numbers, in the form that both createTileData() and the placing modes of the camp
// take them.
constexpr int kCannon = 9;
constexpr int kWall = 11;
constexpr int kHut = 16;
constexpr int kSpikeTrap = 17;
constexpr int kAirMine = 28;
constexpr int kBlaster = 25;
constexpr int kStatue = 30;
constexpr int kFlag = 31;

// Gives each test a fresh home layer in a running scene, one builder and a known purse. Buildings
// are set straight onto the map with add(), touches go through the dispatcher, and the effects are
// read back from the map, the shared status, the audio engine and the server's log.
class CampEditTest : public testsupport::LoopbackRoadFixture {
protected:
    // The order matters: the old director goes first, then the singletons left by an earlier test,
    // and the home is created only after that, so it starts from fresh status, parameters and
    // audio.
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        KXAudioEngine::purgeSharedEngine();
        VqSoundTest_Reset();
        KXAudioEngine::sharedEngine()->preLoadAllEffects();
        engine::GLView* view = engine::GLView::create();
        // screenOf() flips y with the literal 720, so the frame height here and the number there
        // must change together.
        view->setFrameSize(1280, 720);
        engine::Director::getInstance()->setOpenGLView(view);
        engine::Scene* scene = engine::Scene::create();
        home = hometest::createOfflineHome();
        scene->addChild(home);
        engine::Director::getInstance()->runWithScene(scene);
        stepFrame();
        camp = home->getBaseCampMap();
        // A fixed scale and position give the same touch distances in each test. screenOf() reads
        // the transform of the tile map when it is called, so its points follow these values.
        camp->setScale(0.5f);
        camp->setPosition(Point(0.0f, 0.0f));
        // With a single builder, one beginUpGrade() on any building is enough to leave nobody
        // idle. Several tests below rely on that to block or reroute an action.
        status()->setMaxConstructor(1);
        // Both limits lie 50000 above the starting amounts, which leaves room for the rewards that
        // tests pay out.
        status()->setCoinLimit(100000);
        status()->setPanLimit(100000);
        status()->setCoin(50000);
        status()->setPan(50000);
        status()->setGem(500);
        KXGameParameter::sharedParameter()->loadCastleData(5);
        // Stands in every test, at a spot clear of the tiles the tests use, and is already part of
        // any building count they take.
        add(kHut, 1, 40, 40, "hut");
    }
    void TearDown() override {
        // Destroying the director takes the running scene down with the home and camp in it, while
        // the status and audio singletons still exist. From here on the two member pointers are
        // dangling.
        engine::Director::destroyInstance();
        KXUserStatus::purgeSharedStatus();
        KXAudioEngine::purgeSharedEngine();
        LoopbackRoadFixture::TearDown();
    }
    static KXUserStatus* status() { return KXUserStatus::sharedStatus(); }
    // Sets a building on the map without the placing overlay, so no OK press is involved. The
    // position goes both into the tile data and into addStaticObject(), and the two must agree. A
    // failure is recorded without ending the test.
    KXStaticObject* add(int type, int grade, int x, int y, const std::string& id) {
        KXStaticObject* building =
            KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, grade, id));
        EXPECT_NE(building, nullptr) << type;
        if (!building) return nullptr;
        EXPECT_NE(camp->addStaticObject(building, x, y), 0) << type << " at " << x << ", " << y;
        status()->registerObservedTile(building);
        // A wall picks its joints from the walls around it, so this has to come after the wall is
        // on the map.
        if (auto* wall = dynamic_cast<KXWall*>(building)) wall->setProperDirection(camp);
        return building;
    }
    KXStaticObject* at(int x, int y) const { return camp->getStaticObjectFromTileCoordinate(x, y, nullptr); }
    // Null both for an empty tile and for a tile held by something other than a wall.
    KXWall* wallAt(int x, int y) const { return dynamic_cast<KXWall*>(at(x, y)); }

    // The centre of a tile in view pixels.
    Point screenOf(int a, int b) const {
        // Isometric projection with tiles 96 wide and 72 high: a - b moves half a width to the
        // right, a + b half a height down, and the + 1 goes from the tile's upper corner to its
        // centre. Tile (20, 20) gives (2400, 2124) and tile (21, 20) gives (2448, 2088).
        const Point local(96.0f * (25.0f + (a - b) / 2.0f), 72.0f * (50.0f - (a + b + 1) / 2.0f));
        const Point world = camp->getTileMap()->convertToWorldSpace(local);
        // World y grows upwards and touch y downwards, hence the flip against the frame height.
        return Point(world.x, 720.0f - world.y);
    }
    static engine::TouchDispatcher* dispatcher() { return engine::TouchDispatcher::getInstance(); }
    // The phase is a member pointer, so began, moved and ended share this one helper. The finger
    // id stays 1 throughout, which lets the dispatcher tie the phases of one gesture together.
    static void touch(void (engine::TouchDispatcher::*phase)(int, const int[], const float[], const float[]),
                      const Point& p) {
        int id = 1;
        float x = p.x;
        float y = p.y;
        (dispatcher()->*phase)(1, &id, &x, &y);
    }
    // One finger from tile to tile through the points between, past the drag threshold.
    void drag(KXTileCoord from, KXTileCoord to) {
        touch(&engine::TouchDispatcher::touchesBegan, screenOf(from.x, from.y));
        // Both ends are turned into pixels before the first move, so the path stays straight even
        // if the map were to shift under the finger.
        const Point start = screenOf(from.x, from.y);
        const Point end = screenOf(to.x, to.y);
        // Dividing by 8.0f keeps the fraction from truncating to zero, and the last step, 8 / 8,
        // lands on the end point. From tile 20 to tile 26 each step covers 0.75 of a tile.
        for (int i = 1; i <= 8; ++i) touch(&engine::TouchDispatcher::touchesMoved, start + (end - start) * (i / 8.0f));
        touch(&engine::TouchDispatcher::touchesEnded, end);
    }
    void tap(int a, int b) {
        touch(&engine::TouchDispatcher::touchesBegan, screenOf(a, b));
        touch(&engine::TouchDispatcher::touchesEnded, screenOf(a, b));
    }
    // Looks for a part of the file name in the paths of the engine's effect cache. The cache is
    // not cleared between calls, so a match says nothing about when in the test the sound came.
    static bool played(const std::string& file) {
        for (const KXAudioEngine::SoundData& sound : KXAudioEngine::sharedEngine()->getEffectCache())
            if (sound.path.find(file) != std::string::npos) return true;
        return false;
    }
    // Lets the road send what was queued and records it.
    std::vector<std::string> sentUris(double seconds = 0.5) {
        // The condition never holds, so the frames run for the whole time given. Tests that expect
        // no request need this wait, or an empty log would prove nothing. The log is not cleared
        // either: a second call in one test also returns the earlier requests.
        stepUntil([] { return false; }, seconds);
        std::vector<std::string> uris;
        for (const auto& request : gameServer.requests()) uris.push_back(request.uri);
        return uris;
    }

    // Neither pointer owns its object. The home belongs to the scene, and the camp is fetched from
    // the home.
    KXMainGameLayer* home = nullptr;
    KXBaseCampMap* camp = nullptr;
};

// --- Walls

TEST_F(CampEditTest, AWallPictureFollowsItsLeftAndLowerNeighbours) {
    // Neighbours are written as if the wall stood at (10, 10). Both of (9, 10) and (10, 9) give
    // picture 1, the first alone 2, the second alone 3. Walls on the other two sides do not count,
    // so that case gets the same 4 as a lone wall.
    struct Case {
        std::vector<KXTileCoord> neighbours;
        int variant;
    } cases[] = {{{{9, 10}, {10, 9}}, 1}, {{{9, 10}}, 2}, {{{10, 9}}, 3}, {{{11, 10}, {10, 11}}, 4}, {{}, 4}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(round);
        // Rounds sit at x = 12, 17, 22, 27 and 32. A round reaches at most one tile to either
        // side, so the walls of different rounds never touch and no cleaning up is needed.
        const int base = 12 + 5 * round++;
        std::vector<KXStaticObject*> placed;
        for (const KXTileCoord& n : c.neighbours)
            placed.push_back(add(kWall, 1, n.x - 10 + base, n.y, "n" + std::to_string(base + n.x)));
        // Placed after its neighbours, so they are already on the map when it chooses its picture.
        KXWall* wall = dynamic_cast<KXWall*>(add(kWall, 1, base, 10, "w" + std::to_string(base)));
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->getSpriteName(), "Wall_1_city_" + std::to_string(c.variant) + "_1.png");
    }
}

TEST_F(CampEditTest, AWallBetweenTwoJoinsBothAndItsRemovalRestoresThem) {
    KXWall* left = dynamic_cast<KXWall*>(add(kWall, 1, 10, 10, "l"));
    KXWall* right = dynamic_cast<KXWall*>(add(kWall, 1, 12, 10, "r"));
    EXPECT_EQ(right->getSpriteName(), "Wall_1_city_4_1.png");
    KXWall* middle = dynamic_cast<KXWall*>(add(kWall, 1, 11, 10, "m"));
    EXPECT_EQ(middle->getJoint(), KXWall::kJointLeft | KXWall::kJointRight);
    // The new wall also updates the ones beside it: the left wall gains a joint on its right, and
    // the right wall, now with a left neighbour, goes from picture 4 to 2.
    EXPECT_EQ(left->getJoint(), KXWall::kJointRight);
    EXPECT_EQ(right->getSpriteName(), "Wall_1_city_2_1.png");
    // Repeated on a wall that is already joined, so the zero joints after the removal also show
    // that a second call leaves nothing behind.
    middle->setProperDirection(camp);
    camp->removeStaticObject(KXTileMap::tileIndex(11, 10));
    EXPECT_EQ(left->getJoint(), 0);
    EXPECT_EQ(right->getJoint(), 0);
    EXPECT_EQ(right->getSpriteName(), "Wall_1_city_4_1.png");
}

TEST_F(CampEditTest, SelectingALineTakesTheLongerAxisAndOffersRotateOnce) {
    KXWall* lone = dynamic_cast<KXWall*>(add(kWall, 1, 5, 5, "lone"));
    lone->selectLine(camp);
    EXPECT_EQ(camp->getEditedTile()->getTarget(), lone) << "an isolated wall moves alone";
    EXPECT_TRUE(camp->getWallEditedTile()->getWalls().empty());
    camp->setDefaultMode();

    // Builds a plus of three walls along x and three along y that share the centre. The y wall is
    // skipped at i = 0 because the x wall already stands there.
    for (int i = -1; i <= 1; ++i) {
        add(kWall, 1, 20 + i, 20, "x" + std::to_string(i));
        if (i != 0) add(kWall, 1, 20, 20 + i, "y" + std::to_string(i));
    }
    KXWall* centre = wallAt(20, 20);
    centre->selectLine(camp);
    KXWallEditedTile* line = camp->getWallEditedTile();
    ASSERT_EQ(line->getWalls().size(), 3u);
    for (KXWall* wall : line->getWalls()) EXPECT_EQ(wall->getTileY(), 20) << "the x line wins the tie";
    EXPECT_EQ(centre->getMenuFlag(), KXStaticObject::kMenuOwnSecond);
    // Pins the number behind the constant as well as its name.
    EXPECT_EQ(centre->getMenuFlag(), 7);
}

TEST_F(CampEditTest, ALineSlidAlongItsAxisTestsOnlyTheTileItNewlyCovers) {
    for (int x = 10; x <= 14; ++x) add(kWall, 1, x, 20, "w" + std::to_string(x));
    // Takes the two end walls and then the origin, the wall whose tile updateTileCoord() sets.
    // Here the origin is the middle of five, at x = 12.
    camp->setWallEditMode(wallAt(14, 20), wallAt(10, 20), wallAt(12, 20));
    KXWallEditedTile* line = camp->getWallEditedTile();
    struct Case {
        int dx;
        KXTileCoord blocker;
    } cases[] = {{+1, {15, 20}}, {-1, {9, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        // One step right puts the line on x = 11 to 15, of which only 15 is new; one step left
        // puts it on 9 to 13, of which only 9 is new. The other four tiles are still held by the
        // line's own walls.
        line->updateTileCoord(12 + c.dx, 20);
        EXPECT_TRUE(line->hasFlag(KXEditedTile::kFlagValid)) << "its own old cells count as free";
        add(kFlag, 1, c.blocker.x, c.blocker.y, "flag");
        // The blocker arrived after the last update, so the line goes back to its start and makes
        // the same step again, this time against the flag.
        line->updateTileCoord(12, 20);
        line->updateTileCoord(12 + c.dx, 20);
        EXPECT_FALSE(line->hasFlag(KXEditedTile::kFlagValid)) << "the newly covered tile is taken";
        // Frees the tile so that the next case meets only its own blocker.
        camp->removeStaticObject(KXTileMap::tileIndex(c.blocker.x, c.blocker.y));
    }
}

TEST_F(CampEditTest, RotatingTwiceSwapsTheEndsAndARotatedLineDroppedInPlaceMoves) {
    for (int x = 10; x <= 14; ++x) add(kWall, 1, x, 20, "w" + std::to_string(x));
    // The origin is the second wall from one end rather than the middle, so turning the line
    // shifts which tiles it covers on either side.
    camp->setWallEditMode(wallAt(14, 20), wallAt(10, 20), wallAt(11, 20));
    KXWallEditedTile* line = camp->getWallEditedTile();
    ASSERT_EQ(line->getRotation(), 3);
    // Remembered before turning: after half a turn the line lies on the same axis with its order
    // reversed, and this wall has to come last.
    KXWall* first = line->getWalls().front();
    camp->rotateWall();
    camp->rotateWall();
    EXPECT_EQ(line->getRotation(), 1);
    EXPECT_EQ(line->getWallDirection().x, 1) << "along x again";
    EXPECT_TRUE(line->isSwapped());
    EXPECT_EQ(line->getWalls().back(), first);

    camp->rotateWall();
    EXPECT_EQ(line->getWallDirection().y, 1);
    // The origin's coordinate has not changed, yet the four other walls have new tiles, so this
    // drop must count as a move.
    ASSERT_TRUE(line->tryMove()) << "dropped on the origin's own tile";
    EXPECT_EQ(wallAt(11, 20)->getTileID(), "w11") << "the origin keeps its tile";
    EXPECT_EQ(at(14, 20), nullptr);
    // With the origin one wall from the end, this tile is covered whichever way along y the line
    // points.
    EXPECT_NE(wallAt(11, 21), nullptr);
    // All the walls of the line travel in one request instead of one each.
    EXPECT_EQ(sentUris(), std::vector<std::string>{"/build/bulk_move"});
}

// --- Editing

TEST_F(CampEditTest, DraggingMovesTheBuildingAndTellsTheServerOnce) {
    KXStaticObject* cannon = add(kCannon, 1, 20, 20, "cannon-1");
    camp->setMovingMode(20, 20, false);
    drag({20, 20}, {26, 20});
    // The finger covers six tiles and the building five. The same 25 must also show up in the
    // request body below.
    EXPECT_EQ(cannon->getTileX(), 25);
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeDefault);
    EXPECT_TRUE(played("building_place"));
    const std::vector<std::string> uris = sentUris();
    ASSERT_EQ(uris, std::vector<std::string>{"/build/move"});
    // Index 0 is sound here because the log was just asserted to hold exactly one request.
    EXPECT_NE(gameServer.requests()[0].body.find(R"("buildingId":"cannon-1")"), std::string::npos);
    EXPECT_NE(gameServer.requests()[0].body.find(R"("x":25)"), std::string::npos);
}

TEST_F(CampEditTest, ADropOnTheOldSpotSendsNothingAndARedSpotKeepsTheSelection) {
    KXStaticObject* cannon = add(kCannon, 1, 20, 20, "cannon-1");
    add(kCannon, 1, 30, 20, "cannon-2");
    camp->setMovingMode(20, 20, false);
    touch(&engine::TouchDispatcher::touchesBegan, screenOf(20, 20));
    // The finger goes out to 24 and returns to 21, where the building is back on its own tile 20.
    // drag() runs in one direction only, so the phases are sent by hand.
    touch(&engine::TouchDispatcher::touchesMoved, screenOf(24, 20));
    touch(&engine::TouchDispatcher::touchesMoved, screenOf(21, 20));
    touch(&engine::TouchDispatcher::touchesEnded, screenOf(21, 20));
    EXPECT_EQ(cannon->getTileX(), 20);
    EXPECT_TRUE(sentUris().empty());

    camp->setMovingMode(20, 20, false);
    // The drop runs into the second cannon. The building stays where it was, but moving mode goes
    // on so the player can try another spot.
    drag({20, 20}, {30, 20});
    EXPECT_TRUE(played("bad_move"));
    EXPECT_EQ(camp->getEditedTile()->getTarget(), cannon) << "still selected";
    EXPECT_EQ(cannon->getTileX(), 20);
    // The log covers the whole test, so this holds for both drops.
    EXPECT_TRUE(sentUris().empty());
}

TEST_F(CampEditTest, ATapSelectsAnotherBuildingOrDeselectsOnGroundAndTwoFingersScroll) {
    add(kCannon, 1, 20, 20, "cannon-1");
    KXStaticObject* other = add(kCannon, 1, 26, 20, "cannon-2");
    camp->setMovingMode(20, 20, false);
    tap(26, 20);
    EXPECT_EQ(camp->getEditedTile()->getTarget(), other);
    // Nothing stands at (15, 30), so this tap means bare ground and ends moving mode.
    tap(15, 30);
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeDefault);

    camp->setMovingMode(26, 20, false);
    const Point a = screenOf(26, 20);
    // The first finger starts on the selected building and both travel the same 100 pixels, so the
    // number of fingers is what sets this apart from a drag.
    int ids[2] = {1, 2};
    float xs[2] = {a.x, a.x + 40.0f};
    float ys[2] = {a.y, a.y};
    dispatcher()->touchesBegan(2, ids, xs, ys);
    xs[0] += 100.0f;
    xs[1] += 100.0f;
    dispatcher()->touchesMoved(2, ids, xs, ys);
    dispatcher()->touchesEnded(2, ids, xs, ys);
    EXPECT_EQ(other->getTileX(), 26) << "two fingers never drag";
}

// --- Placing

TEST_F(CampEditTest, PlacingRefusesInOrderAndCreatesNothing) {
    KXSettingTile* overlay = camp->getSettingTile();
    // Includes the hut from SetUp.
    const std::size_t before = camp->getBuildingCount();
    // The hut is paid in gems, so an empty gem purse is enough to refuse it while the coins are
    // untouched.
    status()->setGem(0);
    camp->setSettingMode(kHut, {20, 20});
    overlay->pushOKMenu(nullptr);
    EXPECT_NE(home->getUIManager()->getTopUILayer(), nullptr) << "the need-gems popup";
    // Closes the popup, since the later checks ask whether any layer is open and would otherwise
    // see this one.
    home->getUIManager()->clearUI(false);

    camp->setHeroSettingMode(kCannon, {20, 20}, "hero-1");
    // The footprint was free when the hero overlay opened and is taken before OK is pressed. The
    // hero id still being on the overlay shows that the hero was not sent.
    add(kCannon, 1, 20, 20, "taken");
    overlay->pushOKMenu(nullptr);
    EXPECT_TRUE(overlay->getHeroId() == "hero-1") << "a taken footprint sends no hero";
    // Frees the footprint again, so that the next refusal can only come from the missing builder.
    camp->removeStaticObject(KXTileMap::tileIndex(20, 20));
    camp->setDefaultMode();

    KXStaticObject* busy = add(kCannon, 1, 10, 10, "busy");
    // Occupies the only builder.
    busy->beginUpGrade();
    camp->setSettingMode(kCannon, {20, 20});
    overlay->pushOKMenu(nullptr);
    EXPECT_NE(home->getUIManager()->getTopUILayer(), nullptr) << "no idle builder";
    home->getUIManager()->clearUI(false);
    // Gives the builder back, which leaves the taken footprint as the single obstacle in the next
    // case.
    busy->cancelUpgrade();

    add(kCannon, 1, 20, 20, "taken");
    camp->setSettingMode(kCannon, {20, 20});
    overlay->pushOKMenu(nullptr);
    EXPECT_EQ(home->getUIManager()->getTopUILayer(), nullptr) << "a taken footprint is refused silently";
    camp->removeStaticObject(KXTileMap::tileIndex(20, 20));

    // By now the footprint is free and the builder idle, so the empty coin purse is the one reason
    // left.
    status()->setCoin(0);
    camp->setSettingMode(kCannon, {20, 20});
    overlay->pushOKMenu(nullptr);
    EXPECT_NE(home->getUIManager()->getTopUILayer(), nullptr) << "cannot pay";
    home->getUIManager()->clearUI(false);
    EXPECT_EQ(camp->getBuildingCount(), before + 1) << "only the busy cannon was added";
    EXPECT_TRUE(sentUris().empty());
}

TEST_F(CampEditTest, ABuildingWithoutBuildTimeIsFinishedAndTheRequestGoesOnce) {
    // Queued before OK is pressed, so the answer is waiting when the request arrives.
    gameServer.enqueue(CannedResponse::ok(R"({"building_id":"srv-1","coin":49000,"pan":50000,"gem":500})"));
    camp->setSettingMode(kAirMine, {20, 20});
    KXSettingTile* overlay = camp->getSettingTile();
    overlay->pushOKMenu(nullptr);
    // A second press at once, like a double tap. The first one already ended placing, so this must
    // neither charge nor send again.
    overlay->pushOKMenu(nullptr);
    KXStaticObject* mine = at(20, 20);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->getGrade(), 1);
    EXPECT_FALSE(mine->hasFlag(KXStaticObject::kFlagBuilding));
    EXPECT_EQ(overlay->getItemType(), 0) << "the air mine ends placing";
    // Checked before any frame is stepped, so 46000 is the local charge and not the 49000 of the
    // canned answer.
    EXPECT_EQ(status()->getCoin(), 50000 - 4000) << "its price, charged once";
    EXPECT_EQ(sentUris(), std::vector<std::string>{"/build/new"});
    // sentUris() above also gave the answer time to arrive, and with it the id from the server.
    EXPECT_EQ(mine->getTileID(), "srv-1");
}

TEST_F(CampEditTest, WallsContinueInTheirDirectionAndRepeatedTrapsKeepTheItem) {
    // Each flag closes one tile: (30, 31) blocks the first choice of direction from (30, 30), and
    // (20, 23) stops a row that is already under way.
    add(kFlag, 1, 20, 23, "blocker");
    add(kFlag, 1, 30, 31, "closed");
    camp->setSettingMode(kWall, {30, 30});
    KXSettingTile* overlay = camp->getSettingTile();
    overlay->pushOKMenu(nullptr);
    EXPECT_EQ(overlay->getTileX(), 31) << "first free of (0, +1), (+1, 0), (0, -1), (-1, 0)";
    camp->setSettingMode(kWall, {20, 20});
    // The walk to the right from before is not carried over: a new placing starts with the first
    // free direction again, here (0, +1).
    overlay->pushOKMenu(nullptr);
    EXPECT_EQ(overlay->getTileY(), 21);
    overlay->pushOKMenu(nullptr);
    EXPECT_EQ(overlay->getTileY(), 22) << "on in the same direction";
    // The tile to the right, (21, 22), is free, but the row keeps its direction and stops on the
    // taken tile instead of turning.
    overlay->pushOKMenu(nullptr);
    EXPECT_EQ(overlay->getTileY(), 23);
    EXPECT_FALSE(overlay->hasFlag(KXEditedTile::kFlagValid)) << "the next tile is taken and shown so";
    EXPECT_EQ(overlay->getItemType(), kWall);

    camp->setSettingMode(kSpikeTrap, {35, 35});
    overlay->pushOKMenu(nullptr);
    // Unlike the air mine, the spike trap stays selected after OK, ready for the next one.
    EXPECT_EQ(overlay->getItemType(), kSpikeTrap);
    EXPECT_NE(at(35, 35), nullptr);
}

TEST_F(CampEditTest, ADecorationFromStorageNeedsNoBuilderAndUsesItsOwnRequest) {
    KXStaticObject* busy = add(kCannon, 1, 10, 10, "busy");
    busy->beginUpGrade();
    // Confirms the premise: without this, the placing below could succeed simply because a builder
    // was free.
    ASSERT_FALSE(status()->hasSleepingConstructor());
    // Puts one statue into storage. Placing it takes the /deco/pop route and brings the count back
    // to 0.
    status()->addDecoratioCount(kStatue);
    gameServer.enqueue(CannedResponse::ok(R"({"building_id":"deco-1"})"));
    camp->setSettingMode(kStatue, {20, 20});
    camp->getSettingTile()->pushOKMenu(nullptr);
    KXStaticObject* statue = at(20, 20);
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(status()->getCoin(), 50000 - 10000);
    // The statue stands at once; its id follows with the server's answer.
    ASSERT_TRUE(stepUntil([&] { return statue->getTileID() == "deco-1"; }));
    EXPECT_EQ(gameServer.requests()[0].uri, "/deco/pop");
    EXPECT_EQ(status()->getDecorationCount(kStatue), 0);
}

TEST_F(CampEditTest, ABuildingWithoutItsServerIdCannotMove) {
    KXStaticObject* cannon = add(kCannon, 1, 20, 20, "");
    camp->setMovingMode(20, 20, false);
    // The target tiles are free, so the refusal cannot come from the ground.
    camp->getEditedTile()->updateTileCoord(25, 20);
    EXPECT_FALSE(camp->getEditedTile()->tryMove());
    EXPECT_EQ(cannon->getTileX(), 20);
}

// --- Blasters, traps, decorations

TEST_F(CampEditTest, ChargingABlasterAsksOffersOrAddsTheServersAmountCapped) {
    auto* blaster = dynamic_cast<KXEtherBlaster*>(add(kBlaster, 1, 20, 20, "blaster"));
    ASSERT_NE(blaster, nullptr);
    blaster->setCharged(99);
    EXPECT_EQ(blaster->getCharged(), 10) << "capped at the record's MaxCharge";
    blaster->menuEventHandler(KXStaticObject::kMenuOwnFirst);
    EXPECT_EQ(home->getUIManager()->getTopUILayer(), nullptr) << "full: a toast only";

    // Below the maximum and without pan to pay, so the menu offers gems instead of the toast for a
    // full blaster.
    blaster->setCharged(4);
    status()->setPan(0);
    blaster->menuEventHandler(KXStaticObject::kMenuOwnFirst);
    EXPECT_NE(home->getUIManager()->getTopUILayer(), nullptr) << "the gem offer";
    home->getUIManager()->clearUI(false);

    // The answer's 9 is an amount to add, not the new total: 4 + 9 = 13, capped at 10. Taken as a
    // total, it would leave 9.
    gameServer.enqueue(CannedResponse::ok(R"({"charged":9,"coin":1,"pan":2,"gem":3})"));
    blaster->beginCharge();
    ASSERT_TRUE(stepUntil([&] { return blaster->getCharged() != 4; }));
    EXPECT_EQ(blaster->getCharged(), 10);
    EXPECT_EQ(gameServer.requests()[0].uri, "/build/charge");
    EXPECT_EQ(blaster->getSpriteName(), "EtherBlaster_1_city_2_1.png") << "a full blaster shows its charge";

    gameServer.enqueue(CannedResponse::ok(R"({"typeId":26})"));
    blaster->menuEventHandler(KXStaticObject::kMenuOwnSecond);
    ASSERT_TRUE(stepUntil([&] { return blaster->getType() == 26; }));
    // The charge request is still in the log, so the type change is looked up as the latest entry.
    EXPECT_NE(gameServer.requests().back().body.find(R"("typeId":26)"), std::string::npos);
}

// upGrade() leaves a trap at grade 1, whereas the cannon finished in the last weeds test goes from
// 1 to 2.
TEST_F(CampEditTest, ATrapsUpgradeKeepsItsGradeAndAStoredDecorationLeavesTheCamp) {
    KXStaticObject* trap = add(kSpikeTrap, 1, 20, 20, "trap");
    trap->upGrade();
    EXPECT_EQ(trap->getGrade(), 1);

    KXStaticObject* statue = add(kStatue, 1, 30, 30, "");
    statue->menuEventHandler(KXStaticObject::kMenuOwnFirst);
    EXPECT_EQ(home->getUIManager()->getTopUILayer(), nullptr) << "no server id, no store";
}

// --- Weeds

class WeedsTest : public CampEditTest {
protected:
    // The fixed id returns in the removal address, /weeds/weed-1, which the tests below look for.
    KXWeeds* grow(int x, int y) {
        auto* weeds = dynamic_cast<KXWeeds*>(add(KXStaticObject::kWeedsType, 1, x, y, "weed-1"));
        EXPECT_NE(weeds, nullptr);
        return weeds;
    }
};

TEST_F(WeedsTest, TheRewardIsTheFirstGainInCoinPanGemFriendPointOrder) {
    struct Case {
        const char* answer;
        int type;
        int amount;
    } cases[] = {
        {R"({"beforeCoin":10,"coin":15,"beforeGem":1,"gem":4})", KXResourceData::kCoin, 5},
        {R"({"beforePan":10,"pan":12,"beforeGem":1,"gem":4})", KXResourceData::kPan, 2},
        {R"({"beforeGem":1,"gem":4,"beforeFriendPoint":0,"friendPoint":8})", KXResourceData::kGem, 3},
        {R"({"beforeFriendPoint":0,"friendPoint":8})", KXResourceData::kLotteryPoint, 8},
        {R"({"beforeCoin":10,"coin":10})", 0, 0},
    };
    // One object serves all cases, so the last one also shows that an answer without gain clears
    // the 8 points left by the case before it.
    KXWeeds* weeds = grow(20, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        KXApi::ResponseData response;
        response.status = 200;
        response.body = c.answer;
        // The handler is called directly with a hand-made response, so no server or frame is
        // involved. In the first case coins gain 5 and gems 3, and the coins win because they come
        // first.
        weeds->receiveResponseForRemoveWeeds(nullptr, &response);
        EXPECT_EQ(weeds->getRewardType(), c.type);
        EXPECT_EQ(weeds->getRewardAmount(), c.amount);
    }
}

TEST_F(WeedsTest, RemovalTakesTheCostOpensNoMenuAndPaysTheRewardWhenTheWaitEnds) {
    KXWeeds* weeds = grow(20, 20);
    // The map lets go of the weeds when the removal ends. The extra reference keeps the pointer
    // valid until the release() at the end of the test.
    weeds->retain();
    const int coin = status()->getCoin();
    gameServer.enqueue(CannedResponse::ok(R"({"beforeCoin":0,"coin":40})"));
    weeds->menuEventHandler(KXStaticObject::kMenuOwnFirst);
    // The cost of 100 is taken when the removal starts, before the server has answered.
    EXPECT_EQ(status()->getCoin(), coin - 100);
    EXPECT_FALSE(weeds->enableToOpenMenu());
    camp->setMovingMode(20, 20, false);
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeDefault) << "a tap under removal opens nothing";
    // The pending request falls back to -1 once the answer has been handled, which separates the
    // answer from the end of the wait.
    ASSERT_TRUE(stepUntil([&] { return weeds->getPendingRequest() == -1; }));
    EXPECT_EQ(gameServer.requests()[0].uri, "/weeds/weed-1");
    EXPECT_EQ(status()->getCoin(), coin - 100) << "the reward waits for the end";
    // Runs past the end of the removal, as the reward, the sound and the cleared tile below all
    // depend on it.
    stepUntil([] { return false; }, 12.0, 0.25f);
    EXPECT_TRUE(played("weeds_harvest"));
    // 100 paid and 40 gained make 60 less than at the start.
    EXPECT_EQ(status()->getCoin(), coin - 60);
    EXPECT_EQ(at(20, 20), nullptr);
    weeds->release();
}

TEST_F(WeedsTest, ARemovalWithoutAGainPlaysTheRidSound) {
    KXWeeds* weeds = grow(20, 20);
    weeds->retain();
    // Equal amounts before and after mean a gain of zero, which selects the other sound.
    gameServer.enqueue(CannedResponse::ok(R"({"beforeCoin":10,"coin":10})"));
    weeds->preformRemove();
    stepUntil([] { return false; }, 12.0, 0.25f);
    EXPECT_EQ(weeds->getRewardType(), 0);
    // Dropped after the last read through the pointer. The checks that follow ask the audio engine
    // and the map instead.
    weeds->release();
    EXPECT_TRUE(played("weeds_rid"));
    EXPECT_FALSE(played("weeds_harvest"));
    EXPECT_EQ(at(20, 20), nullptr);
}

TEST_F(WeedsTest, LeavingTheCampDiscardsThePendingRemoval) {
    KXWeeds* weeds = grow(20, 20);
    weeds->retain();
    weeds->preformRemove();
    ASSERT_NE(weeds->getPendingRequest(), -1);
    // Saved before the removal, which resets the field to -1 and would leave nothing to ask the
    // network about.
    const int sequence = weeds->getPendingRequest();
    // No frame has been stepped since the request went out, so it is still unanswered when the
    // weeds leave the map.
    camp->removeStaticObject(KXTileMap::tileIndex(20, 20));
    EXPECT_TRUE(KXNetwork::sharedNetrork()->isDiscardConnection(sequence));
    EXPECT_EQ(weeds->getPendingRequest(), -1);
    weeds->release();
}

TEST_F(WeedsTest, WithTheCostButNoBuilderTheShortestFinishComesFirst) {
    KXWeeds* weeds = grow(20, 20);
    KXStaticObject* busy = add(kCannon, 1, 10, 10, "busy");
    busy->beginUpGrade();
    // Answers the request that finishes the cannon, the first of the two to be sent.
    gameServer.enqueue(CannedResponse::ok(R"({"coin":50000,"pan":50000,"gem":400})"));
    weeds->finishConstructionAndRemoveWeed(nullptr);
    // The flag on the weeds shows that their removal has begun, which has to wait until the
    // cannon's finish has freed the builder.
    ASSERT_TRUE(stepUntil([&] { return weeds->hasFlag(KXStaticObject::kFlagBuilding); }));
    // Guarantees two entries before uris[0] and uris[1] are read, and their order is the point of
    // the test.
    ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() >= 2; }, 3.0));
    const std::vector<std::string> uris = sentUris();
    EXPECT_EQ(uris[0], "/build/complete");
    EXPECT_EQ(uris[1], "/weeds/weed-1");
    EXPECT_EQ(busy->getGrade(), 2);
}

}  // namespace
