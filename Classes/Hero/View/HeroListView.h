#pragma once

#include "Hero/View/KXUIHeroLayer.h"
#include "shell/KXLayoutClass.h"

// The sortable hero list.
class HeroListView : public KXUIHeroLayer {
public:
    static constexpr int kTouchPriority = -110;

    static HeroListView* create() { return engine::createWithInit<HeroListView>(); }

    HeroListView() : KXUIHeroLayer(kTouchPriority) {}
};

KX_LAYOUT_LOADER(HeroListViewLoader, HeroListView, engine::LayerLoader)
