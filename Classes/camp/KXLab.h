#pragma once

#include "camp/KXStaticObject.h"

// The laboratory, where unit grades are researched.
class KXLab : public KXStaticObject {
public:
    static KXLab* create(const KXTileData& tile) { return createKind<KXLab>(tile); }
    explicit KXLab(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuInfo | kMenuUpgrade | kMenuOwnFirst; }
};
