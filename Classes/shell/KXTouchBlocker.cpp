/*
 * Returning the blocking flag from onTouchBegan() is what claims or passes a touch; enableBlock()
 * and disableBlock() change that flag together with touch handling, so the two stay in step.
 */
#include "shell/KXTouchBlocker.h"

using namespace engine;

KXTouchBlocker* KXTouchBlocker::create(int priority) {
    auto* blocker = new KXTouchBlocker();
    blocker->setTouchPriority(priority);
    if (!blocker->init()) {
        delete blocker;
        return nullptr;
    }
    blocker->autorelease();
    return blocker;
}

bool KXTouchBlocker::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool KXTouchBlocker::onTouchBegan(Touch*) {
    return m_blocking;
}

void KXTouchBlocker::enableBlock() {
    m_blocking = true;
    setTouchEnabled(true);
}

void KXTouchBlocker::disableBlock() {
    m_blocking = false;
    setTouchEnabled(false);
}
