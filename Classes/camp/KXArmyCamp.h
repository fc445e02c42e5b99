#pragma once

#include "camp/KXStaticObject.h"
#include "core/KXCharacterType.h"

// An army camp: houses trained units up to its grade's "HousingSize".
class KXArmyCamp : public KXStaticObject, public KXCampArmyCamp {
public:
    static constexpr int kMaxUnitType = KXCharacterType::kLastUnit;

    static KXArmyCamp* create(const KXTileData& tile) { return createKind<KXArmyCamp>(tile); }
    explicit KXArmyCamp(const KXTileData& tile) : KXStaticObject(tile) {}

    int getHousingCountMax() const override;
    // The housing the units inside take, each at the player's grade of its type.
    int getHousingCount() const override;
    // Adds up to n units while they fit; answers how many were added.
    int addUnit(int type, int n) override;
    void addUnitIgnoreCost(int type, int n) override;
    bool removeUnit(int type) override;
    void removeAllUnit() override;
    int getUnitCount(int type) const { return isUnitType(type) ? m_counts[type] : 0; }

private:
    static bool isUnitType(int type) { return type >= 1 && type <= kMaxUnitType; }

    int m_counts[kMaxUnitType + 1] = {};
};
