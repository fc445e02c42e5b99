/*
 * Builds the battle unit for a building record and runs its turns, shots and damage. The record's
 * master data yields the filter masks and picks the kind, and the constructor scales the master
 * values by the card bonuses. Each turn the unit waits out its interval, keeps or looks for a
 * target and calls the virtual onAttack, whose base form launches a homing bullet. Damage is
 * booked in the battle state's record, which also decides whether the unit is alive, while the
 * view is only told what changed.
 */
#include "Battle/Sim/KXBattleBuilding.h"

#include <algorithm>

#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleDefence.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleRaidBoss.h"
#include "Battle/Sim/KXBattleTrap.h"
#include "Battle/Sim/KXBattleTurns.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"
#include "core/KXBuildingType.h"
#include "core/KXTileGeometry.h"

namespace {

using KXBattleTurns::turnsOf;

// Bit of an attacker mask. When it is set, onDamage passes false as the last argument of
// addDamage.
constexpr unsigned kCardDamage = 0x10000;
using KXTileGeometry::kIsometric;

// The neutral bonus is static because a reference is returned; it serves units that have no battle
// state.
const KXBattleCardEffect::Bonus& bonusOf(const KXBattleUnit::BattleUtil& util, int type) {
    static const KXBattleCardEffect::Bonus kNeutral;
    return util.state != nullptr
               ? util.state->getCardEffect().getBuildingBonusParam(static_cast<KXBuildingType::Type>(type))
               : kNeutral;
}

// A positive attack value stays at least 1, any other at most -1: a card never turns a defence harmless.
int clampAttack(int value) {
    return value > 0 ? std::max(1, value) : std::min(-1, value);
}

}  // namespace

// Builds the kind bits first and corrects them at the end, so the order of the steps matters. A
// shooting building has the attacking bit and target mask 0x401; one that does not shoot keeps the
// default target mask.
KXBattleUnit::FilterInfo KXBattleBuilding::filterFor(const KXGameParameter::BuildingData& master) {
    const bool shoots = master.IsAirTarget || master.IsGroundTarget;
    FilterInfo filter;
    if (master.TypeId == KXBuildingType::kWall) {
        filter.kind = 0x50;
    } else if (master.IsTrap) {
        filter.kind = kKindTrap;
    } else {
        const int category = KXGameParameter::getBuildingCategory(master.TypeId);
        filter.kind = category == 1 || category == 2 ? 0x4a : 0x42;
    }
    if (shoots) {
        filter.kind |= kKindAttackingBuilding;
        filter.targetMask = 0x401;
    }
    // The two masks differ only in bit 0x80, which is excluded when the building cannot target
    // air. Ground units are excluded in the same way just below, so a building with neither flag
    // excludes both.
    filter.exclusionMask = master.IsAirTarget ? 0x21e : 0x29e;
    if (!master.IsGroundTarget) {
        filter.exclusionMask |= kKindGround;
    }
    // A trap never counts as an attacking building, even if it shoots, but it keeps the target
    // mask set above. A decoration falls back to the default filter and loses everything set so
    // far; walls are spared from that.
    if ((filter.kind & kKindTrap) != 0) {
        filter.kind &= ~kKindAttackingBuilding;
    } else if (master.IsDecoration && master.TypeId != KXBuildingType::kWall) {
        filter = FilterInfo();
    }
    return filter;
}

namespace {

// The kinds chosen by type id alone; null for a type that takes the trap or the plain building.
KXBattleBuilding* createKind(const KXBattleState::BuildingData& record, const KXBattleUnit::FilterInfo& filter,
                             const KXBattleUnit::BattleUtil& util) {
    // These type ids take precedence over the trap flag, because create looks at the flag only
    // when this returns null. A new kind with its own class needs a case here, or it becomes a
    // trap or a plain building.
    switch (record.master->TypeId) {
        case 9:
            return new KXBattleGunMan(record, filter, util);
        case 10:
            return new KXBattleSniper(record, filter, util);
        case KXBuildingType::kWall:
            return new KXBattleWall(record, filter, util);
        case 12:
            return new KXBattleHighSniper(record, filter, util);
        case 13:
            return new KXBattleAirDefencer(record, filter, util);
        case 14:
            return new KXBattleCatapult(record, filter, util);
        case 15:
            return new KXBattleFortress(record, filter, util);
        case 20:
            return new KXBattleGolem(record, filter, util);
        case 25:
        case 26:
            return new KXBattleEtherionBlaster(record, filter, util);
        case 27:
            return new KXBattleSmasher(record, filter, util);
        case 2500:
            return new KXBattleStoryDragon(record, filter, util);
        case 2501:
            return new KXBattleStoryMachine(record, filter, util);
        case 2502:
        case 2503:
        case 2504:
            return new KXBattleStoryGolem(record, filter, util);
        case 3000:
            return new KXBattleRaid_Dragon(record, filter, util);
        case 3001:
            return new KXBattleRaid_Amon(record, filter, util);
        default:
            return nullptr;
    }
}

}  // namespace

KXBattleBuilding* KXBattleBuilding::create(const KXBattleState::BuildingData& record, const BattleUtil& util) {
    if (util.manager == nullptr || util.scheduler == nullptr || util.field == nullptr || util.state == nullptr ||
        record.master == nullptr) {
        return nullptr;
    }
    const FilterInfo filter = filterFor(*record.master);
    KXBattleBuilding* building = createKind(record, filter, util);
    if (building == nullptr && (filter.kind & kKindTrap) != 0) {
        building = record.master->TypeId == KXBattleMoveTrap::kMovingType ? new KXBattleMoveTrap(record, filter, util)
                                                                          : new KXBattleTrap(record, filter, util);
    } else if (building == nullptr) {
        building = new KXBattleBuilding(record, filter, util);
    }
    if (!building->init()) {
        delete building;
        return nullptr;
    }
    // A building under construction still gets a unit, but starts in the inactive state.
    if (record.isConstructing != 0) {
        building->setState(kStateInactive);
    }
    return building;
}

// The record is held by reference, not copied, so it must outlive the unit; hit point changes made
// through the battle state are seen here at once.
KXBattleBuilding::KXBattleBuilding(const KXBattleState::BuildingData& record, const FilterInfo& filter,
                                   const BattleUtil& util)
    : KXBattleUnit(filter, util), m_record(record), m_master(record.master) {
    applyMaster();
}

// Sets the battle values from the master and the card bonus, cutting fractions off. The add
// methods later change these values by shares of the unscaled master values.
void KXBattleBuilding::applyMaster() {
    m_maxHitPoint = m_record.maxHitPoint;
    if (m_master == nullptr) {
        return;
    }
    const KXBattleCardEffect::Bonus& bonus = bonusOf(m_util, m_master->TypeId);
    // A height of 3 gives 3 * 60 * 0.5 = 90.
    m_bodyRadius = static_cast<float>(m_master->Height * 60) * 0.5f;
    m_attackValue = static_cast<int>(static_cast<float>(m_master->AttackValue) * bonus.attack);
    m_attackRange = static_cast<int>(static_cast<float>(m_master->MaxAttackRange) * bonus.range);
    m_splashRadius = static_cast<int>(static_cast<float>(m_master->AttackRadius) * bonus.range);
    m_interval = turnsOf(static_cast<int>(static_cast<float>(m_master->AttackInterval) * bonus.interval));
    // The frame interval times the hit frame gives milliseconds, and a second counts as 30 turns:
    // 50 * 9 = 450 becomes 13.5 and is cut to 13 turns.
    m_windUpTurns =
        static_cast<int>(static_cast<float>(m_master->AnimationInterval * m_master->AttackSoundFrame) * 0.001 * 30.0);
    // Only a bonus above 1 touches the record. The new maximum comes from the master's Hp, so 1000
    // with a bonus of 1.5 gives 1500, and it is then read back from the record.
    if (bonus.hitPoint > 1.0f && m_util.state != nullptr) {
        m_util.state->setMaxHitPoint(m_record, static_cast<int>(static_cast<float>(m_master->Hp) * bonus.hitPoint));
    }
    m_maxHitPoint = m_record.maxHitPoint;
}

const KXGameParameter::BuildingData* KXBattleBuilding::getMaster() const {
    return m_master;
}

KXiVec2 KXBattleBuilding::getAnchorTile() const {
    return KXiVec2(m_record.x, m_record.y);
}

int KXBattleBuilding::getFootprintWidth() const {
    return m_master != nullptr ? m_master->Width : 1;
}

int KXBattleBuilding::getFootprintHeight() const {
    return m_master != nullptr ? m_master->Height : 1;
}

int KXBattleBuilding::getUnitType() const {
    return m_master != nullptr ? m_master->TypeId : 0;
}

std::string KXBattleBuilding::getName() const {
    return m_master != nullptr ? m_master->Type : std::string();
}

KXVec2 KXBattleBuilding::getTilePositionWithTileOffset(int dx, int dy) const {
    const KXiVec2 anchor = getAnchorTile();
    return m_util.field != nullptr ? m_util.field->getPositionAt(anchor.x - dx, anchor.y - dy) : KXVec2();
}

// The footprint's middle row, in whole tiles for odd sides and half tiles for even ones.
KXVec2 KXBattleBuilding::getCenterPositioin() const {
    const int height = m_master != nullptr ? m_master->Height : 1;
    // For a height of 3 this is (1 + 0.5) * 72 = 108 above the position.
    return {m_position.x, m_position.y + (static_cast<float>((height - 1) / 2) + 0.5f) * 72.0f};
}

// The point is ignored, so an attacker from any side is given the centre.
KXVec2 KXBattleBuilding::getClosestTilePos(const KXVec2&) const {
    return getCenterPositioin();
}

bool KXBattleBuilding::isAlive() const {
    return m_record.hitPoint > 0;
}

bool KXBattleBuilding::isDamaged() const {
    return m_record.hitPoint != m_record.maxHitPoint;
}

float KXBattleBuilding::calcHitPointPercentage() {
    return m_record.maxHitPoint > 0
               ? static_cast<float>(m_record.hitPoint) / static_cast<float>(m_record.maxHitPoint) * 100.0f
               : 0.0f;
}

// Compares squared distances, which saves the root. Both limits are inclusive, so a unit exactly
// at the minimum or maximum range can be hit.
bool KXBattleBuilding::isInsideTarget(const KXBattleUnit* unit) const {
    if (unit == nullptr) {
        return false;
    }
    const KXVec2 centre = getCenterPositioin();
    const float dx = unit->getPosition().x - centre.x;
    // The vertical distance is scaled before squaring, so the range is an ellipse on the screen
    // rather than a circle.
    const float dy = (unit->getPosition().y - centre.y) * kIsometric;
    const float d2 = dx * dx + dy * dy;
    const int minimum = m_master != nullptr ? m_master->MinAttackRange : 0;
    // Squared in 64 bits, as an int would overflow from 46341 upwards.
    const int64_t range = m_attackRange;
    return static_cast<float>(range * range) >= d2 && d2 >= static_cast<float>(static_cast<int64_t>(minimum) * minimum);
}

// Passes the same minimum and maximum range that isInsideTarget tests, measured from this
// building. The caller still has to check the result before firing.
void KXBattleBuilding::closestSearch() {
    if (m_util.manager == nullptr) {
        return;
    }
    const float minimum = m_master != nullptr ? static_cast<float>(m_master->MinAttackRange) : 0.0f;
    m_target = m_util.manager->getClosestUnit(*this, m_filter.targetMask, m_filter.exclusionMask, minimum,
                                              static_cast<float>(m_attackRange));
}

// Tells whether the current target must be given up. The kind bits are tested on every call, so a
// target whose bits come to match the exclusion mask is dropped even while it is alive and in
// range.
bool KXBattleBuilding::noAttackTarget() const {
    return m_target == nullptr || !m_target->isAlive() || m_target->hasState(kStateHidden) ||
           !isInsideTarget(m_target) || (m_target->getKind() & m_filter.exclusionMask) != 0;
}

void KXBattleBuilding::onAdvanceTurn() {
    // The comparison is strict: with an interval of 30 and an action on turn 100, the next one can
    // come on turn 131 at the earliest. While waiting, the target is not checked at all.
    if (m_lastActionTurn + m_interval >= getCurrentTurn()) {
        return;
    }
    if (noAttackTarget()) {
        closestSearch();
    }
    // Checked again because the search may have found nothing. Without a shot the action turn
    // stays as it is, so the building tries again on the next turn.
    if (m_target != nullptr && m_target->isAlive() && isInsideTarget(m_target)) {
        // A hidden building comes out of hiding before it attacks.
        if (hasState(kStateHidden)) {
            hideEffect(false);
        }
        onAttack();
        // Also the turn from which isWindUpDone counts, so it must be set for every action,
        // including one that only starts a wind-up.
        m_lastActionTurn = getCurrentTurn();
    }
}

bool KXBattleBuilding::isWindUpDone() const {
    return hasState(kStateWindUp) && m_target != nullptr && getCurrentTurn() - m_lastActionTurn >= m_windUpTurns;
}

// For kinds whose onAttack only starts the wind-up. With an interval of 30 and a wind-up of 13, an
// action on turn 100 fires on turn 113 and the next action follows on turn 131. The wind-up must
// not be longer than the interval, because a new action resets the turn it is counted from.
void KXBattleBuilding::stepWithWindUp() {
    // The qualified call keeps a kind that uses this helper in its own onAdvanceTurn from calling
    // itself. The onAttack inside it is still virtual and reaches the kind's version.
    KXBattleBuilding::onAdvanceTurn();
    if (isWindUpDone()) {
        // The base version is named on purpose: it launches the bullet, whereas a virtual call
        // would run the kind's override again.
        KXBattleBuilding::onAttack();
        clearState(kStateWindUp);
    }
}

// Starts at the missile height above the position and moves by the missile offset towards the aim.
// With height 40, offset 20 and an aim level with that point on the right, the result is 20 to the
// right and 40 up.
KXVec2 KXBattleBuilding::getFirePoint(const KXVec2& aim) const {
    const float missileHeight = m_master != nullptr ? static_cast<float>(m_master->MissileHeight) : 0.0f;
    const float offset = m_master != nullptr ? static_cast<float>(m_master->MissileOffset) : 0.0f;
    const KXVec2 direction = (aim - KXVec2(m_position.x, m_position.y + missileHeight)).normalized();
    return {m_position.x + offset * direction.x, m_position.y + missileHeight + offset * direction.y};
}

// Master speed is per second: 600 becomes 20 per turn.
float KXBattleBuilding::getMissileSpeedPerTurn() const {
    return m_master != nullptr ? static_cast<float>(m_master->MissileSpeed) / 30.0f : 0.0f;
}

void KXBattleBuilding::showAttack() {
    if (m_view != nullptr) {
        m_view->beginAttack();
    }
}

void KXBattleBuilding::onAttack() {
    if (m_target == nullptr || m_master == nullptr) {
        return;
    }
    if (m_view != nullptr) {
        m_view->updateView();
    }
    const KXVec2 aim = m_target->getPosition();
    // Heading, distance and the bullet's start all use this one point, so the flight time matches
    // the path the bullet begins on.
    const KXVec2 fire = getFirePoint(aim);
    const KXVec2 toTarget = aim - fire;
    const float distance = toTarget.length();
    const KXVec2 heading = toTarget.normalized();
    const float speed = getMissileSpeedPerTurn();

    KXBattleBullet::AttackInfo attack;
    attack.homing = 1;
    // The master's radius chooses between splash and single target, while the size of the splash
    // is the radius already scaled by the range bonus. A single-target shot carries -1 instead.
    attack.damageKind = m_master->AttackRadius > 0 ? KXBattleBullet::kSplash : KXBattleBullet::kSingleTarget;
    attack.splashRadius = m_master->AttackRadius > 0 ? static_cast<float>(m_splashRadius) : -1.0f;
    attack.damage = m_attackValue;
    attack.multiplier = 1;
    attack.velocityX = speed * heading.x;
    attack.velocityY = speed * heading.y;
    if (m_master->KnockBackDuration != 0) {
        attack.knockbackDistance = m_master->KnockBackDistance;
        attack.knockbackTurns = turnsOf(m_master->KnockBackDuration);
    }
    // Distance and speed must both be in field units per turn terms here, which is why the
    // per-turn speed is passed and not the master's.
    attack.flightTurns = KXBattleBullet::flightTurnsFor(distance, speed);
    if (KXBattleBullet* bullet =
            KXBattleBullet::create(*this, attack, {0, m_filter.targetMask, m_filter.exclusionMask}, m_target, m_util)) {
        bullet->setInitialPos(fire);
    }
}

// Returns the amount the battle state reports as removed. A dead building takes nothing and
// returns 0, so its destruction is handled once.
int KXBattleBuilding::onDamage(int damage, unsigned attackerMask, int multiplier) {
    if (!isAlive()) {
        return 0;
    }
    // The general building bit is masked out first, so the multiplier needs a match on a more
    // specific kind bit. With a match, 50 damage and a multiplier of 4 become 200.
    if (((m_filter.kind & ~kKindBuilding) & attackerMask) != 0) {
        damage *= multiplier;
    }
    const auto [destroyed, removed] = m_util.state != nullptr
                                          ? m_util.state->addDamage(m_record, damage, (attackerMask & kCardDamage) == 0)
                                          : std::pair<bool, int>(false, 0);
    // The scheduler hears of a fallen wall while the unit is still registered with the manager.
    if (destroyed && getUnitType() == KXBuildingType::kWall && m_util.scheduler != nullptr) {
        m_util.scheduler->receiveNotificationWallDestroyed(this);
    }
    if (m_view != nullptr) {
        m_view->beginDamageEffect(damage, attackerMask, multiplier != 1);
    }
    // Removal from the manager comes last, after the view and onDestroy have used the unit.
    if (destroyed) {
        onDestroy();
        if (m_util.manager != nullptr) {
            m_util.manager->removeBuilding(this);
        }
    }
    return removed;
}

void KXBattleBuilding::onDestroy() {
    // Takes a destroyed building out of the manager's list of hidden buildings.
    if (hasState(kStateHidden)) {
        hideEffect(false);
    }
}

// The value is a share of the master's attack, not of the current one, so changes add up instead
// of compounding: from 100, two calls with 0.5 give 150 and then 200.
void KXBattleBuilding::addCurrentAttackValue(float value) {
    const int base = m_master != nullptr ? m_master->AttackValue : 0;
    m_attackValue = clampAttack(m_attackValue + static_cast<int>(static_cast<float>(base) * value));
    if (m_view != nullptr) {
        m_view->beginAttackValueChangedEffect(m_attackValue, base);
    }
}

void KXBattleBuilding::addCurrentAttackRange(float value) {
    const int base = m_master != nullptr ? m_master->MaxAttackRange : 0;
    // The range never falls below 1. The splash radius is left as it is.
    m_attackRange = std::max(1, m_attackRange + static_cast<int>(static_cast<float>(base) * value));
    if (m_view != nullptr) {
        m_view->beginAttackRangeChangedEffect(m_attackRange, base);
    }
}

// A positive value adds turns between shots and so slows the building down; a negative one speeds
// it up. At the lower limit of 1 the building can act every second turn, given the strict
// comparison in onAdvanceTurn.
void KXBattleBuilding::addAttackFrequency(float value) {
    const int base = m_master != nullptr ? m_master->AttackInterval : 0;
    m_interval = std::max(1, m_interval + turnsOf(static_cast<int>(static_cast<float>(base) * value)));
    if (m_view != nullptr) {
        m_view->beginAttackFrequencyChangedEffect(m_interval, 0);
    }
}

// A loss is dealt as ordinary damage and does not lower the maximum here: with a master Hp of
// 1000, -0.25 costs 250 hit points, while 0.25 raises the record's maximum by 250.
void KXBattleBuilding::addMaxHitPoint(float value) {
    const int base = m_master != nullptr ? m_master->Hp : 0;
    const int amount = static_cast<int>(static_cast<float>(base) * value);
    if (amount < 0) {
        // The zero mask matches no kind bit, so no multiplier applies, and it does not carry the
        // card bit.
        onDamage(-amount, 0, 1);
    } else if (amount > 0 && m_util.state != nullptr) {
        m_util.state->setMaxHitPoint(m_record, m_record.maxHitPoint + amount);
        if (m_view != nullptr) {
            // The gain is handed to the view as negative damage.
            m_view->beginDamageEffect(-amount, 0, false);
        }
    }
    m_maxHitPoint = m_record.maxHitPoint;
    if (m_view != nullptr) {
        m_view->beginMaxHPChangedEffect(m_maxHitPoint, base);
    }
}

// The maximum is copied again from the record, since the battle state owns it and the copy here
// does not follow by itself.
void KXBattleBuilding::updateParameter() {
    m_maxHitPoint = m_record.maxHitPoint;
    showParameters();
}

void KXBattleBuilding::showParameters() {
    if (m_view == nullptr || m_master == nullptr) {
        return;
    }
    m_view->beginAttackValueChangedEffect(m_attackValue, m_master->AttackValue);
    m_view->beginAttackRangeChangedEffect(m_attackRange, m_master->MaxAttackRange);
    m_view->beginMaxHPChangedEffect(m_maxHitPoint, m_master->Hp);
    m_view->beginAttackFrequencyChangedEffect(m_interval, 0);
}

// The manager's list and the state bit change together; changing only one would leave them
// disagreeing about whether the building is hidden.
void KXBattleBuilding::hideEffect(bool on) {
    if (on) {
        if (m_util.manager != nullptr) {
            m_util.manager->addHiddenBuilding(this);
        }
        setState(kStateHidden);
    } else {
        if (m_util.manager != nullptr) {
            m_util.manager->removeHiddenBuilding(this);
        }
        clearState(kStateHidden);
    }
    KXBattleUnit::hideEffect(on);
    // A destroyed building is also unhidden, through onDestroy, but its view is then not asked for
    // the effect.
    if (m_view != nullptr && isAlive()) {
        m_view->beginHideEffect(on);
    }
}

void KXBattleBuilding::flyingEffect(bool on) {
    // The filter bits change before the base class and the view are told, so both already see the
    // new kind.
    setFlyingFilter(on);
    KXBattleUnit::flyingEffect(on);
    if (m_view != nullptr) {
        m_view->beginFlyingEffect(on);
    }
}

// Falls back to a view object that stands for no view when there is no field or the field makes
// none, so the result is never null.
KXBattleUnitViewProtocol* KXBattleBuilding::createView() {
    KXBattleUnitViewProtocol* view = m_util.field != nullptr ? m_util.field->createUnitView(*this) : nullptr;
    return view != nullptr ? view : new KXBattleNullUnitView();
}
