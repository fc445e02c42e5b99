/*
 * An overlay for the raid boss result with no behaviour of its own beyond its touch priority, its
 * creation and its layout loader.
 */
#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The raid boss result.
class KXBattleRaidBossResultLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -100;

    static KXBattleRaidBossResultLayer* create() { return engine::createWithInit<KXBattleRaidBossResultLayer>(); }

    KXBattleRaidBossResultLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(KXBattleRaidBossResultLayerLoader, KXBattleRaidBossResultLayer, engine::LayerLoader)
