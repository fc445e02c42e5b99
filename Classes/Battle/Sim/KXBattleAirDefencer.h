#pragma once

#include "Battle/Sim/KXBattleBuilding.h"

// Shows the shot, then fires at once.
class KXBattleAirDefencer : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAttack() override;
};
