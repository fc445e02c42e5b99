/*
 * Keeps the units of each square in a doubly linked list threaded by slot number through one
 * vector of entries, with a head per square and a bit for each occupied one. Adding, removing and
 * moving all go through link and unlink, which keep heads, neighbours and bits in step. A unit
 * carries its own slot, so leaving or moving needs no search.
 */
#include "Battle/Sim/KXBattleUnitGrid.h"

#include "Battle/Sim/KXBattleUnit.h"

KXBattleUnitGrid::KXBattleUnitGrid() {
    m_entries.reserve(kRoom);
    m_freeSlots.reserve(kRoom);
}

// A unit entered twice keeps its first place, the one a walk of the list meets first.
void KXBattleUnitGrid::add(KXBattleUnit& unit, bool hero) {
    if (unit.getGrid() == this) {
        return;
    }
    int slot = 0;
    if (m_freeSlots.empty()) {
        slot = static_cast<int>(m_entries.size());
        m_entries.emplace_back();
        // A unit leaving the field then never needs room.
        m_freeSlots.reserve(m_entries.capacity());
    } else {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    }
    Entry& entry = m_entries[slot];
    entry.unit = &unit;
    entry.hero = hero;
    // The top bit sorts every hero behind every character: the first hero gets 0x80000001, the
    // first character 1.
    entry.order = hero ? 0x80000000u | m_nextHeroOrder++ : m_nextOrder++;
    entry.position = unit.getPosition();
    link(slot, cellOf(unit.getPosition()));
    unit.enterGrid(this, slot);
}

void KXBattleUnitGrid::remove(KXBattleUnit& unit) {
    if (unit.getGrid() != this) {
        return;
    }
    const int slot = unit.getGridSlot();
    unlink(slot);
    m_entries[slot].unit = nullptr;
    m_freeSlots.push_back(slot);
    unit.enterGrid(nullptr, -1);
}

void KXBattleUnitGrid::move(int slot, const KXVec2& position) {
    // The stored position must follow even a move within one square, since look-ups measure from
    // it.
    m_entries[slot].position = position;
    const int cell = cellOf(position);
    if (cell != m_entries[slot].cell) {
        unlink(slot);
        link(slot, cell);
    }
}

void KXBattleUnitGrid::link(int slot, int cell) {
    Entry& entry = m_entries[slot];
    entry.cell = static_cast<int16_t>(cell);
    entry.previous = kEnd;
    entry.next = m_heads[cell];
    if (entry.next != kEnd) {
        m_entries[entry.next].previous = slot;
    }
    m_heads[cell] = slot;
    // Cell 40 is row 2, column 2, so bit 2 of word 2 is set.
    m_filledColumns[cell / kColumns] |= 1u << (cell % kColumns);
}

void KXBattleUnitGrid::unlink(int slot) {
    const Entry& entry = m_entries[slot];
    if (entry.previous != kEnd) {
        m_entries[entry.previous].next = entry.next;
    } else {
        m_heads[entry.cell] = entry.next;
    }
    if (entry.next != kEnd) {
        m_entries[entry.next].previous = entry.previous;
    }
    if (m_heads[entry.cell] == kEnd) {
        m_filledColumns[entry.cell / kColumns] &= ~(1u << (entry.cell % kColumns));
    }
}
