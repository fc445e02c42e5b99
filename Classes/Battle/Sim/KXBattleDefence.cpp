/*
 * Varies the common building step: when a defence searches, when it strikes and what is shown.
 * Several split a strike in two: onAttack sets the wind-up state, and a later onAdvanceTurn finds
 * the wind-up done and lets the blow go. The smasher and the story golem then call the base
 * onAttack, since their own would start another wind-up. The fortress releases guild units from
 * the battle state, and the golem hides until a visible target wakes it.
 */
#include "Battle/Sim/KXBattleDefence.h"

#include <array>

#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleCharacter.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"
#include "core/KXTileGeometry.h"

namespace {

using KXTileGeometry::kIsometric;
constexpr int kSniperType = 10;
// The attackers the smasher hunts before any other, in order of preference.
constexpr std::array<int, 3> kSmasherFavourites{7, 4, 8};

}  // namespace

void KXBattleGunMan::onAdvanceTurn() {
    stepWithWindUp();
}

void KXBattleGunMan::onAttack() {
    setState(kStateWindUp);
    showAttack();
}

void KXBattleSniper::onAttack() {
    showAttack();
    setState(kStateWindUp);
}

void KXBattleSniper::onDestroy() {
    KXBattleGunMan::onDestroy();
    if (m_view != nullptr) {
        m_view->updateView();
    }
}

void KXBattleHighSniper::onAttack() {
    KXBattleBuilding::onAttack();
    showAttack();
}

void KXBattleAirDefencer::onAttack() {
    showAttack();
    KXBattleBuilding::onAttack();
}

void KXBattleCatapult::onAdvanceTurn() {
    KXBattleBuilding::onAdvanceTurn();
    if (isWindUpDone()) {
        clearState(kStateWindUp);
        fireAtAimPoint();
    }
}

void KXBattleCatapult::onAttack() {
    // Searches anew and freezes the aim point: the shot flies to where the target stood when the
    // wind-up began, even if it has walked on since.
    closestSearch();
    if (m_target != nullptr) {
        setState(kStateWindUp);
        showAttack();
        m_aimPoint = m_target->getPosition();
    }
}

void KXBattleCatapult::fireAtAimPoint() {
    const KXVec2 fire = getFirePoint(m_aimPoint);
    const KXVec2 toAim = m_aimPoint - fire;
    const float speed = getMissileSpeedPerTurn();
    const KXVec2 heading = toAim.normalized();

    KXBattleBullet::AttackInfo attack;
    attack.homing = 0;
    attack.damageKind = KXBattleBullet::kLobbed;
    attack.damage = m_attackValue;
    attack.multiplier = 1;
    attack.splashRadius = static_cast<float>(m_splashRadius);
    attack.velocityX = speed * heading.x;
    attack.velocityY = speed * heading.y;
    attack.flightTurns = KXBattleBullet::flightTurnsFor(toAim.length(), speed);
    if (KXBattleBullet* bullet =
            KXBattleBullet::create(*this, attack, {0, m_filter.targetMask, m_filter.exclusionMask}, m_target, m_util)) {
        bullet->setInitialPos(fire);
    }
}

void KXBattleFortress::onAdvanceTurn() {
    if (m_util.scheduler == nullptr || !m_util.scheduler->isExistCharacterUnit()) {
        return;
    }
    // The counter rests on a multiple of kReleaseSteps until an attacker is in range. Were the
    // period 10, it would wait at 20, go to 21 with the release and allow the next one ten turns
    // later, at 30.
    if (m_lastActionTurn % kReleaseSteps != 0) {
        ++m_lastActionTurn;
        return;
    }
    if (!hasAttackerInRange()) {
        return;
    }
    releaseClanUnit();
    ++m_lastActionTurn;
}

bool KXBattleFortress::hasAttackerInRange() {
    if (m_util.state == nullptr || m_util.state->getClanUnits().empty() || m_util.manager == nullptr) {
        return false;
    }
    const KXBattleUnit* nearest =
        m_util.manager->getClosestUnit(*this, 0x401, 0, 0.0f, static_cast<float>(m_attackRange));
    if (nearest == nullptr) {
        return false;
    }
    const KXVec2 centre = getCenterPositioin();
    const KXVec2 other = nearest->getCenterPositioin();
    const float dx = other.x - centre.x;
    // The vertical gap is scaled by kIsometric before squaring, so the reach is an ellipse; an
    // attacker right on its edge counts as inside.
    const float dy = (other.y - centre.y) * kIsometric;
    return dx * dx + dy * dy <= static_cast<float>(m_attackRange * m_attackRange);
}

void KXBattleFortress::releaseClanUnit() {
    // Needs a battle state with a unit left, which hasAttackerInRange has checked in the same
    // turn.
    KXBattleState::ClanUnit clan;
    m_util.state->popClanUnit(&clan);
    if (m_util.field == nullptr) {
        return;
    }
    auto* unit =
        static_cast<KXBattleCharacter*>(m_util.field->addCharacterUnit(clan.typeId, clan.grade, true, m_position));
    if (unit != nullptr && (unit->getKind() & kKindDefender) != 0) {
        m_util.state->addDeployedClanUnit(unit->getGenerateIndex(), clan.typeId);
    }
}

KXBattleGolem::KXBattleGolem(const KXBattleState::BuildingData& record, const FilterInfo& filter,
                             const BattleUtil& util)
    : KXBattleBuilding(record, filter, util) {
    // Under construction it is inactive rather than hidden. A finished one without hit points
    // hides, but is not listed with the manager.
    if (record.isConstructing != 0) {
        setState(kStateInactive);
        return;
    }
    setState(kStateHidden);
    if (record.hitPoint > 0 && m_util.manager != nullptr) {
        m_util.manager->addHiddenBuilding(this);
    }
}

void KXBattleGolem::onAdvanceTurn() {
    // The counter is 0 while asleep, below kAwakeTurns while rising, and from there on the golem
    // is an ordinary building. Were kAwakeTurns 30, waking sets 1, the 29th turn after that
    // reaches 30 and ends the hiding, and the next is its first to act.
    if (m_awakeCounter >= kAwakeTurns) {
        KXBattleBuilding::onAdvanceTurn();
    } else if (m_awakeCounter == 0) {
        closestSearch();
        if (m_target != nullptr && m_target->isAlive() && !m_target->hasState(kStateHidden)) {
            hideEffect(false);
        }
    } else if (++m_awakeCounter == kAwakeTurns) {
        clearState(kStateHidden);
        if (m_view != nullptr) {
            m_view->setProperSprite();
        }
    }
}

// Doubled against unit type 10 for that one shot only.
void KXBattleGolem::onAttack() {
    // Kept so that the doubling does not pile up: 50 becomes 100 for the base attack, then returns
    // to 50.
    const int attackValue = m_attackValue;
    if (m_target != nullptr && m_target->getUnitType() == kSniperType) {
        m_attackValue *= 2;
    }
    KXBattleBuilding::onAttack();
    m_attackValue = attackValue;
    showAttack();
}

// Waking is the golem's only way out of hiding; it stays marked hidden while it rises.
void KXBattleGolem::hideEffect(bool on) {
    // A call while it rises or is awake does nothing; otherwise the counter would drop back to 1
    // and the rising start over.
    if (on || m_awakeCounter != 0) {
        return;
    }
    if (m_util.manager != nullptr) {
        m_util.manager->removeHiddenBuilding(this);
    }
    m_awakeCounter = 1;
    if (m_view != nullptr) {
        m_view->setProperSprite();
    }
    if (m_util.field != nullptr) {
        m_util.field->showBuilding(this);
    }
}

void KXBattleEtherionBlaster::onAdvanceTurn() {
    // Without ammo the whole step is skipped, search included. The test comes before onAttack
    // spends a round, so the last one is still fired.
    if (m_record.ammo >= 1) {
        KXBattleBuilding::onAdvanceTurn();
    }
}

void KXBattleEtherionBlaster::onAttack() {
    if (m_util.state != nullptr) {
        m_util.state->consumeAmmo(m_record);
    }
    showAttack();
    KXBattleBuilding::onAttack();
}

void KXBattleSmasher::onAdvanceTurn() {
    KXBattleBuilding::onAdvanceTurn();
    // Dropping the target after the blow means it has to be chosen again, which gives the
    // favourites precedence each time.
    if (isWindUpDone()) {
        KXBattleBuilding::onAttack();
        clearState(kStateWindUp);
        m_target = nullptr;
    }
}

void KXBattleSmasher::onAttack() {
    setState(kStateWindUp);
    showAttack();
}

void KXBattleSmasher::closestSearch() {
    if (m_util.manager == nullptr) {
        return;
    }
    const float minimum = m_master != nullptr ? static_cast<float>(m_master->MinAttackRange) : 0.0f;
    // Type order beats distance: a type 7 at the edge of the range is taken before a type 8 close
    // by. A type whose closest unit fails isInsideTarget is passed over.
    for (const int type : kSmasherFavourites) {
        const auto sameType = [type](KXBattleUnit& unit) { return unit.getUnitType() == type; };
        KXBattleUnit* found = m_util.manager->getClosestUnitWithChecker(
            sameType, *this, m_filter.targetMask, m_filter.exclusionMask, minimum, static_cast<float>(m_attackRange));
        if (found != nullptr && isInsideTarget(found)) {
            m_target = found;
            return;
        }
    }
    KXBattleBuilding::closestSearch();
}

bool KXBattleStoryDragon::isInsideTarget(const KXBattleUnit* unit) const {
    if (unit == nullptr || m_master == nullptr) {
        return false;
    }
    // Measured from half its height, not from its foot: a Height of 3 lifts the centre by 3 * 72 /
    // 2 = 108. The target must lie between the minimum and the attack range, both edges included.
    const KXVec2 centre(m_position.x, m_position.y + static_cast<float>(m_master->Height * 72) * 0.5f);
    const float dx = unit->getPosition().x - centre.x;
    const float dy = unit->getPosition().y - centre.y;
    const float d2 = dx * dx + dy * dy;
    const int minimum = m_master->MinAttackRange;
    return static_cast<float>(m_attackRange * m_attackRange) >= d2 && d2 >= static_cast<float>(minimum * minimum);
}

void KXBattleStoryDragon::closestSearch() {
    if (m_util.manager == nullptr || m_master == nullptr) {
        return;
    }
    // Looks out to twice the attack range, so the unit found may still fail isInsideTarget.
    m_target = m_util.manager->getClosestUnit(*this, m_filter.targetMask, m_filter.exclusionMask,
                                              static_cast<float>(m_master->MinAttackRange),
                                              static_cast<float>(m_attackRange * 2));
}

void KXBattleStoryGolem::onAdvanceTurn() {
    // While it winds up on a target the base step is skipped, so nothing there can change the
    // target before the blow falls.
    if (!hasState(kStateWindUp) || m_target == nullptr) {
        KXBattleBuilding::onAdvanceTurn();
        return;
    }
    if (isWindUpDone()) {
        clearState(kStateWindUp);
        KXBattleBuilding::onAttack();
        m_target = nullptr;
    }
}

void KXBattleStoryGolem::onAttack() {
    setState(kStateWindUp);
    showAttack();
}
