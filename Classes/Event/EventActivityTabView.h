#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXTabView.h"

// The raid activity log as a chat-panel tab.
class EventActivityTabView : public KXUIChatTab {
public:
    // The reader makes it without running its initialisation.
    static EventActivityTabView* create() { return kxCreateWithoutInit<EventActivityTabView>(); }
};

KX_LAYOUT_LOADER(EventActivityTabViewLoader, EventActivityTabView, engine::LayerLoader)
