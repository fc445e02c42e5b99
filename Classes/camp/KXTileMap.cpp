/*
 * Holds the camp's ground, the mats under buildings, the territory overlay, the grid of occupied
 * cells and the map objects, and draws them in the right order. Adding or removing a building
 * changes its node, mat and territory but not the grid; isEmptyFootprint and setFootprint are
 * separate steps for the caller. Mats and territory cells are filed by tile index, so they can be
 * found again from the anchor tile. In each visit the layers with negative z are drawn first, then
 * the visible map objects from the greatest depth to the smallest.
 */
#include "camp/KXTileMap.h"

#include <algorithm>
#include <cmath>

#include "camp/KXMapObject.h"
#include "core/KXGameParameter.h"
#include "core/KXTextureCache.h"
#include "core/KXTileGeometry.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteBatchNode.h"
#include "engine/resource/TMXTiledMap.h"
#include "shell/KXShake.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXTilePolygonSprite.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Rect;
using engine::Sprite;

namespace {

// The layers added to the map must stay below zero, because visit() draws only such children
// directly. In order: ground -100, layout -10, mats -5, territory -4.
constexpr int kLowerLayerZ = -5;
constexpr int kUpperLayerZ = -4;
constexpr int kGroundZ = -100;
constexpr int kLayoutZ = -10;
constexpr int kTerritoryCellZ = -10;
constexpr float kMapWidth = 4800.0f;
constexpr float kFadeDuration = 2.5f;
// Must stay longer than the fade itself, 2.6 against 2.5 seconds, or the overlay would vanish
// before it has faded out.
constexpr float kFadeHideDelay = 2.6f;
constexpr engine::Color3B kTerritoryColor{200, 134, 181};
constexpr uint8_t kTerritoryOpacity = 80;

// As the heap's order this puts the greatest depth on top, so that object is popped and drawn
// first and lies behind the others.
bool deeper(const KXMapObject* a, const KXMapObject* b) {
    return a->getDepth() < b->getDepth();
}

// The territory block of a footprint: (x + 1 - i, y + 1 - j) for i <= h + 1, j <= w + 1.
template <typename Fn>
void forEachTerritoryTile(KXTileCoord anchor, KXTileCoord size, Fn&& fn) {
    // The block is the footprint with a border of one tile. For size 3 by 3 at anchor (10, 10), i
    // and j run from 0 to 4 and cover 11 down to 7 on both axes: 25 tiles around the footprint 8
    // to 10.
    for (int i = 0; i <= size.y + 1; ++i)
        for (int j = 0; j <= size.x + 1; ++j) fn(anchor.x + 1 - i, anchor.y + 1 - j, i, j);
}

}  // namespace

// --- KXTaggedBatch

void KXTaggedBatch::add(Sprite* sprite, int zOrder, int tag) {
    // The sprite joins the batch whatever its tag, but one outside the table is neither counted
    // nor found by first() and removeFirst().
    m_batch->addChild(sprite, zOrder, tag);
    if (!isTag(tag)) return;
    m_byTag[tag].push_back(sprite);
    ++m_count;
}

Sprite* KXTaggedBatch::first(int tag) const {
    return isTag(tag) && !m_byTag[tag].empty() ? m_byTag[tag].front() : nullptr;
}

// Takes off the oldest sprite of the tag and returns the one that is now first, so the caller can
// pass something on to it. Null means that none is left, or that there was none to remove.
Sprite* KXTaggedBatch::removeFirst(int tag) {
    if (!first(tag)) return nullptr;
    std::vector<Sprite*>& sprites = m_byTag[tag];
    m_batch->removeChild(sprites.front(), true);
    sprites.erase(sprites.begin());
    --m_count;
    return sprites.empty() ? nullptr : sprites.front();
}

// --- KXTileMap

KXTileMap::KXTileMap() = default;

KXTileMap::~KXTileMap() {
    if (m_territorySprite) m_territorySprite->release();
}

KXTileMap* KXTileMap::create() {
    KXTileMap* map = createWithGround(kCampGround);
    if (map) map->m_matFlag = true;
    return map;
}

KXTileMap* KXTileMap::createWithGround(const std::string& groundName) {
    auto* map = new KXTileMap();
    if (!map->initWithGround(groundName)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool KXTileMap::initWithGround(const std::string& groundName) {
    if (!engine::Node::init()) return false;
    // Room for 512 objects up front, so that sortMapObject, which refills the queue in each visit,
    // seldom has to allocate.
    m_queue.reserve(512);
    clearTileGID();

    engine::Node* lower = engine::Node::create();
    engine::Node* upper = engine::Node::create();
    for (engine::Node* layer : {lower, upper}) {
        layer->setAnchorPoint(Point::ZERO);
        layer->setPosition(Point::ZERO);
    }
    addChild(lower, kLowerLayerZ);
    addChild(upper, kUpperLayerZ);

    KXTextureCache::checkSpriteFrameCache("grasss.plist", "grasss.png", false);
    engine::SpriteBatchNode* mats = engine::SpriteBatchNode::create("grasss.png", kMatCapacity);
    m_territorySprite = Sprite::create("map_grid1-1.png");
    if (!mats || !m_territorySprite) return false;
    // This sprite gets no parent; it only lends its texture and rectangle to addTerritory, so the
    // map has to hold a reference of its own.
    m_territorySprite->retain();
    engine::SpriteBatchNode* territory =
        engine::SpriteBatchNode::createWithTexture(m_territorySprite->getTexture(), kTerritoryCapacity);
    for (engine::SpriteBatchNode* batch : {mats, territory}) {
        batch->setAnchorPoint(Point::ZERO);
        batch->setPosition(Point::ZERO);
    }
    lower->addChild(mats);
    upper->addChild(territory, 1);
    m_mats.attach(mats);
    m_territory.attach(territory);

    // An unknown ground falls back to the camp's picture, and mats are then switched on as in
    // create(). With another ground that has a picture, this method leaves the mat flag as it was.
    KXStringBuffer<48> image = KXUtil::getImageName(groundName.c_str());
    if (image.empty()) {
        image = KXUtil::getImageName(kCampGround);
        m_matFlag = true;
    }
    Sprite* ground = KXUtil::sprite(image.c_str());
    const float width = ground->getContentSize().width;
    // Brings pictures of different widths to the same map width: one 2400 wide is scaled by 2. The
    // test avoids a division by zero.
    if (width > 0.0f) ground->setScale(kMapWidth / width);
    ground->setPosition(Point(kMapWidth / 2, 1800.0f));
    addChild(ground, kGroundZ);
    m_ground = ground;
    return initLayoutMap();
}

// Runs last in the set-up because it hides the territory batch, which must be attached by then. A
// missing map or a missing "base" layer makes the whole creation fail; the layout itself is never
// shown.
bool KXTileMap::initLayoutMap() {
    engine::TMXTiledMap* layout = engine::TMXTiledMap::create(kLayoutMap);
    if (!layout) return false;
    layout->setAnchorPoint(Point::ZERO);
    layout->setPosition(Point::ZERO);
    if (!layout->layerNamed("base")) return false;
    layout->setVisible(false);
    addChild(layout, kLayoutZ);
    setAnchorPoint(Point::ZERO);
    setPosition(Point::ZERO);
    m_territory.batch()->setVisible(false);
    return true;
}

// --- Geometry

Point KXTileMap::convertTileCoordTo(int a, int b) {
    const KXTileGeometry::Point p = KXTileGeometry::positionAt(a, b);
    return Point(p.x, p.y);
}

std::pair<float, float> KXTileMap::convertToTileCoordinate(float x, float y) {
    // Undoes the diamond layout: t grows down the screen and moves both coordinates, while x moves
    // them in opposite ways. The point 25 tile widths across and 50 tile heights up gives (0, 0);
    // one height lower gives (1, 1), one width to the right (1, -1). The fraction is cut toward
    // zero.
    const float t = 50.0f - y / kTileHeight;
    return {std::trunc(t + x / kTileWidth - 25.0f), std::trunc(t - x / kTileWidth + 25.0f)};
}

Point KXTileMap::convertToTileCoordinate(const Point& point) {
    const auto [a, b] = convertToTileCoordinate(point.x, point.y);
    return Point(a, b);
}

// The layout map's layer would report this for the tile (a, b - 1); the formula gives it without the look-up.
Point KXTileMap::getPositionAt(int a, int b) const {
    return convertTileCoordTo(a, b);
}

void KXTileMap::setValidTileCoord(int minX, int maxX, int minY, int maxY) {
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
}

bool KXTileMap::isValidTileCoord(int x, int y) const {
    return x >= m_minX && x <= m_maxX && y >= m_minY && y <= m_maxY;
}

// --- Occupancy

void KXTileMap::clearTileGID() {
    // Zero marks a free cell; other values tell which occupant holds it.
    m_cells.fill(0);
}

// The anchor is the footprint's highest tile on both axes: 3 by 2 at (10, 5) covers x 8 to 10 and
// y 4 to 5. Since it is a rectangle, testing two opposite corners proves that the rest is inside.
// Cells holding ignoreIndex count as free, so a building can be tried on ground it partly covers
// itself. A size below 1 counts as empty.
bool KXTileMap::isEmptyFootprint(int w, int h, int x, int y, int ignoreIndex) const {
    if (w < 1 || h < 1) return true;
    const int left = x - w + 1;
    const int bottom = y - h + 1;
    if (!isValidTileCoord(x, y) || !isValidTileCoord(left, bottom) || !isOnGrid(x, y) || !isOnGrid(left, bottom)) {
        return false;
    }
    for (int row = bottom; row <= y; ++row) {
        // Only the row's first index is computed; the loop then steps along x, which relies on
        // tileIndex numbering neighbours in x consecutively.
        const int32_t* cells = &m_cells[tileIndex(left, row)];
        for (int i = 0; i < w; ++i) {
            if (cells[i] != 0 && cells[i] != ignoreIndex) return false;
        }
    }
    return true;
}

// Writes the value without looking at what is there, so call isEmptyFootprint first; a value of 0
// frees the cells. It tests the grid but not the valid range, and on false no cell has been
// changed.
bool KXTileMap::setFootprint(int w, int h, int x, int y, int value) {
    if (w < 1 || h < 1 || !isOnGrid(x, y) || !isOnGrid(x - w + 1, y - h + 1)) return false;
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) m_cells[tileIndex(x - i, y - j)] = value;
    return true;
}

// --- Buildings, mats and territory

void KXTileMap::addBuilding(KXMapObject* object, KXTileCoord anchor, KXTileCoord size, bool withTerritory) {
    if (!object) return;
    // A z order of zero or more sends the object to the depth queue instead of the layers that
    // visit() draws directly.
    addChild(object, 1);
    object->setAnchorTile(anchor.x, anchor.y);
    object->setSize(size.x, size.y);
    object->updateDepthOffset();
    // sortMapObject renews the depth of moving objects only, so a building keeps the value set
    // here until something updates it again.
    object->updateDepth();
    addMat(object, anchor, size);
    if (withTerritory) addTerritory(anchor, size);
}

void KXTileMap::addMat(KXMapObject* object, KXTileCoord anchor, KXTileCoord size) {
    const KXGameParameter::BuildingData* record =
        KXGameParameter::sharedParameter()->getBuildingData(object->getType(), 1);
    // An anchor tile carries one mat at most. HasMat is read from the record of grade 1, so it
    // doesn't depend on the building's present grade.
    if (!record || !record->HasMat || !m_matFlag || matOf(anchor)) return;
    Sprite* mat = Sprite::createWithSpriteFrameName(KXStringBuffer<32>("tile_%dx%d.png", size.x, size.y).c_str());
    if (!mat) return;
    mat->setAnchorPoint(Point(0.5f, 0.0f));
    mat->setPosition(getPositionAt(anchor.x, anchor.y) - Point(0.0f, 36.0f));
    // The sum of the coordinates grows down the screen, so as z order it lays nearer mats over
    // those behind them.
    m_mats.add(mat, anchor.x + anchor.y, tileIndex(anchor.x, anchor.y));
}

void KXTileMap::addTerritory(KXTileCoord anchor, KXTileCoord size) {
    const Point origin = getPositionAt(anchor.x, anchor.y);
    Rect rect = m_territorySprite->getTextureRect();
    rect.size.width += 24.0f;
    rect.size.height = kTileHeight;
    forEachTerritoryTile(anchor, size, [&](int x, int y, int i, int j) {
        const int tag = tileIndex(x, y);
        // Must be read before add(), after which the tile has a cell in any case. Where blocks
        // overlap only the first cell is shown; translucent cells on top of each other would look
        // darker.
        const bool existed = m_territory.first(tag) != nullptr;
        KXTilePolygonSprite* cell = KXTilePolygonSprite::create(m_territorySprite->getTexture(), rect);
        m_territory.add(cell, kTerritoryCellZ, tag);
        // A step of i moves the cell by (-48, 36) and a step of j by (48, 36). With the origin at
        // (1000, 1000), i = j = 0 gives (952, 892).
        cell->setPosition(Point(origin.x - 48.0f - 48.0f * i + 48.0f * j, origin.y - 144.0f + 36.0f * i + 36.0f * j) +
                          Point(0.0f, 36.0f));
        cell->setAnchorPoint(Point::ZERO);
        cell->setVisible(!existed);
        cell->setColor(kTerritoryColor);
        cell->setOpacity(kTerritoryOpacity);
    });
}

// Takes one cell from each tile of the block, so a tile under two blocks keeps one and stays
// territory. If the removed cell was the visible one, the next takes over; its visibility is read
// first because the cell may be gone after removeFirst.
void KXTileMap::removeTerritory(KXTileCoord anchor, KXTileCoord size) {
    forEachTerritoryTile(anchor, size, [&](int x, int y, int, int) {
        const int tag = tileIndex(x, y);
        Sprite* cell = m_territory.first(tag);
        if (!cell) return;
        const bool wasVisible = cell->isVisible();
        Sprite* next = m_territory.removeFirst(tag);
        if (wasVisible && next) next->setVisible(true);
    });
}

// Anchor, size and withTerritory must match the call that added the building, since the mat and
// the cells are found by tile and not through the object.
void KXTileMap::removeBuilding(KXMapObject* object, KXTileCoord anchor, KXTileCoord size, bool withTerritory) {
    if (object && object->getParent() == this) removeChild(object, false);
    m_mats.removeFirst(tileIndex(anchor.x, anchor.y));
    if (withTerritory) removeTerritory(anchor, size);
}

// Hides the icon and the mat but really removes the territory. showBuilding adds a block without
// asking, so it balances only a hide made with withTerritory set; otherwise the tiles would gain
// an extra cell.
void KXTileMap::hideBuilding(KXMapObject* object, KXTileCoord anchor, KXTileCoord size, bool withTerritory) {
    if (object) object->getIcon()->setVisible(false);
    setVisibleGrass(anchor, false);
    if (withTerritory) removeTerritory(anchor, size);
}

void KXTileMap::showBuilding(KXMapObject* object, KXTileCoord anchor, KXTileCoord size) {
    if (object) object->getIcon()->setVisible(true);
    setVisibleGrass(anchor, true);
    addTerritory(anchor, size);
}

// Asks the index and not the overlay's visibility, so the answer also holds while the territory is
// hidden.
bool KXTileMap::isInsideTerritory(KXTileCoord tile) const {
    return isOnGrid(tile.x, tile.y) && m_territory.first(tileIndex(tile.x, tile.y)) != nullptr;
}

void KXTileMap::setVisibleGrass(KXTileCoord tile, bool visible) {
    if (!isOnGrid(tile.x, tile.y)) return;
    // Mats are filed under the anchor tile; another tile of the footprint finds nothing and
    // changes nothing.
    if (Sprite* mat = matOf(tile)) mat->setVisible(visible);
}

// --- Territory overlay

void KXTileMap::paintTerritory(uint8_t red, uint8_t green, uint8_t blue, uint8_t opacity) {
    m_territory.forEach([&](Sprite* cell) {
        cell->setColor(engine::Color3B{red, green, blue});
        cell->setOpacity(opacity);
    });
}

void KXTileMap::showTerritory() {
    m_territory.batch()->setVisible(true);
    const auto& cells = m_territory.batch()->getChildren();
    if (cells.empty() || cells.front()->getColor().r == 220) return;
    paintTerritory(220, 10, 10, 120);
}

void KXTileMap::territoryFadeout() {
    engine::SpriteBatchNode* batch = m_territory.batch();
    // The batch's user data serves as a busy mark: a call during a running fade does nothing, and
    // hideTerritory clears the mark.
    if (batch->getUserData()) return;
    batch->setUserData(this);
    batch->setVisible(true);
    if (!m_territory.empty()) {
        paintTerritory(220, 10, 10, kTerritoryOpacity);
        m_territory.forEach([](Sprite* cell) { cell->runAction(engine::FadeTo::create(kFadeDuration, 0)); });
    }
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kFadeHideDelay), engine::CallFunc::create([this] { hideTerritory(); })}));
}

void KXTileMap::hideTerritory() {
    m_territory.batch()->setUserData(nullptr);
    m_territory.batch()->setVisible(false);
}

void KXTileMap::beginShake() {
    // A new shake replaces the running one instead of adding to it. It moves only the ground
    // picture; the buildings are children of the map and stand still.
    m_ground->stopActionByTag(kShakeTag);
    engine::Action* shake = KXShake::actionWithDuration(1.0f, 3.0f);
    shake->setTag(kShakeTag);
    m_ground->runAction(shake);
}

// --- Drawing

void KXTileMap::sortMapObject() {
    // The queue holds plain pointers and is filled anew for each visit, so it shouldn't be relied
    // on between visits.
    m_queue.clear();
    for (engine::Node* child : getChildren()) {
        // Children with negative z have been drawn already. One with zero or more that isn't a
        // KXMapObject is left out here, and so visit() doesn't draw it.
        if (child->getZOrder() < 0 || !child->isVisible()) continue;
        auto* object = dynamic_cast<KXMapObject*>(child);
        if (!object) continue;
        if (object->getNodeType() == KXMapObject::kMovingObject) object->updateDepth();
        m_queue.push_back(object);
    }
    std::make_heap(m_queue.begin(), m_queue.end(), deeper);
}

void KXTileMap::visit() {
    if (!isVisible()) return;
    engine::ModelViewStack::pushMultiplied(nodeToParentTransform());
    const auto& children = getChildren();
    // The loop ends at the first child that isn't negative, so it depends on the children being in
    // z order.
    for (std::size_t i = 0; i < children.size() && children[i]->getZOrder() < 0; ++i) children[i]->visit();
    sortMapObject();
    drawSelf();
    drawObjects();
    engine::ModelViewStack::pop();
}

void KXTileMap::drawObjects() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The window's corners are brought into map coordinates, so the test follows scrolling and
    // zoom. The margin widens the view only to the left and downward.
    const Point low = convertToNodeSpace(Point::ZERO) - Point(kCullMargin, kCullMargin);
    const Point high = convertToNodeSpace(Point(window.width, window.height));
    const auto inside = [&](float x, float y) { return x >= low.x && x <= high.x && y >= low.y && y <= high.y; };
    auto end = m_queue.end();
    while (end != m_queue.begin()) {
        // Moves the deepest remaining object to the end of the shrinking range: depths 5, 9, 2 are
        // drawn as 9, 5, 2.
        std::pop_heap(m_queue.begin(), end, deeper);
        --end;
        KXMapObject* object = *end;
        if (object->isCulling()) {
            const Rect box = object->getIcon()->boundingBox();
            // The icon's box is relative to the object, so the object's position is added to
            // compare it with the view. The object is drawn if at least one corner lies inside.
            const Point at = object->getPosition() + box.origin;
            const float right = at.x + box.size.width;
            const float top = at.y + box.size.height;
            if (!inside(at.x, at.y) && !inside(right, at.y) && !inside(right, top) && !inside(at.x, top)) continue;
        }
        object->visit();
    }
}
