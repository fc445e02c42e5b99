#pragma once

#include "Battle/KXBattleUnit.h"

// Base of the cast magic cards and hero skills.
class KXBattleMagic : public KXBattleUnit {
public:
    using KXBattleUnit::KXBattleUnit;
};
