#pragma once

#include "Battle/KXBattleState.h"
#include "Battle/KXBattleUnit.h"

// Base of the building family (buildings, walls, traps). Its hit points live in the battle state's building
// record, so that destruction, stars and loot are counted in one place; the kinds give the behaviour.
class KXBattleBuilding : public KXBattleUnit {
public:
    KXBattleBuilding(const KXBattleState::BuildingData& record, const FilterInfo& filter, const BattleUtil& util);

    // The battle field's pixel position of tile (anchor x - dx, anchor y - dy); the footprint is registered
    // tile by tile with it.
    KXVec2 getTilePositionWithTileOffset(int dx, int dy) const;

    const KXBattleState::BuildingData& getRecord() const { return m_record; }
    const KXGameParameter::BuildingData* getMaster() const;
    KXiVec2 getAnchorTile() const;
    int getFootprintWidth() const;
    int getFootprintHeight() const;
    int getUnitType() const override;

protected:
    const KXBattleState::BuildingData& m_record;
};
