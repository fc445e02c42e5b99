#pragma once

#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// The enhance result animation.
class EnhanceAnimationView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -999;

    static EnhanceAnimationView* create() { return engine::createWithInit<EnhanceAnimationView>(); }

    EnhanceAnimationView() : KXUICardLayer(kTouchPriority) {}
};

KX_LAYOUT_LOADER(EnhanceAnimationViewLoader, EnhanceAnimationView, engine::LayerLoader)
