// Whole battles headless through the simulator's driver, on a generated camp of about 80 buildings, 200 walls and
// 100 attacking units whose hit points make it last all 5,400 turns. Goals: a full battle <= 100 ms; the worst
// single turn (a ring wall falls and every unit held at the ring searches and paths again) <= 5 ms; no heap
// allocation in the per-turn target look-ups. The path cache hit rate and the searches per battle are counters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleCharacter.h"
#include "Battle/Sim/KXBattleGenerator.h"
#include "Battle/Sim/KXBattleMap.h"
#include "Battle/Sim/KXBattleSimulator.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "BenchSupport.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/file/FileUtils.h"

namespace {

constexpr unsigned kSeed = 7;
constexpr int kHeldTurns = 2000;

void usePackagedMasterData() {
    static bool ready = [] {
        static char writable[] = "/tmp/battle-bench-XXXXXX";
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({EMBERFALL_RESOURCES_DIR});
        files->setWritablePath(mkdtemp(writable) != nullptr ? writable : "/tmp");
        KXGameParameter::destroy();
        KXUserStatus::purgeSharedStatus();
        return true;
    }();
    benchmark::DoNotOptimize(ready);
}

// 80 buildings of which 25 defences, a fortress with guild units, 10 traps, two wall rings (about 200 walls), 100
// units and a guild drop; the camp outlasts the battle.
const KXBattleGenerator::Battle& bigBattle() {
    static const KXBattleGenerator::Battle battle = [] {
        usePackagedMasterData();
        KXBattleGenerator::Options options;
        options.buildings = 80;
        options.defences = 25;
        options.raidBoss = 0;
        options.rings = 2;
        options.units = 100;
        options.traps = 10;
        options.hitPointScale = 1000;
        return KXBattleGenerator::make(kSeed, options);
    }();
    return battle;
}

// The whole camp inside two rings that do not fall, so that the army gathers at the outer one.
const KXBattleGenerator::Battle& ringedBattle() {
    static const KXBattleGenerator::Battle battle = [] {
        usePackagedMasterData();
        KXBattleGenerator::Options options;
        options.buildings = 20;
        options.rings = 2;
        options.units = 100;
        options.hitPointScale = 1000;
        options.insideRings = true;
        return KXBattleGenerator::make(kSeed, options);
    }();
    return battle;
}

void reportPaths(benchmark::State& state, const KXBattleSimulator::Counters& counters) {
    state.counters["turns"] = counters.turns;
    state.counters["path_searches"] = static_cast<double>(counters.pathSearches);
    state.counters["path_cache_hit_rate"] =
        counters.pathLookups > 0 ? static_cast<double>(counters.cacheHits) / static_cast<double>(counters.pathLookups)
                                 : 0.0;
}

void BM_FullBattle(benchmark::State& state) {
    const KXBattleGenerator::Battle& battle = bigBattle();
    KXBattleSimulator::Counters counters;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KXBattleSimulator simulator;
        if (!simulator.load(battle.answer, KXBattleSimulator::kMatching, battle.log)) {
            state.SkipWithError(simulator.getError().c_str());
            return;
        }
        simulator.start();
        const long long before = bench::allocations();
        state.ResumeTiming();
        while (simulator.step()) {
        }
        state.PauseTiming();
        allocations = bench::allocations() - before;
        counters = simulator.getCounters();
        state.ResumeTiming();
    }
    reportPaths(state, counters);
    state.counters["heap_allocations_per_turn"] =
        counters.turns > 0 ? static_cast<double>(allocations) / counters.turns : 0.0;
}
BENCHMARK(BM_FullBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first ring wall still standing next to a held unit.
KXBattleBuilding* wallBesideTheArmy(KXBattleMap& map) {
    for (const KXBattleMoveUnit* unit : map.getUnitManager().getCharacterList()) {
        if (unit->getTarget() != nullptr && (unit->getTarget()->getKind() & KXBattleUnit::kKindWall) != 0) {
            return static_cast<KXBattleBuilding*>(unit->getTarget());
        }
    }
    return nullptr;
}

void BM_WorstTurnWhenARingWallFalls(benchmark::State& state) {
    const KXBattleGenerator::Battle& battle = ringedBattle();
    KXBattleSimulator::Counters before;
    KXBattleSimulator::Counters after;
    for (auto _ : state) {
        state.PauseTiming();
        KXBattleSimulator simulator;
        simulator.load(battle.answer, KXBattleSimulator::kMatching, battle.log);
        simulator.start();
        for (int i = 0; i < kHeldTurns && simulator.step(); ++i) {
        }
        KXBattleBuilding* wall = wallBesideTheArmy(simulator.getMap());
        if (wall == nullptr) {
            state.SkipWithError("no unit is held at a wall");
            return;
        }
        wall->onDamage(wall->getRecord().hitPoint, 0x401, 1);
        before = simulator.getCounters();
        state.ResumeTiming();
        simulator.step();
        state.PauseTiming();
        after = simulator.getCounters();
        state.counters["units"] = static_cast<double>(simulator.getMap().getUnitManager().getCharacterList().size());
        state.ResumeTiming();
    }
    state.counters["path_searches_in_the_turn"] = static_cast<double>(after.pathSearches - before.pathSearches);
}
BENCHMARK(BM_WorstTurnWhenARingWallFalls)->Unit(benchmark::kMicrosecond)->Iterations(5);

// Every unit's target look-up of one turn, over and over, in the middle of the battle.
void BM_TargetLookUpsMidBattle(benchmark::State& state) {
    const KXBattleGenerator::Battle& battle = bigBattle();
    KXBattleSimulator simulator;
    simulator.load(battle.answer, KXBattleSimulator::kMatching, battle.log);
    simulator.start();
    for (int i = 0; i < kHeldTurns && simulator.step(); ++i) {
    }
    KXBattleUnitManager& manager = simulator.getMap().getUnitManager();
    const std::vector<KXBattleMoveUnit*> units = manager.getCharacterList();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        for (KXBattleMoveUnit* unit : units) {
            benchmark::DoNotOptimize(manager.getClosestUnit(*unit, unit->getTargetMask(), unit->getExclusionMask()));
        }
        allocations += bench::allocations() - before;
    }
    state.counters["units"] = static_cast<double>(units.size());
    state.counters["heap_allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_TargetLookUpsMidBattle)->Unit(benchmark::kMicrosecond);

}  // namespace
