// A ranking tab of a thousand rows scrolled from its top to its bottom, ten points a frame, as a finger drags it:
// each frame recycles the rows that left the view and fills the ones that came in. Goals: no row made after the
// first screenful (the counter cells_made_after_first_screen), and at most 0.2 ms a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "UILayer/Guild/KXUIUserRankingLayer.h"
#include "core/KXNetwork.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"
#include "engine/ui/TableView.h"

namespace {

constexpr int kRows = 1000;
constexpr float kScrollPerFrame = 10.0f;

std::string rankingAnswer() {
    std::string top = "[";
    for (int i = 0; i < kRows - 3; ++i) {
        if (i > 0) top += ",";
        top += R"({"user": {"id": "p)" + std::to_string(i) + R"(", "name": "Player )" + std::to_string(i) +
               R"(", "level": 30, "guildName": "Ember Watch", "guildIconId": )" + std::to_string(1 + i % 30) +
               R"(}, "score": )" + std::to_string(90000 - i * 7) + R"(, "rank": )" + std::to_string(i + 1) +
               R"(, "olderRank": )" + std::to_string(i % 5 == 0 ? -1 : i + 3) + "}";
    }
    return R"({"top": )" + top + R"(], "near": [{"user": {"id": "n1", "name": "Near"}, "score": 1, "rank": 2000},
        {"user": {"id": "n2", "name": "Nearer"}, "score": 1, "rank": 2001}]})";
}

void BM_RankingTabScrolledFrameByFrame(benchmark::State& state) {
    // No frame loop drains the pool here: each run frees what it made.
    engine::AutoreleasePool pool;
    engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    engine::GLView* view = engine::GLView::create();
    view->setFrameSize(1280, 720);
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    engine::Scene* scene = engine::Scene::create();
    KXUIUserRankingLayer* tab = KXUIUserRankingLayer::create();
    scene->addChild(tab);
    director->runWithScene(scene);
    KXApi::ResponseData answer;
    answer.type = KXApi::kRankingUserGlobal;
    answer.status = 200;
    answer.body = rankingAnswer();
    tab->receiveSResponseForGetRankList(nullptr, &answer);
    engine::DrawLog::setEnabled(false);

    engine::TableView* table = tab->getTable();
    const float top = table->getContentOffset().y;
    const float bottom = 0.0f;
    // A table under way shows one row more than at rest (a part of a row at each edge): the first screenful is
    // that of a scroll of nearly a row.
    table->setContentOffset(engine::Point(0.0f, top + KXUIRankingLayer::kRowHeight - kScrollPerFrame));
    const int firstScreen = engine::Ref::liveObjectCount("KXUserCell");
    long frames = 0;
    float offset = top;
    for (auto _ : state) {
        offset += kScrollPerFrame;
        if (offset > bottom) offset = top;
        table->setContentOffset(engine::Point(0.0f, offset));
        ++frames;
    }
    // The table keeps every row it made, shown or recycled: the count after the scroll is every row ever made.
    const int mostCells = engine::Ref::liveObjectCount("KXUserCell");
    state.counters["rows"] = static_cast<double>(tab->getRowCount());
    state.counters["first_screen_cells"] = static_cast<double>(firstScreen);
    state.counters["cells_made_after_first_screen"] = static_cast<double>(mostCells - firstScreen);
    state.counters["frames"] = static_cast<double>(frames);
    engine::DrawLog::setEnabled(true);
    engine::Director::destroyInstance();
    KXNetwork::purgeSharedNetwork();
}
BENCHMARK(BM_RankingTabScrolledFrameByFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
