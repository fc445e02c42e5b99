// The card library's list orders: every tab change of the card screen re-sorts the visible cards, so a sort of a
// full library has to fit well inside a frame. The key-value flush that follows a stored sort is timed apart.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Card/CardManager.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "engine/file/FileUtils.h"
#include "engine/storage/UserDefault.h"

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

// A thousand cards of every packaged type, with levels and ages spread so that every key has work to do.
void fill(CardManager& manager) {
    prepareFiles();
    const std::vector<KXCardListData>& types = KXGameParameter::sharedParameter()->getCardTable();
    for (int i = 0; i < kLibrarySize; ++i) {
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

}  // namespace
