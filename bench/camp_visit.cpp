// The headless visit of a camp-sized scene: 300 building sprites and a batch of 2,500 territory sprites,
// none of them dirty, with the draw log off (the stand-in alone) and on.
#include <benchmark/benchmark.h>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteBatchNode.h"
#include "engine/resource/Image.h"
#include "engine/resource/TextureCache.h"

namespace {

using namespace engine;

constexpr int kBuildings = 300;
constexpr int kTerritoryTiles = 2500;

void buildCamp() {
    Image::registerVirtualImage("building.png", 1024, 1024);
    Image::registerVirtualImage("territory.png", 256, 256);
    Director* director = Director::getInstance();
    GLView* view = GLView::create();
    view->setFrameSize(1280, 720);
    director->setOpenGLView(view);
    Scene* scene = Scene::create();
    Node* map = Node::create();
    scene->addChild(map);
    SpriteBatchNode* territory = SpriteBatchNode::create("territory.png", 1600);
    map->addChild(territory, -1);
    for (int i = 0; i < kTerritoryTiles; ++i) {
        Sprite* tile = Sprite::create("territory.png", Rect(0, 0, 96, 72));
        // Lays the tiles out as a 50 by 50 diamond, column i % 50 and row i / 50, in half-tile
        // steps of 48 and 36. Tile 0 lands at (2400, 3564), tile 1 at (2448, 3528) and tile 50 at
        // (2352, 3528); the added 50 and the 99 keep every coordinate positive.
        tile->setPosition(
            Point(static_cast<float>((i % 50 - i / 50 + 50) * 48), static_cast<float>((99 - i % 50 - i / 50) * 36)));
        territory->addChild(tile);
    }
    for (int i = 0; i < kBuildings; ++i) {
        // Eight frames of 128 fill the 1024-wide image, so building 9 uses the frame at x 128.
        Sprite* building = Sprite::create("building.png", Rect(static_cast<float>(i % 8 * 128), 0, 128, 128));
        building->setPosition(Point(static_cast<float>(i * 10), static_cast<float>(i * 7)));
        map->addChild(building, i);
    }
    director->runWithScene(scene);
    // One frame runs before any timing, so that first-frame work stays out of the measured visits.
    director->step();
}

void BM_CampVisit(benchmark::State& state) {
    ScopedManualClock clock;
    Director::destroyInstance();
    buildCamp();
    DrawLog::setEnabled(state.range(0) != 0);
    Scene* scene = Director::getInstance()->getRunningScene();
    for (auto _ : state) {
        // Emptied before each visit so that records don't pile up over the iterations; the clear
        // is part of the measured time.
        DrawLog::screen().clear();
        scene->visit();
    }
    DrawLog::setEnabled(true);
    // The scene goes with its director first, then the textures its sprites used, then the virtual
    // images behind those.
    Director::destroyInstance();
    TextureCache::destroyInstance();
    Image::clearVirtualImages();
}

}  // namespace

// 0: draw log off; 1: with the draw log tests read.
BENCHMARK(BM_CampVisit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
