#include "camp/KXEditedTile.h"

#include "camp/KXBaseCampMap.h"
#include "camp/KXStaticObject.h"
#include "engine/node/Sprite.h"

KXEditedTile* KXEditedTile::create(KXBaseCampMap* map) {
    return createOverlay<KXEditedTile>(map);
}

KXEditedTile::KXEditedTile(KXBaseCampMap* map) : KXMapObject(kMovingObject), KXBaseCampTouchResponder(map) {}

KXEditedTile::~KXEditedTile() {
    if (m_target) m_target->release();
}

void KXEditedTile::setTarget(KXStaticObject* building, unsigned int key, int x, int y) {
    if (building != m_target) {
        showTarget();
        building->retain();
        m_target = building;
        m_key = key;
        setSize(building->getWidth(), building->getHeight());
        building->setVisible(false);
    }
    placeAt(x, y);
}

void KXEditedTile::showTarget() {
    if (!m_target) return;
    m_target->setVisible(true);
    m_target->setOpacity(255);
    m_target->setColor(engine::Color3B::WHITE);
    m_target->release();
    m_target = nullptr;
}

void KXEditedTile::placeAt(int x, int y) {
    m_tileX = x;
    m_tileY = y;
    setPosition(m_map->getPositionAt(x, y) - engine::Point(0.0f, 36.0f));
}

void KXEditedTile::resetTarget() {
    showTarget();
    m_key = 0;
    m_tileX = -1;
    m_tileY = -1;
    stopAllActions();
    getIcon()->setVisible(false);
}

void KXEditedTile::pickUpEffect() {
    KXMapObject::pickUpEffect();
    if (m_target) m_target->pickUpSound();
}

void KXEditedTile::touchesBegan(engine::Set* touches) {
    m_map->scrollBegan(touches);
}
void KXEditedTile::touchesMoved(engine::Set* touches) {
    m_map->scrollMoved(touches);
}
void KXEditedTile::touchesCancelled(engine::Set* touches) {
    m_map->scrollCancelled(touches);
}
void KXEditedTile::touchesEnded(engine::Set* touches) {
    m_map->scrollEnded(touches);
}
