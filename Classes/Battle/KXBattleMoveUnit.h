#pragma once

#include "Battle/KXBattleUnit.h"

// Base of the units that walk: characters, heroes and the guild units they release.
class KXBattleMoveUnit : public KXBattleUnit {
public:
    using KXBattleUnit::KXBattleUnit;
};
