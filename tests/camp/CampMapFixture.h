/*
 * Puts a camp map in a running scene and feeds it save data as JSON text, the form of a server
 * answer. A test writes the answer with times relative to the clock, passes it to load, then reads
 * the buildings by tile or the shared user status. The constructor has both tables written and the
 * search paths set before it creates the map.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../core/CoreTestSupport.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXStaticObject.h"
#include "core/KXJson.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Values.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "support/EngineTest.h"

namespace campmaptest {

// The kinds the user data builds, with round numbers: a lab research of one hour, a training of 20 s, a coin
// mine making 1200 an hour.
inline const char* const kBuildings = R"({"buildings":[
    {"TypeId":1,"Grade":1,"Type":"ArmyCamp","ImageGrade":1,"Width":5,"Height":5,"HasMat":true,"HousingSize":20},
    {"TypeId":2,"Grade":1,"Type":"Castle","ImageGrade":1,"Width":4,"Height":4,"HasMat":true},
    {"TypeId":5,"Grade":1,"Type":"CoinMine","ImageGrade":1,"Width":3,"Height":3,"HasMat":true,
     "ProduceResourcePerHour":1200,"ResourceMax":5000},
    {"TypeId":7,"Grade":1,"Type":"TrainingCenter","ImageGrade":1,"Width":3,"Height":3,"HasMat":true,
     "HousingSize":50},
    {"TypeId":8,"Grade":1,"Type":"Laboratory","ImageGrade":1,"Width":4,"Height":4,"HasMat":true},
    {"TypeId":8,"Grade":2,"Type":"Laboratory","ImageGrade":2,"Width":4,"Height":4,"HasMat":true,
     "BuildingTimeD":0,"BuildingTimeH":1,"BuildingTimeM":0},
    {"TypeId":9,"Grade":1,"Type":"Cannon","ImageGrade":1,"Width":3,"Height":3,"HasMat":true,"Hp":400},
    {"TypeId":9,"Grade":2,"Type":"Cannon","ImageGrade":2,"Width":3,"Height":3,"HasMat":true,"Hp":450,
     "BuildingTimeD":0,"BuildingTimeH":2,"BuildingTimeM":0},
    {"TypeId":11,"Grade":1,"Type":"Wall","ImageGrade":1,"Width":1,"Height":1},
    {"TypeId":15,"Grade":1,"Type":"Fortress","ImageGrade":1,"Width":3,"Height":3,"HasMat":true,"HousingSize":10},
    {"TypeId":16,"Grade":1,"Type":"BuilderHut","ImageGrade":1,"Width":2,"Height":2,"HasMat":true},
    {"TypeId":1500,"Grade":1,"Type":"Weeds","ImageGrade":1,"Width":2,"Height":2}]})";

// LabTime is in hours and sits on the grade the research leads to: going from Warrior 1 to 2 uses
// the 1 of the second row, so 3600 s. TrainingTime is in seconds.
inline const char* const kUnits = R"({"units":[
    {"TypeId":1,"Grade":1,"Type":"Warrior","HousingCost":1,"TrainingTime":20,"LabTime":0,"TrainingLevel":1},
    {"TypeId":1,"Grade":2,"Type":"Warrior","HousingCost":1,"TrainingTime":20,"LabTime":1,"TrainingLevel":1},
    {"TypeId":2,"Grade":1,"Type":"Archer","HousingCost":1,"TrainingTime":25,"LabTime":0,"TrainingLevel":1}]})";

// These repeat TypeIds of the building table. The answers in the tests write the numbers out
// themselves, so changing a constant here does not change the JSON.
constexpr int kArmyCamp = 1;
constexpr int kCastle = 2;
constexpr int kCoinMine = 5;
constexpr int kTraining = 7;
constexpr int kLab = 8;
constexpr int kCannon = 9;
constexpr int kWall = 11;
constexpr int kFortress = 15;
constexpr int kHut = 16;

// A 1280 x 720 engine under a manual clock, the tables above over the packaged assets and a camp map in the
// running scene.
class CampMapTest : public testsupport::EngineTest {
protected:
    CampMapTest() {
        m_env.write("buildings.json", kBuildings);
        m_env.write("units.json", kUnits);
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        engine::Scene* scene = engine::Scene::create();
        camp = KXBaseCampMap::create();
        scene->addChild(camp);
        runScene(scene);
    }

    // The device clock now, in whole seconds; the answers' server times are given relative to it.
    static int nowSeconds() { return static_cast<int>(KXTimeStamp().microseconds() / 1000000); }
    // The EXPECT only reports text that does not parse; the call goes on with a null answer, which
    // loadSaveData refuses with false. Tests wrap this in ASSERT_TRUE so that they stop before
    // reading tiles that were never filled.
    bool load(const std::string& json) {
        engine::Dictionary* answer = KXJson::parseJsonToDictionary(json);
        EXPECT_NE(answer, nullptr) << json;
        return camp->loadSaveData(answer);
    }
    KXStaticObject* at(int x, int y) const { return camp->getStaticObjectFromTileCoordinate(x, y, nullptr); }

    coretest::CoreEnvironment m_env;
    KXBaseCampMap* camp = nullptr;
};

}  // namespace campmaptest
