// Loading a long story script (5,000 pages, about 1 MB of text; goal <= 10 ms) and revealing a page tick by tick
// as the story layer does (goal <= 2 us a tick, so the reveal stays constant per character however long the page).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/file/FileUtils.h"
#include "story/KXStoryLine.h"
#include "story/KXStoryReader.h"
#include "support/Gzip.h"

namespace {

constexpr int kPages = 5000;
constexpr const char* kScript = "st_map_1_1_ja.ls";

using testsupport::gzip;

// Pages of tags and Japanese text in the shape of the packaged scripts.
std::string longScript() {
    std::string text;
    for (int page = 0; page < kPages; ++page) {
        text += "<speak left() name(リーナ)><left file(st_heroine) color(255,230,230,255)>第" + std::to_string(page) +
                "頁。村のみんなのために、砦の盗賊を追い払いましょう！<br>この調子で、次の砦へ向かいましょう。\r\n";
    }
    return text;
}

class Workspace {
public:
    Workspace() : m_dir(std::filesystem::temp_directory_path() / ("emberfall-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_dir);
        engine::FileUtils::getInstance()->setSearchPaths({m_dir.string() + "/"});
        m_text = longScript();
        std::ofstream(m_dir / kScript, std::ios::binary) << gzip(m_text);
    }
    ~Workspace() {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::size_t textSize() const { return m_text.size(); }

private:
    std::filesystem::path m_dir;
    std::string m_text;
};

void registerVocabulary(KXStoryReader& reader, KXStoryLine& line) {
    static const KXStoryTagTable attributes = [] {
        KXStoryTagTable table;
        for (const char* name : {"left", "name", "file", "color"}) {
            table.emplace(name, [](const std::string& value) {
                benchmark::DoNotOptimize(KXStoryReader::integerParameter(KXStoryReader::parameters(value), 0, 0));
            });
        }
        return table;
    }();
    for (const char* tag : {"speak", "left"}) {
        reader.registerTag(tag, [](const std::string& text) { KXStoryReader::parseAttribute(text, attributes); });
    }
    reader.registerTag("br", [&line](const std::string&) { line.clearText(); });
}

void BM_LoadLongScript(benchmark::State& state) {
    Workspace workspace;
    for (auto _ : state) {
        KXStoryReader reader;
        benchmark::DoNotOptimize(reader.loadStory(kScript));
        if (reader.getPageCount() != kPages + 1) state.SkipWithError("the script did not load whole");
    }
    state.counters["inflated_bytes"] = static_cast<double>(workspace.textSize());
}
BENCHMARK(BM_LoadLongScript)->Unit(benchmark::kMillisecond);

// One tick: the page-complete test and one character, tags firing on the way; a new page when one ends.
void BM_RevealTick(benchmark::State& state) {
    Workspace workspace;
    KXStoryReader reader;
    reader.loadStory(kScript);
    KXStoryLine line;
    registerVocabulary(reader, line);
    for (auto _ : state) {
        if (reader.isLastChar(line.getPage(), line.getPosition()) || !line.nextChar(reader)) {
            if (!line.nextLine(reader)) {
                state.PauseTiming();
                line = KXStoryLine();
                state.ResumeTiming();
            }
        }
        benchmark::DoNotOptimize(line.getText().size());
    }
}
BENCHMARK(BM_RevealTick)->Unit(benchmark::kNanosecond);

}  // namespace
