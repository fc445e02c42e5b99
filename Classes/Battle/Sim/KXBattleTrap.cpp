/*
 * Runs a one-shot trap as a small state machine held in three flag bits: armed, fired and removed.
 * While unarmed it looks for a target each turn; activate() stamps the turn, the next turn sets
 * the trap off, and after a fixed wait onDestroy() hides it. The moving kind replaces the unarmed
 * part with a chase after a target it keeps between turns, then shares advanceArmed().
 */
#include "Battle/Sim/KXBattleTrap.h"

#include <algorithm>

#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleTurns.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"

namespace {

constexpr int kUnseizableType = 10;
using KXBattleTurns::kPerTurn;

}  // namespace

// The seizing kind turns down heroes and one unit type, so neither can arm it; other kinds take
// whatever is in range.
bool KXBattleTrap::accepts(const KXBattleUnit& unit) const {
    if (!isInsideTarget(&unit)) {
        return false;
    }
    return getUnitType() != kSeizingType ||
           (unit.getUnitType() != kUnseizableType && (unit.getKind() & kKindHero) == 0);
}

void KXBattleTrap::onAdvanceTurn() {
    if (!isArmed()) {
        KXBattleBuilding::closestSearch();
        if (m_target != nullptr && accepts(*m_target)) {
            activate();
        } else {
            m_target = nullptr;
        }
        return;
    }
    advanceArmed();
}

// Armed on turn 50, a trap fires on 51 and is hidden on 251, because firing restamps
// m_lastActionTurn and kRemovalTurns counts from there.
void KXBattleTrap::advanceArmed() {
    if ((m_trapFlags & kFired) == 0) {
        onAttack();
    } else if (getCurrentTurn() - m_lastActionTurn >= kRemovalTurns) {
        onDestroy();
    }
}

void KXBattleTrap::activate() {
    m_trapFlags |= kArmed;
    m_lastActionTurn = getCurrentTurn();
    if (m_view != nullptr) {
        m_view->show();
    }
}

void KXBattleTrap::onAttack() {
    if (getUnitType() == kSeizingType) {
        seize();
    } else {
        blast();
    }
    // Set even when the unit to seize has died or there is no manager: the trap gets one shot, hit
    // or not.
    m_trapFlags |= kFired;
    m_lastActionTurn = getCurrentTurn();
}

// A unit that died between arming and firing is left alone: destroying it again would take it out of the
// unit lists twice and undo its auras twice.
void KXBattleTrap::seize() {
    if (m_target == nullptr || !m_target->isAlive()) {
        return;
    }
    m_target->onDestroy();
    if (m_view != nullptr) {
        m_view->trapEffect(m_target->getView());
    }
    m_target->setPosition(m_position);
    m_target->updatePosition();
    m_target->setState(kStateHeld);
}

void KXBattleTrap::blast() {
    if (m_util.manager == nullptr) {
        return;
    }
    KXBattleUnitManager::ScratchList victims(*m_util.manager);
    m_util.manager->getKNearestNeighbor(*this, getCenterPositioin(), m_filter.targetMask, m_filter.exclusionMask, 0.0f,
                                        static_cast<float>(m_splashRadius), victims.units());
    for (KXBattleUnit* unit : victims.units()) {
        addDamageDealt(unit->onDamage(m_attackValue, m_filter.targetMask, 1));
    }
    if (m_view != nullptr) {
        m_view->trapEffect(nullptr);
    }
}

int KXBattleTrap::onDamage(int, unsigned, int) {
    return 0;
}

// advanceArmed() calls this again on every turn past the wait, so kRemoved turns the repeats into
// no-ops.
void KXBattleTrap::onDestroy() {
    if ((m_trapFlags & kRemoved) != 0) {
        return;
    }
    m_trapFlags |= kRemoved;
    if (m_util.state != nullptr) {
        m_util.state->consumeTrap(m_record);
    }
    if (m_view != nullptr) {
        m_view->hide();
    }
}

KXBattleUnitViewProtocol* KXBattleTrap::createView() {
    return KXBattleBuilding::createView();
}

KXBattleMoveTrap::KXBattleMoveTrap(const KXBattleState::BuildingData& record, const FilterInfo& filter,
                                   const BattleUtil& util)
    : KXBattleTrap(record, filter, util) {
    const float missileSpeed = m_master != nullptr ? static_cast<float>(m_master->MissileSpeed) : 0.0f;
    // A MissileSpeed of 300 gives about 10 a turn; missing master data leaves the 0.01 floor.
    m_speed = std::max(0.01f, missileSpeed * kPerTurn);
}

void KXBattleMoveTrap::onAdvanceTurn() {
    if (isArmed()) {
        advanceArmed();
        return;
    }
    // The target is kept while it lives and stays visible, even if another unit comes nearer.
    if (m_target == nullptr || !m_target->isAlive() || m_target->hasState(kStateHidden)) {
        closestSearch();
    }
    if (m_target != nullptr) {
        onMove();
    }
}

void KXBattleMoveTrap::closestSearch() {
    KXBattleBuilding::closestSearch();
    if (m_target != nullptr) {
        m_reaimCounter = 0;
        aim();
    }
}

void KXBattleMoveTrap::aim() {
    m_heading = (m_target->getPosition() - m_position).normalized();
}

// The catch distance grows by a pixel a turn, so a trap that overshoots its target still closes on it once
// it aims again.
void KXBattleMoveTrap::onMove() {
    // After a search the counter reads 1 to 11 on the first eleven moves. The twelfth sets it back
    // to 0 and renews the heading; that turn is always a plain step, since 0 exceeds no squared
    // distance. With the counter at 5, the catch needs a distance below 5.
    const int previous = m_reaimCounter++;
    if (previous > kReaimAfter) {
        m_reaimCounter = 0;
        aim();
    }
    const KXVec2 offset = m_target->getPosition() - m_position;
    if (static_cast<float>(m_reaimCounter * m_reaimCounter) > offset.x * offset.x + offset.y * offset.y) {
        m_position = m_target->getPosition();
        activate();
    } else {
        m_position += m_heading * m_speed;
    }
    updatePosition();
}
