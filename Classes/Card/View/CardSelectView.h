#pragma once

#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// The sortable card list behind every card choice.
class CardSelectView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -110;

    static CardSelectView* create() { return engine::createWithInit<CardSelectView>(); }

    CardSelectView() : KXUICardLayer(kTouchPriority) {}
};

KX_LAYOUT_LOADER(CardSelectViewLoader, CardSelectView, engine::LayerLoader)
