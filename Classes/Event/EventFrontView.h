#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The event's front page.
class EventFrontView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;

    // The reader makes it without running its initialisation.
    static EventFrontView* create() { return kxCreateWithoutInit<EventFrontView>(); }

    EventFrontView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(EventFrontViewLoader, EventFrontView, engine::LayerLoader)
