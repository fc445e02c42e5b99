// A save of the settings file, as every setter pays it, against writing the same bytes durably; and a text lookup.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BenchSupport.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "engine/file/FileUtils.h"

namespace {

// A private directory for one benchmark run. It has to be constructed before the save data is
// first used, because it sets the writable path.
class Workspace {
public:
    Workspace() {
        // The process id in the name keeps two runs at the same time out of each other's files.
        m_dir = std::filesystem::temp_directory_path() / ("emberfall-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        engine::FileUtils::getInstance()->setWritablePath(m_dir.string() + "/");
        engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    }
    ~Workspace() {
        // The shared save data is dropped before its directory is removed, so the next workspace
        // starts with a new instance and its own path.
        KXSaveData::purgeSharedData();
        // A destructor must not throw, so a failed removal is ignored.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string file(const char* name) const { return (m_dir / name).string(); }

private:
    std::filesystem::path m_dir;
};

// A file that cannot be opened gives an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The floor of a save: the same bytes written, flushed to the disk and moved over the previous file.
bool writeDurably(const std::string& path, const std::string& bytes) {
    // The partial file lies beside the target, on the same file system, so the rename can replace
    // the old file in one step.
    const std::string partial = path + ".part";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as a failure, and the old file then stays in place.
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // The flush comes before the rename; the other way round, a crash could leave the final name
    // on data that never reached the disk.
    const bool flushed = ::fsync(fd) == 0;
    // Closing comes first in the chain, so the descriptor is released even after a failed write or
    // flush, while the rename needs all three to succeed.
    return ::close(fd) == 0 && written && flushed && std::rename(partial.c_str(), path.c_str()) == 0;
}

void BM_SaveSettings(benchmark::State& state) {
    Workspace workspace;
    KXSaveData* data = KXSaveData::sharedData();
    // Forty flags, for steps 1 to 40, give the file some content. Each setter saves, so the file
    // exists when its bytes are read next.
    for (int step = 0; step < 40; ++step) data->setStoryFlag(1, step + 1, 1);
    const std::string bytes = readBytes(data->filePath());
    // Lies in the same directory as the real save, so both sides of the comparison write to the
    // same disk.
    const std::string floorPath = workspace.file("floor");
    bench::compareWithReference(
        state, 1, [data] { benchmark::DoNotOptimize(data->save()); },
        [&] { benchmark::DoNotOptimize(writeDurably(floorPath, bytes)); });
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveSettings)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TextLookup(benchmark::State& state) {
    Workspace workspace;
    // Done before the counter starts, so that work for the change of locale is not charged to the
    // look-up.
    KXLocalizedString::onChangeLocale();
    {
        bench::AllocationCounter counter(state);
        for (auto _ : state) benchmark::DoNotOptimize(KXLocalizedString::get("UI_NET_ERROR_CONTENT_WITH_ERROR_CODE"));
    }
}
BENCHMARK(BM_TextLookup);

}  // namespace
