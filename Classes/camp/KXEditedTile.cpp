/*
 * Lets the player select a building on the camp map, drag a see-through copy of it from tile to
 * tile and drop it, while the real building stays hidden. A touch that lands on the selected
 * building becomes a drag, and other touches go to the map as scrolls; the dragging flag set when
 * the touch begins decides how its moves and its end are handled. Each new tile is tested for
 * room, which sets the valid flag and the grid colour, and a drop needs that flag. Selecting
 * retains and hides the building, so letting go has to undo both.
 */
#include "camp/KXEditedTile.h"

#include "camp/KXBaseCampMap.h"
#include "camp/KXConstructor.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileMenuView.h"
#include "camp/KXWall.h"
#include "core/KXApiBuild.h"
#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/touch/Touch.h"
#include "shell/EffectManager.h"
#include "shell/KXPrimitiveNode.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUILayer.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr float kArrowScale = 2.3f;
constexpr uint8_t kOverlayOpacity = 220;

engine::Touch* firstTouch(engine::Set* touches) {
    return static_cast<engine::Touch*>(touches->anyObject());
}

}  // namespace

KXEditedTile::KXEditedTile(KXBaseCampMap* map) : KXMapObject(kMovingObject), KXBaseCampTouchResponder(map) {}

KXEditedTile::~KXEditedTile() {
    if (m_target) m_target->release();
}

// The grid and the range marker are added at z-order -1, below the picture, and everything stays
// hidden until a target is set. A false return makes createOverlay delete the half-built overlay.
bool KXEditedTile::initOverlay() {
    if (!init(0, 0)) return false;
    reorderChild(m_sprite, kIconZOrder);
    m_sprite->setVisible(false);
    forgetTap();
    m_rangeMarker = KXPrimitiveNode::create();
    if (!m_rangeMarker) return false;
    m_rangeMarker->setVisible(false);
    addChild(m_rangeMarker, -1);
    setupPossessionFrame();
    return true;
}

// --- Target

void KXEditedTile::setTarget(KXStaticObject* building, unsigned int key, int x, int y) {
    if (building != m_target) {
        // The previous building must be shown and released before m_target is overwritten, or it
        // would stay hidden and retained.
        showTarget();
        m_target = building;
        m_key = key;
        // The size is set before the grid and the range marker, because both are placed from
        // m_width.
        setSize(building->getWidth(), building->getHeight());
        setContentSize(building->getContentSize());
        setAnchorPoint(building->getAnchorPoint());
        ignoreAnchorPointForPosition(building->isIgnoreAnchorPointForPosition());
        setPosition(building->getPosition());
        replaceSprite(building->getSpriteName().c_str());
        m_sprite->setOpacity(kOverlayOpacity);
        m_sprite->setVisible(true);
        // This reference keeps the pointer valid even if the building leaves the map. It is given
        // back by showTarget, or by the destructor when the overlay dies while still holding a
        // building.
        building->retain();
        building->setVisible(false);
        updatePosseionFrame();
        const int range = building->getEffectiveAttackRange();
        if (range != 0) {
            setRadius(static_cast<float>(range));
            m_rangeMarker->setPosition(Point(0.0f, m_width * 0.5f * 72.0f));
            m_rangeMarker->setVisible(true);
        }
        if (building->hasFlag(KXStaticObject::kFlagBuilding))
            KXUserStatus::sharedStatus()->updateConstructor(building, false);
    }
    setFlag(kFlagSelected, true);
    updateTileCoord(x, y);
}

// Undoes the hiding and any tint or fade on the building. The release comes after the last use
// because it may drop the final reference, and clearing m_target keeps the destructor from
// releasing again.
void KXEditedTile::showTarget() {
    if (!m_target) return;
    m_target->setVisible(true);
    m_target->setOpacity(255);
    m_target->setColor(engine::Color3B::WHITE);
    m_target->release();
    m_target = nullptr;
}

void KXEditedTile::setDefaultMode() {
    if (m_target) {
        // Grass returns at the building's own tile, not the overlay's, so an abandoned drag
        // restores it where the building really stands.
        m_map->showGrass(m_target->getTileX(), m_target->getTileY());
        if (m_target->hasFlag(KXStaticObject::kFlagBuilding))
            KXUserStatus::sharedStatus()->updateConstructor(m_target, true);
    }
    m_map->setDefaultMode();
}

void KXEditedTile::resetTarget() {
    showTarget();
    setFlag(kFlagSelected | kFlagDragging, false);
    // A tile of -1, -1 makes the next updateTileCoord differ from the stored tile, so its early
    // return cannot skip the room test and the placing.
    clearTile();
    m_key = 0;
    forgetTap();
    hideOverlay();
}

void KXEditedTile::hideOverlay() {
    stopAllActions();
    m_sprite->setVisible(false);
    m_rangeMarker->setVisible(false);
    m_rangeMarker->removeVertices();
    m_frame->setVisible(false);
}

// Switches the selection to the building under the touch. Empty ground or the building already
// selected gives false and changes nothing, which touchesEnded takes as a request to deselect.
bool KXEditedTile::changeTarget(engine::Touch* touch) {
    const KXTileCoord tile = m_map->convertToTileCoordinate(touch);
    int key = 0;
    KXStaticObject* building = m_map->getStaticObjectFromTileCoordinate(tile, &key);
    if (!building || building == m_target) return false;
    setDefaultMode();
    // Keys number the tiles row by row, key = y * kColumns + x, so the remainder is the column and
    // the quotient the row.
    m_map->setMovingMode(key % KXTileMap::kColumns, key / KXTileMap::kColumns, false);
    return true;
}

void KXEditedTile::pickUpEffect() {
    KXMapObject::pickUpEffect();
    if (m_target) m_target->pickUpSound();
}

// Checking before drawing keeps the copy from being drawn for a building that is no longer in the
// running scene.
void KXEditedTile::visit() {
    // The building may leave the camp under the overlay (a refused construction removes it).
    if (m_target && !m_target->isRunning()) resetTarget();
    KXMapObject::visit();
}

// --- Where the overlay stands

void KXEditedTile::updateTileCoord(int x, int y) {
    // Repeated moves inside one tile stop here, so the room test runs only when the tile changes.
    if (x == m_tileX && y == m_tileY) return;
    m_tileX = static_cast<int16_t>(x);
    m_tileY = static_cast<int16_t>(y);
    const KXTileCoord tile{m_tileX, m_tileY};
    markValid(m_target ? m_map->isEmptyForStaticObject(m_target, x, y, static_cast<int>(m_key))
                       : m_map->isEmptyForStaticObject(m_width, m_height, tile, 0));
    moveToTile(x, y);
}

void KXEditedTile::markValid(bool valid) {
    setFlag(kFlagValid, valid);
    paintFrame(valid ? kValidColor : kInvalidColor);
}

void KXEditedTile::paintFrame(const engine::Color3B& colour) {
    m_frame->setColor(colour);
    // The arrow node is passed over so that the arrows keep their own colours on a green or red
    // grid.
    for (engine::Node* cell : m_frame->getChildren())
        if (cell->getTag() != kArrowTag) cell->setColor(colour);
}

void KXEditedTile::moveToTile(int x, int y) {
    setPosition(m_map->getPositionAt(x, y) - Point(0.0f, 36.0f));
}

bool KXEditedTile::intersectTile(engine::Touch* touch) {
    // Cleared first, so a press that misses cannot inherit a drag from an earlier touch.
    setFlag(kFlagDragging, false);
    if (!isSelected()) return false;
    const KXTileCoord tile = m_map->convertToTileCoordinate(touch);
    // The hit area is two tiles larger than the building in each direction, which makes small
    // buildings easier to grab. With m_tileX 10 and m_width 2, columns 8 to 11 count as a hit.
    const bool hit =
        tile.x - 1 <= m_tileX && tile.x >= m_tileX - m_width && tile.y - 1 <= m_tileY && tile.y >= m_tileY - m_height;
    setFlag(kFlagDragging, hit);
    return hit;
}

// --- Moving the building

bool KXEditedTile::tryMove() {
    // The building's tile id names it in the move request, so a building without one cannot be
    // moved.
    if (!m_target || !hasFlag(kFlagValid) || m_target->getTileID().empty()) return false;
    doMove();
    return true;
}

void KXEditedTile::doMove() {
    KXStaticObject* building = m_target;
    // Holds the building while it is out of the map, between the removal under the old key and the
    // insertion that yields the new one. The old tile is read below, before the insertion, to tell
    // afterwards whether anything moved.
    building->retain();
    const int oldX = building->getTileX();
    const int oldY = building->getTileY();
    auto* wall = dynamic_cast<KXWall*>(building);
    // A wall's direction is worked out against the map twice: here while it still stands at the
    // old tile, and again once it is at the new one.
    if (wall) wall->setProperDirection(m_map);
    m_map->removeStaticObject(static_cast<int>(m_key));
    m_key = static_cast<unsigned int>(m_map->addStaticObject(building, m_tileX, m_tileY));
    if (wall) wall->setProperDirection(m_map);
    building->release();
    // Dropped back on its own tile, the building needs no request. Otherwise the map has already
    // changed by the time the request goes out.
    if (oldX == m_tileX && oldY == m_tileY) return;
    const KXMainGameLayer::CampChangeAnswer answer = KXMainGameLayer::campChangeAnswer();
    KXApiBuild::buildMove(m_tileX, m_tileY, building->getTileID(), answer.target, answer.callback);
    // The hut stands elsewhere now; a builder left by the old spot flies to the new one.
    if (auto* hut = dynamic_cast<KXConstructor*>(building); hut && !hut->isBusy()) hut->fairyBack();
}

// --- Touches

void KXEditedTile::rememberTouchTile(engine::Touch* touch) {
    const KXTileCoord tile = m_map->convertToTileCoordinate(touch);
    m_tapX = tile.x;
    m_tapY = tile.y;
}

void KXEditedTile::touchesBegan(engine::Set* touches) {
    engine::Touch* touch = firstTouch(touches);
    if (!touch) return;
    m_threshold.reset(KXUILayer::convertTouchToGL(touch));
    // A single first finger can start a drag or a tap. During a drag, a further touch is tested
    // again, and one that lands outside the building ends the drag and scrolls the map instead.
    if (hasFlag(kFlagDragging) || (m_map->getTrackedTouchCount() == 0 && touches->count() == 1)) {
        rememberTouchTile(touch);
        if (isSelected() && intersectTile(touch)) return;
        if (hasFlag(kFlagDragging)) return;
    } else {
        // With several fingers down the gesture is no tap, so the remembered tile is dropped.
        forgetTap();
    }
    m_map->scrollBegan(touches);
}

void KXEditedTile::touchesMoved(engine::Set* touches) {
    moveTouch(touches, true);
}

void KXEditedTile::moveTouch(engine::Set* touches, bool pickUp) {
    engine::Touch* touch = firstTouch(touches);
    if (!touch) return;
    // Read before the threshold test, which can change it, so that the grass and the menu are
    // dealt with only on the first step of a drag.
    const bool firstPass = !m_threshold.isPassed();
    if (!m_threshold.isOverTouchThreshold(KXUILayer::convertTouchToGL(touch))) return;
    const KXTileCoord tile = m_map->convertToTileCoordinate(touch);
    if (hasFlag(kFlagDragging)) {
        if (firstPass && pickUp && m_target) {
            m_map->hideGrass(m_target->getTileX(), m_target->getTileY());
            KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
            if (home && home->getTileMenuView()) home->getTileMenuView()->closeMenu();
        }
        // The overlay stands one column before the finger: a finger on tile (12, 7) puts it on
        // (11, 7). The comparison has to precede updateTileCoord, which overwrites the stored
        // tile.
        if (tile.x - 1 != m_tileX || tile.y != m_tileY) KXAudioEngine::sharedEngine()->playEffect("Move");
        updateTileCoord(tile.x - 1, tile.y);
        return;
    }
    if (tile.x != m_tapX || tile.y != m_tapY) forgetTap();
    m_map->scrollMoved(touches);
}

void KXEditedTile::touchesEnded(engine::Set* touches) {
    engine::Touch* touch = firstTouch(touches);
    if (!touch) return;
    if (!hasFlag(kFlagDragging)) {
        m_map->scrollEnded(touches);
        // A scroll leaves the selection alone; only a touch that stayed within the threshold
        // counts as a tap.
        if (m_threshold.isPassed()) return;
        if (!changeTarget(touch)) setDefaultMode();
        return;
    }
    // A press on the selected building that never moved far enough is a tap on it, and deselects
    // it.
    if (!m_threshold.isPassed()) {
        setDefaultMode();
        return;
    }
    // Read before the move, and m_target is tested again after it, so the effects below do not
    // count on the target still being set.
    const int type = m_target ? m_target->getType() : 0;
    // On a refused drop the building stays selected and the overlay stays where it is, so the
    // player can drag on from there.
    if (!tryMove()) {
        KXAudioEngine::sharedEngine()->playEffect("Bad_Move");
        return;
    }
    m_map->territoryFadeout();
    if (type != KXStaticObject::kWeedsType && m_target) {
        KXAudioEngine::sharedEngine()->playEffect("Building_Place");
        Tovin::EffectManager::Instance()->effectWithPosition("Building_Place", m_target->getIconCenter(), m_width, 0.0f,
                                                             0.0f);
    }
    setDefaultMode();
}

void KXEditedTile::touchesCancelled(engine::Set* touches) {
    forgetTap();
    m_map->scrollCancelled(touches);
}

// --- Pictures

void KXEditedTile::setIconImage(KXBuildingType::Type type, int grade) {
    const KXGameParameter::BuildingData* record = KXGameParameter::sharedParameter()->getBuildingData(type, grade);
    if (!record) {
        m_sprite->setVisible(false);
        return;
    }
    // The texture is loaded before the sprite is replaced by name, since the name refers to a
    // picture in it.
    KXUtil::loadTextureCache(record, false, true);
    char name[128];
    KXUtil::getBuildingSpriteName(record, record->ImageGrade, 1, 1, name, sizeof(name));
    replaceSprite(name);
}

// Gives the grid picture for n by n tiles, 96 points a tile, so n = 2 takes a 192 by 192 area of
// its image. The frame is cached under the file name for later calls; a failed load gives null,
// and the callers then keep the current picture.
engine::SpriteFrame* KXEditedTile::createPossessionSprite(int n) {
    const KXStringBuffer<32> name("map_grid%d-%d.png", n, n);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (engine::SpriteFrame* frame = frames->spriteFrameByName(name.c_str())) return frame;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(name.c_str());
    if (!texture) return nullptr;
    engine::SpriteFrame* frame = engine::SpriteFrame::create(texture, engine::Rect(0.0f, 0.0f, 96.0f * n, 96.0f * n));
    frames->addSpriteFrame(frame, name.c_str());
    return frame;
}

void KXEditedTile::setupPossessionFrame() {
    m_frame = engine::Sprite::create();
    if (engine::SpriteFrame* grid = createPossessionSprite(1)) m_frame->setDisplayFrame(grid);
    m_frame->setAnchorPoint(Point(0.5f, 0.0f));
    m_frame->setVisible(false);
    addChild(m_frame, -1, kFrameTag);
    setMoveArrow();
}

void KXEditedTile::updatePosseionFrame() {
    // The tag records the width the grid was last built for: width 3 gives 13, and kFrameTag, 11,
    // stands for the single-tile grid made at setup. An equal tag means there is nothing to
    // rebuild.
    if (m_frame->getTag() != m_width + 10) {
        if (engine::SpriteFrame* grid = createPossessionSprite(m_width)) m_frame->setDisplayFrame(grid);
        m_frame->setTag(m_width + 10);
        setMoveArrow();
    }
    // Anchor and position together put the grid's bottom edge at the overlay's y of 0. For width 3
    // the picture is 288 high, its anchor lies at 0.375 * 288 = 108, and the position is 3 * 36 =
    // 108.
    m_frame->setAnchorPoint(Point(0.5f, 0.375f));
    m_frame->setPosition(Point(0.0f, m_width * 72.0f * 0.5f));
    m_frame->setVisible(true);
}

engine::Node* KXEditedTile::createArrows(const engine::Size& box, const engine::Point& centre,
                                         const engine::Point (&corners)[4]) const {
    engine::Node* arrows = engine::Node::create();
    arrows->setContentSize(box);
    arrows->setAnchorPoint(Point(0.5f, 0.5f));
    arrows->setPosition(centre);
    for (int k = 0; k < 4; ++k) {
        // The corners must come in the order bottom left, top left, bottom right, top right: i
        // picks the side and mirrors the arrow on the right, j picks the lower or upper picture.
        const int i = k / 2;
        const int j = k % 2;
        engine::Sprite* arrow = KXUtil::sprite(j == 0 ? "build_move_arrow_SW.png" : "build_move_arrow_NW.png");
        if (!arrow) continue;
        arrow->setFlipX(i == 1);
        arrow->setScale(kArrowScale);
        arrow->setPosition(corners[k]);
        arrows->addChild(arrow);
    }
    return arrows;
}

engine::Node* KXEditedTile::createArrows(const engine::Size& box, const engine::Point& centre) const {
    const Point corners[4] = {Point(0.0f, 0.0f), Point(0.0f, box.height), Point(box.width, 0.0f),
                              Point(box.width, box.height)};
    return createArrows(box, centre, corners);
}

void KXEditedTile::setMoveArrow() {
    m_frame->removeChildByTag(kArrowTag);
    // A 2 by 2 building gets a box of 144 by 108 around the point (96, 72), which puts the arrows
    // at x 24 and 168 and at y 18 and 126.
    const engine::Size box(m_width * 48.0f + 48.0f, m_height * 36.0f + 36.0f);
    m_frame->addChild(createArrows(box, Point(m_width * 48.0f, m_height * 36.0f)), 0, kArrowTag);
}

void KXEditedTile::setRadius(float radius) {
    m_rangeMarker->removeVertices();
    m_rangeMarker->setBlendFuncAlphaBlend();
    KXPrimitiveNode::SphereDesc disc;
    // Larger circles get more segments so that their edge stays round. A radius of 500 takes 128
    // segments, with a brighter rim from 488 to 500.
    disc.segments = radius < 200.0f ? 48 : radius < 800.0f ? 128 : 256;
    disc.bodyRadius = radius - 12.0f;
    disc.rimRadius = radius;
    disc.centerColor = engine::Color4F(1.0f, 1.0f, 1.0f, 0.01f);
    disc.bodyColor = engine::Color4F(1.0f, 1.0f, 1.0f, 0.2f);
    disc.rimColor = engine::Color4F(1.0f, 1.0f, 1.0f, 0.8f);
    disc.center = Point(0.0f, 0.0f);
    m_rangeMarker->addSphere(disc);
    // Flattens the circle to the map's slant, the same ratio as 72 to 96 in the grid: a radius of
    // 500 reaches 500 sideways but 375 up and down.
    m_rangeMarker->setScaleY(0.75f);
}
