#pragma once

#include "camp/KXStaticObject.h"

// A defence that attacks raiders within its range.
class KXGuardian : public KXStaticObject {
public:
    static KXGuardian* create(const KXTileData& tile) { return createKind<KXGuardian>(tile); }
    explicit KXGuardian(const KXTileData& tile) : KXStaticObject(tile) {}
};
