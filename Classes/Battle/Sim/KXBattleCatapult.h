#pragma once

#include "Battle/Sim/KXBattleBuilding.h"

// Lobs its shot at the point where the target stood when the attack began, so a unit that walks on escapes.
class KXBattleCatapult : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;
    void onAttack() override;

private:
    void fireAtAimPoint();

    KXVec2 m_aimPoint;
};
