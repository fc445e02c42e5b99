// Tile path searches over the 50 x 50 battle grid: a short walk on open ground, a walled camp entered from
// outside, and a failed search that floods the whole usable area (the worst case; goal <= 250 us). A last
// benchmark replays the requests of a wave of units to report how often the result cache answers.
#include <benchmark/benchmark.h>

#include <vector>

#include "Battle/Sim/KXPathFinder.h"

namespace {

constexpr int kWall = 1800;

void placeRing(KXPathFinder& finder, int low, int high) {
    for (int i = low; i <= high; ++i) {
        finder.setCost(kWall, i, low);
        finder.setCost(kWall, i, high);
        finder.setCost(kWall, low, i);
        finder.setCost(kWall, high, i);
    }
}

// Every iteration searches: setting a cost outside the usable range empties the cache and changes no path.
void searchRepeatedly(benchmark::State& state, KXPathFinder& finder, KXiVec2 from, KXiVec2 to) {
    std::vector<KXiVec2> path;
    path.reserve(128);
    for (auto _ : state) {
        finder.setCost(0, 0, 0);
        benchmark::DoNotOptimize(finder.findPath(from.x, from.y, to.x, to.y, path, kWall));
    }
    state.counters["path_tiles"] = static_cast<double>(path.size());
}

void BM_OpenGround20Tiles(benchmark::State& state) {
    KXPathFinder finder(2, 47);
    searchRepeatedly(state, finder, {5, 25}, {25, 25});
}
BENCHMARK(BM_OpenGround20Tiles);

void BM_CampRingFromOutside(benchmark::State& state) {
    KXPathFinder finder(2, 47);
    placeRing(finder, 15, 35);
    placeRing(finder, 22, 28);
    searchRepeatedly(state, finder, {5, 25}, {25, 25});
}
BENCHMARK(BM_CampRingFromOutside);

void BM_FailedSearchOverTheWholeArea(benchmark::State& state) {
    KXPathFinder finder(2, 47);
    placeRing(finder, 22, 28);
    searchRepeatedly(state, finder, {5, 25}, {48, 48});
}
BENCHMARK(BM_FailedSearchOverTheWholeArea);

// Thirty units dropped at six points walk to four buildings; every wall that falls (one every 50 requests)
// empties the cache.
void BM_WaveOfUnitsWithCache(benchmark::State& state) {
    KXPathFinder finder(2, 47);
    placeRing(finder, 22, 28);
    const KXiVec2 drops[] = {{4, 10}, {4, 40}, {45, 10}, {45, 40}, {25, 3}, {25, 46}};
    const KXiVec2 goals[] = {{25, 25}, {18, 18}, {32, 32}, {18, 32}};
    std::vector<KXiVec2> path;
    path.reserve(128);
    int request = 0;
    for (auto _ : state) {
        const KXiVec2 from = drops[request % 6];
        const KXiVec2 to = goals[(request / 6) % 4];
        if (++request % 50 == 0) {
            finder.setCost(0, 0, 0);
        }
        benchmark::DoNotOptimize(finder.findPath(from.x, from.y, to.x, to.y, path, kWall));
    }
    const KXPathFinder::CacheStats& stats = finder.getCacheStats();
    state.counters["cache_hit_rate"] =
        stats.lookups > 0 ? static_cast<double>(stats.hits) / static_cast<double>(stats.lookups) : 0.0;
}
BENCHMARK(BM_WaveOfUnitsWithCache);

}  // namespace
