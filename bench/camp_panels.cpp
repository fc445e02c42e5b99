// The training panel under a held unit icon: one repetition of the long touch with a queue of seven entries
// queues a unit, charges for it and refreshes the labels and the queue grid, without building the plate again.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "CampFrames.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXTileCreator.h"
#include "camp/KXUITrainingLayer.h"
#include "core/KXGameParameter.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"
#include "engine/touch/Touch.h"

namespace {

// Eight units of one resource that a grade-1 training building trains, in a building of 400 housing.
void writeTables(const std::string& folder) {
    std::string units = R"({"units":[)";
    for (int type = 1; type <= 8; ++type) {
        if (type > 1) units += ",";
        units += R"({"TypeId":)" + std::to_string(type) +
                 R"(,"Grade":1,"Type":"Footman","HousingCost":1,"TrainingTime":20,"TrainingCost":25,)"
                 R"("TrainingCostType":1,"TrainingLevel":1})";
    }
    units += "]}";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads the table.
    std::ofstream(folder + "/units.json") << units;
    std::ofstream(folder + "/buildings.json") << R"({"buildings":[
        {"TypeId":1,"Grade":1,"Type":"ArmyCamp","ImageGrade":1,"Width":5,"Height":5,"HousingSize":400},
        {"TypeId":7,"Grade":1,"Type":"TrainingCenter","ImageGrade":1,"Width":3,"Height":3,"HousingSize":400}]})";
}

void BM_TrainingLongTouchRepetition(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; being
    // static, the folder is shared by those calls, which write the same two files again.
    static bench::ScratchDirectory tables;
    writeTables(tables.path());
    bench::useCampResources();
    // The scratch folder is listed ahead of the packaged resources so that the small tables come
    // first, and the two singletons are dropped next so that nothing loaded by an earlier
    // benchmark stays in use.
    engine::FileUtils::getInstance()->setSearchPaths({tables.path(), EMBERFALL_RESOURCES_DIR});
    KXGameParameter::destroy();
    KXUserStatus::purgeSharedStatus();
    engine::GLView* view = engine::GLView::create();
    view->setFrameSize(1280, 720);
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    KXUserStatus* status = KXUserStatus::sharedStatus();
    for (int type = 1; type <= 8; ++type) status->setCharacterGrade(type, 1);
    status->setPanLimit(1000000000);
    status->setPan(1000000000);
    // Type 7 at grade 1 matches the TrainingCenter row written to buildings.json.
    auto* building = dynamic_cast<KXMercenaryCenter*>(
        KXTileCreator::createStaticObject(KXUserStatus::createTileData(10, 10, 7, 1, "t1")));
    status->registerObservedTile(building);

    engine::Scene* scene = engine::Scene::create();
    KXUITrainingLayer* page = KXUITrainingLayer::create(building, nullptr);
    scene->addChild(page);
    director->runWithScene(scene);
    director->step();
    for (int type = 1; type <= 7; ++type) page->addTraining(type);
    UnitMenu* grid = page->getUnitGrid();
    engine::Node* icon = grid->getMenuSprite(7);
    engine::Touch* touch = new engine::Touch();
    const engine::Point at = icon->convertToWorldSpace(engine::Point(10.0f, 10.0f));
    // The first point takes y from the top of the 720-high window, the second from its bottom: an
    // icon point at y 100 is passed as 620 and 100.
    touch->start(1, engine::Point(at.x, 720.0f - at.y), at);
    grid->onTouchBegan(touch);
    engine::DrawLog::setEnabled(false);

    engine::Node* plate = page->getPlate();
    long rebuilt = 0;
    long repetitions = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(page->longTouch(grid));
        ++repetitions;
        state.PauseTiming();
        // Types 1 to 7 were queued before the loop, so 8 is the entry this repetition added;
        // taking it out with the timer paused starts the next repetition from seven entries again.
        building->cancelTraining(8);
        // The plate is compared by address with the one from before the loop, so plate_rebuilds
        // stays 0 as long as the page keeps it.
        if (page->getPlate() != plate) ++rebuilt;
        state.ResumeTiming();
    }
    state.counters["plate_rebuilds"] = static_cast<double>(rebuilt);
    state.counters["repetitions"] = static_cast<double>(repetitions);
    // The grid is told that the touch is over before the reference taken by new is given up.
    grid->onTouchCancelled(touch);
    touch->release();
    engine::DrawLog::setEnabled(true);
    engine::Director::destroyInstance();
    KXUserStatus::purgeSharedStatus();
    KXGameParameter::destroy();
}
BENCHMARK(BM_TrainingLongTouchRepetition)->Unit(benchmark::kMicrosecond);

}  // namespace
