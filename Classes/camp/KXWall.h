#pragma once

#include <string>

#include "camp/KXStaticObject.h"

class KXBaseCampMap;

// One piece of wall. Its picture joins the walls beside it; a straight line of walls is edited as a whole.
class KXWall : public KXStaticObject {
public:
    // Bits of the neighbours at (x, y + 1), (x + 1, y), (x - 1, y) and (x, y - 1).
    enum Joint { kJointUp = 1, kJointRight = 2, kJointLeft = 4, kJointDown = 8 };

    static KXWall* create(const KXTileData& tile) { return createKind<KXWall>(tile); }
    explicit KXWall(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override;
    void menuEventHandler(int menuType) override;
    std::string getSpriteName() override;
    using KXStaticObject::getSpriteName;
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;

    // Joins the wall with the walls beside it, or, called again before it leaves its tile, separates them.
    void setProperDirection(KXBaseCampMap* map);
    void changeDirection(unsigned char bits) { m_joint ^= bits; }
    std::string getSpriteNameByDirection(int variant);
    // Selects the straight line through this wall on the given camp: the longer axis, x on a tie.
    void selectLine(KXBaseCampMap* map);
    int getJoint() const { return m_joint; }
    bool isLineSelected() const { return m_lineSelected != 0; }
    // A map that is not the home camp sets the joints from its own walls.
    void setJoint(int bits) { m_joint = static_cast<unsigned char>(bits); }

private:
    void refreshSprite();
    int countWalls(const KXBaseCampMap* map, int dx, int dy) const;

    unsigned char m_joint = 0;
    unsigned char m_lineSelected = 0;
};
