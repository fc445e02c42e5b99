#pragma once

#include <vector>

#include "camp/KXEditedTile.h"

class KXWall;

// The overlay that moves a straight line of walls and turns it by quarter turns about the wall tapped (the
// origin). Rotations 0 and 2 lay the line along y, 1 and 3 along x; the walls are listed from the first end.
class KXWallEditedTile : public KXEditedTile {
public:
    static KXWallEditedTile* create(KXBaseCampMap* map) { return createOverlay<KXWallEditedTile>(map); }
    explicit KXWallEditedTile(KXBaseCampMap* map) : KXEditedTile(map) {}

    void updateTileCoord(int x, int y) override;
    using KXEditedTile::updateTileCoord;
    bool intersectTile(engine::Touch* touch) override;
    void touchesMoved(engine::Set* touches) override;
    void setupPossessionFrame() override;
    void updatePosseionFrame() override;
    void setMoveArrow() override;
    void resetTarget() override;
    void doMove() override;

    // end1 is the end towards +x or +y, end2 the end towards -x or -y, origin the wall tapped.
    void setTarget(KXStaticObject* end1, KXStaticObject* end2, KXStaticObject* origin);
    int getDefaultRotaion() const;
    KXTileCoord getWallDirection() const;
    KXTileCoord getOriginOffset() const;
    void rotate();
    void swapOriginTerminal();
    void changeRotate();
    void setWallsSprite();

    const std::vector<KXWall*>& getWalls() const { return m_walls; }
    int getRotation() const { return m_rotation; }
    bool isSwapped() const { return m_swapped; }

private:
    // Where wall i of the line stands relative to the overlay's tile.
    KXTileCoord wallOffset(int i) const;
    // The anchor index of the one old cell the line may cover again, or 0.
    int freeCrossingKey(int hx, int hy, int w, int h) const;
    bool isLineEmpty(int hx, int hy) const;

    std::vector<KXWall*> m_walls;  // retained, hidden while the line is edited
    bool m_swapped = false;
    int m_rotation = 0;
};
