#pragma once

#include "Battle/Sim/KXBattleCharacterFlyingUnit.h"

// A flyer whose blow splashes around herself.
class KXBattleCharacterWitch : public KXBattleCharacterFlyingUnit {
public:
    using KXBattleCharacterFlyingUnit::KXBattleCharacterFlyingUnit;

    void onAttack() override;
};
