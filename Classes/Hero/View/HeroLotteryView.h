#pragma once

#include "Hero/View/KXUIHeroLayer.h"
#include "shell/KXLayoutClass.h"

// The hero lottery.
class HeroLotteryView : public KXUIHeroLayer {
public:
    static constexpr int kTouchPriority = -110;

    static HeroLotteryView* create() { return engine::createWithInit<HeroLotteryView>(); }

    HeroLotteryView() : KXUIHeroLayer(kTouchPriority) {}
};

KX_LAYOUT_LOADER(HeroLotteryViewLoader, HeroLotteryView, engine::LayerLoader)
