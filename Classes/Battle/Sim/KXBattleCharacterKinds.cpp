/*
 * Gives attacking kinds their own way to pick a target, move and strike. A search sets m_target,
 * findPath stores m_targetPosition and the way there, and onMove covers the distance; the shots
 * and the zombie's blast aim at that stored position, so they rely on an earlier findPath. Flyers
 * head straight for it, while the caster shortens a tile path to where it can shoot. The bard
 * fires nothing: it keeps a ledger of attack bonuses that it must later take back.
 */
#include "Battle/Sim/KXBattleCharacterKinds.h"

#include <algorithm>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleTurns.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"
#include "Battle/Sim/KXBattleWallCluster.h"
#include "Battle/Sim/KXPathFinder.h"

namespace {

constexpr float kMinHeading = 0.00001f;
constexpr float kAimLift = 36.0f;
constexpr float kAuraReach = 96.0f;
constexpr float kPercent = 0.01f;
constexpr int kElfType = 8;
constexpr int kBardType = 11;

// A projectile from `from` to `aim`. A missile speed of zero or less would divide by zero and cast an
// infinite flight time: such a projectile arrives on the next turn.
void shoot(KXBattleCharacter& shooter, const KXVec2& from, const KXVec2& aim, unsigned targetMask) {
    const KXGameParameter::CharacterData& master = shooter.getMaster();
    const KXVec2 toAim = aim - from;
    const float distance = toAim.length();
    // Distance per turn: a MissileSpeed of 600 gives 20, so a distance of 130 takes 6.5, cut to 6
    // turns, while a distance of 10 gives 0, raised to 1.
    const float speed = static_cast<float>(master.MissileSpeed) / 30.0f;
    KXBattleBullet::AttackInfo attack;
    attack.homing = 0;
    attack.damageKind = master.AttackRadius > 0 ? KXBattleBullet::kSplash : KXBattleBullet::kSingleTarget;
    attack.splashRadius = master.AttackRadius > 0 ? static_cast<float>(shooter.getSplashRadius()) : 0.0f;
    attack.damage = shooter.getAttackValue();
    attack.multiplier = master.AttackBonusEffect;
    if (speed > 0.0f) {
        const KXVec2 heading = toAim.normalized();
        attack.velocityX = speed * heading.x;
        attack.velocityY = speed * heading.y;
        attack.flightTurns = std::max(1, static_cast<int>(distance / speed));
    } else {
        attack.velocityX = toAim.x;
        attack.velocityY = toAim.y;
        attack.flightTurns = 1;
    }
    // The mask comes from the caller, not from the filter, which lets the elf shoot at its own
    // side.
    if (KXBattleBullet* bullet = KXBattleBullet::create(shooter, attack, {0, targetMask, shooter.getExclusionMask()},
                                                        shooter.getTarget(), shooter.getBattleUtil())) {
        bullet->setInitialPos(from);
    }
}

// The muzzle: the missile's offset along the heading, lifted by its height.
KXVec2 muzzleOf(const KXBattleCharacter& shooter, const KXVec2& toward) {
    const KXGameParameter::CharacterData& master = shooter.getMaster();
    // The offset follows the heading but the height goes into y alone: with offset 10, height 40
    // and a target straight to the right, the shot starts at x + 10, y + 40.
    const KXVec2 d = (toward - shooter.getPosition()).normalized();
    const float offset = static_cast<float>(master.MissileOffset);
    return {shooter.getPosition().x + offset * d.x,
            shooter.getPosition().y + static_cast<float>(master.MissileHeight) + offset * d.y};
}

}  // namespace

// ---- flyer

void KXBattleCharacterFlyingUnit::findPath() {
    if (m_target == nullptr) {
        m_heading = KXVec2();
        return;
    }
    m_targetPosition = m_target->getClosestTilePos(m_position);
    const KXVec2 offset = m_targetPosition - m_position;
    m_heading = offset.x * offset.x + offset.y * offset.y < kMinHeading ? KXVec2() : offset.normalized();
    m_path.assign(1, tileOf(m_position));
    changeDirection(m_heading);
    tryWalkAnimation();
    updatePosition();
}

void KXBattleCharacterFlyingUnit::onMove() {
    clearState(kStateWindUp);
    if (m_target == nullptr) {
        return;
    }
    // Tested before it is raised: eleven calls see 0 to 10, the twelfth sees 11 and aims afresh,
    // as the target may have moved.
    if (m_reaimCounter++ > kReaimAfter) {
        m_reaimCounter = 0;
        findPath();
    }
    const KXVec2 offset = m_targetPosition - m_position;
    // With speed 5 and 3 left, 25 > 9 snaps to the target instead of overshooting. With exactly 5
    // left it takes a normal step, and the next turn snaps and clears the path.
    if (m_moveSpeed * m_moveSpeed > offset.x * offset.x + offset.y * offset.y) {
        setPosition(m_targetPosition);
        m_path.clear();
    } else {
        setPosition(m_position + m_heading * m_moveSpeed);
    }
    changeDirection(offset);
    tryWalkAnimation();
    updatePosition();
}

// ---- witch

void KXBattleCharacterWitch::onAttack() {
    if (m_target == nullptr) {
        return;
    }
    // A splash that catches no one still leaves the target a direct hit.
    if (!rangeAttack(m_position, static_cast<float>(m_splashRadius))) {
        addDamageDealt(m_target->onDamage(m_attackValue, m_filter.targetMask, getMaster().AttackBonusEffect));
    }
}

// ---- elf

unsigned KXBattleCharacterElf::allyMask() const {
    return (m_filter.kind & kKindAttacker) != 0 ? 0x401u : 0x20eu;
}

void KXBattleCharacterElf::closestSearch() {
    clearState(kStateWindUp | kStateSearchAgain);
    if (m_util.manager == nullptr) {
        return;
    }
    const auto damaged = [](KXBattleUnit& unit) { return unit.isDamaged(); };
    // Damaged allies come first, however near a healthy one is; with nobody damaged it settles for
    // the closest ally.
    m_target = m_util.manager->getClosestUnitWithChecker(damaged, *this, allyMask(), m_filter.exclusionMask);
    if (m_target == nullptr) {
        m_target = closest(allyMask());
    }
    if (m_target != nullptr) {
        findPath();
    } else {
        tryWalkAnimation();
        updatePosition();
    }
}

void KXBattleCharacterElf::onAdvanceTurn() {
    if (hasState(kStateKnockedBack)) {
        updateKnockBack();
        return;
    }
    if (isWaitingTurn()) {
        return;
    }
    if (m_target == nullptr) {
        closestSearch();
    } else if (hasState(kStateWindUp)) {
        // Once winding up, the range is not checked here, so a target that moves off does not set
        // it walking. A dead one starts a new search, which also clears the wind-up.
        m_target->isAlive() ? checkAttack() : closestSearch();
    } else if (!m_target->isAlive()) {
        closestSearch();
    } else if (isInsideAttackRange(m_target, m_position)) {
        checkAttack();
    } else {
        onMove();
    }
}

void KXBattleCharacterElf::onAttack() {
    if (m_target == nullptr) {
        return;
    }
    changeDirection(m_targetPosition - m_position);
    tryAttackAnimation();
    updatePosition();
    shoot(*this, muzzleOf(*this, m_targetPosition), m_targetPosition, allyMask());
    // Dropped after shoot has read it; the next free turn then starts with a search, so each heal
    // picks its ally anew.
    m_target = nullptr;
}

// ---- bard

bool KXBattleCharacterBard::TargetValidator::operator()(KXBattleUnit& unit) const {
    // Turning down its own type keeps two bards from trailing or boosting each other.
    return unit.getUnitType() != kElfType && unit.getUnitType() != kBardType;
}

bool KXBattleCharacterBard::TargetValidatorEnemy::operator()(KXBattleUnit& unit) const {
    return (unit.getKind() & kKindAttackingBuilding) != 0 || TargetValidator()(unit);
}

void KXBattleCharacterBard::closestSearch() {
    clearState(kStateWindUp | kStateSearchAgain);
    if (m_util.manager == nullptr) {
        return;
    }
    if (isDefender()) {
        m_target =
            m_util.manager->getClosestUnitWithChecker(TargetValidatorEnemy(), *this, 0x204, m_filter.exclusionMask);
    } else {
        m_target = m_util.manager->getClosestUnitWithChecker(TargetValidator(), *this, m_filter.targetMask,
                                                             m_filter.exclusionMask);
    }
    if (m_target != nullptr) {
        findPath();
    }
}

// Lists who stands in the aura now and changes no attack value: onAttack fills in the fractions.
// Without a manager the list stays empty, and onAttack then takes back all that the old list gave.
void KXBattleCharacterBard::updateTarget(AuraSet& set) {
    set.clear();
    if (m_util.manager == nullptr) {
        return;
    }
    const KXVec2 centre = getCenterPositioin();
    const float reach = static_cast<float>(m_attackRange) + kAuraReach;
    KXBattleUnitManager::ScratchList candidates(*m_util.manager);
    if (isDefender()) {
        m_util.manager->getKNearestNeighborWithChecker(TargetValidatorEnemy(), *this, centre, 0x204,
                                                       m_filter.exclusionMask, 0.0f, reach, candidates.units());
    } else {
        m_util.manager->getKNearestNeighborWithChecker(TargetValidator(), *this, centre, m_filter.targetMask,
                                                       m_filter.exclusionMask, 0.0f, reach, candidates.units());
    }
    for (KXBattleUnit* unit : candidates.units()) {
        if (isInsideAttackRange(unit, centre)) {
            set.emplace_back(unit, 0.0f);
        }
    }
}

const std::pair<KXBattleUnit*, float>* KXBattleCharacterBard::find(const AuraSet& set, const KXBattleUnit* unit) {
    const auto it = std::find_if(set.begin(), set.end(), [unit](const auto& member) { return member.first == unit; });
    return it != set.end() ? &*it : nullptr;
}

float KXBattleCharacterBard::pulseFraction() const {
    return static_cast<float>(m_attackValue) * kPercent;
}

// Each ally keeps the fraction it was given and loses exactly that: recomputing it from the bard's attack at
// the time of leaving would leave a wrong attack value once a card has changed the bard's.
void KXBattleCharacterBard::onAttack() {
    // The lists swap roles at each pulse: the one in use becomes the old one, and the other is
    // emptied and refilled, so that stayers, newcomers and leavers can be told apart.
    const AuraSet& old = m_sets[m_current];
    m_current = 1 - m_current;
    AuraSet& now = m_sets[m_current];
    updateTarget(now);
    const float fraction = pulseFraction();
    // Say an attack value of 20 gave A and B 0.2 each, and a card then lifts the bard to 30. If
    // the next pulse finds B and C, B keeps 0.2, C gets 0.3 and A loses 0.2.
    for (auto& [unit, given] : now) {
        if (const auto* kept = find(old, unit)) {
            given = kept->second;
        } else {
            given = fraction;
            unit->addCurrentAttackValue(fraction);
        }
    }
    for (const auto& [unit, given] : old) {
        if (find(now, unit) == nullptr) {
            unit->addCurrentAttackValue(-given);
        }
    }
}

void KXBattleCharacterBard::onAdvanceTurn() {
    AuraSet& now = m_sets[m_current];
    const KXVec2 centre = getCenterPositioin();
    // std::remove_if applies this test once per member, so each leaver loses its share once. Its
    // entry goes too, before the base step: a pulse there would otherwise find it in the old list
    // and deduct the share again.
    const auto left = [this, &centre](const auto& member) {
        if (isInsideAttackRange(member.first, centre)) {
            return false;
        }
        member.first->addCurrentAttackValue(-member.second);
        return true;
    };
    now.erase(std::remove_if(now.begin(), now.end(), left), now.end());
    KXBattleCharacter::onAdvanceTurn();
}

void KXBattleCharacterBard::onDestroy() {
    for (const auto& [unit, given] : m_sets[m_current]) {
        unit->addCurrentAttackValue(-given);
    }
    m_sets[m_current].clear();
    KXBattleCharacter::onDestroy();
}

// ---- caster

void KXBattleCharacterMagic::findPath() {
    if (m_target == nullptr || m_util.field == nullptr) {
        return;
    }
    m_targetPosition = m_target->getCenterPositioin();
    m_path.clear();
    const KXiVec2 from = tileOf(m_position);
    const KXiVec2 to = tileOf(m_targetPosition);
    KXPathFinder& paths = m_util.field->getPathFinder();
    if ((m_filter.kind & kKindFlying) != 0 || hasState(kStateAirborne)) {
        m_path.push_back(to);
    } else {
        paths.findPath(from.x, from.y, to.x, to.y, m_path, KXPathFinder::kOutsideCost);
        // Unless it defends or may target walls, its path ends at the first wall or the first tile
        // in range, whichever comes earlier.
        if ((m_filter.targetMask & kKindWall) == 0 && !isDefender()) {
            // The path runs from its back (the next tile) to its front (the goal).
            for (auto it = m_path.rbegin() + (m_path.empty() ? 0 : 1); it != m_path.rend(); ++it) {
                if (paths.getCost(it->x, it->y) == kWallCost) {
                    KXBattleBuilding* wall = m_util.manager->getWall(it->x, it->y);
                    if (wall == nullptr) {
                        wall = m_util.manager->getBuilding(it->x, it->y);
                    }
                    if (wall != nullptr) {
                        m_target = wall;
                    }
                    // The iterator it.base() - 1 points to the same tile as it, so erasing up to
                    // there makes that tile the new goal: goal, c, wall, a, next becomes wall, a,
                    // next. The erase spoils the loop's iterator, hence the break.
                    m_path.erase(m_path.begin(), it.base() - 1);
                    break;
                }
                if (isInsideAttackRange(m_target, m_util.field->getPositionAt(it->x, it->y))) {
                    m_path.erase(m_path.begin(), it.base() - 1);
                    break;
                }
            }
        }
    }
    onMove();
}

void KXBattleCharacterMagic::closestSearch() {
    KXBattleCharacter::closestSearch();
    if (m_target != nullptr && isInsideAttackRange(m_target, m_position)) {
        changeDirection(m_targetPosition - m_position);
    }
}

void KXBattleCharacterMagic::onAttack() {
    if (m_target == nullptr) {
        return;
    }
    changeDirection(m_targetPosition - m_position);
    beginShooting();
}

void KXBattleCharacterMagic::beginShooting() {
    if (m_target == nullptr) {
        return;
    }
    // The muzzle is turned towards the target's present position, but the shot flies to the
    // position findPath stored, 36 higher.
    shoot(*this, muzzleOf(*this, m_target->getPosition()), m_targetPosition + KXVec2(0.0f, kAimLift),
          m_filter.targetMask);
}

// ---- zombie

void KXBattleCharacterZombie::onAttack() {
    if (m_target == nullptr) {
        return;
    }
    // The blast goes first, around the stored target position, while it still has its hit points;
    // then it strikes itself for all of them.
    rangeAttack(m_targetPosition, static_cast<float>(m_splashRadius));
    addDamageDealt(onDamage(m_hitPoint, 0, 1));
}

void KXBattleCharacterZombie::closestSearch() {
    if (isDefender() || m_util.manager == nullptr) {
        KXBattleCharacter::closestSearch();
        return;
    }
    clearState(kStateWindUp | kStateSearchAgain);
    const KXiVec2 tile = tileOf(m_position);
    // Order of choice: a wall from a cluster that belongs to a near building, then the closest
    // wall, then the closest unit for mask 0x20e, and last the common search.
    if (!getClosestWallWithClosestBuilding(tile, 0x0e)) {
        m_target = m_util.manager->getClosestWall(tile);
        if (m_target == nullptr) {
            m_target = closest(0x20e);
        }
    }
    if (m_target != nullptr) {
        findPath();
    } else {
        KXBattleCharacter::closestSearch();
    }
}

bool KXBattleCharacterZombie::getClosestWallWithClosestBuilding(const KXiVec2& tile, unsigned mask) {
    m_candidates.clear();
    m_util.manager->getKNearestNeighbor(*this, getCenterPositioin(), mask, m_filter.exclusionMask, 0.0f,
                                        kCandidateRadius, m_candidates);
    const auto squared = [this](const KXBattleUnit* unit) {
        const KXVec2 d = unit->getCenterPositioin() - m_position;
        return d.x * d.x + d.y * d.y;
    };
    // Equal distances fall back to the serial, because std::sort does not keep the order of
    // equals: at the same distance, serial 4 comes before serial 7 on every run.
    std::sort(m_candidates.begin(), m_candidates.end(), [&squared](const KXBattleUnit* a, const KXBattleUnit* b) {
        const float da = squared(a);
        const float db = squared(b);
        return da != db ? da < db : a->getSerial() < b->getSerial();
    });
    for (const KXBattleUnit* candidate : m_candidates) {
        if (checkWallIsInCluster(tile, candidate)) {
            return true;
        }
    }
    // Tried when nothing at all lies within the radius, not when the candidates there merely had
    // no usable wall.
    if (m_candidates.empty()) {
        if (const KXBattleUnit* nearest = closest(mask); nearest != nullptr && checkWallIsInCluster(tile, nearest)) {
            return true;
        }
    }
    m_target = nullptr;
    return false;
}

bool KXBattleCharacterZombie::checkWallIsInCluster(const KXiVec2& tile, const KXBattleUnit* building) {
    const auto* record = dynamic_cast<const KXBattleBuilding*>(building);
    KXBattleWallCluster& clusters = m_util.manager->getWallCluster();
    if (record == nullptr || clusters.getClusters().empty()) {
        return false;
    }
    KXiVec2 wallTile;
    if (!clusters.getClosestWallInClusterByTileCoord(tile, record->getAnchorTile(), wallTile, true)) {
        return false;
    }
    // The cluster answers with a tile, so the wall on it is looked up; if there is none, the
    // candidate fails and m_target stays as it was.
    KXBattleBuilding* wall = m_util.manager->getWall(wallTile.x, wallTile.y);
    if (wall == nullptr) {
        return false;
    }
    m_target = wall;
    return true;
}

// ---- dragoon

KXBattleCharacterDragoon::KXBattleCharacterDragoon(const KXGameParameter::CharacterData& master,
                                                   const FilterInfo& filter, const BattleUtil& util)
    : KXBattleCharacter(master, filter, util) {
    // Set once at birth; as jumpEffect is empty for this kind, the end of a jump cannot bring it
    // down.
    setState(kStateAirborne);
}

// ---- assassin

bool KXBattleCharacterAssassin::init() {
    if (!KXBattleCharacter::init()) {
        return false;
    }
    m_stealthTurns = KXBattleTurns::turnsOf(getMaster().AbilityValue);
    hideEffect(true);
    m_stealthStart = getCurrentTurn();
    return true;
}

// A hide renewed by a card before the stealth ran out moved the hide start: the card's time then holds.
void KXBattleCharacterAssassin::onAdvanceTurn() {
    // With 3 turns of stealth the third call reaches 0 and uncovers it before the base step, so it
    // acts in the open that same turn. From then on the first test fails, and the expiry does not
    // repeat.
    if (m_stealthTurns > 0 && --m_stealthTurns == 0 && m_hideTurn == m_stealthStart) {
        hideEffect(false);
        if (m_view != nullptr) {
            m_view->stealthExpired();
        }
    }
    KXBattleCharacter::onAdvanceTurn();
}

void KXBattleCharacterAssassin::onAttack() {
    if (m_target == nullptr) {
        return;
    }
    addDamageDealt(m_target->onDamage(m_attackValue, kKindDefender, getMaster().AttackBonusEffect));
}
