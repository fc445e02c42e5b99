#pragma once

#include "camp/KXStaticObject.h"

// The hero hall: the hero lottery and the hero list.
class KXHeroShop : public KXStaticObject {
public:
    static KXHeroShop* create(const KXTileData& tile) { return createKind<KXHeroShop>(tile); }
    explicit KXHeroShop(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuInfo | kMenuOwnFirst | kMenuOwnSecond; }
};
