// A guild board answer of 500 entries (the local game server's fixture of the longest board) taken in by the board's
// tab as a 15 s poll takes it: parsed, counted for the unread badges, read into its entries, filtered by the choice
// shown and the table reloaded with its rows in view. Goal: at most 2 ms a poll.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "UILayer/Guild/KXUIGuildForumLayer.h"
#include "core/KXNetwork.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/DrawLog.h"

namespace {

std::string boardAnswer() {
    std::ifstream file(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/board_500.json");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void BM_BoardPollOf500Entries(benchmark::State& state) {
    engine::AutoreleasePool pool;
    engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    engine::GLView* view = engine::GLView::create();
    view->setFrameSize(1280, 720);
    engine::Director::getInstance()->setOpenGLView(view);
    engine::DrawLog::setEnabled(false);
    // Kept off the scene, so the tab sends no request of its own.
    KXUIGuildForumLayer* tab = KXUIGuildForumLayer::create();
    tab->retain();
    KXApi::ResponseData answer;
    answer.type = KXApi::kGuildReadForum;
    answer.status = 200;
    answer.body = boardAnswer();
    for (auto _ : state) {
        engine::AutoreleasePool poll;
        tab->receiveSResponseForReloadForum(nullptr, &answer);
        benchmark::DoNotOptimize(tab->getRowCount());
    }
    state.counters["rows"] = static_cast<double>(tab->getRowCount());
    tab->release();
    engine::DrawLog::setEnabled(true);
    engine::Director::destroyInstance();
    KXNetwork::purgeSharedNetwork();
}
BENCHMARK(BM_BoardPollOf500Entries)->Unit(benchmark::kMillisecond);

}  // namespace
