#pragma once

#include "Battle/KXBattleMenuLayerMain.h"

// The raid boss battle screen: a matched battle screen whose rules the raid adds.
class KXBattleMenuLayerRaidBoss : public KXBattleMenuLayerMain {
public:
    explicit KXBattleMenuLayerRaidBoss(KXBattleState* state) : KXBattleMenuLayerMain(state) {}
};
