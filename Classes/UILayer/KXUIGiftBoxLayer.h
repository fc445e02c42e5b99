#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The gift box of coupon rewards.
class KXUIGiftBoxLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;

    static KXUIGiftBoxLayer* create() { return engine::createWithInit<KXUIGiftBoxLayer>(); }

    KXUIGiftBoxLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(KXUIGiftBoxLayerLoader, KXUIGiftBoxLayer, engine::LayerLoader)
