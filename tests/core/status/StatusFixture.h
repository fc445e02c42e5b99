/*
 * Sets up a manually driven clock, a small master data set and a camp of buildings for tests of
 * the shared user status. The constructor writes the data files and starts counting status update
 * notifications. Tests then call place(), which makes a building through the tile factory, keeps a
 * reference to it and registers it with the status. The destructor purges the status first, while
 * the buildings it was told about still exist.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "../CoreTestSupport.h"
#include "camp/KXArmyCamp.h"
#include "camp/KXCastle.h"
#include "camp/KXConstructor.h"
#include "camp/KXFortress.h"
#include "camp/KXHeroCamp.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXResourceCollector.h"
#include "camp/KXTileCreator.h"
#include "camp/KXTileFortressView.h"
#include "camp/KXTileView.h"
#include "core/KXJson.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCounter.h"
#include "shell/NotificationManager.h"

// A small master data set and a camp of objects owned by the test, as the camp map owns them in the game.
class StatusTest : public ::testing::Test {
protected:
    // Ids up to kHeroCamp are TypeIds in buildings.json; kWarrior and kGiant are TypeIds in
    // units.json. So 1 is an army camp in one table and a warrior in the other.
    static constexpr int kArmyCamp = 1;
    static constexpr int kCastle = 2;
    static constexpr int kPanStorage = 4;
    static constexpr int kCoinStorage = 6;
    static constexpr int kTraining = 7;
    static constexpr int kCannon = 11;
    static constexpr int kFortress = 15;
    static constexpr int kHut = 16;
    static constexpr int kElixirStorage = 23;
    static constexpr int kHeroCamp = 10001;
    static constexpr int kWarrior = 1;
    static constexpr int kGiant = 2;

    StatusTest() {
        m_env.write("constants.json",
                    R"({"constants":{"MaxSoul":500,"ConstructorGemCost2":250,"ConstructorGemCost3":500,
                        "ConstructorGemCost4":1000,"ConstructorGemCost5":2000,
                        "ResourceGemCost20":2,"ResourceGemCost200":11}})");
        m_env.write("user_levels.dat", coretest::gzip("100\n250\n500\n"));
        m_env.write("units.json", R"({"units":[{"TypeId":1,"Grade":1,"Type":"Warrior","HousingCost":1},
            {"TypeId":1,"Grade":2,"Type":"Warrior","HousingCost":1},{"TypeId":2,"Grade":1,"Type":"Giant","HousingCost":5}]})");
        // The three cannon grades take 1, 2 and 3 hours, so a wrong grade shows up as 3600, 7200
        // or 10800 seconds.
        m_env.write("buildings.json", R"({"buildings":[
            {"TypeId":1,"Grade":1,"Type":"ArmyCamp","HousingSize":20},{"TypeId":1,"Grade":2,"Type":"ArmyCamp","HousingSize":30},
            {"TypeId":2,"Grade":1,"Type":"Castle","MaxStoreCoin":1000,"MaxStorePan":1000},
            {"TypeId":4,"Grade":1,"Type":"PanStorage","MaxStorePan":100},
            {"TypeId":6,"Grade":1,"Type":"CoinStorage","MaxStoreCoin":100},
            {"TypeId":6,"Grade":2,"Type":"CoinStorage","MaxStoreCoin":1000},
            {"TypeId":7,"Grade":1,"Type":"Barracks","HousingSize":10},
            {"TypeId":11,"Grade":1,"Type":"Cannon","BuildingCost":30,"BuildingCostType":2,"BuildingTimeD":0,"BuildingTimeH":1,"BuildingTimeM":0},{"TypeId":11,"Grade":2,"Type":"Cannon","BuildingTimeD":0,"BuildingTimeH":2,"BuildingTimeM":0},
            {"TypeId":11,"Grade":3,"Type":"Cannon","BuildingTimeD":0,"BuildingTimeH":3,"BuildingTimeM":0},
            {"TypeId":15,"Grade":1,"Type":"Fortress","HousingSize":10},{"TypeId":16,"Grade":1,"Type":"Hut"},
            {"TypeId":23,"Grade":1,"Type":"ElixirStorage","MaxStoreElixir":100},
            {"TypeId":10001,"Grade":1,"Type":"HeroCamp"},{"TypeId":1500,"Grade":1,"Type":"Weeds"}]})");
        m_env.write("weeds.json", R"({"weeds":[{"TypeId":1,"Type":"Grass","WaitTime":10,"CoinCost":100}]})");
        m_updates = engine::NotificationCounter::create(KXUserStatus::kUpdateStatus);
        m_updates->retain();
    }
    ~StatusTest() override {
        // This body runs before the members are destroyed, so the status goes while m_objects
        // still holds the buildings.
        KXUserStatus::purgeSharedStatus();
        m_updates->release();
    }

    KXUserStatus* status() { return KXUserStatus::sharedStatus(); }

    // The building of that type, made by the factory as the camp makes it.
    template <typename T>
    T* place(int type, int grade) {
        // The count of buildings so far serves as position and name: the third one gets 2 and
        // "tile2", so no two placed here share either.
        auto tile = KXUserStatus::createTileData(static_cast<int>(m_objects.size()), 0, type, grade,
                                                 "tile" + std::to_string(m_objects.size()));
        // The cast gives null both for no object and for one of another class; throwing here
        // leaves nothing stored or registered.
        T* object = dynamic_cast<T*>(KXTileCreator::createStaticObject(tile));
        if (!object) throw std::logic_error("the factory made no building of the expected kind");
        // Takes the reference that Releaser later gives back.
        object->retain();
        m_objects.emplace_back(object);
        status()->registerObservedTile(object);
        return object;
    }

    struct Releaser {
        void operator()(engine::Ref* object) const { object->release(); }
    };

    // Members are destroyed in reverse order, so the buildings are released before the
    // environment, the pool and the clock go away.
    engine::ScopedManualClock m_clock;
    engine::AutoreleasePool m_pool;
    coretest::CoreEnvironment m_env;
    engine::NotificationCounter* m_updates = nullptr;
    std::vector<std::unique_ptr<engine::Ref, Releaser>> m_objects;
};
