/*
 * Runs one builder through a job: submitConstruction sets the target, places the figure on the map
 * and sends it out, and freeConstruction sends it home and clears the target. The busy flag, not
 * the figure, decides whether a job is accepted, so a hut whose figure could not be made still
 * works.
 */
#include "camp/KXConstructor.h"

#include "camp/KXBuildingStatusRows.h"
#include "camp/KXFairy.h"
#include "camp/KXTileMap.h"

KXConstructor::~KXConstructor() {
    if (m_fairy) m_fairy->release();
}

bool KXConstructor::init() {
    if (!KXStaticObject::init()) return false;
    m_fairy = KXFairy::create(KXFairy::kBuilder);
    if (m_fairy) m_fairy->retain();
    return true;
}

KXBuildingStatus KXConstructor::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus status;
    KXBuildingStatusRows::addHitpointRow(status, *this, forNextGrade);
    return status;
}

KXTileMap* KXConstructor::parentMap() const {
    return dynamic_cast<KXTileMap*>(getParent());
}

void KXConstructor::submitConstruction(KXCampObject* building, bool fromHut) {
    if (m_busy) return;
    m_target = dynamic_cast<KXStaticObject*>(building);
    KXTileMap* map = parentMap();
    if (m_fairy && map) {
        if (m_fairy->getParent()) {
            // A figure still on the map may be flying home, so its actions are stopped before it
            // is placed anew.
            m_fairy->stopAllActions();
        } else {
            map->addChild(m_fairy, kFairyZOrder);
        }
        if (fromHut || !m_target) {
            m_fairy->setPosition(getPosition());
        } else {
            m_fairy->setPosition(map->getPositionAt(m_target->getTileX() - 1, m_target->getTileY()));
        }
    }
    dispatchConstructor();
    m_busy = true;
}

void KXConstructor::dispatchConstructor() {
    m_fairyVisible = true;
    if (!m_fairy) return;
    m_fairy->setVisible(true);
    if (m_target) fairyMoveTo(m_target->getTileX(), m_target->getTileY());
}

void KXConstructor::fairyMoveTo(int x, int y) {
    KXTileMap* map = parentMap();
    if (!map || !m_fairy || !m_target || !m_fairy->getParent()) return;
    const engine::Point from = map->getPositionAt(x - 1, y);
    // For a target at (10, 8) measuring 4 by 4, the flight goes from tile (9, 8) to tile (8, 6).
    const engine::Point to = map->getPositionAt(x - m_target->getWidth() / 2, y - m_target->getHeight() / 2);
    m_fairy->walkTo(from, to, false);
}

void KXConstructor::fairyBack() {
    if (m_fairy && m_fairy->getParent()) m_fairy->walkTo(getPosition(), getPosition(), true);
}

void KXConstructor::freeConstruction() {
    if (!m_busy) return;
    fairyBack();
    m_target = nullptr;
    m_busy = false;
}

void KXConstructor::fairyInvisible() {
    m_fairyVisible = false;
    if (m_fairy) m_fairy->setVisible(false);
}

KXTimeStamp KXConstructor::getConstructionTargetTime() const {
    if (!m_target) return KXTimeStamp();
    // The time asked for is that of the grade being built: a target of grade 3 gives the finish of
    // grade 4.
    return m_target->calcFinishBuilding(m_target->getType(), m_target->getGrade() + 1);
}

bool KXConstructor::finishByInstanceConstruction() {
    if (!m_target || !m_target->isEnableInstantUpgrade()) return false;
    // Target and busy flag stay as they are here; freeConstruction ends the job.
    m_target->pushInstantUpgrade(nullptr);
    return true;
}
