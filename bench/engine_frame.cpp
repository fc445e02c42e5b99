// One headless frame of a large scene: 2,500 nodes, 500 running actions, 500 scheduled callbacks.
#include <benchmark/benchmark.h>

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"

namespace {

using namespace engine;

constexpr int kGroups = 50;
constexpr int kNodesPerGroup = 49;  // with the group nodes: 2,500 nodes
constexpr int kActions = 500;
constexpr int kCallbacks = 500;

class Ticking : public Node {
public:
    static Ticking* create() { return createWithInit<Ticking>(); }
    void tick(float dt) { m_total += dt; }

private:
    float m_total = 0.0f;
};

// Builds the scene and runs it; the tree's nodes take the actions and callbacks in turn.
void buildScene() {
    Director* director = Director::getInstance();
    GLView* view = GLView::create();
    view->setFrameSize(1280, 720);
    director->setOpenGLView(view);
    Scene* scene = Scene::create();
    int actions = 0;
    int callbacks = 0;
    for (int g = 0; g < kGroups; ++g) {
        Node* group = Node::create();
        group->setPosition(Point(static_cast<float>(g * 20), 100.0f));
        scene->addChild(group, g % 3);
        for (int i = 0; i < kNodesPerGroup; ++i) {
            Ticking* node = Ticking::create();
            node->setContentSize(Size(32, 32));
            node->setPosition(Point(static_cast<float>(i), static_cast<float>(i * 2)));
            group->addChild(node, i % 5 - 2);
            int index = g * kNodesPerGroup + i;
            if (index % 4 == 0 && actions < kActions) {
                auto* move = MoveBy::create(0.5f, Point(10, 0));
                node->runAction(RepeatForever::create(Sequence::create({move, move->reverse()})));
                ++actions;
            } else if (index % 4 == 1 && callbacks < kCallbacks) {
                node->schedule(schedule_selector(Ticking::tick), (callbacks % 2) ? 0.0f : 0.1f);
                ++callbacks;
            }
        }
    }
    director->runWithScene(scene);
    director->step();
}

void BM_EngineFrame(benchmark::State& state) {
    ScopedManualClock clock;
    Director::destroyInstance();
    buildScene();
    DrawLog::setEnabled(state.range(0) != 0);
    Director* director = Director::getInstance();
    for (auto _ : state) director->step();
    state.counters["actions"] = static_cast<double>(director->getActionManager()->runningActionCount());
    state.counters["timers"] = static_cast<double>(director->getScheduler()->timerCount());
    DrawLog::setEnabled(true);
    Director::destroyInstance();
}

}  // namespace

// 0: draw log off (the stand-in alone); 1: with the draw log tests read.
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
