#pragma once

#include "camp/KXStaticObject.h"

// The witch laboratory, where spells are brewed.
class KXWitchLab : public KXStaticObject {
public:
    static KXWitchLab* create(const KXTileData& tile) { return createKind<KXWitchLab>(tile); }
    explicit KXWitchLab(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuInfo | kMenuUpgrade | kMenuOwnFirst | kMenuOwnSecond; }
};
