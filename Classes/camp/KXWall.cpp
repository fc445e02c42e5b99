/*
 * Keeps each wall's picture in step with its neighbours and finds the straight line a wall belongs
 * to. Joints are bits: a wall sets its own outright but toggles those of its neighbours, so
 * joining and separating are the same call made at different moments. Selecting a line hands its
 * two ends to the map and reopens the menu, which then offers the line's entry.
 */
#include "camp/KXWall.h"

#include "camp/KXBaseCampMap.h"
#include "camp/KXBuildingStatus.h"
#include "camp/KXBuildingStatusRows.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXTileView.h"
#include "shell/KXUtil.h"

namespace {

KXBaseCampMap* homeCamp() {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    return home ? home->getBaseCampMap() : nullptr;
}

}  // namespace

// Reading the flag uses it up: the first call after selectLine returns the line's entry alone, and
// the next one gives the ordinary menu again.
int KXWall::getMenuFlag() {
    if (m_lineSelected) {
        m_lineSelected = 0;
        return kMenuOwnSecond;
    }
    return KXStaticObject::getMenuFlag() | kMenuOwnFirst;
}

void KXWall::menuEventHandler(int menuType) {
    KXBaseCampMap* camp = homeCamp();
    if (menuType == kMenuOwnFirst) {
        if (camp) selectLine(camp);
        return;
    }
    if (menuType == kMenuOwnSecond) {
        if (camp) camp->rotateWall();
        return;
    }
    KXStaticObject::menuEventHandler(menuType);
}

void KXWall::setProperDirection(KXBaseCampMap* map) {
    if (!map) map = homeCamp();
    if (!map) return;
    static constexpr int kOffsets[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    unsigned char joint = 0;
    for (int i = 0; i < 4; ++i) {
        auto* wall = dynamic_cast<KXWall*>(
            map->getStaticObjectFromTileCoordinate(getTileX() + kOffsets[i][0], getTileY() + kOffsets[i][1], nullptr));
        if (!wall || wall == this) continue;
        // Bit 3 - i is the opposite side. For the wall at x + 1, i is 1: this wall gains 2 (right)
        // and the other toggles 4 (left). A second call with the same neighbours toggles their
        // bits off again.
        wall->changeDirection(static_cast<unsigned char>(1 << (3 - i)));
        wall->refreshSprite();
        joint |= static_cast<unsigned char>(1 << i);
    }
    m_joint = joint;
    refreshSprite();
}

void KXWall::refreshSprite() {
    if (m_tileView) m_tileView->setProperSprite();
}

std::string KXWall::getSpriteNameByDirection(int variant) {
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    if (!record) return std::string();
    KXUtil::loadTextureCache(record, false, true);
    char name[128];
    KXUtil::getBuildingSpriteName(record, record->ImageGrade, variant, 1, name, sizeof(name));
    return name;
}

std::string KXWall::getSpriteName() {
    const bool left = (m_joint & kJointLeft) != 0;
    const bool down = (m_joint & kJointDown) != 0;
    // Only left and down choose the picture; a joint to the right or above shows in that
    // neighbour's own picture. Joints 2 and 4 together give variant 2.
    return getSpriteNameByDirection(left && down ? 1 : left ? 2 : down ? 3 : 4);
}

KXBuildingStatus KXWall::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus status;
    KXBuildingStatusRows::addHitpointRow(status, *this, forNextGrade);
    return status;
}

// Leaves this wall out and stops at the first gap: with walls at x 5 to 8, counting from 5 with dx
// 1 gives 3.
int KXWall::countWalls(const KXBaseCampMap* map, int dx, int dy) const {
    int count = 0;
    while (dynamic_cast<KXWall*>(
        map->getStaticObjectFromTileCoordinate(getTileX() + dx * (count + 1), getTileY() + dy * (count + 1), nullptr)))
        ++count;
    return count;
}

void KXWall::selectLine(KXBaseCampMap* map) {
    const int x = getTileX();
    const int y = getTileY();
    const int right = countWalls(map, 1, 0);
    const int left = countWalls(map, -1, 0);
    const int up = countWalls(map, 0, 1);
    const int down = countWalls(map, 0, -1);
    if (right + left + up + down == 0) {
        map->setDefaultMode();
        map->setMovingMode(x, y, false);
        return;
    }
    const bool alongX = right + left >= up + down;
    // The plus end has the higher coordinate. KXWallEditedTile::setTarget expects its ends in that
    // order.
    KXStaticObject* endPlus = alongX ? map->getStaticObjectFromTileCoordinate(x + right, y, nullptr)
                                     : map->getStaticObjectFromTileCoordinate(x, y + up, nullptr);
    KXStaticObject* endMinus = alongX ? map->getStaticObjectFromTileCoordinate(x - left, y, nullptr)
                                      : map->getStaticObjectFromTileCoordinate(x, y - down, nullptr);
    // Set before openMenu, so that the menu flag asked for next is the line's.
    m_lineSelected = 1;
    map->setDefaultMode();
    map->setWallEditMode(endPlus, endMinus, this);
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->openMenu(this, 0);
}
