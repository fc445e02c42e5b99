#pragma once

#include "Battle/Sim/KXBattleCharacterFlyingUnit.h"

// A flying healer that shoots its heal at damaged allies.
class KXBattleCharacterElf : public KXBattleCharacterFlyingUnit {
public:
    using KXBattleCharacterFlyingUnit::KXBattleCharacterFlyingUnit;

    void onAdvanceTurn() override;
    void onAttack() override;
    void closestSearch() override;

private:
    unsigned allyMask() const;
};
