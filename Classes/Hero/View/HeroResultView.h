#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The heroes' experience after a battle.
class HeroResultView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -120;

    static HeroResultView* create() { return engine::createWithInit<HeroResultView>(); }

    HeroResultView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(HeroResultViewLoader, HeroResultView, engine::LayerLoader)
