/*
 * Answers where a building stands and how large it is from the battle state's record on each call,
 * keeping no copy. Without a master it counts as one tile of type 0.
 */
#include "Battle/KXBattleBuilding.h"

#include "Battle/KXBattleFieldProtocol.h"

// The record is held by reference, so it must outlive this unit.
KXBattleBuilding::KXBattleBuilding(const KXBattleState::BuildingData& record, const FilterInfo& filter,
                                   const BattleUtil& util)
    : KXBattleUnit(filter, util), m_record(record) {}

const KXGameParameter::BuildingData* KXBattleBuilding::getMaster() const {
    return m_record.master;
}

KXiVec2 KXBattleBuilding::getAnchorTile() const {
    return KXiVec2(m_record.x, m_record.y);
}

int KXBattleBuilding::getFootprintWidth() const {
    return getMaster() != nullptr ? getMaster()->Width : 1;
}

int KXBattleBuilding::getFootprintHeight() const {
    return getMaster() != nullptr ? getMaster()->Height : 1;
}

int KXBattleBuilding::getUnitType() const {
    return getMaster() != nullptr ? getMaster()->TypeId : 0;
}

KXVec2 KXBattleBuilding::getTilePositionWithTileOffset(int dx, int dy) const {
    // Anchor (10, 8) with dx 1 and dy 2 asks the field for tile (9, 6).
    const KXiVec2 anchor = getAnchorTile();
    return m_util.field != nullptr ? m_util.field->getPositionAt(anchor.x - dx, anchor.y - dy) : KXVec2();
}
