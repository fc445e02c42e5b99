#pragma once

#include "Battle/Sim/KXBattleCharacter.h"

// Always in the air: it passes over walls on single-tile paths.
class KXBattleCharacterDragoon : public KXBattleCharacter {
public:
    KXBattleCharacterDragoon(const KXGameParameter::CharacterData& master, const FilterInfo& filter,
                             const BattleUtil& util);

    void jumpEffect(bool) override {}
};
