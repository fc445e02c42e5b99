/*
 * Loads tile maps and particle systems from small files written into a temporary directory and
 * checks where tiles lie and how long emitters live. The fixture points FileUtils at that
 * directory, so a test first writes its map or plist and then loads it by bare name through
 * create. Map tests compare layer positions with formulas worked out by hand. Particle tests put a
 * system into a running scene and move the director's clock by set amounts, so the order of
 * adding, advancing and stopping decides what is expected.
 */
#include <gtest/gtest.h>

#include "engine/core/Scheduler.h"
#include "engine/file/FileUtils.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"
#include "engine/resource/ParticleSystem.h"
#include "engine/resource/TMXTiledMap.h"
#include "engine/resource/TextureCache.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using namespace engine;

namespace {

class MapAndParticleTest : public testsupport::EngineTest {
protected:
    // tmp is a member, so it already exists when this body runs, and it is still there in the
    // destructor body below.
    MapAndParticleTest() { FileUtils::getInstance()->setResourceRoot(tmp.path()); }
    // Both singletons outlive a fixture object, so they are dropped here; otherwise the next test
    // would start with this test's cached textures and a resource root that points at a deleted
    // directory.
    ~MapAndParticleTest() override {
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }
    void write(const std::string& name, const std::string& contents) {
        testimages::writeFile(tmp.file(name), contents);
    }
    testsupport::TempDir tmp;
};

const char* kCampMap =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<map version=\"1.0\" orientation=\"isometric\" width=\"50\" height=\"50\" tilewidth=\"96\" tileheight=\"72\">"
    " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"96\" tileheight=\"72\"><image source=\"t.png\"/></tileset>"
    " <layer name=\"base\" width=\"50\" height=\"50\"><data encoding=\"base64\">AAAA</data></layer>"
    " <layer name=\"deco\" width=\"50\" height=\"50\"/>"
    "</map>";

TEST_F(MapAndParticleTest, IsometricPositionsEqualTheCampTileFormula) {
    write("map_ithimatsu.tmx", kCampMap);
    TMXTiledMap* map = TMXTiledMap::create("map_ithimatsu.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapOrientation(), TMXOrientation::Isometric);
    EXPECT_EQ(map->getMapSize(), Size(50, 50));
    EXPECT_EQ(map->getTileSize(), Size(96, 72));
    TMXLayer* base = map->layerNamed("base");
    ASSERT_NE(base, nullptr);
    // Layers are tagged by their place in the map, counted from 0, so the second one has tag 1. It
    // has no data element and is still created.
    EXPECT_EQ(map->layerNamed("deco")->getTag(), 1);
    EXPECT_EQ(map->layerNamed("roads"), nullptr);
    for (int a : {0, 1, 17, 49}) {
        for (int b : {0, 3, 25, 49}) {
            // Half a tile is 48 x 36 and 99 is 50 + 50 - 1. For a = 1, b = 3 this gives (48 * 48,
            // 95 * 36) = (2304, 3420).
            Point expected((a - b + 50) * 48.0f, (99 - a - b) * 36.0f);
            EXPECT_EQ(base->positionAt(Point(a, b)), expected) << a << "," << b;
        }
    }
}

TEST_F(MapAndParticleTest, OrthogonalPositionsAndMissingOrBrokenMaps) {
    write("ortho.tmx",
          "<map orientation=\"orthogonal\" width=\"4\" height=\"3\" tilewidth=\"10\" tileheight=\"20\">"
          "<layer name=\"ground\" width=\"4\" height=\"3\"/></map>");
    TMXTiledMap* map = TMXTiledMap::create("ortho.tmx");
    ASSERT_NE(map, nullptr);
    // Rows count down from the top while y grows upwards: x = 1 * 10, y = (3 - 1 - 0) * 20 = 40.
    EXPECT_EQ(map->layerNamed("ground")->positionAt(Point(1, 0)), Point(10, 40));
    EXPECT_EQ(map->getContentSize(), Size(40, 60));
    // The first text stops inside its opening tag; the second parses but carries no map or tile
    // sizes. Both must give null, as a missing file does.
    write("broken.tmx", "<map orientation=\"isometric\" width=\"50\"");
    write("sizeless.tmx", "<map orientation=\"isometric\"/>");
    for (const char* name : {"missing.tmx", "broken.tmx", "sizeless.tmx"}) {
        EXPECT_EQ(TMXTiledMap::create(name), nullptr) << name;
    }
}

std::string particleFile(float duration, float life) {
    return "<plist version=\"1.0\"><dict><key>duration</key><real>" + std::to_string(duration) +
           "</real><key>particleLifespan</key><real>" + std::to_string(life) +
           "</real><key>maxParticles</key><integer>50</integer><key>positionType</key><integer>1</integer>"
           "<key>textureFileName</key><string>coin.png</string></dict></plist>";
}

TEST_F(MapAndParticleTest, SystemFinishesAfterDurationPlusLifeAndRemovesItself) {
    write("Coin_Emmit.plist", particleFile(0.5f, 1.0f));
    Scene* scene = Scene::create();
    runScene(scene);
    ParticleSystem* coins = ParticleSystem::create("Coin_Emmit.plist");
    ASSERT_NE(coins, nullptr);
    // The rate is derived from the file: 50 particles over a life of 1 s makes 50 a second.
    EXPECT_FLOAT_EQ(coins->getEmissionRate(), 50.0f);
    EXPECT_EQ(coins->getPositionType(), ParticleSystem::PositionType::Relative);
    EXPECT_EQ(coins->getTexture(), nullptr);  // no such image: the system runs without it
    coins->setAutoRemoveOnFinish(true);
    coins->setDuration(coins->getDuration() * 0.4f);  // 0.2 s
    coins->setLife(coins->getLife() * 0.5f);          // 0.5 s
    scene->addChild(coins, 100);
    // At 0.25 s emission is over (0.2 s), but particles born late still have some of their 0.5 s
    // to live, so the system is inactive yet not finished. By 0.75 s the last one, due to die at
    // about 0.7 s, is gone and the system has left the scene.
    director()->advanceSeconds(0.25);
    EXPECT_FALSE(coins->isActive());
    EXPECT_FALSE(coins->isFinished());
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(director()->getDrawLog().records().size(), 2u);
    director()->advanceSeconds(0.5);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MapAndParticleTest, EndlessSystemRunsUntilStoppedAndOnlyInTheScene) {
    // A duration of -1 means emission has no end of its own.
    write("Ether.plist", particleFile(-1, 2));
    Scene* scene = Scene::create();
    runScene(scene);
    ParticleSystem* ether = ParticleSystem::create("Ether.plist");
    // No parent holds the system while time advances below, so the test keeps its own reference
    // until the release at the end.
    ether->retain();
    director()->advanceSeconds(5);
    EXPECT_EQ(ether->getElapsed(), 0.0f);  // not in the scene: paused
    scene->addChild(ether);
    ether->unscheduleAllSelectors();  // the game's timers only: the particles are the engine's own work
    director()->getScheduler()->unscheduleAll();
    director()->advanceSeconds(100);
    EXPECT_NEAR(ether->getElapsed(), 100.0f, 0.01f);
    EXPECT_TRUE(ether->isActive());
    ether->stopSystem();
    // After stopSystem the living particles still play out their 2 s: at 1.9 s some remain, at 2.1
    // s none do.
    director()->advanceSeconds(1.9);
    EXPECT_FALSE(ether->isFinished());
    director()->advanceSeconds(0.2);
    EXPECT_TRUE(ether->isFinished());
    EXPECT_EQ(ether->getParent(), scene);  // auto-remove is off
    ether->release();
    EXPECT_EQ(ParticleSystem::create("missing.plist"), nullptr);
}

}  // namespace
