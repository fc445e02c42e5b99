// What the tile map's and the home camp map's benchmark programs share: their resources and scratch directory,
// and the timed part of a camp frame (the scene runs, the figures sway a pixel a frame, and each frame's heap
// allocations are counted with the draw log off).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "camp/KXMapObject.h"
#include "engine/core/Director.h"
#include "engine/file/FileUtils.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"

namespace bench {

// What the player state saves goes to a directory of this run, removed when the program ends.
class ScratchDirectory {
public:
    ScratchDirectory() {
        char pattern[] = "/tmp/camp_bench.XXXXXX";
        if (const char* made = mkdtemp(pattern)) m_path = made;
    }
    ~ScratchDirectory() {
        if (!m_path.empty()) std::filesystem::remove_all(m_path);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The packaged resources and a scratch writable path, for every camp benchmark of the program.
inline void useCampResources() {
    static ScratchDirectory scratch;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(scratch.path() + "/");
    files->setSearchPaths({EMBERFALL_RESOURCES_DIR});
}

// warmUpFrames run untimed first, so that what starts once (a builder arriving and taking up its work) is not
// counted as a frame's cost.
inline void runCampFrames(benchmark::State& state, engine::Director* director, engine::Scene* scene,
                          const std::vector<KXMapObject*>& figures, int buildings, int walls, int warmUpFrames = 2) {
    director->runWithScene(scene);
    for (int frame = 0; frame < warmUpFrames; ++frame) director->step();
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
