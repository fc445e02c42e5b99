#pragma once

#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

// A raid activity line.
class EventActivityCell : public engine::TableViewCell {
public:
    static EventActivityCell* create() { return engine::createWithInit<EventActivityCell>(); }
};

KX_LAYOUT_LOADER(EventActivityCellLoader, EventActivityCell, engine::NodeLoader)
