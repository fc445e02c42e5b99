// Target look-ups of the battle over a full camp: 80 buildings, 200 walls and 100 units. Goal: <= 5 us per
// look-up and no heap allocation once the caller's result list is warmed up; the allocations are counted by
// the allocation functions the benchmark support replaces.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleMagic.h"
#include "Battle/Sim/KXBattleMoveUnit.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"
#include "Battle/Sim/KXPathFinder.h"
#include "BenchSupport.h"
#include "core/KXGameParameter.h"

namespace {

// The field the units are built against. Its hooks create no unit, card, bullet or view, so the
// population set up by the camp stays the same through every iteration.
class BenchField : public KXBattleFieldProtocol {
public:
    KXBattleMagic* addCardUnit(int, int, int, int) override { return nullptr; }
    // The field is handed ownership of the skill, so it is deleted here instead of being kept.
    void addHeroSkill(KXBattleMagic* magic, const KXVec2&) override { delete magic; }
    KXBattleMoveUnit* addCharacterUnit(int, int, bool, const KXVec2&) override { return nullptr; }
    KXBattleMoveUnit* addHeroUnit(int, int, int, int, bool, const KXVec2&) override { return nullptr; }
    void addAttackObject(KXBattleBullet*) override {}
    void clearAttackShot(bool) override {}
    KXBattleUnitViewProtocol* createBulletView(KXBattleBullet&) override { return nullptr; }
    KXBattleUnitViewProtocol* createUnitView(KXBattleUnit&) override { return nullptr; }
    KXVec2 convertToTileCoordinate(const KXVec2& point) const override { return point; }
    bool isValidTileCoord(int, int) const override { return true; }
    // Isometric projection: a step in x moves a position by (48, -36) and a step in y by (-48,
    // -36). Tile (5, 26) gives ((5 - 26 + 50) * 48, (99 - 5 - 26) * 36) = (1392, 2448).
    KXVec2 getPositionAt(int x, int y) const override {
        return {static_cast<float>((x - y + 50) * 48), static_cast<float>((99 - x - y) * 36)};
    }
    KXPathFinder& getPathFinder() override { return m_paths; }

private:
    KXPathFinder m_paths{2, 47};
};

// Takes no damage and is always alive, so no look-up changes what the next one finds.
class BenchBuilding : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;
    void onAdvanceTurn() override {}
    void onAttack() override {}
    int onDamage(int, unsigned, int) override { return 0; }
    void onDestroy() override {}
    bool isAlive() const override { return true; }
    KXBattleUnitViewProtocol* createView() override { return new KXBattleNullUnitView(); }
};

class BenchUnit : public KXBattleMoveUnit {
public:
    BenchUnit(unsigned kind, const BattleUtil& util, const KXVec2& position) : KXBattleMoveUnit({kind, 0, 0}, util) {
        // Set directly, so the position is in place before the unit is handed to the manager.
        m_position = position;
    }
    void onAdvanceTurn() override {}
    void onAttack() override {}
    int onDamage(int, unsigned, int) override { return 0; }
    void onDestroy() override {}
    bool isAlive() const override { return true; }
    int getUnitType() const override { return 1; }
    KXBattleUnitViewProtocol* createView() override { return new KXBattleNullUnitView(); }
    int getBaseAttackValue() const override { return 0; }
    int getBaseAttackRange() const override { return 0; }
    int getBaseAttackRadius() const override { return 0; }
    int getBaseMaxHP() const override { return 0; }
    int getBaseMoveSpeed() const override { return 0; }
    int getBaseAttackInterval() const override { return 0; }
};

// Buildings of 2 x 2 and 3 x 3 tiles on a 9 x 9 lattice inside a double wall ring, units spread around it.
class Camp {
public:
    Camp() {
        // The util points at this object's own members, so a camp has to stay where it was
        // constructed.
        m_util = {&m_manager, nullptr, &m_field, &m_state};
        // The masters are filled in before the loops because each building's record points at one
        // of them.
        m_masters[0].Width = m_masters[0].Height = 2;
        m_masters[1].Width = m_masters[1].Height = 3;
        m_masters[2].Width = m_masters[2].Height = 1;
        m_masters[2].TypeId = 11;
        for (int i = 0; i < 80; ++i) {
            const int size = 2 + i % 2;
            // Cells are three tiles apart, and size - 1 moves from a cell's low tile to the far
            // end of the footprint. For i = 1 the size is 3, so x = 12 + 3 + 2 = 17 and y = 12 + 0
            // + 2 = 14.
            addBuilding(12 + (i % 9) * 3 + size - 1, 12 + (i / 9) * 3 + size - 1, m_masters[size - 2], 0x42);
        }
        for (int i = 0; i < 200; ++i) {
            const int side = i / 50;
            const int step = i % 50;
            const int ring = step / 25;
            // Spreads 25 walls over tiles 8 to 42 in integer steps, so some tiles are skipped:
            // steps 2 and 3 give 10 and 12. For i = 130, side is 2, ring is 1 and along is 8 + 170
            // / 24 = 15, which puts the wall at (9, 15). Corners are shared between sides: i = 0
            // and i = 100 both give (8, 8).
            const int along = 8 + (step % 25) * 34 / 24;
            const int low = 8 + ring;
            const int high = 42 - ring;
            const int x = side == 0 ? along : side == 1 ? along : side == 2 ? low : high;
            const int y = side == 0 ? low : side == 1 ? high : along;
            addBuilding(x, y, m_masters[2], 0x50);
        }
        for (int i = 0; i < 100; ++i) {
            // Both coordinates stay within 3 to 46 and repeat after 44 units, so the 100 units
            // share 44 tiles, up to three on one. The added (5, 3) moves them off the exact tile
            // position.
            m_units.push_back(std::make_unique<BenchUnit>(
                0x041, m_util, m_field.getPositionAt(3 + (i * 7) % 44, 3 + (i * 13) % 44) + KXVec2(5.0f, 3.0f)));
            m_manager.addCharacterUnit(m_units.back().get());
        }
        // The searcher is not added to the manager. It stands at x = 5, outside the wall ring that
        // begins at 8.
        m_searcher = std::make_unique<BenchUnit>(0x041, m_util, m_field.getPositionAt(5, 26));
    }

    KXBattleUnitManager& manager() { return m_manager; }
    KXBattleUnit& searcher() { return *m_searcher; }

private:
    void addBuilding(int x, int y, const KXGameParameter::BuildingData& master, unsigned kind) {
        // The record is allocated on its own so its address holds while the vectors grow; the
        // building is constructed from a reference to it.
        auto record = std::make_unique<KXBattleState::BuildingData>();
        record->x = static_cast<int16_t>(x);
        record->y = static_cast<int16_t>(y);
        record->master = &master;
        m_buildings.push_back(std::make_unique<BenchBuilding>(*record, KXBattleUnit::FilterInfo{kind, 0, 0}, m_util));
        // The position is set before the manager receives the building.
        m_buildings.back()->setPosition(m_field.getPositionAt(x, y));
        m_manager.addBuilding(m_buildings.back().get());
        m_records.push_back(std::move(record));
    }

    KXBattleState m_state;
    BenchField m_field;
    KXBattleUnitManager m_manager;
    KXBattleUnit::BattleUtil m_util;
    KXGameParameter::BuildingData m_masters[3];
    std::vector<std::unique_ptr<KXBattleState::BuildingData>> m_records;
    std::vector<std::unique_ptr<BenchBuilding>> m_buildings;
    std::vector<std::unique_ptr<BenchUnit>> m_units;
    std::unique_ptr<BenchUnit> m_searcher;
};

// Call it after the timing loop, when the iteration count is final. The earlier reading must be
// taken after the camp is built, or its setup would count as look-up cost.
void reportAllocations(benchmark::State& state, long long before) {
    state.counters["allocations_per_lookup"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
}

void BM_ClosestUnitOverBuildingsWallsAndUnits(benchmark::State& state) {
    Camp camp;
    const long long before = bench::allocations();
    for (auto _ : state) {
        // The mask shares a bit with each kind in the camp: 0x42 for buildings, 0x50 for walls and
        // 0x041 for units. All three groups are therefore candidates.
        benchmark::DoNotOptimize(camp.manager().getClosestUnit(camp.searcher(), 0x20e | 0x10 | 0x001, 0));
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_ClosestUnitOverBuildingsWallsAndUnits);

void BM_BandSearchOverBuildingsWallsAndUnits(benchmark::State& state) {
    Camp camp;
    std::vector<KXBattleUnit*> found;
    // Room for more than the camp's 380 objects, reserved before the allocation count is read so
    // that growing the list is not measured.
    found.reserve(512);
    const KXVec2 point = camp.searcher().getPosition();
    const long long before = bench::allocations();
    for (auto _ : state) {
        // One tile along an axis is 48 by 36 pixels, 60 in a straight line, so the outer limit of
        // 600 reaches ten tiles from the searcher.
        camp.manager().getKNearestNeighbor(camp.searcher(), point, 0x20e | 0x10 | 0x001, 0, 0.0f, 600.0f, found);
        benchmark::DoNotOptimize(found.data());
    }
    reportAllocations(state, before);
    // The size left by the last search, which shows how much work the timing stands for.
    state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_BandSearchOverBuildingsWallsAndUnits);

}  // namespace
