#pragma once

#include "Battle/Sim/KXBattleStoryDragon.h"

// As the story dragon, with the plain building view.
class KXBattleStoryMachine : public KXBattleStoryDragon {
public:
    using KXBattleStoryDragon::KXBattleStoryDragon;
};
