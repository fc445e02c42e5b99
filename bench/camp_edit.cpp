// Editing the camp: the moving overlay dragged tile by tile across the map with a 4 x 4 building (the validity
// test and the grid's colour at every step), and the search for a free spot on a full map.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CampFrames.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXEditedTile.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/node/Scene.h"
#include "engine/touch/TouchDispatcher.h"

namespace {

constexpr int kCastle = 2;  // 4 x 4
constexpr int kFlag = 31;   // 1 x 1

KXBaseCampMap* runCamp() {
    engine::Director::destroyInstance();
    bench::useCampResources();
    engine::GLView* view = engine::GLView::create();
    view->setFrameSize(1280, 720);
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    engine::Scene* scene = engine::Scene::create();
    KXBaseCampMap* camp = KXBaseCampMap::create();
    scene->addChild(camp);
    director->runWithScene(scene);
    director->step(0.016f);
    return camp;
}

KXStaticObject* place(KXBaseCampMap* camp, int type, int x, int y) {
    KXStaticObject* building =
        KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, 1, "b" + std::to_string(x)));
    return building && camp->addStaticObject(building, x, y) != 0 ? building : nullptr;
}

void BM_DragOverlayStep(benchmark::State& state) {
    engine::ScopedManualClock clock;
    KXBaseCampMap* camp = runCamp();
    KXStaticObject* castle = place(camp, kCastle, 25, 25);
    camp->setMovingMode(25, 25, false);
    KXEditedTile* overlay = camp->getEditedTile();
    int step = 0;
    {
        bench::AllocationCounter counter(state);
        for (auto _ : state) {
            // A zigzag across the valid range, one tile per step, over free and taken ground.
            const int x = 8 + step % 36;
            const int y = 8 + (step / 36) % 36;
            overlay->updateTileCoord(x, y);
            benchmark::DoNotOptimize(overlay->hasFlag(KXEditedTile::kFlagValid));
            ++step;
        }
    }
    benchmark::DoNotOptimize(castle);
    camp->setDefaultMode();
    engine::Director::destroyInstance();
}
BENCHMARK(BM_DragOverlayStep);

// The centre of a tile in view pixels (y down).
engine::Point screenOf(const KXBaseCampMap* camp, int a, int b) {
    const engine::Point local(96.0f * (25.0f + (a - b) / 2.0f), 72.0f * (50.0f - (a + b + 1) / 2.0f));
    const engine::Point world = camp->getTileMap()->convertToWorldSpace(local);
    return engine::Point(world.x, 720.0f - world.y);
}

// The same drag as a finger moves it: each step is a touch move through the engine's dispatcher onto the next
// tile, converted to a tile, tested and coloured by the overlay.
void BM_DragOverlayByTouch(benchmark::State& state) {
    engine::ScopedManualClock clock;
    KXBaseCampMap* camp = runCamp();
    place(camp, kCastle, 25, 25);
    camp->setMovingMode(25, 25, false);
    engine::TouchDispatcher* dispatcher = engine::TouchDispatcher::getInstance();
    int id = 1;
    engine::Point p = screenOf(camp, 25, 25);
    dispatcher->touchesBegan(1, &id, &p.x, &p.y);
    std::vector<engine::Point> path;
    for (int x = 20; x <= 30; ++x) path.push_back(screenOf(camp, x, 25));
    for (int x = 30; x >= 20; --x) path.push_back(screenOf(camp, x, 24));
    std::size_t step = 0;
    {
        bench::AllocationCounter counter(state);
        for (auto _ : state) {
            engine::Point at = path[step++ % path.size()];
            dispatcher->touchesMoved(1, &id, &at.x, &at.y);
        }
    }
    dispatcher->touchesCancelled(1, &id, &p.x, &p.y);
    engine::Director::destroyInstance();
}
BENCHMARK(BM_DragOverlayByTouch);

void BM_FindClosestEmptyTileOnAFullMap(benchmark::State& state) {
    engine::ScopedManualClock clock;
    KXBaseCampMap* camp = runCamp();
    for (int y = 0; y < KXTileMap::kColumns; ++y)
        for (int x = 0; x < KXTileMap::kColumns; ++x) place(camp, kFlag, x, y);
    {
        bench::AllocationCounter counter(state);
        for (auto _ : state) benchmark::DoNotOptimize(camp->findClosestEmptyTile(4, 4));
    }
    state.counters["buildings"] = static_cast<double>(camp->getBuildingCount());
    engine::Director::destroyInstance();
}
BENCHMARK(BM_FindClosestEmptyTileOnAFullMap)->Unit(benchmark::kMicrosecond);

}  // namespace
