#pragma once

#include "Battle/KXBattleBuilding.h"

// Base of the hidden buildings that fire once when an attacker comes near.
class KXBattleTrap : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    // Idle until the trap kinds give it a trigger: a trap never shoots like a defence.
    void onAdvanceTurn() override {}
};
