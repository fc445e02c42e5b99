/*
 * Adds up the time since the last touch and reports the player absent once it passes the limit; a
 * touch clears both.
 */
#include "camp/KXUserLiveChecker.h"

#include "core/KXNetwork.h"

KXUserLiveChecker* KXUserLiveChecker::create(KXMainGameLayer* home) {
    auto* checker = new KXUserLiveChecker(home);
    if (!checker->init()) {
        delete checker;
        return nullptr;
    }
    checker->autorelease();
    return checker;
}

bool KXUserLiveChecker::init() {
    if (!engine::Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    m_idleTime = 0.0f;
    scheduleUpdate();
    return true;
}

void KXUserLiveChecker::update(float dt) {
    m_idleTime += dt;
    // Repeats on each update past the limit until a touch resets the time, so setAbsent gets the
    // same value many times.
    if (m_idleTime > kAbsentSeconds) KXNetwork::sharedNetrork()->setAbsent(true);
}

bool KXUserLiveChecker::onTouchBegan(engine::Touch*) {
    m_idleTime = 0.0f;
    KXNetwork::sharedNetrork()->setAbsent(false);
    return false;
}
