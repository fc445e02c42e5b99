#pragma once

#include "Battle/Sim/KXBattleBuilding.h"

// Story boss: while winding up it does nothing else, and after each shot it searches again.
class KXBattleStoryGolem : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;
    void onAttack() override;
};
