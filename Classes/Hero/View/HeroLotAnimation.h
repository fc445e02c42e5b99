#pragma once

#include "Hero/View/KXUIHeroLayer.h"
#include "shell/KXLayoutClass.h"

// The hero draw animation.
class HeroLotAnimation : public KXUIHeroLayer {
public:
    static constexpr int kTouchPriority = -999;

    static HeroLotAnimation* create() { return engine::createWithInit<HeroLotAnimation>(); }

    HeroLotAnimation() : KXUIHeroLayer(kTouchPriority) {}
};

KX_LAYOUT_LOADER(HeroLotAnimationLoader, HeroLotAnimation, engine::LayerLoader)
