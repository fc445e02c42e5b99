#pragma once

#include "Battle/Sim/KXBattleBuilding.h"

// Shoots only while its record holds ammunition, one unit a shot.
class KXBattleEtherionBlaster : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;
    void onAttack() override;
};
