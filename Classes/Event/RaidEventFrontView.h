#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The raid event's front page.
class RaidEventFrontView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -120;

    // The reader makes it without running its initialisation.
    static RaidEventFrontView* create() { return kxCreateWithoutInit<RaidEventFrontView>(); }

    RaidEventFrontView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(RaidEventFrontViewLoader, RaidEventFrontView, engine::LayerLoader)
