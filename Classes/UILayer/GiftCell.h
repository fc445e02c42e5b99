#pragma once

#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

// A row of the gift box.
class GiftCell : public engine::TableViewCell {
public:
    static GiftCell* create() { return engine::createWithInit<GiftCell>(); }
};

KX_LAYOUT_LOADER(GiftCellLoader, GiftCell, engine::NodeLoader)
