#pragma once

#include "core/KXTileData.h"

class KXStaticObject;

// Turns a tile record into the building of its kind.
class KXTileCreator {
public:
    // Autoreleased; null for a type no kind makes.
    static KXStaticObject* createStaticObject(const KXTileData& tile);
};
