#pragma once

#include "camp/KXStaticObject.h"

// One piece of wall; pieces in a line are edited together.
class KXWall : public KXStaticObject {
public:
    static KXWall* create(const KXTileData& tile) { return createKind<KXWall>(tile); }
    explicit KXWall(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuInfo | kMenuUpgrade | kMenuOwnFirst; }
};
