#pragma once

#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

// A raid activity line in the chat-panel tab.
class EventActivityTabCell : public engine::TableViewCell {
public:
    static EventActivityTabCell* create() { return engine::createWithInit<EventActivityTabCell>(); }
};

KX_LAYOUT_LOADER(EventActivityTabCellLoader, EventActivityTabCell, engine::NodeLoader)
