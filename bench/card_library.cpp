// The card library's list orders: every tab change of the card screen re-sorts the visible cards, so a sort of a
// full library has to fit well inside a frame. The key-value flush that follows a stored sort is timed apart.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Card/CardController.h"
#include "Card/CardManager.h"
#include "Card/View/CardSelectView.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "shell/KXTableView.h"
#include "shell/LayoutLoader.h"

namespace {

using Tovin::CardManager;

constexpr int kLibrarySize = 1000;

std::string g_scratch;

void removeScratch() {
    engine::UserDefault::destroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(g_scratch, ignored);
}

// The packaged master data, and a scratch writable path for the stored sort types.
void prepareFiles() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    char scratch[] = "/tmp/card_library_bench_XXXXXX";
    const char* directory = mkdtemp(scratch);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(EMBERFALL_RESOURCES_DIR);
    files->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    if (!directory) return;
    g_scratch = directory;
    files->setWritablePath(g_scratch);
    std::atexit(removeScratch);
}

// A thousand cards (or count) of every packaged type, with levels and ages spread so that every key has work to do.
void fill(CardManager& manager, int count = kLibrarySize) {
    prepareFiles();
    const std::vector<KXCardListData>& types = KXGameParameter::sharedParameter()->getCardTable();
    for (int i = 0; i < count; ++i) {
        const KXCardListData& type = types[static_cast<std::size_t>(i * 7) % types.size()];
        CardManager::CardData card("card-" + std::to_string(i), static_cast<int16_t>(type.TypeId), 0,
                                   static_cast<int16_t>(1 + (i * 13) % 30));
        card.createdTime = 1700000000 + (i * 7919) % 100000;
        card.hitPoint = static_cast<float>((i * 31) % 97);
        card.param = static_cast<float>((i * 17) % 89);
        card.range = static_cast<float>((i * 11) % 7);
        manager.addCard(card);
    }
}

// Edit type 6 sorts the whole list and stores nothing, so only the sort is timed.
void BM_SortCardList(benchmark::State& state) {
    CardManager manager;
    fill(manager);
    manager.setEditType(CardManager::kEditNone);
    const int sortType = static_cast<int>(state.range(0));
    for (auto _ : state) {
        manager.sortCardList(sortType);
        benchmark::DoNotOptimize(manager.getCardList().data());
    }
    state.SetLabel("sort type " + std::to_string(sortType));
}
BENCHMARK(BM_SortCardList)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// A deck edit and back: each step re-partitions or re-sorts and stores its sort type (four flushes).
void BM_EditTypeRoundTrip(benchmark::State& state) {
    CardManager manager;
    fill(manager);
    for (auto _ : state) {
        for (int editType : {1, 2, 3, 0}) manager.setEditType(editType);
        benchmark::DoNotOptimize(manager.getCardListSize());
    }
}
BENCHMARK(BM_EditTypeRoundTrip)->Unit(benchmark::kMicrosecond);

// What each stored sort adds: the sort types written and the key-value store flushed to its file. The stored
// type alternates so that every flush has a change to write; the library is empty, so no sort is timed.
void BM_SaveSort(benchmark::State& state) {
    prepareFiles();
    CardManager manager;
    manager.setEditType(CardManager::kEditSell);
    int sortType = CardManager::kSortLevel;
    for (auto _ : state) {
        sortType = sortType == CardManager::kSortLevel ? CardManager::kSortRarity : CardManager::kSortLevel;
        manager.sortCardList(sortType);
    }
}
BENCHMARK(BM_SaveSort)->Unit(benchmark::kMicrosecond);

// The sale tab's list over a library of count cards, on a 1280 x 720 window, its cells read from their layout.
class SaleList {
public:
    explicit SaleList(int count) {
        prepareFiles();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        engine::Director::getInstance()->setOpenGLView(view);
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        fill(m_controller.getCardManager(), count);
        m_controller.getCardManager().setEditType(CardManager::kEditSell);
        m_view =
            dynamic_cast<CardSelectView*>(Tovin::LayoutLoader::createNodeByLayoutName("CardSelectView", &m_controller));
        if (!m_view) return;
        m_view->retain();
        m_view->setCardController(&m_controller);
        m_view->setSelectType(CardSelectView::kSale);
        m_view->reloadView();
    }
    ~SaleList() {
        if (m_view) m_view->release();
        engine::Director::destroyInstance();
    }
    SaleList(const SaleList&) = delete;
    SaleList& operator=(const SaleList&) = delete;

    CardSelectView* view() const { return m_view; }
    // The cells the table holds: the ones shown, the recycled ones waiting.
    double cellsBuilt() const {
        return static_cast<double>(m_view->getTableView()->getContainer()->getChildrenCount());
    }

private:
    Tovin::CardController m_controller;
    CardSelectView* m_view = nullptr;
};

// A reload of the whole list, as every choice and every answer posts one. Goal: at most 2 ms.
void BM_CardSelectViewReload(benchmark::State& state) {
    SaleList list(static_cast<int>(state.range(0)));
    if (!list.view()) {
        state.SkipWithError("the list's layout did not load");
        return;
    }
    for (auto _ : state) list.view()->reloadView();
    state.counters["cells"] = list.cellsBuilt();
}
BENCHMARK(BM_CardSelectViewReload)->Arg(100)->Arg(kLibrarySize)->Unit(benchmark::kMicrosecond);

// One cell's width of scrolling at a time, across the list and back to its start: the same cost whatever the
// library's size, since only the cells in view are filled.
void BM_CardSelectViewScrollStep(benchmark::State& state) {
    SaleList list(static_cast<int>(state.range(0)));
    if (!list.view()) {
        state.SkipWithError("the list's layout did not load");
        return;
    }
    KXTableView* table = list.view()->getTableView();
    const float step = list.view()->cellSizeForTable(table).width;
    const float leftmost = table->minContainerOffset().x;
    float x = 0.0f;
    for (auto _ : state) {
        x = x - step < leftmost ? 0.0f : x - step;
        table->setContentOffset(engine::Point(x, 0.0f));
    }
    state.counters["cells"] = list.cellsBuilt();
}
BENCHMARK(BM_CardSelectViewScrollStep)->Arg(100)->Arg(kLibrarySize)->Unit(benchmark::kMicrosecond);

}  // namespace
