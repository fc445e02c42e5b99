#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The cut-in of a cast magic card or hero skill.
class KXBattleCutInLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;

    static KXBattleCutInLayer* create() { return engine::createWithInit<KXBattleCutInLayer>(); }

    KXBattleCutInLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(KXBattleCutInLayerLoader, KXBattleCutInLayer, engine::LayerLoader)
