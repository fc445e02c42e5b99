#pragma once

#include "camp/KXStaticObject.h"

// A decoration: nothing but its picture.
class KXNormalDecoration : public KXStaticObject {
public:
    static KXNormalDecoration* create(const KXTileData& tile) { return createKind<KXNormalDecoration>(tile); }
    explicit KXNormalDecoration(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuOwnFirst; }
};
