#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// A hero's description, figure and values.
class HeroStatusView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -120;

    static HeroStatusView* create() { return engine::createWithInit<HeroStatusView>(); }

    HeroStatusView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(HeroStatusViewLoader, HeroStatusView, engine::LayerLoader)
