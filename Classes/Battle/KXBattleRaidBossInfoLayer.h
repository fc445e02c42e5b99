#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

class KXBattleState;

// The raid boss encounter.
class KXBattleRaidBossInfoLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -100;

    static KXBattleRaidBossInfoLayer* create() { return engine::createWithInit<KXBattleRaidBossInfoLayer>(); }

    KXBattleRaidBossInfoLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    // Shows the boss of the record.
    void updateInfo(const KXBattleState* /*state*/) {}
};

KX_LAYOUT_LOADER(KXBattleRaidBossInfoLayerLoader, KXBattleRaidBossInfoLayer, engine::LayerLoader)
