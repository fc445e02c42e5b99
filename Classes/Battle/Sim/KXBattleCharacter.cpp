/*
 * Runs a walking unit's turn: it picks a target, finds a path, walks and strikes. onAdvanceTurn
 * drives this, with closestSearch choosing the target and findPath planning the way and taking the
 * first step. Once in range, checkAttack starts a wind-up and a later turn lands the blow through
 * onAttack. Setting m_target to null is the common way to ask for a new search on a coming turn.
 * Attackers may have their target replaced by a wall or building in the way, while defenders give
 * up a target they cannot reach.
 */
#include "Battle/Sim/KXBattleCharacter.h"

#include <algorithm>
#include <cstdlib>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleCharacterKinds.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleTurns.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"
#include "Battle/Sim/KXPathFinder.h"

namespace {

using KXBattleTurns::kPerTurn;
constexpr int kHealer = 5;
constexpr int kColossus = 11;
// Targets of these kinds get a fresh path every kReplanPeriod turns and are dropped after each
// strike, so the unit searches again.
constexpr unsigned kMovingKinds = 0x601;
constexpr int kRetargetPeriod = 60;
constexpr int kReplanPeriod = 10;

struct FavouriteFilter {
    int code;
    unsigned kind;
    unsigned targetMask;
    unsigned exclusionMask;
};

constexpr FavouriteFilter kFavourites[] = {
    {2, 0x01, 0x008, 0x401},
    {3, 0x01, 0x004, 0x401},
    {4, 0x01, 0x010, 0x401},
    {5, 0x21, 0x401, 0x020},
};
constexpr FavouriteFilter kAnyFavourite{0, 0x01, 0x20e, 0x401};

// Defenders get no card bonus: they read a neutral entry of 1.0 in each field, as does a unit
// without a battle state. The entry is static, so the returned reference stays valid.
const KXBattleCardEffect::Bonus& bonusOf(const KXBattleUnit::BattleUtil& util, int type, bool defender) {
    static const KXBattleCardEffect::Bonus kNeutral;
    if (defender || util.state == nullptr) {
        return kNeutral;
    }
    return util.state->getCardEffect().getCharacterBonusParam(static_cast<KXCharacterType::Type>(type));
}

int clampGrid(int value) {
    return std::clamp(value, 0, KXPathFinder::kGridSize - 1);
}

}  // namespace

// The order matters: the defender filter replaces all three masks of the favourite, the kColossus
// case then replaces target and exclusion, and the flying and ground bits are added last so that
// neither step wipes them out. An attacker with code 3 that cannot hit air ends with target mask
// 0x004 and exclusion 0x401 plus kKindFlying.
KXBattleUnit::FilterInfo KXBattleCharacter::filterFor(const KXGameParameter::CharacterData& master, bool defender) {
    FavouriteFilter favourite = kAnyFavourite;
    for (const FavouriteFilter& entry : kFavourites) {
        if (entry.code == master.AttackBonusTarget) {
            favourite = entry;
        }
    }
    FilterInfo filter{favourite.kind, favourite.targetMask, favourite.exclusionMask};
    if (defender) {
        filter = {kKindDefender, master.AttackBonusTarget == kHealer ? 0x200u : 0x401u, kKindDefender};
    }
    if (master.TypeId == kColossus) {
        filter.exclusionMask = kKindHealer;
        filter.targetMask = defender ? 0x202 : 0x401;
    }
    filter.kind |= master.IsFlying ? kKindFlying : kKindGround;
    if (!master.IsAirTarget) {
        filter.exclusionMask |= kKindFlying;
    }
    if (!master.IsGroundTarget) {
        filter.exclusionMask |= kKindGround;
    }
    return filter;
}

// The kind follows the type id whatever the master row calls the unit.
KXBattleCharacter* KXBattleCharacter::makeKind(const KXGameParameter::CharacterData& master, const FilterInfo& filter,
                                               const BattleUtil& util) {
    switch (master.TypeId) {
        case 2:
        case 7:
            return new KXBattleCharacterMagic(master, filter, util);
        case 5:
            return new KXBattleCharacterZombie(master, filter, util);
        case 6:
            return new KXBattleCharacterWitch(master, filter, util);
        case 8:
            return new KXBattleCharacterElf(master, filter, util);
        case 9:
            return new KXBattleCharacterFlyingUnit(master, filter, util);
        case 11:
            return new KXBattleCharacterBard(master, filter, util);
        case 12:
            return new KXBattleCharacterDragoon(master, filter, util);
        case 13:
            return new KXBattleCharacterAssassin(master, filter, util);
        default:
            return new KXBattleCharacter(master, filter, util);
    }
}

KXBattleCharacter* KXBattleCharacter::create(KXCharacterType::Type type, int grade, bool defender,
                                             const BattleUtil& util) {
    // The other methods rely on this check: closest, for one, uses the manager without testing it.
    if (util.manager == nullptr || util.scheduler == nullptr || util.field == nullptr || util.state == nullptr) {
        return nullptr;
    }
    const KXGameParameter::CharacterData* master = KXGameParameter::sharedParameter()->getCharacterData(type, grade);
    if (master == nullptr) {
        return nullptr;
    }
    KXBattleCharacter* character = makeKind(*master, filterFor(*master, defender), util);
    if (!character->init()) {
        delete character;
        return nullptr;
    }
    return character;
}

KXBattleCharacter::KXBattleCharacter(const KXGameParameter::CharacterData& master, const FilterInfo& filter,
                                     const BattleUtil& util)
    : KXBattleMoveUnit(filter, util), m_master(master) {
    const KXBattleCardEffect::Bonus& bonus = bonusOf(util, master.TypeId, (filter.kind & kKindDefender) != 0);
    // The scaled values are cut to whole numbers: an attack of 33 with a multiplier of 1.5 gives
    // 49. The splash radius has no multiplier of its own and follows the range bonus.
    m_attackValue = static_cast<int>(static_cast<float>(master.AttackValue) * bonus.attack);
    m_attackRange = static_cast<int>(static_cast<float>(master.AttackRange) * bonus.range);
    m_splashRadius = static_cast<int>(static_cast<float>(master.AttackRadius) * bonus.range);
    m_maxHitPoint = m_hitPoint = static_cast<int>(static_cast<float>(master.Hp) * bonus.hitPoint);
    m_interval = KXBattleTurns::turnsOf(static_cast<int>(static_cast<float>(master.AttackInterval) * bonus.interval));
    // The result is in turns, cut down: sound frame 4 with an animation interval of 110 gives 440
    // * 0.001 * 30 = 13.2, so 13. checkAttack waits this long between starting an attack and
    // landing it.
    m_windUpTurns =
        static_cast<int>(static_cast<float>(master.AttackSoundFrame * master.AnimationInterval) * 0.001 * 30.0);
    // The floor keeps the speed above 0 even when card effects bring the multiplier to 0 or below.
    m_moveSpeed = std::max(0.01f, static_cast<float>(master.MoveSpeed) * bonus.speed * kPerTurn);
}

int KXBattleCharacter::getUnitType() const {
    return m_master.TypeId;
}

std::string KXBattleCharacter::getName() const {
    return m_master.Type;
}

// The getBase methods return the master row's values without card bonuses; the scaled ones are in
// the members set by the constructor.
int KXBattleCharacter::getBaseAttackValue() const {
    return m_master.AttackValue;
}

int KXBattleCharacter::getBaseAttackRange() const {
    return m_master.AttackRange;
}

int KXBattleCharacter::getBaseAttackRadius() const {
    return m_master.AttackRadius;
}

int KXBattleCharacter::getBaseMaxHP() const {
    return m_master.Hp;
}

int KXBattleCharacter::getBaseMoveSpeed() const {
    return m_master.MoveSpeed;
}

int KXBattleCharacter::getBaseAttackInterval() const {
    return m_master.AttackInterval;
}

KXBattleUnitViewProtocol* KXBattleCharacter::createView() {
    KXBattleUnitViewProtocol* view = m_util.field != nullptr ? m_util.field->createUnitView(*this) : nullptr;
    return view != nullptr ? view : new KXBattleNullUnitView();
}

int KXBattleCharacter::onDamage(int damage, unsigned attackerMask, int multiplier) {
    // The attacker bit is masked out, so a mask that matches only through kKindAttacker earns no
    // bonus. If another kind bit matches, 10 damage with a multiplier of 3 becomes 30.
    if (((m_filter.kind & ~kKindAttacker) & attackerMask) != 0) {
        damage *= multiplier;
    }
    return KXBattleMoveUnit::onDamage(damage, attackerMask, multiplier);
}

void KXBattleCharacter::flyingEffect(bool on) {
    if (m_master.IsFlying) {
        return;
    }
    setFlyingFilter(on);
    // The old path was planned for the other way of moving, so dropping the target forces a new
    // search and path.
    m_target = nullptr;
    if (m_view != nullptr) {
        m_view->beginFlyingEffect(on);
    }
    KXBattleUnit::flyingEffect(on);
}

void KXBattleCharacter::setGenerateIndex(int index) {
    m_generateIndex = index;
    if (m_view != nullptr) {
        m_view->updatePseudoRandomOffset();
    }
}

void KXBattleCharacter::jumpEffect(bool on) {
    KXBattleMoveUnit::jumpEffect(on);
    if (!m_master.IsFlying) {
        m_target = nullptr;
    }
}

// Points outside the grid map to its edge tiles: a tile x of -3.2 is cut to -3 and clamped to 0.
// Without a field every point maps to tile (0, 0).
KXiVec2 KXBattleCharacter::tileOf(const KXVec2& point) const {
    const KXVec2 tile = m_util.field != nullptr ? m_util.field->convertToTileCoordinate(point) : KXVec2();
    return KXiVec2(clampGrid(static_cast<int>(tile.x)), clampGrid(static_cast<int>(tile.y)));
}

KXBattleUnit* KXBattleCharacter::closest(unsigned mask) {
    return m_util.manager->getClosestUnit(*this, mask, m_filter.exclusionMask);
}

void KXBattleCharacter::onAdvanceTurn() {
    // Knockback takes the whole turn: no search, step or strike happens until it is over.
    if (hasState(kStateKnockedBack)) {
        updateKnockBack();
        return;
    }
    const int turn = getCurrentTurn();
    if (isDefender()) {
        if (turn % kRetargetPeriod == 0 && m_util.scheduler != nullptr) {
            m_util.scheduler->enableRetargetttingFlag();
        }
    } else if (m_master.TypeId != kHealer && m_util.state != nullptr && m_util.state->isRetarget() &&
               !(m_target != nullptr && (m_target->getKind() & kKindDefender) != 0)) {
        setState(kStateSearchAgain);
    }
    // This comes after the retarget test, so a search asked for during the wait stays marked and
    // is carried out once the wait ends.
    if (isWaitingTurn()) {
        return;
    }
    if (m_target == nullptr || hasState(kStateSearchAgain)) {
        closestSearch();
    } else if (!m_target->isAlive() || m_target->hasState(kStateHidden)) {
        // This defender stands idle for the rest of the turn and searches on a later one, while
        // the others look for a new target at once.
        if (isDefender() && m_master.TypeId == kHealer) {
            clearState(kStateWindUp | kStateSearchAgain);
            m_target = nullptr;
        } else {
            closestSearch();
        }
    }
    if (m_target == nullptr) {
        return;
    }
    // A wind-up that has begun is carried through even if the target has left the range meanwhile.
    if (hasState(kStateWindUp) || isInsideAttackRange(m_target, m_position)) {
        checkAttack();
    } else if (m_path.empty()) {
        approachDirectly();
    } else if ((m_target->getKind() & kMovingKinds) != 0 && turn % kReplanPeriod == 0) {
        onMove();
        m_path.clear();
        closestSearch();
    } else {
        onMove();
    }
}

// Close to its goal a unit leaves the tile grid and walks straight, but never into a wall tile: it strikes
// from where it stands instead.
void KXBattleCharacter::approachDirectly() {
    const KXVec2 goal = m_targetPosition;
    const KXiVec2 goalTile = tileOf(goal);
    const KXiVec2 ownTile = tileOf(m_position);
    // Only the unit's own tile and its eight neighbours count as close: from (4, 4) a goal at (5,
    // 5) is walked to directly, while (6, 4) needs a new path. If the search yields none, the unit
    // attacks from where it stands, as checkAttack does not test the range.
    if (std::abs(goalTile.x - ownTile.x) > 1 || std::abs(goalTile.y - ownTile.y) > 1) {
        closestSearch();
        if (m_path.empty()) {
            checkAttack();
        }
        return;
    }
    const KXVec2 offset = goal - m_position;
    if (offset.length() < m_moveSpeed) {
        return;
    }
    const KXVec2 next = m_position + offset.normalized() * m_moveSpeed;
    const KXiVec2 nextTile = tileOf(next);
    // Only entering another tile is tested, so a unit already on a wall tile can still move within
    // it. Without a field both tiles are (0, 0), so the path finder is not reached.
    if (nextTile != ownTile && m_util.field->getPathFinder().getCost(nextTile.x, nextTile.y) == kWallCost) {
        checkAttack();
        return;
    }
    setPosition(next);
    updatePosition();
}

void KXBattleCharacter::closestSearch() {
    // A search cancels a wind-up but leaves m_lastActionTurn alone, so the interrupted strike
    // still costs the full interval.
    clearState(kStateWindUp | kStateSearchAgain);
    if (m_util.manager == nullptr) {
        return;
    }
    KXBattleUnit* found = nullptr;
    // Masks such as 0x20e and 0x004 pass this test, while 0x008, 0x010 and 0x401 do not. Units
    // that pass prefer the closest defender, if it is within kDefenderPriorityRange, to their
    // usual target.
    if ((m_filter.targetMask & 0x204) != 0) {
        KXBattleUnit* defender = closest(kKindDefender);
        if (defender != nullptr && isInsideAttackRange(defender->getCenterPositioin(), defender->getBodyRadius(),
                                                       getCenterPositioin(), kDefenderPriorityRange)) {
            found = defender;
        }
    }
    m_target = found != nullptr ? found : closest(m_filter.targetMask);
    if (isDefender()) {
        findPath();
        return;
    }
    // Attackers widen the search step by step, from their own mask to 0x20e and then to 0x0b. The
    // exclusion mask applies throughout, so what a unit cannot hit is not picked as a last resort.
    if (m_target == nullptr && m_filter.targetMask != 0x20e) {
        m_target = closest(0x20e);
    }
    if (m_target == nullptr) {
        m_target = closest(0x0b);
    }
    findPath();
    // Done after findPath, which may have replaced the target, so the effect shows on the unit
    // that will really be attacked.
    if (m_target != nullptr && m_target->getView() != nullptr) {
        m_target->getView()->beginTargetedEffect();
    }
}

void KXBattleCharacter::findPath() {
    if (m_target == nullptr || m_util.field == nullptr) {
        return;
    }
    m_targetPosition = m_target->getClosestTilePos(m_position);
    m_path.clear();
    const KXiVec2 from = tileOf(m_position);
    const KXiVec2 to = tileOf(m_targetPosition);
    // In the air the path is the goal tile alone, with no regard to walls or buildings.
    if ((m_filter.kind & kKindFlying) != 0 || hasState(kStateAirborne)) {
        m_path.push_back(to);
    } else if (isDefender()) {
        if (!m_util.field->getPathFinder().findPath(from.x, from.y, to.x, to.y, m_path, KXPathFinder::kOutsideCost)) {
            // With the target gone, the onMove below does nothing and a coming turn searches
            // again.
            m_target = nullptr;
        }
    } else {
        const bool found = m_util.field->getPathFinder().findPath(from.x, from.y, to.x, to.y, m_path, kWallCost);
        // A unit that hunts walls takes a wall at the front tile of the path even if a way was
        // found. Other attackers turn to the building on that tile only when no way was found.
        if ((m_filter.targetMask & kKindWall) != 0) {
            if (!m_path.empty()) {
                if (KXBattleBuilding* wall = m_util.manager->getWall(m_path.front().x, m_path.front().y)) {
                    m_target = wall;
                }
            }
        } else if (!found && !m_path.empty()) {
            m_target = m_util.manager->getBuilding(m_path.front().x, m_path.front().y);
        }
    }
    onMove();
}

void KXBattleCharacter::onMove() {
    // Taking a step gives up a strike in preparation.
    clearState(kStateWindUp);
    if (m_target == nullptr || m_util.field == nullptr) {
        return;
    }
    // Walls stop only attackers on the ground; flying units, defenders and units in a jump pass.
    const bool wallsStop = (m_filter.kind & (kKindFlying | kKindDefender)) == 0 && !hasState(kStateAirborne);
    KXVec2 position = m_position;
    KXBattleBuilding* wall = walkPath(position, wallsStop);
    setPosition(position);
    if (wall != nullptr) {
        m_target = wall;
        m_targetPosition = wall->getClosestTilePos(m_position);
    }
    updatePosition();
}

void KXBattleCharacter::checkAttack() {
    if (m_target == nullptr) {
        return;
    }
    const int turn = getCurrentTurn();
    if (hasState(kStateWindUp)) {
        // Wind-up and interval both count from the start of the attack: with a wind-up of 13 and
        // an interval of 30, an attack begun on turn 100 lands on turn 113 and the next may begin
        // on turn 130. Even a wind-up of 0 lands on a later call, as the starting call only sets
        // the state.
        if (turn - m_lastActionTurn >= m_windUpTurns) {
            onAttack();
            clearState(kStateWindUp);
            // The target is tested again because onAttack is virtual and may have dropped it.
            if (m_target != nullptr && (m_target->getKind() & kMovingKinds) != 0) {
                m_target = nullptr;
            }
        }
        return;
    }
    if (turn >= m_lastActionTurn + m_interval) {
        changeDirection(m_target->getPosition() - m_position);
        if (m_view != nullptr) {
            m_view->beginAttack();
        }
        setState(kStateWindUp);
        m_lastActionTurn = turn;
    }
}

void KXBattleCharacter::onAttack() {
    if (m_target == nullptr) {
        return;
    }
    if (m_view != nullptr) {
        m_view->beginHitAnimation();
    }
    // A splash that catches nobody returns false, and the blow then falls on the target alone.
    if (m_master.AttackRadius > 0 &&
        rangeAttack(m_target->getClosestTilePos(m_position), static_cast<float>(m_splashRadius))) {
        return;
    }
    addDamageDealt(m_target->onDamage(m_attackValue, m_filter.targetMask, m_master.AttackBonusEffect));
}

bool KXBattleCharacter::rangeAttack(const KXVec2& centre, float radius) {
    if (m_util.manager == nullptr) {
        return false;
    }
    // An attacker's splash also hurts kinds it would not seek out, but its own target mask goes to
    // onDamage, so the bonus still depends on that mask.
    const unsigned mask = isDefender() ? 0x401u : (m_filter.targetMask | 0x21eu);
    // The query is made wider than the splash, and the exact test in the loop then sorts out the
    // victims: a radius of 40 and a target body radius of 15 give a reach of 56.
    const float reach = radius + (m_target != nullptr ? m_target->getBodyRadius() : 0.0f) + 1.0f;
    KXBattleUnitManager::ScratchList victims(*m_util.manager);
    m_util.manager->getKNearestNeighbor(*this, centre, mask, m_filter.exclusionMask, 0.0f, reach, victims.units());
    bool hit = false;
    for (KXBattleUnit* unit : victims.units()) {
        if (isInsideAttackRange(unit->getClosestTilePos(m_position), unit->getBodyRadius(), centre, radius)) {
            addDamageDealt(unit->onDamage(m_attackValue, m_filter.targetMask, m_master.AttackBonusEffect));
            hit = true;
        }
    }
    return hit;
}
