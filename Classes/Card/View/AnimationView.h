#pragma once

#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// The card lottery draw animation.
class AnimationView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -999;

    static AnimationView* create() { return engine::createWithInit<AnimationView>(); }

    AnimationView() : KXUICardLayer(kTouchPriority) {}
};

KX_LAYOUT_LOADER(AnimationViewLoader, AnimationView, engine::LayerLoader)
