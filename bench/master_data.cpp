// Loading the master tables, and the look-ups that the camp and battle loops make every frame or turn.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/KXGameParameter.h"
#include "engine/base/Ref.h"
#include "engine/file/FileUtils.h"

// Every allocation of the program is counted, so the look-up benchmarks can report what a look-up allocates.
// The replacement pairs malloc with free itself; the compiler cannot see that and would warn on every delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocations{0};

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

// Reports the allocations made inside the timed loop, per iteration (expected 0).
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : m_state(state), m_start(g_allocations.load()) {}
    ~AllocationCounter() {
        const double made = static_cast<double>(g_allocations.load() - m_start);
        m_state.counters["allocs_per_iter"] = made / static_cast<double>(m_state.iterations());
    }

private:
    benchmark::State& m_state;
    long m_start;
};

void usePackagedFiles() {
    engine::FileUtils::getInstance()->setResourceRoot(EMBERFALL_RESOURCES_DIR);
    engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
}

KXGameParameter* loadedStore() {
    usePackagedFiles();
    KXGameParameter* store = KXGameParameter::sharedParameter();
    store->loadCharacterData();
    store->loadBuildingData();
    store->loadWeedsData();
    store->loadHeroData();
    store->loadHeroSkillData();
    store->loadHeroCampData();
    store->loadHeroExpTable();
    store->loadCardData();
    store->loadCastleData(3);
    return store;
}

void BM_LoadAllMasterTables(benchmark::State& state) {
    usePackagedFiles();
    engine::AutoreleasePool pool;
    for (auto _ : state) {
        KXGameParameter::destroy();
        benchmark::DoNotOptimize(loadedStore());
        pool.drain();
    }
    KXGameParameter::destroy();
}
BENCHMARK(BM_LoadAllMasterTables)->Unit(benchmark::kMillisecond);

void BM_LoadBuildingTable(benchmark::State& state) {
    usePackagedFiles();
    for (auto _ : state) {
        KXGameParameter::destroy();
        benchmark::DoNotOptimize(KXGameParameter::sharedParameter()->loadBuildingData());
    }
    KXGameParameter::destroy();
}
BENCHMARK(BM_LoadBuildingTable)->Unit(benchmark::kMicrosecond);

// A battle turn asks for the record of every unit and building on the field by (type, grade).
void BM_LookUpUnitAndBuildingByTypeAndGrade(benchmark::State& state) {
    KXGameParameter* store = loadedStore();
    int type = 0;
    {
        AllocationCounter counter(state);
        for (auto _ : state) {
            type = type % 13 + 1;
            benchmark::DoNotOptimize(store->getCharacterData(type, 1 + type % 3));
            benchmark::DoNotOptimize(store->getBuildingData(type, 1 + type % 3));
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_LookUpUnitAndBuildingByTypeAndGrade);

void BM_LookUpHeroCardAndMagic(benchmark::State& state) {
    KXGameParameter* store = loadedStore();
    int i = 0;
    {
        AllocationCounter counter(state);
        for (auto _ : state) {
            i = (i + 1) % 6;
            const KXHeroData* hero = store->getHeroData(2001 + i);
            benchmark::DoNotOptimize(store->getHeroSkillData(hero->SkillId));
            benchmark::DoNotOptimize(store->getHeroCampData(hero->HeroCampId, 1 + i % 3));
            benchmark::DoNotOptimize(store->getMagicCardData(store->getCardListData(1001 + i)->MagicTypeId));
            benchmark::DoNotOptimize(hero->getAttackValue(1 + i * 7));
        }
    }
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_LookUpHeroCardAndMagic);

// The camp asks for build counts, castle limits and locks whenever a shop tab or a building menu opens.
void BM_CampLimitChecks(benchmark::State& state) {
    KXGameParameter* store = loadedStore();
    int type = 0;
    {
        AllocationCounter counter(state);
        for (auto _ : state) {
            type = type % 29 + 1;
            benchmark::DoNotOptimize(store->hasMarginBuildCap(type));
            benchmark::DoNotOptimize(store->isSatisfyCastle(type, 2));
            benchmark::DoNotOptimize(store->isBuildingLocked(type, 3));
            benchmark::DoNotOptimize(store->getDoneBuildCount(type));
        }
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_CampLimitChecks);

void BM_NewBuildingBadge(benchmark::State& state) {
    KXGameParameter* store = loadedStore();
    {
        AllocationCounter counter(state);
        for (auto _ : state) benchmark::DoNotOptimize(store->getNewBuildCount(0));
    }
}
BENCHMARK(BM_NewBuildingBadge);

}  // namespace
