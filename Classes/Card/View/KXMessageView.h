#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The OK or OK/cancel message box of the collection screens.
class KXMessageView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -999;

    // The reader makes it without running its initialisation.
    static KXMessageView* create() { return kxCreateWithoutInit<KXMessageView>(); }

    KXMessageView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(KXMessageViewLoader, KXMessageView, engine::LayerLoader)
