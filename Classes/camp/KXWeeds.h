#pragma once

#include "camp/KXStaticObject.h"

// Weeds growing on the camp until the player clears them.
class KXWeeds : public KXStaticObject {
public:
    static KXWeeds* create(const KXTileData& tile) { return createKind<KXWeeds>(tile); }
    explicit KXWeeds(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuOwnFirst; }
};
