// One engine frame of a battle drawn with views on: the frame's turn and the engine's step (actions, depth sort,
// drawing) over a generated camp of 80 buildings and about 200 walls with 100 attacking units and the shots in
// flight. Goal: <= 3 ms a frame. The units, walls and bullets on the field are counters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Battle/Sim/KXBattleGenerator.h"
#include "Battle/Sim/KXBattleMap.h"
#include "Battle/Sim/KXBattleSimulator.h"
#include "Battle/View/KXBattleBuildingView.h"
#include "Battle/View/KXBattleViews.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"

namespace {

constexpr unsigned kSeed = 7;
constexpr float kFrame = 1.0f / 30.0f;  // one turn a frame, the turn engine's rate
constexpr int kWarmTurns = 200;         // the army is down and shooting

const KXBattleGenerator::Battle& bigBattle() {
    static const KXBattleGenerator::Battle battle = [] {
        static char writable[] = "/tmp/battle-view-bench-XXXXXX";
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({EMBERFALL_RESOURCES_DIR});
        files->setWritablePath(mkdtemp(writable) != nullptr ? writable : "/tmp");
        KXGameParameter::destroy();
        KXUserStatus::purgeSharedStatus();
        KXBattleGenerator::Options options;
        options.buildings = 80;
        options.rings = 2;
        options.units = 100;
        options.hitPointScale = 1000;
        return KXBattleGenerator::make(kSeed, options);
    }();
    return battle;
}

// A battle with its views on a field node of a running scene, warmed up to the middle of the fight.
class DrawnBattle {
public:
    explicit DrawnBattle(engine::Director& director) : m_director(director) {
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director.setOpenGLView(view);
        engine::Scene* scene = engine::Scene::create();
        m_field = engine::Node::create();
        scene->addChild(m_field);
        director.runWithScene(scene);
        director.step(kFrame);
        KXBattleViews::turnOn(m_field);
        restart();
    }
    ~DrawnBattle() { KXBattleViews::turnOff(); }
    DrawnBattle(const DrawnBattle&) = delete;
    DrawnBattle& operator=(const DrawnBattle&) = delete;

    void restart() {
        m_field->removeAllChildren();
        m_simulator = std::make_unique<KXBattleSimulator>();
        const KXBattleGenerator::Battle& battle = bigBattle();
        m_simulator->load(battle.answer, KXBattleSimulator::kMatching, battle.log);
        KXBattleViews::connectWalls(m_simulator->getMap());
        // The field layer stands the buildings' views on the map; here they join the same node as the units.
        for (const auto& unit : m_simulator->getMap().getUnits()) {
            if (auto* view = dynamic_cast<KXBattleBuildingView*>(unit->getView())) m_field->addChild(view);
        }
        m_simulator->start();
        for (int turn = 0; turn < kWarmTurns; ++turn) frame();
    }
    // False once the battle has ended.
    bool frame() {
        const bool going = m_simulator->step();
        m_director.step(kFrame);
        return going;
    }
    KXBattleMap& map() { return m_simulator->getMap(); }

private:
    engine::Director& m_director;
    engine::Node* m_field = nullptr;
    std::unique_ptr<KXBattleSimulator> m_simulator;
};

void BM_BattleFrameWithViews(benchmark::State& state) {
    engine::ScopedManualClock clock;
    engine::Director::destroyInstance();
    engine::Director* director = engine::Director::getInstance();
    // The views read the player's settings as they turn on: the scratch writable path must be in place before,
    // or the settings file is made in the working directory.
    bigBattle();
    {
        DrawnBattle battle(*director);
        double bullets = 0.0;
        for (auto _ : state) {
            if (!battle.frame()) {
                state.PauseTiming();
                battle.restart();
                state.ResumeTiming();
            }
            bullets +=
                static_cast<double>(battle.map().getCurrentBullets().size() + battle.map().getOtherBullets().size());
        }
        state.counters["units"] = static_cast<double>(battle.map().getUnits().size());
        state.counters["bullets"] = bullets / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    }
    engine::Director::destroyInstance();
}
BENCHMARK(BM_BattleFrameWithViews)->Unit(benchmark::kMillisecond);

}  // namespace
