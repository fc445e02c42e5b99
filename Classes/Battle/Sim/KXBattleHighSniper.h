#pragma once

#include "Battle/Sim/KXBattleBuilding.h"

// Fires at once with the base shot, then shows it.
class KXBattleHighSniper : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAttack() override;
};
