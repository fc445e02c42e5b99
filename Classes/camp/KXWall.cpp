#include "camp/KXWall.h"

#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"

void KXWall::setProperDirection(KXBaseCampMap* map) {
    if (!map) {
        KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
        map = home ? home->getBaseCampMap() : nullptr;
    }
    if (!map) return;
    static constexpr int kOffsets[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    int joint = 0;
    for (int i = 0; i < 4; ++i) {
        KXStaticObject* neighbour =
            map->getStaticObjectFromTileCoordinate(getTileX() + kOffsets[i][0], getTileY() + kOffsets[i][1], nullptr);
        auto* wall = dynamic_cast<KXWall*>(neighbour);
        if (!wall || wall == this) continue;
        wall->toggleJoint(1 << (3 - i));
        joint |= 1 << i;
    }
    m_joint = joint;
}
