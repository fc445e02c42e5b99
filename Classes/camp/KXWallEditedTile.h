#pragma once

#include <vector>

#include "camp/KXEditedTile.h"

// The overlay that moves a straight line of walls and turns it by quarter turns.
class KXWallEditedTile : public KXEditedTile {
public:
    static KXWallEditedTile* create(KXBaseCampMap* map) { return createOverlay<KXWallEditedTile>(map); }
    explicit KXWallEditedTile(KXBaseCampMap* map) : KXEditedTile(map) {}

    // end1 is the end towards +x or +y, end2 the end towards -x or -y, origin the wall tapped.
    void setTarget(KXStaticObject* end1, KXStaticObject* end2, KXStaticObject* origin);
    void rotate();
    void resetTarget() override;
    const std::vector<KXStaticObject*>& getWalls() const { return m_walls; }
    int getRotation() const { return m_rotation; }

private:
    void swapOriginTerminal();

    std::vector<KXStaticObject*> m_walls;  // hidden while the line is edited
    bool m_swapped = false;
    int m_rotation = 0;
};
