/*
 * Gives camp tests a running engine whose building table is a small one of their own, while the
 * pictures and the layout still come from the packaged assets. Constructing the fixture writes the
 * table and points file lookup at it. A test then creates loose buildings, or puts a bare map in a
 * running scene, and moves time on by hand. The type constants repeat TypeIds of the table, so the
 * two have to change together.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../core/CoreTestSupport.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "camp/KXTileMap.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "support/EngineTest.h"

namespace camptest {

// A small building table in the writable directory, over the packaged assets (pictures, mats, the layout map).
inline const char* const kBuildings = R"({"buildings":[
    {"TypeId":9,"Grade":1,"Type":"Cannon","ImageGrade":1,"Width":3,"Height":3,"HasMat":true,"Hp":400,
     "BuildingCost":250,"BuildingCostType":2,"BuildingTimeD":0,"BuildingTimeH":0,"BuildingTimeM":10},
    {"TypeId":9,"Grade":2,"Type":"Cannon","ImageGrade":2,"Width":3,"Height":3,"HasMat":true,"Hp":450,
     "BuildingCost":1000,"BuildingCostType":2,"BuildingTimeD":0,"BuildingTimeH":2,"BuildingTimeM":0},
    {"TypeId":9,"Grade":3,"Type":"Cannon","ImageGrade":3,"Width":3,"Height":3,"HasMat":true,"Hp":500,
     "BuildingCost":15,"BuildingCostType":2,"BuildingTimeD":2,"BuildingTimeH":0,"BuildingTimeM":0},
    {"TypeId":11,"Grade":1,"Type":"Wall","ImageGrade":1,"Width":1,"Height":1,"HasMat":false,
     "BuildingCost":50,"BuildingCostType":2,"BuildingTimeD":0,"BuildingTimeH":0,"BuildingTimeM":0},
    {"TypeId":16,"Grade":1,"Type":"BuilderHut","ImageGrade":1,"Width":2,"Height":2,"HasMat":true},
    {"TypeId":30,"Grade":1,"Type":"Statue","ImageGrade":1,"Width":2,"Height":2,"IsDecoration":true},
    {"TypeId":9999,"Grade":1,"Type":"Flag","ImageGrade":1,"Width":1,"Height":1,"IsDecoration":true},
    {"TypeId":10001,"Grade":1,"Type":"HeroCamp","ImageGrade":1,"Width":4,"Height":4,"IsDecoration":true},
    {"TypeId":1500,"Grade":1,"Type":"Weeds","ImageGrade":1,"Width":2,"Height":2}]})";

constexpr int kCannon = 9;
constexpr int kWall = 11;
constexpr int kHut = 16;

// A 1280 x 720 engine under a manual clock, fresh core singletons and the table above.
class CampTest : public testsupport::EngineTest {
protected:
    CampTest() {
        m_env.write("buildings.json", kBuildings);
        // The environment's directory is listed first, so a lookup in that order meets this
        // buildings.json before one in the resource directory. Names it does not hold fall through
        // to the packaged files.
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
    }

    // The id is "b" plus the type, so two cannons both get "b9"; a test that tells buildings apart
    // by id has to create them itself. The object is not put on a map here.
    static KXStaticObject* make(int type, int grade, int x = 0, int y = 0) {
        return KXTileCreator::createStaticObject(
            KXUserStatus::createTileData(x, y, type, grade, "b" + std::to_string(type)));
    }
    static void step(double seconds) { director()->advanceSeconds(seconds); }
    // The map in a running scene, shrunk so that the whole diamond is inside the window.
    KXTileMap* runMap() {
        engine::Scene* scene = engine::Scene::create();
        KXTileMap* map = KXTileMap::create();
        map->setScale(0.2f);
        scene->addChild(map);
        runScene(scene);
        return map;
    }

    coretest::CoreEnvironment m_env;
};

}  // namespace camptest
