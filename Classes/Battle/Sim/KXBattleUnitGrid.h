#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/KXVec2.h"

class KXBattleUnit;

// The moving units by the square of the map they stand on, so that a look-up within a reach reads only the
// units of the squares the reach touches instead of every unit: most look-ups are defences and traps asking
// each turn for an attacker in range while none is near. Every unit keeps the number of its place in the list
// it was entered in, so a look-up can still prefer, among equal distances, the unit a walk of the lists in
// their order would meet first. A unit tells the grid of every move through `KXBattleUnit::setPosition`.
class KXBattleUnitGrid {
public:
    struct Entry {
        KXBattleUnit* unit = nullptr;
        // The unit's own, kept here so that a look-up reads the grid's memory alone.
        KXVec2 position;
        // Ascending in the order of the manager's lists: characters first, then heroes, each as entered.
        uint32_t order = 0;
        bool hero = false;
        int16_t cell = 0;
        int next = kEnd;
        int previous = kEnd;
    };

    // Squares of 256 pixels (a power of two: a pixel's square is found without rounding) over the 4800 x 3600
    // map; a unit beyond the map's edge counts to the edge's square.
    static constexpr int kCellShift = 8;
    static constexpr int kColumns = 19;
    static constexpr int kRows = 15;

    KXBattleUnitGrid();

    void add(KXBattleUnit& unit, bool hero);
    void remove(KXBattleUnit& unit);
    void move(int slot, const KXVec2& position);

    // Calls visit(entry) for every unit of every square that holds a point whose distance to the centre could
    // come out at most reachSq in single precision: a superset of the units within the reach.
    template <class Visit>
    void forEachWithin(const KXVec2& centre, float reachSq, const Visit& visit) const;

private:
    static constexpr int kEnd = -1;
    // Room for the units of a full army and its reinforcements before the battle begins.
    static constexpr std::size_t kRoom = 256;

    static int columnOf(double x) {
        if (!(x >= 0.0)) {
            return 0;
        }
        return x >= static_cast<double>(kColumns << kCellShift) ? kColumns - 1 : static_cast<int>(x) >> kCellShift;
    }
    static int rowOf(double y) {
        if (!(y >= 0.0)) {
            return 0;
        }
        return y >= static_cast<double>(kRows << kCellShift) ? kRows - 1 : static_cast<int>(y) >> kCellShift;
    }
    static int cellOf(const KXVec2& position) { return rowOf(position.y) * kColumns + columnOf(position.x); }
    void link(int slot, int cell);
    void unlink(int slot);

    std::vector<Entry> m_entries;
    std::vector<int> m_freeSlots;
    std::array<int, kColumns* kRows> m_heads = filledHeads();
    // Bit c of a row's word is set while the row's square c holds a unit.
    std::array<uint32_t, kRows> m_filledColumns{};
    uint32_t m_nextOrder = 1;
    uint32_t m_nextHeroOrder = 1;

    static std::array<int, kColumns * kRows> filledHeads() {
        std::array<int, kColumns * kRows> heads{};
        heads.fill(kEnd);
        return heads;
    }
};

template <class Visit>
void KXBattleUnitGrid::forEachWithin(const KXVec2& centre, float reachSq, const Visit& visit) const {
    // A centre that is not a number or infinite is at no finite distance from any unit.
    if (!(centre.x - centre.x == 0.0f) || !(centre.y - centre.y == 0.0f) || !(reachSq >= 0.0f)) {
        return;
    }
    // Rounding makes a distance come out at most a few parts in ten million short; the margin covers it.
    const double reach = __builtin_sqrt(static_cast<double>(reachSq)) * (1.0 + 1e-6) + 1.0;
    const int firstColumn = columnOf(centre.x - reach);
    const int lastColumn = columnOf(centre.x + reach);
    const int firstRow = rowOf(centre.y - reach);
    const int lastRow = rowOf(centre.y + reach);
    const uint32_t columns = ((2u << lastColumn) - 1u) & ~((1u << firstColumn) - 1u);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (uint32_t filled = m_filledColumns[row] & columns; filled != 0; filled &= filled - 1) {
            const int cell = row * kColumns + __builtin_ctz(filled);
            for (int slot = m_heads[cell]; slot != kEnd; slot = m_entries[slot].next) {
                visit(m_entries[slot]);
            }
        }
    }
}
