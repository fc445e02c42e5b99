#pragma once

// The attacking characters with rules of their own. Each kind has a header of its own; this one gathers them for
// the character factory.

#include "Battle/Sim/KXBattleCharacterAssassin.h"
#include "Battle/Sim/KXBattleCharacterBard.h"
#include "Battle/Sim/KXBattleCharacterDragoon.h"
#include "Battle/Sim/KXBattleCharacterElf.h"
#include "Battle/Sim/KXBattleCharacterFlyingUnit.h"
#include "Battle/Sim/KXBattleCharacterMagic.h"
#include "Battle/Sim/KXBattleCharacterWitch.h"
#include "Battle/Sim/KXBattleCharacterZombie.h"
