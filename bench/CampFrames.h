// The timed part of a camp frame benchmark, shared by the tile map's and the home camp map's programs: the scene
// runs, the figures sway a pixel a frame, and each frame's heap allocations are counted with the draw log off.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "camp/KXMapObject.h"
#include "engine/core/Director.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"

namespace bench {

inline void runCampFrames(benchmark::State& state, engine::Director* director, engine::Scene* scene,
                          const std::vector<KXMapObject*>& figures, int buildings, int walls) {
    director->runWithScene(scene);
    director->step();
    director->step();
    engine::DrawLog::setEnabled(false);
    long allocations = 0;
    long frames = 0;
    float offset = 0.0f;
    for (auto _ : state) {
        offset = offset > 40.0f ? 0.0f : offset + 1.0f;
        for (KXMapObject* figure : figures) figure->setPositionX(figure->getPositionX() + (offset > 20.0f ? -1 : 1));
        const long before = bench::allocations();
        director->step();
        allocations += bench::allocations() - before;
        ++frames;
    }
    state.counters["buildings"] = buildings;
    state.counters["walls"] = walls;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    engine::DrawLog::setEnabled(true);
}

}  // namespace bench
