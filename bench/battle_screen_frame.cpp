// The matched battle screen's own share of a battle frame with views on: the palette's per-frame work (the hero
// skill gauges), the loot labels and the head-up display drawn, over a generated camp of 80 buildings with 100
// attacking units on the field and two heroes. The field, its units and the turn engine step outside the timing.
// Goal: <= 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Battle/Screens/KXBattleTurnClock.h"
#include "Battle/Sim/KXBattleGenerator.h"
#include "Battle/Screens/KXBattleMenuLayerMain.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/View/KXBattleMapLayer.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "shell/KXRootScene.h"
#include "shell/LayoutLoader.h"

namespace {

constexpr unsigned kSeed = 7;
constexpr float kFrame = 1.0f / 30.0f;
constexpr int kUnits = 100;
constexpr int kLastTurn = 3000;

std::string bigAnswer() {
    static char writable[] = "/tmp/battle-screen-bench-XXXXXX";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    files->setWritablePath(mkdtemp(writable) != nullptr ? writable : "/tmp");
    KXGameParameter::destroy();
    KXUserStatus::purgeSharedStatus();
    KXBattleGenerator::Options options;
    options.buildings = 80;
    options.rings = 2;
    options.units = kUnits;
    options.hitPointScale = 1000;
    return KXBattleGenerator::make(kSeed, options).answer;
}

// Drops every army unit of the palette along the camp's edge, one a turn, then each hero once.
void dropArmy(KXBattleMenuLayerMain& screen, engine::Director& director) {
    auto& palette = screen.getPalette();
    const KXBattleMap& field = screen.getFieldLayer()->getField();
    int n = 0;
    for (unsigned i = 0; i < palette.size(); ++i) {
        const bool hero = palette[i].kind == KXBattleUnitCellData::kHero;
        if (palette[i].kind != KXBattleUnitCellData::kUnit && !hero) continue;
        screen.selectPaletteEntry(i);
        for (int taps = hero ? 1 : palette[i].count; taps > 0; --taps) {
            const KXVec2 point = field.getPositionAt(4 + n % 40, 4);
            screen.onBattleMapTouchEnd(static_cast<int>(point.x), static_cast<int>(point.y - 36.0f));
            director.step(kFrame);
            ++n;
        }
    }
}

// A running matched battle screen with its army on the field, and what the screen itself does each frame.
struct RunningScreen {
    KXBattleMenuLayerMain* screen = nullptr;
    std::vector<KXBattleUnitCell*> gauges;
    std::vector<engine::Node*> display;

    bool build(engine::Director& director, const std::string& answer) {
        auto* record = new KXBattleState();
        record->loadDataFromJson(answer);
        screen = new KXBattleMenuLayerMain(record);
        if (!screen->init("")) {
            screen->release();
            screen = nullptr;
            return false;
        }
        KXRootScene* scene = KXRootScene::create();
        scene->addChild(screen, 1, 1);
        screen->release();
        if (director.getRunningScene() == nullptr) {
            director.runWithScene(scene);
        } else {
            director.replaceScene(scene);
        }
        director.step(kFrame);
        KXApi::ResponseData started;
        started.status = 200;
        const KXVec2 first = screen->getFieldLayer()->getField().getPositionAt(4, 4);
        screen->onBattleMapTouchEnd(static_cast<int>(first.x), static_cast<int>(first.y - 36.0f));
        screen->receiveAPIRenposeBattleStart(nullptr, &started);
        dropArmy(*screen, director);
        gauges.clear();
        display.clear();
        for (auto& entry : screen->getPalette()) {
            if (entry.kind == KXBattleUnitCellData::kHero && entry.cell != nullptr) gauges.push_back(entry.cell);
        }
        for (engine::Node* child : screen->getChildren()) {
            if (child != screen->getFieldLayer() && child != screen->getTurnClock()) display.push_back(child);
        }
        return true;
    }
    // The battle is replayed before it ends, so the result flow never runs inside the timing.
    bool isOver() const { return screen->getBattleState()->getCurrentTurn() >= kLastTurn; }
};

void BM_BattleScreenOwnShare(benchmark::State& state) {
    engine::ScopedManualClock clock;
    engine::Director::destroyInstance();
    engine::Director* director = engine::Director::getInstance();
    const std::string answer = bigAnswer();
    engine::GLView* view = engine::GLView::create();
    view->setFrameSize(1280, 720);
    director->setOpenGLView(view);
    Tovin::LayoutLoader::registerAllCustomClassLoaders();
    RunningScreen running;
    if (!running.build(*director, answer)) {
        state.SkipWithError("the battle screen could not be built");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (running.isOver()) running.build(*director, answer);
        director->step(kFrame);  // the field, its units and the turn engine
        state.ResumeTiming();
        for (KXBattleUnitCell* cell : running.gauges) cell->updateGauge(kFrame);
        running.screen->updateStatus();
        for (engine::Node* node : running.display) node->visit();
    }
    state.counters["units"] = static_cast<double>(running.screen->getFieldLayer()->getField().getUnits().size());
    state.counters["gauges"] = static_cast<double>(running.gauges.size());
    state.counters["hud_nodes"] = static_cast<double>(running.display.size());
    engine::Director::destroyInstance();
}
BENCHMARK(BM_BattleScreenOwnShare)->Unit(benchmark::kMicrosecond);

}  // namespace
