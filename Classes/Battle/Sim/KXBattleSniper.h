#pragma once

#include "Battle/Sim/KXBattleGunMan.h"

// Wind-up fire like the gun man; its animation starts before the wind-up does.
class KXBattleSniper : public KXBattleGunMan {
public:
    using KXBattleGunMan::KXBattleGunMan;

    void onAttack() override;
    void onDestroy() override;
};
