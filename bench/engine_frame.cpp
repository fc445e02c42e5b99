// One headless frame of the engine at N = 100 to 10,000 nodes (a fifth of them running actions, a fifth with
// timers), with the draw log off and on and with a depth re-sort of every node each frame; beside it a flat loop
// over N plain structs doing the same transform work (and writing the same records), the reference each frame
// is measured against. Every run reports the time per node ("per_node", constant when the frame grows linearly
// with N) and the heap allocations per frame ("allocs_per_frame", counted by this program's operator new); an
// engine frame also reports "vs_flat", its time over the flat loop's for the same N, timed right after it.
// Also: the depth re-sort of one node's children alone, a sprite batch's clean and reordered frames, and the
// cost of making and freeing a node.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteBatchNode.h"
#include "engine/resource/Image.h"
#include "engine/resource/TextureCache.h"

namespace {

using namespace engine;

constexpr int kNodesPerGroup = 49;  // with its group node, 50 nodes a group
constexpr float kFrame = 1.0f / 60.0f;

class Ticking : public Node {
public:
    static Ticking* create() { return createWithInit<Ticking>(); }
    void tick(float dt) { m_total += dt; }

private:
    float m_total = 0.0f;
};

struct Scenery {
    Scene* scene = nullptr;
    std::vector<Node*> groups;
    std::vector<Node*> leaves;
};

void installView() {
    GLView* view = GLView::create();
    view->setFrameSize(1280, 720);
    Director::getInstance()->setOpenGLView(view);
}

// N nodes in groups of 50; every fifth leaf runs an action, the one after it has a timer.
Scenery buildScene(int nodes) {
    installView();
    Scenery scenery;
    scenery.scene = Scene::create();
    for (int g = 0; g < nodes / (kNodesPerGroup + 1); ++g) {
        Node* group = Node::create();
        group->setPosition(Point(static_cast<float>(g % 64) * 20.0f, 100.0f));
        scenery.scene->addChild(group, g % 3);
        scenery.groups.push_back(group);
        for (int i = 0; i < kNodesPerGroup; ++i) {
            Ticking* node = Ticking::create();
            node->setContentSize(Size(32, 32));
            node->setPosition(Point(static_cast<float>(i), static_cast<float>(i * 2)));
            group->addChild(node, i % 5 - 2);
            scenery.leaves.push_back(node);
            const int index = g * kNodesPerGroup + i;
            if (index % 5 == 0) {
                auto* move = MoveBy::create(0.5f, Point(10, 0));
                node->runAction(RepeatForever::create(Sequence::create({move, move->reverse()})));
            } else if (index % 5 == 1) {
                node->schedule(schedule_selector(Ticking::tick), (index % 2) ? 0.0f : 0.1f);
            }
        }
    }
    Director::getInstance()->runWithScene(scenery.scene);
    Director::getInstance()->step(kFrame);
    return scenery;
}

// The camp's and the battle's depth sort: every node's z follows its changing depth.
void resortByDepth(const Scenery& scenery, int frame) {
    for (std::size_t i = 0; i < scenery.leaves.size(); ++i) {
        scenery.leaves[i]->setZOrder(static_cast<int>((i * 7 + static_cast<std::size_t>(frame)) % 23) - 11);
    }
}

// Runs the timed loop; the allocations made inside it are reported per frame.
template <typename Frame>
void timeFrames(benchmark::State& state, int perFrameItems, Frame frame) {
    frame(-1);  // warm: storage that is reused from frame to frame exists from here on
    const long allocationsBefore = bench::allocations();
    int number = 0;
    for (auto _ : state) frame(number++);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations() - allocationsBefore) / frames;
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(perFrameItems),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double flatSecondsPerFrame(int count, bool records, int frames);

// Args: nodes, draw log (0 off, 1 on), depth re-sort every frame (0, 1).
void BM_EngineFrame(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    const bool resort = state.range(2) != 0;
    ScopedManualClock clock;
    Director::destroyInstance();
    Scenery scenery = buildScene(nodes);
    DrawLog::setEnabled(state.range(1) != 0);
    Director* director = Director::getInstance();
    const auto start = std::chrono::steady_clock::now();
    timeFrames(state, nodes, [&](int frame) {
        if (resort) resortByDepth(scenery, frame);
        director->step(kFrame);
    });
    const double engineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                 static_cast<double>(state.iterations());
    const int flatFrames = static_cast<int>(std::max<int64_t>(state.iterations(), 200));
    state.counters["vs_flat"] = engineSeconds / flatSecondsPerFrame(nodes, state.range(1) != 0, flatFrames);
    state.counters["records"] = static_cast<double>(DrawLog::screen().records().size());
    DrawLog::setEnabled(true);
    Director::destroyInstance();
}

// The reference: the same number of plain structs, in a parent-first array, doing what the frame does to its
// nodes (every fifth moves, the one after it counts time, every one computes its transform from position,
// scale, rotation and anchor and its world transform from its parent's) and, with records on, writing one
// flat record each into storage kept between frames.
struct FlatNode {
    int parent = -1;
    Point position;
    Point anchorInPoints{16, 16};
    float scaleX = 1.0f, scaleY = 1.0f, rotation = 0.0f;
    float total = 0.0f;
    AffineTransform local;
    AffineTransform world;
};

struct FlatRecord {
    unsigned long id;
    const char* className;
    AffineTransform world;
    Size size;
    Color3B color;
    uint8_t opacity;
};

AffineTransform localTransform(const FlatNode& node) {
    const float radians = node.rotation * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float a = c * node.scaleX, b = -s * node.scaleX, cc = s * node.scaleY, d = c * node.scaleY;
    return AffineTransform::make(a, b, cc, d,
                                 node.position.x - (a * node.anchorInPoints.x + cc * node.anchorInPoints.y),
                                 node.position.y - (b * node.anchorInPoints.x + d * node.anchorInPoints.y));
}

class FlatScene {
public:
    FlatScene(int count, bool records) : m_nodes(static_cast<std::size_t>(count)), m_records(records) {
        for (int i = 0; i < count; ++i) {
            FlatNode& node = m_nodes[static_cast<std::size_t>(i)];
            node.parent = i % (kNodesPerGroup + 1) == 0 ? -1 : i - i % (kNodesPerGroup + 1);
            node.position = Point(static_cast<float>(i % 50), static_cast<float>(i % 100));
        }
    }

    void frame(int number) {
        m_log.clear();
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            FlatNode& node = m_nodes[i];
            if (i % 5 == 0) {
                node.position.x += number % 60 < 30 ? 0.33f : -0.33f;
            } else if (i % 5 == 1) {
                node.total += kFrame;
            }
            node.local = localTransform(node);
            node.world =
                node.parent < 0 ? node.local : node.local.concat(m_nodes[static_cast<std::size_t>(node.parent)].world);
            if (m_records) m_log.push_back({i, "Ticking", node.world, Size(32, 32), Color3B::WHITE, 255});
        }
        benchmark::DoNotOptimize(m_nodes.data());
        benchmark::DoNotOptimize(m_log.data());
    }

private:
    std::vector<FlatNode> m_nodes;
    std::vector<FlatRecord> m_log;
    bool m_records;
};

// Args: nodes, records (0, 1).
void BM_FlatLoop(benchmark::State& state) {
    FlatScene flat(static_cast<int>(state.range(0)), state.range(1) != 0);
    timeFrames(state, static_cast<int>(state.range(0)), [&](int frame) { flat.frame(frame); });
}

// Seconds per frame of the flat reference, timed right after the engine's frames so that both see the same
// machine load: the ratio "vs_flat" of the engine's frame is then steady on a shared machine.
double flatSecondsPerFrame(int count, bool records, int frames) {
    FlatScene flat(count, records);
    flat.frame(-1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) flat.frame(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

// Arg: children. One node's children all take a new z, then one sort.
void BM_DepthResort(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    AutoreleasePool pool;
    Node* parent = Node::create();
    std::vector<Node*> children;
    for (int i = 0; i < count; ++i) {
        children.push_back(Node::create());
        parent->addChild(children.back(), i);
    }
    timeFrames(state, count, [&](int frame) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            children[i]->setZOrder(static_cast<int>((i * 7919 + static_cast<std::size_t>(frame) * 31) % 1024));
        }
        parent->sortAllChildren();
        benchmark::DoNotOptimize(parent->getChildren().front());
    });
}

// Args: sprites, reorder one sprite each frame (0, 1). The draw log is off: the batch's own work alone.
void BM_BatchFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool reorder = state.range(1) != 0;
    ScopedManualClock clock;
    Director::destroyInstance();
    installView();
    Image::registerVirtualImage("bench_tiles.png", 1024, 1024);
    Scene* scene = Scene::create();
    SpriteBatchNode* batch = SpriteBatchNode::create("bench_tiles.png", static_cast<unsigned int>(count));
    scene->addChild(batch);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < count; ++i) {
        Sprite* sprite =
            Sprite::createWithTexture(batch->getTexture(), Rect(static_cast<float>(i % 32) * 32, 0, 32, 32));
        sprite->setPosition(static_cast<float>(i % 50) * 20, static_cast<float>(i / 50) * 10);
        batch->addChild(sprite, i);
        sprites.push_back(sprite);
    }
    Director* director = Director::getInstance();
    director->runWithScene(scene);
    director->step(kFrame);
    DrawLog::setEnabled(false);
    timeFrames(state, count, [&](int frame) {
        if (reorder) {
            Sprite* moved = sprites[static_cast<std::size_t>((frame + 1) * 37 % count)];
            batch->reorderChild(moved, frame % 2 == 0 ? -1 : count);
        }
        director->step(kFrame);
    });
    DrawLog::setEnabled(true);
    Director::destroyInstance();
    TextureCache::destroyInstance();
    Image::clearVirtualImages();
}

// A battle's bullets: nodes made and freed by the hundred; each one's bookkeeping as a live object included.
void BM_NodeCreateAndFree(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Node*> nodes(static_cast<std::size_t>(count));
    for (auto _ : state) {
        for (Node*& node : nodes) node = new Node();
        for (Node* node : nodes) node->release();
    }
    state.counters["per_node"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void nodeCounts(benchmark::internal::Benchmark* bench, const std::vector<int64_t>& rest) {
    for (int64_t nodes : {100, 1000, 2500, 10000}) {
        std::vector<int64_t> args{nodes};
        args.insert(args.end(), rest.begin(), rest.end());
        bench->Args(args);
    }
}

}  // namespace

BENCHMARK(BM_EngineFrame)
    ->Apply([](benchmark::internal::Benchmark* b) {
        nodeCounts(b, {0, 0});
        nodeCounts(b, {1, 0});
        nodeCounts(b, {0, 1});
    })
    ->ArgNames({"nodes", "log", "resort"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatLoop)
    ->Apply([](benchmark::internal::Benchmark* b) {
        nodeCounts(b, {0});
        nodeCounts(b, {1});
    })
    ->ArgNames({"nodes", "records"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DepthResort)->Arg(1000)->Arg(2000)->Arg(4000)->ArgName("children")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BatchFrame)
    ->Args({2500, 0})
    ->Args({2500, 1})
    ->ArgNames({"sprites", "reorder"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeCreateAndFree)->Arg(500)->ArgName("nodes")->Unit(benchmark::kMicrosecond);
