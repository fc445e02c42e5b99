#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// Puts a hero into a hero camp.
class HeroSetView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -120;

    static HeroSetView* create() { return engine::createWithInit<HeroSetView>(); }

    HeroSetView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(HeroSetViewLoader, HeroSetView, engine::LayerLoader)
