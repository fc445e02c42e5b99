// The camp's tile grid: a headless frame of a full camp, footprint checks, territory churn and an idle scheduler
// check. A global operator new counts heap allocations, so a frame can show that it allocates nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CampFrames.h"
#include "camp/KXMapObject.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "camp/KXTileEventScheduler.h"
#include "camp/KXTileMap.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"

namespace {

constexpr int kCannon = 9;
constexpr int kWall = 11;

KXStaticObject* makeBuilding(int type, int x, int y) {
    return KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, 1, "b"));
}

// Adds a building of that type at the first free anchor from `cursor` on, the way the camp places one.
bool placeNext(KXTileMap* map, int type, int& cursor, bool territory) {
    KXStaticObject* building = makeBuilding(type, 0, 0);
    const int w = building->getWidth();
    const int h = building->getHeight();
    for (; cursor < KXTileMap::kCells; ++cursor) {
        const int x = cursor % KXTileMap::kColumns;
        const int y = cursor / KXTileMap::kColumns;
        if (!map->isEmptyFootprint(w, h, x, y, 0)) continue;
        map->setFootprint(w, h, x, y, cursor);
        building->setPosition(map->getPositionAt(x, y) - engine::Point(0.0f, 36.0f));
        map->addBuilding(building, {static_cast<int16_t>(x), static_cast<int16_t>(y)},
                         {static_cast<int16_t>(w), static_cast<int16_t>(h)}, territory);
        return true;
    }
    return false;
}

// A camp of ~80 buildings with mats and territory, 200 wall pieces and 50 walking figures, drawn with the log off.
void BM_CampFrame(benchmark::State& state) {
    engine::ScopedManualClock clock;
    engine::Director::destroyInstance();
    bench::useCampResources();
    engine::GLView* view = engine::GLView::create();
    view->setFrameSize(1280, 720);
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    engine::Scene* scene = engine::Scene::create();
    KXTileMap* map = KXTileMap::create();
    map->setScale(0.3f);
    scene->addChild(map);
    int cursor = 0;
    int buildings = 0;
    for (int i = 0; i < 80 && placeNext(map, kCannon, cursor, true); ++i) ++buildings;
    int walls = 0;
    for (int i = 0; i < 200 && placeNext(map, kWall, cursor, false); ++i) ++walls;
    std::vector<KXMapObject*> figures;
    for (int i = 0; i < 50; ++i) {
        auto* figure = new KXMapObject(KXMapObject::kMovingObject);
        figure->init(0, 1);
        figure->autorelease();
        figure->setAnchorTile(static_cast<int16_t>(10 + i % 30), static_cast<int16_t>(10 + i / 30));
        figure->setPosition(KXTileMap::convertTileCoordTo(10 + i % 30, 10 + i / 30));
        map->addChild(figure, 1);
        figures.push_back(figure);
    }
    bench::runCampFrames(state, director, scene, figures, buildings, walls);
    engine::Director::destroyInstance();
    KXGameParameter::destroy();
}
BENCHMARK(BM_CampFrame)->Unit(benchmark::kMicrosecond);

// A 4 x 4 footprint check on a free spot, with 0 or 300 buildings elsewhere on the grid.
void BM_FootprintCheck(benchmark::State& state) {
    engine::ScopedManualClock clock;
    bench::useCampResources();
    KXTileMap* map = KXTileMap::create();
    map->retain();
    for (int i = 0; i < state.range(0); ++i) map->setFootprint(1, 1, 5 + i % 40, 5 + i / 40, 1);
    bool free = false;
    for (auto _ : state) {
        free = map->isEmptyFootprint(4, 4, 40, 40, 0);
        benchmark::DoNotOptimize(free);
    }
    state.counters["free"] = free;
    map->release();
    KXGameParameter::destroy();
}
BENCHMARK(BM_FootprintCheck)->Arg(0)->Arg(300);

// Adds the territory of n 1 x 1 buildings (9 cells each), then takes it away again.
void BM_TerritoryChurn(benchmark::State& state) {
    engine::ScopedManualClock clock;
    bench::useCampResources();
    engine::AutoreleasePool pool;
    KXTileMap* map = KXTileMap::create();
    map->retain();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            map->addTerritory({static_cast<int16_t>(5 + i % 20 * 2), static_cast<int16_t>(5 + i / 20 * 2)}, {1, 1});
        for (int i = 0; i < count; ++i) {
            const KXTileCoord anchor{static_cast<int16_t>(5 + i % 20 * 2), static_cast<int16_t>(5 + i / 20 * 2)};
            map->removeBuilding(nullptr, anchor, {1, 1}, true);
        }
    }
    state.counters["cells"] = count * 9;
    state.SetComplexityN(count);
    map->release();
    KXGameParameter::destroy();
}
BENCHMARK(BM_TerritoryChurn)->Arg(100)->Arg(178)->Arg(300)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// A building whose next event is an hour away.
class FarBuilding : public KXStaticObject {
public:
    static FarBuilding* create(int x) { return createKind<FarBuilding>(KXUserStatus::createTileData(x, 0, kWall, 1)); }
    explicit FarBuilding(const KXTileData& tile) : KXStaticObject(tile) {}
    KXTimeStamp getTargetTimeStamp() override { return KXTimeStamp() + 3600; }
};

// One check of a schedule of 400 buildings when none is due.
void BM_SchedulerIdleCheck(benchmark::State& state) {
    engine::ScopedManualClock clock;
    bench::useCampResources();
    engine::AutoreleasePool pool;
    KXTileEventScheduler* scheduler = KXTileEventScheduler::create(KXTileEventScheduler::kCampInterval);
    scheduler->retain();
    for (int i = 0; i < 400; ++i) scheduler->addTile(FarBuilding::create(i % 50));
    scheduler->checkEvent(0.05f);
    for (auto _ : state) scheduler->checkEvent(0.05f);
    state.counters["scheduled"] = static_cast<double>(scheduler->getSchedule().size());
    scheduler->release();
    KXGameParameter::destroy();
}
BENCHMARK(BM_SchedulerIdleCheck);

}  // namespace
