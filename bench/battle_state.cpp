// Loading a matching answer into the battle state, and building the result document the server receives.
#include <benchmark/benchmark.h>

#include <string>

#include "Battle/Sim/KXBattleState.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "engine/base/Ref.h"
#include "engine/file/FileUtils.h"

namespace {

// Two benchmarks time the battle state from its two ends. One loads a generated answer text into a
// new state on each iteration; the other fills a single state before timing and then rebuilds its
// result text over and over. Both first set the resource search path and then drop the shared game
// parameters, so neither starts with parameters held from an earlier benchmark.
void usePackagedMasterData() {
    engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    KXGameParameter::destroy();
}

// 80 buildings of the packaged types on a grid of 5-tile cells, 200 walls around them, 13 unit kinds.
std::string matchingAnswer() {
    static const int kTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 26, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    std::string buildings;
    for (int i = 0; i < 80; ++i) {
        // The list holds 24 types, so 80 buildings go round it three times and then take the first
        // eight again: i = 79 gives index 7, type 8.
        const int type = kTypes[i % (sizeof(kTypes) / sizeof(kTypes[0]))];
        if (!buildings.empty()) buildings += ',';
        // Nine buildings fill a row, so i = 79 lands at x = 5 + 7 * 5 = 40, y = 5 + 8 * 5 = 45.
        buildings += KXJson()
                         .pushKV("typeId", type)
                         .pushKV("grade", 1 + i % 3)
                         .pushKV("x", 5 + (i % 9) * 5)
                         .pushKV("y", 5 + (i / 9) * 5)
                         .pushKV("coin", 1000)
                         .pushKV("pan", 500)
                         .pushKV("charged", 2)
                         .getJsonString();
    }
    std::string walls;
    for (int i = 0; i < 200; ++i) {
        if (!walls.empty()) walls += ',';
        const int edge = i / 50;
        const int along = i % 50;
        // Each edge of the 50 x 50 square gets 50 walls, corners included, so a corner appears
        // twice: i = 99 and i = 149 both give (49, 49). The 200 entries cover 196 tiles.
        const int x = edge == 0 ? along : edge == 1 ? 49 : edge == 2 ? along : 0;
        const int y = edge == 0 ? 0 : edge == 1 ? along : edge == 2 ? 49 : along;
        walls += KXJson().pushKV("grade", 1 + i % 3).pushKV("x", x).pushKV("y", y).getJsonString();
    }
    std::string lab;
    std::string units;
    for (int type = 1; type <= 13; ++type) {
        if (type > 1) {
            lab += ',';
            units += ',';
        }
        // The lab is an object keyed by type while the units form an array, so the key is written
        // by hand here.
        lab += "\"" + std::to_string(type) + "\":{\"grade\":2}";
        units += KXJson().pushKV("type_id", type).pushKV("count", 10 + type).getJsonString();
    }
    return R"({"id":"battle-1","rival":{"name":"Rival","winCup":20,"lostCup":10,"buildings":[)" + buildings +
           R"(],"walls":[)" + walls +
           R"(]},"user":{"coin":1000,"pan":1000,"maxCoin":100000,"maxPan":100000,)"
           R"("lab":{)" +
           lab + R"(},"units":[)" + units + "]}}";
}

void BM_LoadMatchingAnswer(benchmark::State& state) {
    usePackagedMasterData();
    const std::string answer = matchingAnswer();
    for (auto _ : state) {
        // A pool per iteration frees the autoreleased objects of one load before the next, so they
        // don't pile up over a long run.
        engine::AutoreleasePool pool;
        auto* battle = new KXBattleState();
        battle->loadDataFromJson(answer);
        // The 280 are the 80 buildings plus the 200 walls; a partial load would time less work.
        if (battle->getLoadCode() != KXBattleState::kLoaded || battle->getBuildings().size() != 280) {
            state.SkipWithError("the answer did not load whole");
        }
        benchmark::DoNotOptimize(battle->getTotalWeight());
        battle->release();
    }
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_LoadMatchingAnswer)->Unit(benchmark::kMicrosecond);

// 200 drops and 100 cards: the document only joins ready entry texts.
void BM_BuildResultDocument(benchmark::State& state) {
    usePackagedMasterData();
    auto* battle = new KXBattleState();
    battle->loadTutorialData(true);
    battle->startBattle();
    for (int turn = 0; turn < 200; ++turn) {
        battle->setCurrentTurn(turn * 20);
        // Recording the drops stays outside the timed loop, which pays only for the one-argument
        // call.
        battle->updateResultJson(1 + turn % 13, 1000 + turn, 2000 - turn);
    }
    for (int i = 0; i < 100; ++i) battle->addCardInput(101 + i % 5, 1 + i % 3, 20 + i % 10, 25, i * 40);
    for (auto _ : state) {
        battle->updateResultJson(5400);
        benchmark::DoNotOptimize(battle->getResultJson().size());
    }
    state.counters["document_bytes"] = static_cast<double>(battle->getResultJson().size());
    battle->release();
}
BENCHMARK(BM_BuildResultDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
