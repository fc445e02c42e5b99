#pragma once

#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// The deck tab: three attack and three defence slots with their costs.
class CardSetView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -110;

    static CardSetView* create() { return engine::createWithInit<CardSetView>(); }

    CardSetView() : KXUICardLayer(kTouchPriority) {}
};

KX_LAYOUT_LOADER(CardSetViewLoader, CardSetView, engine::LayerLoader)
