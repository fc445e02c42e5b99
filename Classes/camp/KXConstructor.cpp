#include "camp/KXConstructor.h"

void KXConstructor::submitConstruction(KXCampObject* building, bool /*fromHut*/) {
    if (m_busy) return;
    m_target = dynamic_cast<KXStaticObject*>(building);
    dispatchConstructor();
    m_busy = true;
}

void KXConstructor::dispatchConstructor() {
    m_fairyVisible = true;
}

void KXConstructor::freeConstruction() {
    if (!m_busy) return;
    m_fairyVisible = false;
    m_target = nullptr;
    m_busy = false;
}

void KXConstructor::fairyInvisible() {
    m_fairyVisible = false;
}

KXTimeStamp KXConstructor::getConstructionTargetTime() const {
    if (!m_target) return KXTimeStamp();
    return m_target->calcFinishBuilding(m_target->getType(), m_target->getGrade() + 1);
}
