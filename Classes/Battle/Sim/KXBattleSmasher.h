#pragma once

#include "Battle/Sim/KXBattleBuilding.h"

// Prefers the unit types 7, 4 and 8, in that order; wind-up fire, then it searches again.
class KXBattleSmasher : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;
    void onAttack() override;
    void closestSearch() override;
};
