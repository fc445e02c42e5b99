#pragma once

#include "Battle/Sim/KXBattleBuilding.h"

// Wind-up fire; keeps its target after the shot.
class KXBattleGunMan : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;
    void onAttack() override;
};
