#pragma once

// The defending camp's shooting kinds, the fortress and the story bosses. Kinds with a wind-up start their attack
// when the base turn step finds a target and let the shot leave once the animation reaches its hit frame.
// Each kind has a header of its own; this one gathers them for the building factory.

#include "Battle/Sim/KXBattleAirDefencer.h"
#include "Battle/Sim/KXBattleCatapult.h"
#include "Battle/Sim/KXBattleEtherionBlaster.h"
#include "Battle/Sim/KXBattleFortress.h"
#include "Battle/Sim/KXBattleGolem.h"
#include "Battle/Sim/KXBattleGunMan.h"
#include "Battle/Sim/KXBattleHighSniper.h"
#include "Battle/Sim/KXBattleSmasher.h"
#include "Battle/Sim/KXBattleSniper.h"
#include "Battle/Sim/KXBattleStoryDragon.h"
#include "Battle/Sim/KXBattleStoryGolem.h"
#include "Battle/Sim/KXBattleStoryMachine.h"
