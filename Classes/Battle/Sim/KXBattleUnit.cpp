/*
 * Supplies the behaviour battle units share: holding the view, stamping turns for timed effects,
 * testing the target, and two geometry helpers for areas of effect. Time comes from the battle
 * state, so a unit without one stays at turn 0. Most work is guarded against a missing view, which
 * lets the simulation run without one. Many methods are neutral defaults that do nothing or return
 * a fixed answer.
 */
#include "Battle/Sim/KXBattleUnit.h"

#include <algorithm>
#include <cmath>

#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleUnitGrid.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"

// Serials follow the order of construction within one battle state; without a state the serial is
// 0.
KXBattleUnit::KXBattleUnit(const FilterInfo& filter, const BattleUtil& util)
    : m_filter(filter), m_util(util), m_serial(util.state != nullptr ? util.state->nextUnitSerial() : 0) {}

KXBattleUnit::~KXBattleUnit() {
    if (m_view != nullptr) {
        m_view->releaseView();
    }
}

// Needs m_grid to be set, as it is used unchecked.
void KXBattleUnit::moveInGrid() {
    m_grid->move(m_gridSlot, m_position);
}

KXVec2 KXBattleUnit::getTargetPosition() const {
    return m_target != nullptr ? m_target->getPosition() : KXVec2();
}

KXVec2 KXBattleUnit::getTargetDirection() const {
    return getTargetPosition() - m_position;
}

KXVec2 KXBattleUnit::getCenterPositioin() const {
    return m_position;
}

bool KXBattleUnit::init() {
    m_view = createView();
    if (m_view == nullptr) {
        return false;
    }
    // Retained before initView(), so the destructor's release is matched even when initView()
    // fails and init() returns false.
    m_view->retainView();
    return m_view->initView();
}

float KXBattleUnit::calcHitPointPercentage() {
    return 100.0f;
}

void KXBattleUnit::updatePosition() {
    if (m_view != nullptr) {
        m_view->updateViewPosition(m_position);
    }
}

KXVec2 KXBattleUnit::getClosestTilePos(const KXVec2&) const {
    return m_position;
}

bool KXBattleUnit::isDamaged() const {
    return false;
}

void KXBattleUnit::knockbackEffect(const KXVec2&, int) {}
void KXBattleUnit::addCurrentAttackValue(float) {}
void KXBattleUnit::addCurrentAttackRange(float) {}
void KXBattleUnit::addMaxHitPoint(float) {}
void KXBattleUnit::addMoveSpeed(float) {}
void KXBattleUnit::addAttackFrequency(float) {}
void KXBattleUnit::setAttackFrequency(float) {}

// Only stamps the starting turn: kStateHidden is not touched here, and switching off leaves the
// stamp as it was.
void KXBattleUnit::hideEffect(bool on) {
    if (on) {
        m_hideTurn = getCurrentTurn();
    }
}

void KXBattleUnit::flyingEffect(bool on) {
    if (on) {
        m_flyingTurn = getCurrentTurn();
    }
}

void KXBattleUnit::jumpEffect(bool on) {
    if (on) {
        m_jumpTurn = getCurrentTurn();
    }
}

void KXBattleUnit::guardEffect(bool on) {
    if (on) {
        m_guardTurn = getCurrentTurn();
        setState(kStateGuarded);
    } else {
        clearState(kStateGuarded);
    }
    if (m_view != nullptr) {
        m_view->beginGuardEffect(on);
    }
}

void KXBattleUnit::stopEffect(bool on, StopType type) {
    if (on) {
        m_stopTurn = getCurrentTurn();
        setState(kStateStopped);
    } else {
        clearState(kStateStopped);
    }
    // Happens on both start and end of a stop, so the unit has to find a target and begin its
    // wind-up afresh afterwards.
    m_target = nullptr;
    clearState(kStateWindUp);
    if (m_view != nullptr) {
        m_view->beginStopEffect(on, type);
    }
}

std::string KXBattleUnit::getName() const {
    return "DefaultUnit";
}

void KXBattleUnit::updateParameter() {}

// With the last action on turn 100 and an interval of 30, the unit waits through turn 129 and is
// free on 130. A wind-up in progress is never held back by the interval.
bool KXBattleUnit::isWaitingTurn() const {
    if (hasState(kStateWindUp)) {
        return false;
    }
    return getCurrentTurn() < m_lastActionTurn + m_interval;
}

bool KXBattleUnit::isTargetIsMoveUnit() const {
    return m_target != nullptr && (m_target->getKind() & (kKindAttacker | kKindHero)) != 0;
}

bool KXBattleUnit::isTargetAlive() const {
    return m_target != nullptr && m_target->isAlive();
}

bool KXBattleUnit::isAttackable() const {
    return isAlive() && !hasState(kStateHidden);
}

void KXBattleUnit::setFlyingFilter(bool on) {
    if (on) {
        m_filter.kind = (m_filter.kind & ~(kKindGround | kKindFlying)) + kKindFlying;
    } else {
        m_filter.kind = (m_filter.kind & ~kKindFlying) + kKindGround;
    }
}

int KXBattleUnit::getCurrentTurn() const {
    return m_util.state != nullptr ? m_util.state->getCurrentTurn() : 0;
}

// Normalised vectors come out slightly short of unit length, so even an angle of pi keeps the units
// straight behind the apex; callers rely on the formula, not on an exact half-plane.
void KXBattleUnit::removeOutsideOfFanShape(const KXVec2& apex, const KXVec2& direction, float angle,
                                           std::vector<KXBattleUnit*>& units) {
    // The angle is measured to either side of the direction, which should have unit length. At 60
    // degrees the limit is about 0.5, so units up to 60 degrees off on each side stay, a fan of
    // 120 degrees.
    const float limit = std::cos(angle) * direction.lengthSq();
    const auto outside = [&](const KXBattleUnit* unit) {
        const KXVec2 centre = unit->getCenterPositioin();
        // A unit right on the apex has no bearing to test, so it stays.
        if (centre == apex) {
            return false;
        }
        const KXVec2 w = (centre - apex).normalized();
        return direction.dot(w) <= limit;
    };
    // The survivors keep their relative order.
    units.erase(std::remove_if(units.begin(), units.end(), outside), units.end());
}

float KXBattleUnit::calcLengthForEllipse(const KXVec2& direction, float length) {
    if (std::fabs(direction.x) < 0.01f) {
        return length * 0.75f;
    }
    if (std::fabs(direction.y) < 0.01f) {
        return length;
    }
    const float slope = std::fabs(direction.y) / std::fabs(direction.x);
    // Finds where a ray of this slope meets an ellipse with half-axes 48 across and 36 down, as
    // 1728 is 48 * 36 and the other two are their squares. At slope 1, c is 1728 / 60 = 28.8 and
    // the ray is about 40.7 long, so a length of 100 becomes about 85. The early returns cover the
    // axes, where the factor is 0.75 or 1, and avoid dividing by an x near zero.
    const float c = 1728.0f / std::sqrt(2304.0f * slope * slope + 1296.0f);
    return length * std::sqrt(c * c + (slope * c) * (slope * c)) / 48.0f;
}
