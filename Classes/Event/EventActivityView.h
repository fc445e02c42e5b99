#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The raid activity report.
class EventActivityView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;

    // The reader makes it without running its initialisation.
    static EventActivityView* create() { return kxCreateWithoutInit<EventActivityView>(); }

    EventActivityView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(EventActivityViewLoader, EventActivityView, engine::LayerLoader)
