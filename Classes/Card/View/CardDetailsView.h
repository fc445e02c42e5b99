#pragma once

#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// One card with its level, experience, cost and effect parameters.
class CardDetailsView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -110;

    static CardDetailsView* create() { return engine::createWithInit<CardDetailsView>(); }

    CardDetailsView() : KXUICardLayer(kTouchPriority) {}
};

KX_LAYOUT_LOADER(CardDetailsViewLoader, CardDetailsView, engine::LayerLoader)
