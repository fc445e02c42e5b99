// The home camp: applying a large user-data answer to a fresh camp map, a headless frame of a full camp map with
// the draw log off (the frame should allocate nothing), and the timer check of a camp whose training buildings and
// laboratories all work.
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CampFrames.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXCharacterUnit.h"
#include "camp/KXConstructor.h"
#include "camp/KXFairy.h"
#include "camp/KXLab.h"
#include "camp/KXMapObject.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "camp/KXTileEventScheduler.h"
#include "camp/KXTileView.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXNetwork.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"
#include "engine/ui/Label.h"

namespace {

void openWindow() {
    engine::GLView* view = engine::GLView::create();
    view->setFrameSize(1280, 720);
    engine::Director::getInstance()->setOpenGLView(view);
}

// Hands out anchors the way a camp fills up: the first free footprint in reading order of the valid range.
class Planner {
public:
    bool next(int w, int h, int& x, int& y) {
        for (; m_cursor < KXTileMap::kCells; ++m_cursor) {
            x = m_cursor % KXTileMap::kColumns;
            y = m_cursor / KXTileMap::kColumns;
            if (!fits(w, h, x, y)) continue;
            for (int i = 0; i < w; ++i)
                for (int j = 0; j < h; ++j) m_taken[KXTileMap::tileIndex(x - i, y - j)] = true;
            return true;
        }
        return false;
    }

private:
    bool fits(int w, int h, int x, int y) const {
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                const int tx = x - i;
                const int ty = y - j;
                if (tx < 5 || tx > 44 || ty < 5 || ty > 44 || m_taken[KXTileMap::tileIndex(tx, ty)]) return false;
            }
        }
        return true;
    }

    std::vector<bool> m_taken = std::vector<bool>(KXTileMap::kCells, false);
    int m_cursor = 0;
};

std::string entry(int type, int x, int y, int index, const std::string& extra = std::string()) {
    return R"({"typeId":)" + std::to_string(type) + R"(,"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) +
           R"(,"grade":1,"id":"b)" + std::to_string(index) + "\"" + extra + "}";
}

// 300 buildings (100 teslas of 2 x 2, some upgrading, and 200 traps and flags), 200 walls and 50 weeds.
std::string largeAnswer() {
    Planner planner;
    const int now = static_cast<int>(KXTimeStamp().microseconds() / 1000000);
    std::string buildings;
    std::string walls;
    std::string weeds;
    int x = 0;
    int y = 0;
    for (int i = 0; i < 300 && planner.next(i < 100 ? 2 : 1, i < 100 ? 2 : 1, x, y); ++i) {
        const int type = i < 100 ? 27 : (i % 2 ? 17 : 31);
        const std::string upgrading =
            i % 10 == 0 ? R"(,"isConstructing":true,"constructionCompleteTime":)" + std::to_string(now + 600) : "";
        buildings += (buildings.empty() ? "" : ",") + entry(type, x, y, i, upgrading);
    }
    for (int i = 0; i < 200 && planner.next(1, 1, x, y); ++i)
        walls += (walls.empty() ? "" : ",") + entry(11, x, y, 1000 + i);
    const KXStaticObject* weed =
        KXTileCreator::createStaticObject(KXUserStatus::createTileData(0, 0, KXStaticObject::kWeedsType, 1, "w"));
    for (int i = 0; i < 50 && planner.next(weed->getWidth(), weed->getHeight(), x, y); ++i)
        weeds += std::string(weeds.empty() ? "" : ",") + R"({"typeId":1,"x":)" + std::to_string(x) + R"(,"y":)" +
                 std::to_string(y) + R"(,"id":"w)" + std::to_string(i) + "\"}";
    return R"({"time":)" + std::to_string(now) + R"(,"maxConstructor":5,"coin":1000,"maxCoin":5000,
        "units":[{"type_id":"1","count":20}],"buildings":[)" +
           buildings + R"(],"walls":[)" + walls + R"(],"weeds":[)" + weeds + "]}";
}

void BM_ApplyLargeUserData(benchmark::State& state) {
    engine::ScopedManualClock clock;
    engine::Director::destroyInstance();
    bench::useCampResources();
    openWindow();
    engine::AutoreleasePool pool;
    const std::string json = largeAnswer();
    std::size_t placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KXUserStatus::purgeSharedStatus();
        engine::Dictionary* answer = KXJson::parseJsonToDictionary(json);
        answer->retain();
        KXBaseCampMap* camp = KXBaseCampMap::create();
        camp->retain();
        pool.drain();
        state.ResumeTiming();
        benchmark::DoNotOptimize(camp->loadSaveData(answer));
        state.PauseTiming();
        placed = camp->getBuildingCount();
        camp->release();
        answer->release();
        pool.drain();
        state.ResumeTiming();
    }
    state.counters["placed"] = static_cast<double>(placed);
    KXUserStatus::purgeSharedStatus();
    KXNetwork::purgeSharedNetwork();
    engine::Director::destroyInstance();
    KXGameParameter::destroy();
}
BENCHMARK(BM_ApplyLargeUserData)->Unit(benchmark::kMillisecond);

KXStaticObject* placeNext(KXBaseCampMap* camp, Planner& planner, int type, int index) {
    KXStaticObject* building =
        KXTileCreator::createStaticObject(KXUserStatus::createTileData(0, 0, type, 1, "b" + std::to_string(index)));
    int x = 0;
    int y = 0;
    if (!building || !planner.next(building->getWidth(), building->getHeight(), x, y)) return nullptr;
    return camp->addStaticObject(building, x, y) != 0 ? building : nullptr;
}

// Ten seconds of frames: every builder has flown to its building and hammers there.
constexpr int kBuilderArrivalFrames = 600;

// A camp map of ~80 buildings, 200 wall pieces and 50 animated figures in the running scene, one frame a step.
void BM_HomeCampFrame(benchmark::State& state) {
    engine::ScopedManualClock clock;
    engine::Director::destroyInstance();
    bench::useCampResources();
    openWindow();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    KXBaseCampMap* camp = KXBaseCampMap::create();
    scene->addChild(camp);
    camp->setScale(camp->getMinScale());
    Planner planner;
    const int kinds[] = {9, 10, 12, 13, 14, 5, 6, 3, 4, 27};
    int buildings = 0;
    for (int i = 0; i < 80; ++i) buildings += placeNext(camp, planner, kinds[i % 10], i) ? 1 : 0;
    int walls = 0;
    for (int i = 0; i < 200; ++i) walls += placeNext(camp, planner, 11, 1000 + i) ? 1 : 0;
    // 45 trained units walk in place and 5 builders fly from their huts to a building each and hammer there.
    std::vector<KXMapObject*> figures;
    for (int i = 0; i < 45; ++i) {
        KXCharacterUnit* unit = KXCharacterUnit::create(1 + i % 4, 1);
        if (!unit) continue;
        camp->addMovingObject(unit, 10 + i % 30, 10 + i / 30);
        figures.push_back(unit);
    }
    int builders = 0;
    for (int i = 0; i < 5; ++i) {
        auto* hut = dynamic_cast<KXConstructor*>(placeNext(camp, planner, 16, 2000 + i));
        KXStaticObject* target = placeNext(camp, planner, 9, 3000 + i);
        if (!hut || !target) continue;
        hut->submitConstruction(target, true);
        if (hut->getFairy() && hut->getFairy()->getParent()) ++builders;
    }
    state.counters["figures"] = static_cast<double>(figures.size() + builders);
    bench::runCampFrames(state, director, scene, figures, buildings, walls, kBuilderArrivalFrames);
    engine::Director::destroyInstance();
    KXUserStatus::purgeSharedStatus();
    KXGameParameter::destroy();
}
BENCHMARK(BM_HomeCampFrame)->Unit(benchmark::kMicrosecond);

// 6 training buildings and 3 laboratories at work, each due at every check as working buildings are, among 80
// idle ones. Each step is one check 50 ms after the last; the time labels change once a second.
void BM_WorkingScheduler(benchmark::State& state) {
    engine::ScopedManualClock clock;
    engine::Director::destroyInstance();
    bench::useCampResources();
    openWindow();
    engine::AutoreleasePool pool;
    KXBaseCampMap* camp = KXBaseCampMap::create();
    camp->retain();
    KXUserStatus::sharedStatus()->setCharacterGrade(1, 1);
    Planner planner;
    std::vector<KXStaticObject*> working;
    for (int i = 0; i < 9; ++i) {
        KXStaticObject* building = placeNext(camp, planner, i < 6 ? 7 : 8, i);
        if (auto* centre = dynamic_cast<KXMercenaryCenter*>(building)) centre->addTraining(1, 1000);
        if (auto* lab = dynamic_cast<KXLab*>(building)) lab->beginResearch(1);
        if (building && building->hasFlag(KXStaticObject::kFlagTraining)) working.push_back(building);
    }
    // Army camps, so the trained units have somewhere to go.
    const int kinds[] = {9, 10, 12, 13, 14, 5, 6, 3, 4, 1};
    for (int i = 0; i < 80; ++i) {
        KXStaticObject* building = placeNext(camp, planner, kinds[i % 10], 100 + i);
        if (building && building->getType() == 1) KXUserStatus::sharedStatus()->registerObservedTile(building);
    }
    KXTileEventScheduler* scheduler = camp->getScheduler();
    for (KXStaticObject* building : working) scheduler->addTile(building);
    pool.drain();

    long labelChanges = 0;
    long checks = 0;
    long allocations = 0;
    std::vector<std::string> labels(working.size());
    for (auto _ : state) {
        clock.advanceMicros(50000);
        const long before = bench::allocations();
        scheduler->checkEvent(KXTileEventScheduler::kCampInterval);
        allocations += bench::allocations() - before;
        ++checks;
        state.PauseTiming();
        // The army marches off and the queues are refilled, so every building keeps working however long the run.
        if (checks % 400 == 0) KXUserStatus::sharedStatus()->removeCampunits();
        for (KXStaticObject* building : working)
            if (auto* centre = dynamic_cast<KXMercenaryCenter*>(building); centre && centre->isQueueEmpty()) {
                // Without a home layer the building cannot register itself again.
                centre->addTraining(1, 1000);
                scheduler->addTile(centre);
            }
        for (std::size_t i = 0; i < working.size(); ++i) {
            const std::string& text = working[i]->getTileView()->getTimeLabel()->getString();
            if (text != labels[i]) ++labelChanges;
            labels[i] = text;
        }
        state.ResumeTiming();
    }
    int suspended = 0;
    for (KXStaticObject* building : working)
        if (auto* centre = dynamic_cast<KXMercenaryCenter*>(building); centre && centre->isSuspend()) ++suspended;
    state.counters["suspended"] = suspended;
    state.counters["working"] = static_cast<double>(working.size());
    state.counters["label_changes_per_check"] = static_cast<double>(labelChanges) / static_cast<double>(checks);
    state.counters["allocs_per_check"] = static_cast<double>(allocations) / static_cast<double>(checks);
    camp->release();
    pool.drain();
    KXUserStatus::purgeSharedStatus();
    engine::Director::destroyInstance();
    KXGameParameter::destroy();
}
BENCHMARK(BM_WorkingScheduler)->Unit(benchmark::kMicrosecond);

}  // namespace
