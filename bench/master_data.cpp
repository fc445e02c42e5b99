// Loading the master tables, and the look-ups that the camp and battle loops make every frame or turn.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "core/KXGameParameter.h"
#include "engine/base/Ref.h"
#include "engine/file/FileUtils.h"

namespace {

// Must run before any load, since the loaders find their JSON through these paths.
void usePackagedFiles() {
    engine::FileUtils::getInstance()->setResourceRoot(EMBERFALL_RESOURCES_DIR);
    engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
}

// Sets the paths and fills the shared store with all its tables. The caller gets a pointer to the
// singleton and must not delete it; KXGameParameter::destroy() ends it.
KXGameParameter* loadedStore() {
    usePackagedFiles();
    KXGameParameter* store = KXGameParameter::sharedParameter();
    store->loadCharacterData();
    store->loadBuildingData();
    store->loadWeedsData();
    store->loadHeroData();
    store->loadHeroSkillData();
    store->loadHeroCampData();
    store->loadHeroExpTable();
    store->loadCardData();
    store->loadCastleData(3);
    return store;
}

// The floor of loading: every JSON file the store reads, read whole and parsed into a document.
constexpr const char* kMasterFiles[] = {"constants.json",   "units.json",      "buildings.json", "weeds.json",
                                        "hero.json",        "hero_skill.json", "hero_camp.json", "hero_experience.json",
                                        "card_rarity.json", "cards.json",      "magic.json",     "castle.json"};

// Returns the sum of top-level members so that the parsing has a result the benchmark can consume.
// A file that is missing, does not parse or has an array at its root adds nothing.
std::size_t parseEveryMasterFile() {
    std::size_t members = 0;
    // One buffer serves all the files, so its memory is reused once it has grown to the largest.
    std::string text;
    for (const char* name : kMasterFiles) {
        const std::string path = std::string(EMBERFALL_RESOURCES_DIR) + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) continue;
        std::fseek(file, 0, SEEK_END);
        // The position at the end of the file gives its size. The second resize cuts the text to
        // the bytes really read, so a short read leaves no stale tail for the parser.
        text.resize(static_cast<std::size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        text.resize(std::fread(&text[0], 1, text.size(), file));
        std::fclose(file);
        rapidjson::Document document;
        document.Parse(text.c_str());
        if (document.IsObject()) members += document.MemberCount();
    }
    return members;
}

void BM_LoadAllMasterTables(benchmark::State& state) {
    usePackagedFiles();
    // Declared outside the measured function and drained inside it, so each load pays for
    // releasing its own autoreleased objects.
    engine::AutoreleasePool pool;
    bench::compareWithReference(
        state, 1,
        [&pool] {
            // Destroying the store first makes each pass load from nothing instead of finding
            // tables already filled.
            KXGameParameter::destroy();
            benchmark::DoNotOptimize(loadedStore());
            pool.drain();
        },
        [] { benchmark::DoNotOptimize(parseEveryMasterFile()); });
    KXGameParameter::destroy();
}
// Manual time makes the library report the durations handed to it instead of its own clock around
// the loop, which would also take in the reference work.
BENCHMARK(BM_LoadAllMasterTables)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadBuildingTable(benchmark::State& state) {
    usePackagedFiles();
    for (auto _ : state) {
        // Sits within the timed loop, so the figure covers dropping the old store and creating a
        // new one as well as reading the table.
        KXGameParameter::destroy();
        benchmark::DoNotOptimize(KXGameParameter::sharedParameter()->loadBuildingData());
    }
    KXGameParameter::destroy();
}
BENCHMARK(BM_LoadBuildingTable)->Unit(benchmark::kMicrosecond);

// A battle turn asks for the record of every unit and building on the field by (type, grade).
void BM_LookUpUnitAndBuildingByTypeAndGrade(benchmark::State& state) {
    KXGameParameter* store = loadedStore();
    int type = 0;
    {
        // The counter's scope opens after the store is loaded and closes with the loop, which
        // keeps the allocations of loading out of the count.
        bench::AllocationCounter counter(state);
        for (auto _ : state) {
            // Runs through 1 to 13 and back to 1. The grade follows from the type (1 gives 2, 2
            // gives 3, 3 gives 1), so the loop repeats the same 13 pairs.
            type = type % 13 + 1;
            benchmark::DoNotOptimize(store->getCharacterData(type, 1 + type % 3));
            benchmark::DoNotOptimize(store->getBuildingData(type, 1 + type % 3));
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_LookUpUnitAndBuildingByTypeAndGrade);

void BM_LookUpHeroCardAndMagic(benchmark::State& state) {
    KXGameParameter* store = loadedStore();
    int i = 0;
    {
        bench::AllocationCounter counter(state);
        for (auto _ : state) {
            // Goes 1, 2, 3, 4, 5, 0 and so on, which asks for heroes 2001 to 2006 and cards 1001
            // to 1006. The hero and card records are dereferenced without a test, so the packaged
            // tables must contain all of these ids.
            i = (i + 1) % 6;
            const KXHeroData* hero = store->getHeroData(2001 + i);
            benchmark::DoNotOptimize(store->getHeroSkillData(hero->SkillId));
            benchmark::DoNotOptimize(store->getHeroCampData(hero->HeroCampId, 1 + i % 3));
            benchmark::DoNotOptimize(store->getMagicCardData(store->getCardListData(1001 + i)->MagicTypeId));
            // Levels 1 to 36 in steps of 7.
            benchmark::DoNotOptimize(hero->getAttackValue(1 + i * 7));
        }
    }
    // Five look-ups in the store per iteration: hero, skill, camp, card and magic. The attack
    // value is worked out on the hero record and is not counted.
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_LookUpHeroCardAndMagic);

// The camp asks for build counts, castle limits and locks whenever a shop tab or a building menu opens.
void BM_CampLimitChecks(benchmark::State& state) {
    KXGameParameter* store = loadedStore();
    int type = 0;
    {
        bench::AllocationCounter counter(state);
        for (auto _ : state) {
            // Types 1 to 29 in turn, each put to the four checks that the item count below
            // multiplies by.
            type = type % 29 + 1;
            benchmark::DoNotOptimize(store->hasMarginBuildCap(type));
            benchmark::DoNotOptimize(store->isSatisfyCastle(type, 2));
            benchmark::DoNotOptimize(store->isBuildingLocked(type, 3));
            benchmark::DoNotOptimize(store->getDoneBuildCount(type));
        }
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_CampLimitChecks);

void BM_NewBuildingBadge(benchmark::State& state) {
    KXGameParameter* store = loadedStore();
    {
        bench::AllocationCounter counter(state);
        for (auto _ : state) benchmark::DoNotOptimize(store->getNewBuildCount(0));
    }
}
BENCHMARK(BM_NewBuildingBadge);

}  // namespace
