#pragma once

#include "camp/KXStaticObject.h"

// A building shown only as a picture: it never grows and opens no menu (never made by the factory).
class KXMenuTile : public KXStaticObject {
public:
    static KXMenuTile* create(const KXTileData& tile) { return createKind<KXMenuTile>(tile); }
    explicit KXMenuTile(const KXTileData& tile) : KXStaticObject(tile) {}

    void upGrade() override {}
    bool enableToOpenMenu() override { return false; }
};
