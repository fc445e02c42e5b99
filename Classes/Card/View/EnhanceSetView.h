#pragma once

#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// The card enhance tab.
class EnhanceSetView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -110;

    static EnhanceSetView* create() { return engine::createWithInit<EnhanceSetView>(); }

    EnhanceSetView() : KXUICardLayer(kTouchPriority) {}
};

KX_LAYOUT_LOADER(EnhanceSetViewLoader, EnhanceSetView, engine::LayerLoader)
