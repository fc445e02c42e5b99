// Frames with touch dispatch over a screen of menus and a 200-cell table view that scrolls, and the build of
// one table cell from a layout file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TableView.h"

namespace {

using namespace engine;

// 200 rows of 90 units make 18,000 units of content against a view 540 high, so the table has far
// more rows than it can show and must recycle cells while it scrolls.
constexpr unsigned int kCells = 200;

// Data source and delegate in one object. The benchmark keeps it on its stack and hands the table
// its address, so the screen has to be torn down before it goes out of scope.
class Rows : public Ref, public TableViewDataSource, public TableViewDelegate {
public:
    Size cellSizeForTable(TableView*) override { return Size(600, 90); }
    unsigned int numberOfCellsInTableView(TableView*) override { return kCells; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned int idx) override {
        // A null result means there is no spare cell to reuse. A cell and its label are then built
        // once, and later rows take them over with a new text.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->addChild(LabelTTF::create("", "TBUDGothic-B.ttf", 28), 0, 1);
        }
        // Runs for new and recycled cells alike, because a recycled one still shows the text of
        // its former row. The cast holds as long as the child with tag 1 is the label added above.
        static_cast<LabelTTF*>(cell->getChildByTag(1))->setString("Row " + std::to_string(idx));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell*) override { ++touched; }
    int touched = 0;
};

// A panel layer at -999 with its menu, a table at -1000 and a row of menus below.
TableView* buildScreen(Rows* rows) {
    Director* director = Director::getInstance();
    GLView* view = GLView::create();
    view->setFrameSize(1280, 720);
    director->setOpenGLView(view);
    TouchDispatcher::getInstance();
    Scene* scene = Scene::create();
    Layer* panel = Layer::create();
    panel->setTouchPriority(-999);
    panel->setTouchEnabled(true);
    scene->addChild(panel);
    for (int m = 0; m < 10; ++m) {
        Menu* menu = Menu::create();
        // The ten menus get the distinct priorities -900 to -891, all numerically above the
        // panel's -999 and the table's -1000.
        menu->setTouchPriority(-900 + m);
        for (int i = 0; i < 5; ++i) {
            Node* image = Node::create();
            image->setContentSize(Size(40, 40));
            MenuItemSprite* item = MenuItemSprite::create(image, nullptr);
            // Five items stand 100 apart at x 50 to 450 in their menu's coordinates. Each menu's
            // row lies 10 lower than the last, from y 650 down to 560, so the 40-high images of
            // neighbouring menus overlap.
            item->setPosition(Point(50.0f + 100.0f * i, 650.0f - 10.0f * m));
            menu->addChild(item);
        }
        panel->addChild(menu);
    }
    // 540 / 90 is six whole rows; a seventh is partly in view whenever the offset is not a
    // multiple of 90.
    TableView* table = TableView::create(rows, Size(600, 540));
    table->setDelegate(rows);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    // (1280 - 600) / 2 = 340 centres the table across the frame, which puts x 640, where the
    // benchmark's finger goes down, in its middle.
    table->setPosition(Point(340, 60));
    table->setTouchPriority(-1000);
    panel->addChild(table);
    director->runWithScene(scene);
    // One frame is run here, outside the measurement, so that the caller's first timed frame does
    // not carry the start of the scene.
    director->step();
    return table;
}

// Sends one finger, with id 1, through the entry point it is given. The begin, moves and end of a
// drag must all carry the same id to count as one touch.
void touch(void (GLView::*entry)(int, const int[], const float[], const float[]), float x, float y) {
    const int ids[] = {1};
    const float xs[] = {x};
    // Callers give y from the bottom, while the view takes it from the top of the 720-high frame:
    // 300 becomes 420. The constant has to match the height set in buildScreen.
    const float ys[] = {720.0f - y};
    (Director::getInstance()->getOpenGLView()->*entry)(1, ids, xs, ys);
}

// Each iteration is one frame; every 30 frames a finger drags the table up or down and lets go, so the frames
// between decelerate and recycle cells.
void BM_UiFrameWithTouchAndScrollingTable(benchmark::State& state) {
    // Declared first and therefore destroyed last, after the screen and the rows are gone.
    ScopedManualClock clock;
    // The library may run this function several times while it settles the iteration count, and
    // once more for each argument. Dropping both singletons gives each run a new screen.
    Director::destroyInstance();
    TouchDispatcher::destroyInstance();
    Rows rows;
    TableView* table = buildScreen(&rows);
    DrawLog::setEnabled(state.range(0) != 0);
    Director* director = Director::getInstance();
    long frame = 0;
    float direction = 1.0f;
    for (auto _ : state) {
        if (frame % 30 == 0) {
            // The whole drag is delivered before a single step: down at 300, moves to 315, 330,
            // 345 and 360, and up at 360. With direction -1 it runs down to 240 instead.
            touch(&GLView::handleTouchesBegin, 640, 300);
            for (int i = 1; i <= 4; ++i) touch(&GLView::handleTouchesMove, 640, 300 + direction * 15.0f * i);
            touch(&GLView::handleTouchesEnd, 640, 300 + direction * 60.0f);
        }
        // The direction turns within one unit of either end of the scroll range. It is tested each
        // frame but takes effect at the next drag, up to 30 frames later.
        const float y = table->getContentOffset().y;
        if (y >= table->maxContainerOffset().y - 1.0f) direction = -1.0f;
        if (y <= table->minContainerOffset().y + 1.0f) direction = 1.0f;
        director->step();
        ++frame;
    }
    // Read before the director is destroyed, since the table belongs to the running scene.
    state.counters["visibleCells"] = static_cast<double>(table->visibleCells().size());
    // The switch is global, so it is put back on for whatever runs next in this process.
    DrawLog::setEnabled(true);
    Director::destroyInstance();
    TouchDispatcher::destroyInstance();
}

// The build of one cell from its layout, as the game does for every cell it creates.
void BM_LayoutCellBuild(benchmark::State& state) {
    const std::string dir = (std::filesystem::temp_directory_path() / "emberfall_bench_layout").string();
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        state.SkipWithError("no temporary directory");
        return;
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the reader opens it.
    std::ofstream(dir + "/BenchCell.lyt") << R"({ "format": 1,
      "root": { "class": "Node", "props": [ ["contentSize", [600, 90]] ], "children": [
        { "class": "LabelTTF", "props": [ ["string", "Name"], ["fontSize", 28], ["position", [20, 60]] ] },
        { "class": "LabelTTF", "props": [ ["string", "Lv 12"], ["fontSize", 24], ["position", [20, 20]] ] },
        { "class": "LayerColor", "props": [ ["contentSize", [600, 90]], ["color", [0, 0, 0]], ["opacity", 96] ] },
        { "class": "Menu", "children": [ { "class": "MenuItemImage", "props": [ ["position", [550, 45]] ] } ] },
        { "class": "Node", "children": [ { "class": "Sprite" }, { "class": "Sprite" }, { "class": "Sprite" } ] } ] },
      "timelines": [ { "name": "Blink", "duration": 1,
        "tracks": [ { "node": "x", "property": "opacity", "keys": [ [0, 0], [1, 255] ] } ] } ] })";
    FileUtils::getInstance()->setSearchPaths({dir});
    for (auto _ : state) {
        // A pool for each iteration frees the nodes within it. Memory stays level over a long run,
        // and the time includes their destruction as well as their build.
        AutoreleasePool pool;
        benchmark::DoNotOptimize(LayoutReader().read("BenchCell"));
    }
    FileUtils::destroyInstance();
    LayoutReader::purgeCache();
}

}  // namespace

// 0: draw log off; 1: with the draw log tests read.
BENCHMARK(BM_UiFrameWithTouchAndScrollingTable)->Arg(0)->Arg(1);
BENCHMARK(BM_LayoutCellBuild);
