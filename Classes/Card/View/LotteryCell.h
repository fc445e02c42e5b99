#pragma once

#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

// A row of the card lottery list.
class LotteryCell : public engine::TableViewCell {
public:
    // The reader makes it without running its initialisation.
    static LotteryCell* create() { return kxCreateWithoutInit<LotteryCell>(); }
};

KX_LAYOUT_LOADER(LotteryCellLoader, LotteryCell, engine::NodeLoader)
