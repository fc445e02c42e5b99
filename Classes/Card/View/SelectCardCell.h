#pragma once

#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

// A row of the card selection list.
class SelectCardCell : public engine::TableViewCell {
public:
    // The reader makes it without running its initialisation.
    static SelectCardCell* create() { return kxCreateWithoutInit<SelectCardCell>(); }
};

KX_LAYOUT_LOADER(SelectCardCellLoader, SelectCardCell, engine::NodeLoader)
