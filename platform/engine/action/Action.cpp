#include "engine/action/Action.h"

#include <algorithm>

namespace engine {

namespace {
// Frame deltas come from a microsecond clock; a sum that falls short of the duration by less than that is done.
constexpr float kDoneTolerance = 1e-6f;
}  // namespace

void Action::startWithTarget(Node* target) {
    m_originalTarget = target;
    m_target = target;
}

void Action::stop() {
    m_target = nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.0f, duration);
    m_elapsed = 0.0f;
    m_stepped = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0f;
    m_stepped = false;
}

bool ActionInterval::isDone() const {
    return m_stepped && m_elapsed + kDoneTolerance >= m_duration;
}

void ActionInterval::step(float dt) {
    m_elapsed += std::max(0.0f, dt);
    m_stepped = true;
    float progress = m_elapsed + kDoneTolerance >= m_duration ? 1.0f : m_elapsed / m_duration;
    update(progress);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    m_done = true;
    update(1.0f);
}

}  // namespace engine
