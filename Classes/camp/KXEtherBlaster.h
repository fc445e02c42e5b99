#pragma once

#include "camp/KXGuardian.h"

// A defence charged with ether before it fires.
class KXEtherBlaster : public KXGuardian {
public:
    static KXEtherBlaster* create(const KXTileData& tile) { return createKind<KXEtherBlaster>(tile); }
    explicit KXEtherBlaster(const KXTileData& tile) : KXGuardian(tile) {}

    int getMenuFlag() override { return kMenuInfo | kMenuUpgrade | kMenuOwnFirst | kMenuOwnSecond; }
};
