/*
 * Moves and turns a whole line of walls as one piece around its origin wall. setTarget collects
 * and hides the real walls, and the line is then drawn from pictures while they keep their map
 * tiles. m_tileX and m_tileY hold the origin's place; the line's anchor, its cell with the highest
 * coordinates, is that place plus getOriginOffset, and the walls run down from there in the order
 * of m_walls. Dragging and turning only recompute pictures and validity; doMove changes the map
 * and tells the server.
 */
#include "camp/KXWallEditedTile.h"

#include <algorithm>
#include <cstdlib>

#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXWall.h"
#include "core/KXApiBuild.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/touch/Touch.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

// These match KXWall::getSpriteName: 2 joins to the left, 3 joins downwards, 4 does neither.
constexpr int kStraightXVariant = 2;
constexpr int kStraightYVariant = 3;
constexpr int kEndVariant = 4;

}  // namespace

void KXWallEditedTile::setTarget(KXStaticObject* end1, KXStaticObject* end2, KXStaticObject* origin) {
    auto* originWall = dynamic_cast<KXWall*>(origin);
    // Checked before resetTarget, so a bad call leaves the line already being edited untouched.
    if (!end1 || !end2 || !originWall) return;
    resetTarget();
    m_target = originWall;
    m_target->retain();
    m_key = static_cast<unsigned int>(KXTileMap::tileIndex(origin->getTileX(), origin->getTileY()));
    setContentSize(origin->getContentSize());
    setAnchorPoint(origin->getAnchorPoint());
    ignoreAnchorPointForPosition(origin->isIgnoreAnchorPointForPosition());
    replaceSprite(origin->getSpriteName().c_str());
    m_sprite->setOpacity(220);
    m_sprite->setVisible(true);
    // end1 must be the end with the higher coordinates. Ends (5, 12) and (5, 10) give 1 column and
    // 3 rows, and m_walls gets y 12, 11, 10 in that order.
    const int columns = end1->getTileX() - end2->getTileX() + 1;
    const int rows = end1->getTileY() - end2->getTileY() + 1;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            auto* wall = dynamic_cast<KXWall*>(
                m_map->getStaticObjectFromTileCoordinate(end1->getTileX() - i, end1->getTileY() - j, nullptr));
            if (!wall) continue;
            wall->retain();
            wall->setVisible(false);
            m_walls.push_back(wall);
        }
    }
    if (m_walls.empty()) {
        resetTarget();
        return;
    }
    setSize(static_cast<int16_t>(origin->getWidth() * columns), static_cast<int16_t>(origin->getHeight() * rows));
    setFlag(kFlagSelected, true);
    m_rotation = getDefaultRotaion();
    m_tileX = static_cast<int16_t>(origin->getTileX());
    m_tileY = static_cast<int16_t>(origin->getTileY());
    // Comes last, since it reads the walls, the size, the rotation and the tile set above.
    changeRotate();
}

// Tells the axis from the tiles the walls hold on the map, not from m_rotation: 0 for a line along
// y or a single wall, 3 for one along x.
int KXWallEditedTile::getDefaultRotaion() const {
    if (m_walls.empty()) return 0;
    return m_walls.front()->getTileX() == m_walls.back()->getTileX() ? 0 : 3;
}

KXTileCoord KXWallEditedTile::getWallDirection() const {
    return m_rotation % 2 == 1 ? KXTileCoord{1, 0} : KXTileCoord{0, 1};
}

// Distance from the origin to the first wall in m_walls, laid along the current direction. The
// walls are in one straight line, so one of the two differences is 0.
KXTileCoord KXWallEditedTile::getOriginOffset() const {
    if (!m_target || m_walls.empty()) return KXTileCoord{0, 0};
    const KXWall* first = m_walls.front();
    const auto d = static_cast<int16_t>(std::abs(m_target->getTileX() - first->getTileX()) +
                                        std::abs(m_target->getTileY() - first->getTileY()));
    return m_rotation % 2 == 1 ? KXTileCoord{d, 0} : KXTileCoord{0, d};
}

// Positive offsets lead to lower tile coordinates: a wall's tile is the origin's tile minus this
// offset, and the origin's own offset is (0, 0).
KXTileCoord KXWallEditedTile::wallOffset(int i) const {
    const KXTileCoord direction = getWallDirection();
    const KXTileCoord origin = getOriginOffset();
    return KXTileCoord{static_cast<int16_t>(direction.x * i - origin.x),
                       static_cast<int16_t>(direction.y * i - origin.y)};
}

void KXWallEditedTile::rotate() {
    if (m_walls.empty()) return;
    // Reversing on every other turn makes four turns a full circle, with m_swapped set in
    // rotations 1 and 2. Take walls at y 12, 11, 10 with the origin at 12: the first turn puts the
    // old y 10 wall first, two tiles beyond the origin along x.
    if (m_rotation == 0 || m_rotation == 2) swapOriginTerminal();
    m_rotation = (m_rotation + 1) % 4;
    setSize(m_height, m_width);
    changeRotate();
}

void KXWallEditedTile::swapOriginTerminal() {
    std::reverse(m_walls.begin(), m_walls.end());
    m_swapped = !m_swapped;
}

void KXWallEditedTile::changeRotate() {
    updatePosseionFrame();
    setWallsSprite();
    // The tile is the same, but the turned line covers other cells and needs its validity tested
    // anew.
    updateTileCoord(m_tileX, m_tileY);
}

// --- Pictures

void KXWallEditedTile::setupPossessionFrame() {
    m_frame = engine::Sprite::create();
    m_frame->setAnchorPoint(Point(0.5f, 0.0f));
    m_frame->setVisible(false);
    addChild(m_frame, -1, kFrameTag);
}

void KXWallEditedTile::updatePosseionFrame() {
    m_frame->removeAllChildren();
    m_frame->setVisible(true);
    engine::SpriteFrame* grid = createPossessionSprite(1);
    for (int i = 0; i < static_cast<int>(m_walls.size()); ++i) {
        const KXTileCoord d = wallOffset(i);
        engine::Sprite* cell = grid ? engine::Sprite::createWithSpriteFrame(grid) : engine::Sprite::create();
        cell->setAnchorPoint(Point(0.5f, 0.0f));
        cell->setPosition(Point((d.y - d.x) * 48.0f, (d.y + d.x) * 36.0f));
        m_frame->addChild(cell);
    }
    // Clearing the children above also removed the arrows, so they are built again.
    setMoveArrow();
}

void KXWallEditedTile::setWallsSprite() {
    m_sprite->removeAllChildren();
    const bool alongX = getWallDirection().x == 1;
    const int last = static_cast<int>(m_walls.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        KXWall* wall = m_walls[i];
        // The last wall has the lowest coordinates and so no wall of the line to its left or
        // below; the others join the one after them.
        const int variant = i == last ? kEndVariant : alongX ? kStraightXVariant : kStraightYVariant;
        const std::string name = wall->getSpriteNameByDirection(variant);
        if (wall == m_target) replaceSprite(name.c_str());
        engine::Sprite* picture = KXUtil::sprite(name);
        if (!picture) continue;
        const KXTileCoord d = wallOffset(i);
        picture->setAnchorPoint(Point::ZERO);
        picture->setPosition(Point((d.y - d.x) * 48.0f, (d.y + d.x) * 36.0f));
        // A larger offset lies higher on the screen and farther back, so it gets a lower z-order
        // and nearer walls cover it.
        m_sprite->addChild(picture, m_width + m_height - (d.x + d.y));
    }
}

void KXWallEditedTile::setMoveArrow() {
    m_frame->removeChildByTag(kArrowTag);
    const KXTileCoord offset = getOriginOffset();
    const float ox = offset.x + 0.5f;
    const float oy = offset.y + 0.5f;
    Point corners[4];
    for (int k = 0; k < 4; ++k) {
        const int i = k / 2;
        const int j = k % 2;
        // a and b count half tiles, hence 24 and 18 instead of 48 and 36. The four points are the
        // middles of the sides of the line's area, widened by half a tile all round. With width 1,
        // height 3 and offset (0, 1), the first is a = -3, b = 1, at (-96, -36).
        const float a = static_cast<float>((i + j) * (m_height + 1)) - 2.0f * oy;
        const float b = static_cast<float>((j - i + 1) * (m_width + 1)) - 2.0f * ox;
        corners[k] = Point((a - b) * 24.0f, (a + b) * 18.0f);
    }
    m_frame->addChild(createArrows(engine::Size(0.0f, 0.0f), Point::ZERO, corners), 0, kArrowTag);
}

// --- Where the line would stand

bool KXWallEditedTile::intersectTile(engine::Touch* touch) {
    setFlag(kFlagDragging, false);
    if (!isSelected()) return false;
    const KXTileCoord tile = m_map->convertToTileCoordinate(touch);
    const KXTileCoord offset = getOriginOffset();
    const int x = m_tileX + offset.x;
    const int y = m_tileY + offset.y;
    // Accepts one tile of margin on both sides: with the anchor at x 5 and width 1, tiles 4 to 6
    // hit.
    const bool hit = tile.x - 1 <= x && tile.x >= x - m_width && tile.y - 1 <= y && tile.y >= y - m_height;
    setFlag(kFlagDragging, hit);
    return hit;
}

void KXWallEditedTile::touchesMoved(engine::Set* touches) {
    moveTouch(touches, false);
}

// A line turned across its old place can meet it in one cell at most. Returns the map key of that
// cell so the emptiness test can ignore it, or 0 if there is none. The reference is the wall that
// came first before any swap.
int KXWallEditedTile::freeCrossingKey(int hx, int hy, int w, int h) const {
    const KXWall* reference = m_swapped ? m_walls.back() : m_walls.front();
    const int fx = reference->getTileX();
    const int fy = reference->getTileY();
    int cx = -1;
    int cy = -1;
    if (getDefaultRotaion() % 2 == 1) {
        if (hy - h <= fy && fy <= hy && fx - h <= hx && hx <= fx) {
            cx = hx;
            cy = fy;
        }
    } else if (hx - w <= fx && fx <= hx && fy - w <= hy && hy <= fy) {
        cx = fx;
        cy = hy;
    }
    // Only a cell that holds a wall of this very line may be covered again; the bounds above reach one tile past
    // the old line's end, where another building's anchor must not count as free.
    int key = 0;
    const KXStaticObject* found = cx < 0 ? nullptr : m_map->getStaticObjectFromTileCoordinate(cx, cy, &key);
    const bool ours = found && std::find(m_walls.begin(), m_walls.end(), found) != m_walls.end();
    return ours ? key : 0;
}

bool KXWallEditedTile::isLineEmpty(int hx, int hy) const {
    const KXWall* reference = m_swapped ? m_walls.back() : m_walls.front();
    const int fx = reference->getTileX();
    const int fy = reference->getTileY();
    const int w = m_width;
    const int h = m_height;
    if (getDefaultRotaion() % 2 != m_rotation % 2) {
        return m_map->isEmptyForStaticObject(w, h, {static_cast<int16_t>(hx), static_cast<int16_t>(hy)},
                                             freeCrossingKey(hx, hy, w, h));
    }
    // Along its own axis the line tests only the cells it did not cover before.
    int testW = w;
    int testH = h;
    int ax = hx;
    int ay = hy;
    // With the old line at x 3 to 5, moving the anchor to 6 tests just cell 6, and moving it to 4
    // tests just cell 2. Without this the line's own walls, still on the map, would block it. A
    // line off its old row is tested whole.
    if (m_rotation % 2 == 1 && hy == fy) {
        if (hx >= fx && fx >= hx - w) {
            testW = hx - fx;
        } else if (hx < fx && fx - w < hx) {
            testW = fx - hx;
            ax = fx - w;
        }
    } else if (m_rotation % 2 == 0 && hx == fx) {
        if (hy >= fy && fy >= hy - h) {
            testH = hy - fy;
        } else if (hy < fy && fy - h < hy) {
            testH = fy - hy;
            ay = fy - h;
        }
    }
    return m_map->isEmptyForStaticObject(testW, testH, {static_cast<int16_t>(ax), static_cast<int16_t>(ay)}, 0);
}

void KXWallEditedTile::updateTileCoord(int x, int y) {
    m_tileX = static_cast<int16_t>(x);
    m_tileY = static_cast<int16_t>(y);
    if (m_walls.empty()) return;
    const KXTileCoord offset = getOriginOffset();
    // x and y are the origin's tile, while the test wants the line's anchor.
    markValid(isLineEmpty(x + offset.x, y + offset.y));
    moveToTile(x, y);
}

// --- Moving the line

void KXWallEditedTile::doMove() {
    const KXTileCoord offset = getOriginOffset();
    const KXTileCoord direction = getWallDirection();
    const int anchorX = m_tileX + offset.x;
    const int anchorY = m_tileY + offset.y;
    std::vector<KXTileCoord> from;
    from.reserve(m_walls.size());
    bool moved = false;
    for (int i = 0; i < static_cast<int>(m_walls.size()); ++i) {
        from.push_back({static_cast<int16_t>(m_walls[i]->getTileX()), static_cast<int16_t>(m_walls[i]->getTileY())});
        moved = moved || from[i].x != anchorX - direction.x * i || from[i].y != anchorY - direction.y * i;
    }
    // A line turned about its origin has moved although the origin keeps its tile.
    if (!moved) return;
    for (KXWall* wall : m_walls) {
        // Separates the wall from its neighbours, which works only while it still stands on its
        // tile. The whole line is taken off before any wall is added, so walls may land on each
        // other's old cells.
        wall->setProperDirection(m_map);
        m_map->removeStaticObject(KXTileMap::tileIndex(wall->getTileX(), wall->getTileY()));
    }
    for (int i = 0; i < static_cast<int>(m_walls.size()); ++i) {
        KXWall* wall = m_walls[i];
        int index = m_map->addStaticObject(wall, anchorX - direction.x * i, anchorY - direction.y * i);
        // Index 0 means the wall was not added, so it goes back to the tile noted before the
        // removal.
        if (index == 0) index = m_map->addStaticObject(wall, from[i]);
        if (wall == m_target) m_key = static_cast<unsigned int>(index);
        // Joined right after its own adding. If all were added first, two neighbours would each
        // toggle the other, and the second call would clear the joint the first had just set.
        wall->setProperDirection(m_map);
    }
    const KXMainGameLayer::CampChangeAnswer answer = KXMainGameLayer::campChangeAnswer();
    KXApiBuild::moveWalls(std::vector<KXCampObject*>(m_walls.begin(), m_walls.end()), answer.target, answer.callback);
}

void KXWallEditedTile::resetTarget() {
    // Walls are still used after the base class has reset: each entry of m_walls has its own
    // retain from setTarget, given up in this loop.
    KXEditedTile::resetTarget();
    for (KXWall* wall : m_walls) {
        wall->setVisible(true);
        wall->release();
    }
    m_walls.clear();
    m_swapped = false;
    m_sprite->removeAllChildren();
}
