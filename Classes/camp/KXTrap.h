#pragma once

#include "camp/KXStaticObject.h"

// A hidden trap that goes off under raiders.
class KXTrap : public KXStaticObject {
public:
    static KXTrap* create(const KXTileData& tile) { return createKind<KXTrap>(tile); }
    explicit KXTrap(const KXTileData& tile) : KXStaticObject(tile) {}
};
