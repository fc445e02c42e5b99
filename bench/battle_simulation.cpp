// Whole battles headless through the simulator's driver, on camps of the goals' size from the seeded generator:
// up to 100 buildings, 300 walls and 100 units, with heroes and decks, in several shapes. Goals (Release): a
// full battle <= 50 ms, its worst turn <= 2 ms, and no heap allocation in a steady turn ("allocs_per_turn",
// counted over the turns after the log's last input, when no new unit or card enters the field). The path
// searches per battle are a counter. The design's worst single turn (a ring wall falls and every unit held at
// the ring searches again) and the target look-ups over 100 units and 300 walls are benchmarks of their own.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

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

using Clock = std::chrono::steady_clock;

constexpr int kHeldTurns = 2000;
// Units still walking in from their drops and spells still running: the steady turns begin after these.
constexpr int kSettlingTurns = 300;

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

struct Shape {
    const char* name;
    unsigned seed;
    KXBattleGenerator::Options options;
};

KXBattleGenerator::Options goalSized() {
    KXBattleGenerator::Options options;
    options.buildings = 80;
    options.defences = 20;
    options.rings = 2;
    options.units = 100;
    options.heroes = 2;
    options.traps = 10;
    options.raidBoss = 0;
    options.hitPointScale = 3;
    return options;
}

// The shapes the goals must hold on, each at the goal's size.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = [] {
        std::vector<Shape> list;
        KXBattleGenerator::Options maze = goalSized();
        maze.buildings = 60;
        maze.rings = 3;  // ring inside ring, about 340 walls
        maze.insideRings = true;
        list.push_back({"wall_maze", 6, maze});
        KXBattleGenerator::Options defended = goalSized();
        defended.buildings = 100;
        defended.defences = 40;
        defended.traps = 20;
        list.push_back({"many_defences_and_traps", 1, defended});
        KXBattleGenerator::Options heroes = goalSized();
        heroes.buildings = 48;
        heroes.heroes = 4;  // per side, each with its skill, against decks on both sides
        list.push_back({"heroes_with_decks", 3, heroes});
        KXBattleGenerator::Options edges = goalSized();
        edges.rings = 2;
        edges.hitPointScale = 1;  // a battle that ends: the drops along the edges walk the whole field
        list.push_back({"drops_at_the_edges", 19, edges});
        return list;
    }();
    return all;
}

struct Battle {
    KXBattleGenerator::Battle battle;
    int steadyFrom = 0;
};

int lastInputTurn(const std::string& log) {
    rapidjson::Document document;
    document.Parse(log.c_str());
    int last = 0;
    for (const char* key : {"turn_data", "card_data", "hero_skill_data"}) {
        for (const rapidjson::Value& entry : document[key].GetArray()) {
            last = std::max(last, entry["turn"].GetInt());
        }
    }
    return last;
}

const Battle& battleOf(const Shape& shape) {
    static std::vector<Battle> made(shapes().size());
    Battle& battle = made[static_cast<std::size_t>(&shape - shapes().data())];
    if (battle.battle.answer.empty()) {
        usePackagedMasterData();
        battle.battle = KXBattleGenerator::make(shape.seed, shape.options);
        battle.steadyFrom = lastInputTurn(battle.battle.log) + kSettlingTurns;
    }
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
    const Shape& shape = shapes()[static_cast<std::size_t>(state.range(0))];
    const Battle& battle = battleOf(shape);
    state.SetLabel(shape.name);
    KXBattleSimulator::Counters counters;
    // Each run's worst turn, and of those the lowest: the battle's worst turn comes back in every run, while a
    // turn the machine took the thread away from comes back in none.
    double lowestWorstTurn = -1.0;
    long steadyAllocations = 0;
    long steadyTurns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KXBattleSimulator simulator;
        if (!simulator.load(battle.battle.answer, KXBattleSimulator::kMatching, battle.battle.log)) {
            state.SkipWithError(simulator.getError().c_str());
            return;
        }
        simulator.start();
        double worstTurn = 0.0;
        state.ResumeTiming();
        bool going = true;
        while (going) {
            const bool steady = simulator.getState().getCurrentTurn() >= battle.steadyFrom;
            const long before = bench::allocations();
            const Clock::time_point start = Clock::now();
            going = simulator.step();
            worstTurn = std::max(worstTurn, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            // The last turn writes the result document: it is no steady turn.
            if (steady && going) {
                steadyAllocations += bench::allocations() - before;
                ++steadyTurns;
            }
        }
        state.PauseTiming();
        counters = simulator.getCounters();
        lowestWorstTurn = lowestWorstTurn < 0.0 ? worstTurn : std::min(lowestWorstTurn, worstTurn);
        state.ResumeTiming();
    }
    reportPaths(state, counters);
    state.counters["worst_turn_ms"] = lowestWorstTurn;
    state.counters["steady_turns"] = static_cast<double>(steadyTurns) / static_cast<double>(state.iterations());
    state.counters["allocs_per_turn"] =
        steadyTurns > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyTurns) : 0.0;
}
BENCHMARK(BM_FullBattle)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole camp inside rings that stand (the army gathers at the outer one), with nothing outside them to fight:
// no heroes, guild units, traps or defences.
KXBattleGenerator::Battle heldBattle(int rings) {
    usePackagedMasterData();
    KXBattleGenerator::Options options;
    options.buildings = 20;
    options.rings = rings;
    options.units = 100;
    options.hitPointScale = 1000;
    options.insideRings = true;
    options.heroes = 0;
    options.guildUnits = 0;
    options.attackerGuildUnits = 0;
    options.traps = 0;
    options.defences = 0;
    options.raidBoss = 0;
    return KXBattleGenerator::make(7, options);
}

// Every ring wall with a unit held at it: those units stand at the ring and attack it.
std::vector<KXBattleBuilding*> ringWallsAtTheArmy(KXBattleMap& map) {
    std::vector<KXBattleBuilding*> walls;
    for (const KXBattleMoveUnit* unit : map.getUnitManager().getCharacterList()) {
        KXBattleUnit* target = unit->getTarget();
        if (target != nullptr && (target->getKind() & KXBattleUnit::kKindWall) != 0 &&
            std::find(walls.begin(), walls.end(), target) == walls.end()) {
            walls.push_back(static_cast<KXBattleBuilding*>(target));
        }
    }
    return walls;
}

// The turn in which the walls the army is held at fall: every held unit looks for a new target and searches a new
// path, with the cache emptied by the fallen walls.
void BM_WorstTurnWhenARingWallFalls(benchmark::State& state) {
    static const KXBattleGenerator::Battle battle = heldBattle(2);
    KXBattleSimulator::Counters before;
    KXBattleSimulator::Counters after;
    double units = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        KXBattleSimulator simulator;
        simulator.load(battle.answer, KXBattleSimulator::kMatching, battle.log);
        simulator.start();
        for (int i = 0; i < kHeldTurns && simulator.step(); ++i) {
        }
        const std::vector<KXBattleBuilding*> walls = ringWallsAtTheArmy(simulator.getMap());
        if (walls.empty()) {
            state.SkipWithError("no unit is held at a wall");
            return;
        }
        for (KXBattleBuilding* wall : walls) {
            wall->onDamage(wall->getRecord().hitPoint, 0x401, 1);
        }
        before = simulator.getCounters();
        state.ResumeTiming();
        simulator.step();
        state.PauseTiming();
        after = simulator.getCounters();
        units = static_cast<double>(simulator.getMap().getUnitManager().getCharacterList().size());
        state.ResumeTiming();
    }
    state.counters["units"] = units;
    state.counters["path_searches_in_the_turn"] = static_cast<double>(after.pathSearches - before.pathSearches);
}
BENCHMARK(BM_WorstTurnWhenARingWallFalls)->Unit(benchmark::kMicrosecond)->Iterations(5);

// Every unit's target look-up of one turn, over and over, with the whole army of 100 units held at a camp of three
// rings (about 340 walls).
void BM_TargetLookUpsMidBattle(benchmark::State& state) {
    static const KXBattleGenerator::Battle battle = heldBattle(3);
    KXBattleSimulator simulator;
    simulator.load(battle.answer, KXBattleSimulator::kMatching, battle.log);
    simulator.start();
    for (int i = 0; i < kHeldTurns && simulator.step(); ++i) {
    }
    KXBattleUnitManager& manager = simulator.getMap().getUnitManager();
    const std::vector<KXBattleMoveUnit*> units = manager.getCharacterList();
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::allocations();
        for (KXBattleMoveUnit* unit : units) {
            benchmark::DoNotOptimize(manager.getClosestUnit(*unit, unit->getTargetMask(), unit->getExclusionMask()));
        }
        allocations += bench::allocations() - before;
    }
    state.counters["units"] = static_cast<double>(units.size());
    state.counters["walls"] = static_cast<double>(manager.getWallMap().size());
    state.counters["lookups_per_iteration"] = static_cast<double>(units.size());
    state.counters["heap_allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_TargetLookUpsMidBattle)->Unit(benchmark::kMicrosecond);

}  // namespace
