#pragma once

#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

// A row of the battle log.
class BattleLogCell : public engine::TableViewCell {
public:
    // The reader makes it without running its initialisation.
    static BattleLogCell* create() { return kxCreateWithoutInit<BattleLogCell>(); }
};

KX_LAYOUT_LOADER(BattleLogCellLoader, BattleLogCell, engine::NodeLoader)
