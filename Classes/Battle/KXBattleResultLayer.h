#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The battle result screen.
class KXBattleResultLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;

    static KXBattleResultLayer* create() { return engine::createWithInit<KXBattleResultLayer>(); }

    KXBattleResultLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(KXBattleResultLoader, KXBattleResultLayer, engine::LayerLoader)
