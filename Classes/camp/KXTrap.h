#pragma once

#include <string>

#include "camp/KXStaticObject.h"

// A hidden trap that goes off under raiders. Traps are placed finished, so an upgrade changes nothing.
class KXTrap : public KXStaticObject {
public:
    static KXTrap* create(const KXTileData& tile) { return createKind<KXTrap>(tile); }
    explicit KXTrap(const KXTileData& tile) : KXStaticObject(tile) {}

    void upGrade() override {}
    std::string getSpriteName() override;
    using KXStaticObject::getSpriteName;
};
