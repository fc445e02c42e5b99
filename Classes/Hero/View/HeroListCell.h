#pragma once

#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

// A row of the hero list.
class HeroListCell : public engine::TableViewCell {
public:
    static HeroListCell* create() { return engine::createWithInit<HeroListCell>(); }
};

KX_LAYOUT_LOADER(HeroListCellLoader, HeroListCell, engine::NodeLoader)
