/*
 * Moves units along their paths and keeps their hit points, knockback and changeable battle
 * values. Paths are consumed from the back by walkPath(), while a knockback moves the unit
 * directly and ends by asking for a new search. Value changes are computed from the unit's base
 * values, stored with a lower bound where one is needed, and then reported to the view. The view
 * is optional: the state is changed whether or not there is one, so the battle logic does not
 * depend on it.
 */
#include "Battle/Sim/KXBattleMoveUnit.h"

#include <algorithm>
#include <cmath>

#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleTurns.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"
#include "Battle/Sim/KXPathFinder.h"
#include "core/KXFigureFacing.h"
#include "core/KXTileGeometry.h"

namespace {

using KXBattleTurns::turnsOf;

using KXBattleTurns::kPerTurn;
using KXTileGeometry::kIsometric;
// Keeps a slowed unit above zero speed; at zero the loop in walkPath() would never start.
constexpr float kMinimumSpeed = 0.01f;
// Limits the waypoints handled in one call; what is left of the path stays for the next.
constexpr int kMovePasses = 25;

// Drops the fraction toward zero, the same way for both signs: a base of 25 gives 12 for 0.5 and
// -12 for -0.5. A bonus and its opposite therefore cancel out, unless a lower bound was reached
// between them.
int scaled(int base, float value) {
    return static_cast<int>(static_cast<float>(base) * value);
}

}  // namespace

// Room for the paths of a camp made at once, so that walking it later allocates nothing.
KXBattleMoveUnit::KXBattleMoveUnit(const FilterInfo& filter, const BattleUtil& util) : KXBattleUnit(filter, util) {
    m_path.reserve(KXPathFinder::kPathRoom);
}

KXVec2 KXBattleMoveUnit::getTargetPosition() const {
    return m_targetPosition;
}

// Advances the caller's position by up to one turn's speed and leaves m_position alone, so the
// caller has to store the result. With speed 10 and waypoints 4 and then 20 pixels further, the
// first is reached and removed, and the remaining 6 go toward the second, which stays on the path.
// A returned wall blocks the next tile; the path is then empty, though the position may already
// have moved.
KXBattleBuilding* KXBattleMoveUnit::walkPath(KXVec2& position, bool wallsStop) {
    float walked = 0.0f;
    for (int pass = 0; pass < kMovePasses && walked < m_moveSpeed && !m_path.empty(); ++pass) {
        const KXiVec2 next = m_path.back();
        if (wallsStop) {
            if (KXBattleBuilding* wall = m_util.manager->getWall(next.x, next.y)) {
                m_path.clear();
                return wall;
            }
        }
        const KXVec2 point = m_util.field->getPositionAt(next.x, next.y);
        // Dropping a waypoint already reached costs no distance and avoids normalizing a zero
        // offset.
        if (point == position) {
            m_path.pop_back();
            continue;
        }
        const KXVec2 offset = point - position;
        const float distance = offset.length();
        float step = m_moveSpeed - walked;
        // When the step exactly equals the distance the waypoint stays, and a later call drops it.
        if (step > distance) {
            m_path.pop_back();
            step = distance;
        }
        walked += step;
        position += offset.normalized() * step;
    }
    return nullptr;
}

bool KXBattleMoveUnit::isAlive() const {
    return m_hitPoint > 0;
}

bool KXBattleMoveUnit::isDamaged() const {
    return m_hitPoint != m_maxHitPoint;
}

// Runs from 0 to 100; a maximum of 0 gives 0 instead of a division by zero.
float KXBattleMoveUnit::calcHitPointPercentage() {
    return m_maxHitPoint > 0 ? static_cast<float>(m_hitPoint) / static_cast<float>(m_maxHitPoint) * 100.0f : 0.0f;
}

// Returns the hit points really lost: 50 damage on a unit with 30 left returns 30. Negative damage
// heals up to the maximum and returns a negative number. Dead and guarded units ignore both. The
// multiplier does not scale the damage; it only tells the view whether it differs from 1.
int KXBattleMoveUnit::onDamage(int damage, unsigned attackerMask, int multiplier) {
    if (!isAlive() || hasState(kStateGuarded)) {
        return 0;
    }
    const int before = m_hitPoint;
    m_hitPoint = std::max(0, std::min(m_maxHitPoint, m_hitPoint - damage));
    if (m_view != nullptr) {
        m_view->beginDamageEffect(damage, attackerMask, multiplier != 1);
    }
    if (!isAlive()) {
        onDestroy();
    }
    return before - m_hitPoint;
}

// Takes the unit out of the manager but does not delete it; the object remains with its owner.
void KXBattleMoveUnit::onDestroy() {
    m_hitPoint = 0;
    if (m_util.manager != nullptr) {
        m_util.manager->removeCharacterUnit(this);
    }
}

// A new push replaces the turns and velocity of one still running. It also cancels an attack being
// wound up and a pending search, which is set again when the knockback ends.
void KXBattleMoveUnit::knockbackEffect(const KXVec2& velocity, int turns) {
    m_knockbackTurns = turns;
    clearState(kStateWindUp | kStateSearchAgain | kStateKnockedBack);
    setState(kStateKnockedBack);
    m_knockbackVelocity = velocity;
    if (m_view != nullptr) {
        m_view->stopAllFrameAnimation();
    }
}

// The last turn of a knockback only hands the unit back to its search; a step that would land on a wall or
// off the usable field is skipped, so no unit is ever pushed inside a wall ring or out of the camp.
void KXBattleMoveUnit::updateKnockBack() {
    // A count of 3 gives two steps and then the closing turn; a count of 1 or less gives no step.
    const int left = m_knockbackTurns;
    --m_knockbackTurns;
    if (left < 2) {
        clearState(kStateKnockedBack);
        setState(kStateSearchAgain);
        return;
    }
    // Slowed before it is used, so a velocity of 10 moves the unit 9 and then 8.1. A skipped step
    // still uses up its turn and its slowing.
    m_knockbackVelocity = m_knockbackVelocity * 0.9f;
    const KXVec2 next = m_position + m_knockbackVelocity;
    if (m_util.field == nullptr) {
        return;
    }
    const KXVec2 tile = m_util.field->convertToTileCoordinate(next);
    const int x = static_cast<int>(tile.x);
    const int y = static_cast<int>(tile.y);
    const bool wall = m_util.manager != nullptr && m_util.manager->getWall(x, y) != nullptr;
    if (wall || !m_util.field->isValidTileCoord(x, y)) {
        return;
    }
    setPosition(next);
    updatePosition();
}

// Adds a share of the base value, so bonuses add up and do not compound: two of 0.5 on a base of
// 100 give 200, not 225. The stored value is never 0.
void KXBattleMoveUnit::addCurrentAttackValue(float value) {
    const int next = m_attackValue + scaled(getBaseAttackValue(), value);
    m_attackValue = next > 0 ? std::max(1, next) : std::min(-1, next);
    if (m_view != nullptr) {
        m_view->beginAttackValueChangedEffect(m_attackValue, getBaseAttackValue());
    }
}

void KXBattleMoveUnit::addCurrentAttackRange(float value) {
    m_attackRange = std::max(1, m_attackRange + scaled(getBaseAttackRange(), value));
    // A radius of 0 means no splash and stays 0, so a range bonus cannot give splash to a unit
    // without it.
    if (m_splashRadius != 0) {
        m_splashRadius = std::max(1, m_splashRadius + scaled(getBaseAttackRadius(), value));
    }
    if (m_view != nullptr) {
        m_view->beginAttackRangeChangedEffect(m_attackRange, getBaseAttackRange());
    }
}

// A gain raises the maximum and the current hit points by the same amount. A loss is dealt as
// damage and leaves the maximum as it is, so it can destroy the unit and has no effect on a
// guarded one.
void KXBattleMoveUnit::addMaxHitPoint(float value) {
    const int amount = scaled(getBaseMaxHP(), value);
    if (amount < 0) {
        onDamage(-amount, 0, 1);
    } else if (amount > 0) {
        m_maxHitPoint += amount;
        m_hitPoint += amount;
        if (m_view != nullptr) {
            m_view->beginDamageEffect(amount, 0, false);
        }
    }
    if (m_view != nullptr) {
        m_view->beginMaxHPChangedEffect(m_maxHitPoint, getBaseMaxHP());
    }
}

// Whole pixels per turn only: a small bonus on a slow unit changes nothing, as on every device.
void KXBattleMoveUnit::addMoveSpeed(float value) {
    // The base speed is not per turn but m_moveSpeed is, hence the factor. The fraction is dropped
    // twice, once from the share and once after the conversion.
    const float change =
        static_cast<float>(static_cast<int>(static_cast<float>(scaled(getBaseMoveSpeed(), value)) * kPerTurn));
    m_moveSpeed = std::max(kMinimumSpeed, m_moveSpeed + change);
    if (m_view != nullptr) {
        m_view->beginMoveSpeedChangedEffect(m_moveSpeed, static_cast<float>(getBaseMoveSpeed()) * kPerTurn);
    }
}

// The interval is the number of turns between attacks, so a positive value makes the unit attack
// less often. It never falls below one turn.
void KXBattleMoveUnit::addAttackFrequency(float value) {
    m_interval = std::max(1, m_interval + turnsOf(scaled(getBaseAttackInterval(), value)));
    showAttackFrequency();
}

// Replaces the interval with a share of the base and discards earlier changes: 0.5 gives half the
// base interval, where addAttackFrequency(0.5) would lengthen the current one by half the base.
void KXBattleMoveUnit::setAttackFrequency(float value) {
    m_interval = std::max(1, turnsOf(scaled(getBaseAttackInterval(), value)));
    showAttackFrequency();
}

// Sends the current values with their base values to the view and changes nothing in the battle.
void KXBattleMoveUnit::updateParameter() {
    if (m_view == nullptr) {
        return;
    }
    m_view->beginAttackValueChangedEffect(m_attackValue, getBaseAttackValue());
    m_view->beginAttackRangeChangedEffect(m_attackRange, getBaseAttackRange());
    m_view->beginMaxHPChangedEffect(m_maxHitPoint, getBaseMaxHP());
    m_view->beginMoveSpeedChangedEffect(m_moveSpeed, static_cast<float>(getBaseMoveSpeed()) * kPerTurn);
    showAttackFrequency();
}

void KXBattleMoveUnit::showAttackFrequency() const {
    if (m_view != nullptr) {
        m_view->beginAttackFrequencyChangedEffect(m_interval, turnsOf(getBaseAttackInterval()));
    }
}

void KXBattleMoveUnit::hideEffect(bool on) {
    on ? setState(kStateHidden) : clearState(kStateHidden);
    KXBattleUnit::hideEffect(on);
    if (m_view != nullptr) {
        m_view->beginHideEffect(on);
    }
}

// Flying units ignore this entirely, so they never get the airborne state from here.
void KXBattleMoveUnit::jumpEffect(bool on) {
    if ((m_filter.kind & kKindFlying) != 0) {
        return;
    }
    on ? setState(kStateAirborne) : clearState(kStateAirborne);
    KXBattleUnit::jumpEffect(on);
    if (m_view != nullptr) {
        m_view->beginJumpEffect(on);
    }
}

// True when the distance is less than r + s, compared as squares to avoid a root; the y difference
// is first weighted by kIsometric. With radii 10 and 20 on a level line, 29 pixels is inside (841
// < 900) and 30 is not.
bool KXBattleMoveUnit::isInsideAttackRange(const KXVec2& p, float r, const KXVec2& q, float s) {
    const float dx = p.x - q.x;
    const float dy = (p.y - q.y) * kIsometric;
    return s * s + 2.0f * s * r + r * r > dx * dx + dy * dy;
}

// Measures from any given point, so a caller can test a place the unit has not reached. The
// target's end is the tile position it reports as closest to that point, widened by its body
// radius.
bool KXBattleMoveUnit::isInsideAttackRange(const KXBattleUnit* target, const KXVec2& from) const {
    if (target == nullptr) {
        return false;
    }
    return isInsideAttackRange(target->getClosestTilePos(from), target->getBodyRadius(), from,
                               static_cast<float>(m_attackRange));
}

int KXBattleMoveUnit::calcDirectionIndex(const KXVec2& heading) {
    return KXFigureFacing::sectorOf(heading);
}

// Sectors 0, 7, 8 and 15 lie next to the horizontal and count as the side view; of the others, 3
// for example faces up and 12 faces down.
int KXBattleMoveUnit::calcDirectionID(const KXVec2& heading) {
    const int sector = calcDirectionIndex(heading);
    if (sector == 0 || sector == 7 || sector == 8 || sector == 15) {
        return kFacingSide;
    }
    return sector < 8 ? kFacingUp : kFacingDown;
}

int KXBattleMoveUnit::calcDirectionID(const KXVec2& from, const KXVec2& to) {
    return calcDirectionID((to - from).normalized());
}

// The heading is passed on and not stored here, so without a view the call has no effect.
void KXBattleMoveUnit::changeDirection(const KXVec2& heading) {
    if (m_view != nullptr) {
        m_view->changeDirection(heading);
    }
}

void KXBattleMoveUnit::tryWalkAnimation() {
    if (m_view != nullptr) {
        m_view->tryWalkAnimation();
    }
}

void KXBattleMoveUnit::tryAttackAnimation() {
    if (m_view != nullptr) {
        m_view->tryAttackAnimation();
    }
}

// A unit pushed back or held by a trap is carried, not walking.
void KXBattleMoveUnit::updatePosition() {
    if (m_view != nullptr && !hasState(kStateKnockedBack | kStateHeld)) {
        m_view->moveTo(m_position);
    }
    // Runs for carried units too; only the walking move of the view is left out.
    KXBattleUnit::updatePosition();
}
