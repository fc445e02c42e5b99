/*
 * Sets up a home layer with its camp for tests of production, storage and upgrades, using a table
 * with round figures. The fixture builds on the plain camp fixture and swaps that one's table for
 * its own before the home is created. Tests place buildings directly on the map instead of loading
 * an answer, so placing also registers each one with the user status. Results are then read from
 * the status, the scheduler or the toast on screen.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CampFixture.h"
#include "HomeTestSupport.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXTileEventScheduler.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/node/Scene.h"
#include "engine/ui/Label.h"
#include "shell/KXRootScene.h"

namespace economytest {

// Round numbers: a coin mine making 3600 an hour (one a second) up to 1500, its bubble at 100; a pan generator
// that makes nothing; storages and a castle whose limits double with each grade; a fortress for 10 housing.
inline const char* const kBuildings = R"({"buildings":[
    {"TypeId":2,"Grade":1,"Type":"Castle","ImageGrade":1,"Width":4,"Height":4,"Hp":800,"MaxStoreCoin":1000,
     "MaxStorePan":800},
    {"TypeId":2,"Grade":2,"Type":"Castle","ImageGrade":2,"Width":4,"Height":4,"Hp":1200,"MaxStoreCoin":2000,
     "MaxStorePan":1600},
    {"TypeId":3,"Grade":1,"Type":"PanGenerator","ImageGrade":1,"Width":3,"Height":3,"Hp":700,
     "ProduceResourcePerHour":0,"DisplayInfoStoreProduceResource":100,"MaxStoreProduceResource":500},
    {"TypeId":3,"Grade":2,"Type":"PanGenerator","ImageGrade":1,"Width":3,"Height":3,"Hp":700,
     "ProduceResourcePerHour":7,"DisplayInfoStoreProduceResource":100,"MaxStoreProduceResource":500},
    {"TypeId":5,"Grade":1,"Type":"CoinMine","ImageGrade":1,"Width":3,"Height":3,"Hp":700,
     "ProduceResourcePerHour":3600,"DisplayInfoStoreProduceResource":100,"MaxStoreProduceResource":1500},
    {"TypeId":5,"Grade":2,"Type":"CoinMine","ImageGrade":2,"Width":3,"Height":3,"Hp":1100,
     "ProduceResourcePerHour":1200,"DisplayInfoStoreProduceResource":400,"MaxStoreProduceResource":3000,
     "BuildingTimeD":0,"BuildingTimeH":1,"BuildingTimeM":0},
    {"TypeId":6,"Grade":1,"Type":"CoinStorage","ImageGrade":1,"Width":3,"Height":3,"Hp":700,"MaxStoreCoin":1000},
    {"TypeId":6,"Grade":2,"Type":"CoinStorage","ImageGrade":2,"Width":3,"Height":3,"Hp":1100,"MaxStoreCoin":2500},
    {"TypeId":8,"Grade":1,"Type":"Laboratory","ImageGrade":1,"Width":4,"Height":4,"Hp":400},
    {"TypeId":8,"Grade":2,"Type":"Laboratory","ImageGrade":2,"Width":4,"Height":4,"Hp":450},
    {"TypeId":8,"Grade":3,"Type":"Laboratory","ImageGrade":3,"Width":4,"Height":4,"Hp":500},
    {"TypeId":9,"Grade":1,"Type":"Cannon","ImageGrade":1,"Width":3,"Height":3,"Hp":400,
     "BuildingTimeD":0,"BuildingTimeH":0,"BuildingTimeM":10},
    {"TypeId":9,"Grade":2,"Type":"Cannon","ImageGrade":2,"Width":3,"Height":3,"Hp":450,
     "BuildingCost":1000,"BuildingCostType":2,"BuildingTimeD":0,"BuildingTimeH":2,"BuildingTimeM":0},
    {"TypeId":11,"Grade":1,"Type":"Wall","ImageGrade":1,"Width":1,"Height":1,"Hp":400},
    {"TypeId":11,"Grade":2,"Type":"Wall","ImageGrade":2,"Width":1,"Height":1,"Hp":450},
    {"TypeId":11,"Grade":3,"Type":"Wall","ImageGrade":3,"Width":1,"Height":1,"Hp":500},
    {"TypeId":15,"Grade":1,"Type":"Fortress","ImageGrade":1,"Width":3,"Height":3,"Hp":900,"HousingSize":10},
    {"TypeId":16,"Grade":1,"Type":"BuilderHut","ImageGrade":1,"Width":2,"Height":2},
    {"TypeId":29,"Grade":1,"Type":"HeroShop","ImageGrade":1,"Width":3,"Height":3},
    {"TypeId":10001,"Grade":1,"Type":"HeroCamp","ImageGrade":1,"Width":4,"Height":4,"Hp":800},
    {"TypeId":10001,"Grade":2,"Type":"HeroCamp","ImageGrade":2,"Width":4,"Height":4,"Hp":1200}]})";

constexpr int kCastle = 2;
constexpr int kPanGenerator = 3;
// At grade 1 the bubble's 100 coins take 100 s and the full 1500 take 1500 s. Grade 2 makes 1200
// an hour, one every 3 s, so its bubble at 400 takes 1200 s and its limit of 3000 takes 9000 s.
constexpr int kCoinMine = 5;
constexpr int kCoinStorage = 6;
constexpr int kCannon = 9;
constexpr int kFortress = 15;
constexpr int kHut = 16;

// A live home layer with its camp over the table above; buildings are placed on its map.
class EconomyTest : public camptest::CampTest {
protected:
    EconomyTest() {
        // The base constructor has already written a table under this name and set the search
        // paths, so replacing the file is enough. It happens before the home is created, so that
        // anything read from then on comes from this table. The plain name kBuildings means the
        // one in this namespace, not the base fixture's.
        m_env.write("buildings.json", kBuildings);
        KXRootScene* scene = KXRootScene::create();
        home = hometest::createOfflineHome();
        scene->addChild(home);
        runScene(scene);
        // The camp belongs to the home layer and is only fetched here, so neither pointer may be
        // used once the home is gone.
        camp = home->getBaseCampMap();
    }
    static KXUserStatus* status() { return KXUserStatus::sharedStatus(); }
    // Kind is the class the caller expects for the type; the result is null if the building is of
    // another class. Without an id, two coin mines would both be "b5", so tests that need them
    // apart must pass ids.
    template <typename Kind = KXStaticObject>
    Kind* place(int type, int grade, int x, int y, const std::string& id = "") {
        KXStaticObject* building = KXTileCreator::createStaticObject(
            KXUserStatus::createTileData(x, y, type, grade, id.empty() ? "b" + std::to_string(type) : id));
        // A refused placement fails the test but does not stop it: the building is still
        // registered and returned although it is not on the map. GoogleTest's ASSERT macros cannot
        // be used here, as they need a function that returns void.
        EXPECT_NE(camp->addStaticObject(building, x, y), 0);
        // Adding to the map and registering with the status are two separate steps, and a test
        // that places a building by hand needs both.
        status()->registerObservedTile(building);
        return dynamic_cast<Kind*>(building);
    }
    // The toast on screen; empty without one.
    std::string toast() const {
        auto* label = dynamic_cast<engine::LabelTTF*>(
            engine::Director::getInstance()->getRunningScene()->getChildByTag(KXRootScene::kToastTag));
        // The label is looked up again on each call, so the text is that of the moment. The cast
        // also gives null for a node of another class under the same tag, which reads as no toast.
        return label ? label->getString() : std::string();
    }
    bool scheduled(KXStaticObject* building) const {
        // Asks about this very object, so a second building with the same type or id does not
        // count.
        return KXTileEventScheduler::isExist(camp->getScheduler()->getSchedule(), building);
    }

    KXMainGameLayer* home = nullptr;
    KXBaseCampMap* camp = nullptr;
};

}  // namespace economytest
