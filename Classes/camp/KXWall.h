#pragma once

#include "camp/KXStaticObject.h"

class KXBaseCampMap;

// One piece of wall; pieces in a line are edited together.
class KXWall : public KXStaticObject {
public:
    static KXWall* create(const KXTileData& tile) { return createKind<KXWall>(tile); }
    explicit KXWall(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuInfo | kMenuUpgrade | kMenuOwnFirst; }
    // Joins the wall with the walls beside it, or, called again before it leaves its tile, separates them.
    void setProperDirection(KXBaseCampMap* map);
    int getJoint() const { return m_joint; }
    // A map that is not the home camp sets the joints from its own walls.
    void setJoint(int bits) { m_joint = bits; }

private:
    void toggleJoint(int bit) { m_joint ^= bit; }

    int m_joint = 0;  // 1 << i for the neighbour at offset i of (0, +1), (+1, 0), (-1, 0), (0, -1)
};
