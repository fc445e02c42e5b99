/*
 * Each update throws the target to a fresh random spot, independent of the last one; the only
 * position remembered is the one startWithTarget saves and stop puts back.
 */
#include "shell/KXShake.h"

#include "engine/base/Random.h"
#include "engine/node/Node.h"

using namespace engine;

namespace {
// Uniform in [-strength, strength).
float jitter(float strength) {
    return (Random::nextFloat() * 2.0f - 1.0f) * strength;
}
}  // namespace

KXShake* KXShake::actionWithDuration(float duration, float strengthX, float strengthY) {
    auto* shake = new KXShake();
    shake->initWithDuration(duration, strengthX, strengthY);
    shake->autorelease();
    return shake;
}

KXShake* KXShake::actionWithDuration(float duration, float strength) {
    return actionWithDuration(duration, strength, strength);
}

bool KXShake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_strengthX = strengthX;
    m_strengthY = strengthY;
    return true;
}

void KXShake::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Must be saved before update overwrites the position, or stop would put back a jittered spot.
    m_startPosition = target->getPosition();
}

void KXShake::update(float) {
    m_target->setPosition(jitter(m_strengthX), jitter(m_strengthY));
}

void KXShake::stop() {
    if (m_target) m_target->setPosition(m_startPosition);
    ActionInterval::stop();
}

KXShake* KXShake::copy() const {
    // The saved position is left out of the copy, as startWithTarget takes it anew for the copy's
    // own target.
    return actionWithDuration(m_duration, m_strengthX, m_strengthY);
}
