#pragma once

#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// The results of an eleven-card draw.
class ElevenLotteryView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -120;

    static ElevenLotteryView* create() { return engine::createWithInit<ElevenLotteryView>(); }

    ElevenLotteryView() : KXUICardLayer(kTouchPriority) {}
};

KX_LAYOUT_LOADER(ElevenLotteryViewLoader, ElevenLotteryView, engine::LayerLoader)
