#include "camp/KXWallEditedTile.h"

#include <algorithm>

#include "camp/KXBaseCampMap.h"
#include "camp/KXStaticObject.h"

void KXWallEditedTile::setTarget(KXStaticObject* end1, KXStaticObject* end2, KXStaticObject* origin) {
    if (!end1 || !end2 || !origin) return;
    resetTarget();
    KXEditedTile::setTarget(origin,
                            static_cast<unsigned int>(KXTileMap::tileIndex(origin->getTileX(), origin->getTileY())),
                            origin->getTileX(), origin->getTileY());
    const int columns = end1->getTileX() - end2->getTileX() + 1;
    const int rows = end1->getTileY() - end2->getTileY() + 1;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            KXStaticObject* wall =
                m_map->getStaticObjectFromTileCoordinate(end1->getTileX() - i, end1->getTileY() - j, nullptr);
            if (!wall) continue;
            wall->setVisible(false);
            m_walls.push_back(wall);
        }
    }
    setSize(static_cast<int16_t>(origin->getWidth() * columns), static_cast<int16_t>(origin->getHeight() * rows));
    // A line along y keeps its direction; a line along x starts a quarter turn on.
    m_rotation = end1->getTileX() == end2->getTileX() ? 0 : 3;
}

void KXWallEditedTile::rotate() {
    if (m_rotation == 0 || m_rotation == 2) swapOriginTerminal();
    m_rotation = (m_rotation + 1) % 4;
    setSize(getHeight(), getWidth());
}

void KXWallEditedTile::swapOriginTerminal() {
    std::reverse(m_walls.begin(), m_walls.end());
    m_swapped = !m_swapped;
}

void KXWallEditedTile::resetTarget() {
    KXEditedTile::resetTarget();
    for (KXStaticObject* wall : m_walls) wall->setVisible(true);
    m_walls.clear();
    m_swapped = false;
}
