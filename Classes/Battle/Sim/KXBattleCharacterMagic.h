#pragma once

#include "Battle/Sim/KXBattleCharacter.h"

// A ranged caster (types 2 and 7): it stops where its target comes in range, or at the first wall.
class KXBattleCharacterMagic : public KXBattleCharacter {
public:
    using KXBattleCharacter::KXBattleCharacter;

    void onAttack() override;
    void findPath() override;
    void closestSearch() override;
    void beginShooting();
};
