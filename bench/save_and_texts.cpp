// A save of the settings file (key derivation and encipherment, as every setter pays it) and a text lookup.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "engine/file/FileUtils.h"

namespace {

class Workspace {
public:
    Workspace() {
        m_dir = std::filesystem::temp_directory_path() / ("emberfall-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        engine::FileUtils::getInstance()->setWritablePath(m_dir.string());
        engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    }
    ~Workspace() {
        KXSaveData::purgeSharedData();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

private:
    std::filesystem::path m_dir;
};

void BM_SaveSettings(benchmark::State& state) {
    Workspace workspace;
    KXSaveData* data = KXSaveData::sharedData();
    for (int step = 0; step < 40; ++step) data->setStoryFlag(1, step + 1, 1);
    for (auto _ : state) benchmark::DoNotOptimize(data->save());
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

void BM_TextLookup(benchmark::State& state) {
    Workspace workspace;
    KXLocalizedString::onChangeLocale();
    for (auto _ : state) benchmark::DoNotOptimize(KXLocalizedString::get("UI_NET_ERROR_CONTENT_WITH_ERROR_CODE"));
}
BENCHMARK(BM_TextLookup);

}  // namespace
