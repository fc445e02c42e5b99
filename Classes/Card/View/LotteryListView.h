#pragma once

#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// The card lottery list.
class LotteryListView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -110;

    static LotteryListView* create() { return engine::createWithInit<LotteryListView>(); }

    LotteryListView() : KXUICardLayer(kTouchPriority) {}
};

KX_LAYOUT_LOADER(LotteryListViewLoader, LotteryListView, engine::LayerLoader)
