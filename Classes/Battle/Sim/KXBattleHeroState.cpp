/*
 * Drives a hero's turns in battle as a cycle: find a target, find a path, move, wind up, strike,
 * wait, then wind up again or search anew. The state objects hold no data; what one step passes to
 * the next lies in the hero as its target, path, target position and status bits. A step ends by
 * calling changeState, and one with nothing to do yet returns without it and so runs again next
 * turn. The target has to be set before a path is sought, and path states without a target go back
 * to the search. Stop, skill wait and knock back stand beside the cycle and end through
 * getStatusChangeState.
 */
#include "Battle/Sim/KXBattleHeroState.h"

#include <algorithm>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleHero.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"
#include "Battle/Sim/KXPathFinder.h"

namespace KXBattleHeroState {
namespace {

// Kinds whose target may change place, so a hero chasing one has to look again from time to time.
constexpr unsigned kMovingKinds = 0x601;
// Serves both as the cost argument of findPath and as the exact tile cost by which
// PathFindLongRange recognises a blocking tile, so the two uses must keep the same value.
constexpr int kWallCost = 1800;
constexpr float kDefenderPriorityRange = 288.0f;
constexpr int kRecheckPeriod = 30;
// Degrees to radians: 45 degrees becomes about 0.785.
constexpr float kDegree = 0.017453292f;

// Keeps one instance per state type, created on first use. All heroes get the same pointer, so a
// state must never store anything about a hero in itself.
template <typename T>
State* shared() {
    static T state;
    return &state;
}

// A hidden target counts as lost even while it lives, which makes the hero search again instead of
// following it.
bool aliveTarget(const KXBattleHero* hero) {
    const KXBattleUnit* target = hero->getTarget();
    return target != nullptr && target->isAlive() && !target->hasState(KXBattleUnit::kStateHidden);
}

// Kinds an area blow may touch. An attacker whose mask has a bit of 0x401 keeps that mask as it
// is; any other gets 0x21e added, so 0x204 becomes 0x21e and the blow also reaches kinds the hero
// would not pick as a target.
unsigned areaMask(const KXBattleHero* hero) {
    if (hero->isDefender()) {
        return 0x401;
    }
    const unsigned mask = hero->getTargetMask();
    return (mask & 0x401) != 0 ? mask : (mask | 0x21e);
}

bool movingTarget(const KXBattleHero* hero) {
    return hero->getTarget() != nullptr && (hero->getTarget()->getKind() & kMovingKinds) != 0;
}

// True on turns 30, 60, 90 and so on. It follows the turn number, not the time since the hero last
// searched, so a new target may be reconsidered after a single turn.
bool recheckTurn(const KXBattleHero* hero) {
    return hero->getCurrentTurn() % kRecheckPeriod == 0;
}

KXBattleUnitManager& manager(const KXBattleHero* hero) {
    return *hero->getBattleUtil().manager;
}

KXPathFinder& paths(const KXBattleHero* hero) {
    return hero->getBattleUtil().field->getPathFinder();
}

// Credits the hero with what onDamage returns, not with its raw attack value. The find-target flag
// is raised on the unit only for a positive attack value, so a blow of zero or less does not set
// it.
void strike(KXBattleHero* hero, KXBattleUnit* unit) {
    hero->addDamageDealt(
        unit->onDamage(hero->getAttackValue(), hero->getTargetMask(), hero->getMaster().AttackBonusEffect));
    if (hero->getAttackValue() > 0) {
        hero->setFindTargetFlagToTarget(unit);
    }
}

// Walks the path as a character does, or straight at the goal without one; walls stop only an attacking ground
// hero that is not airborne.
void walk(KXBattleHero* hero, bool wallsStop) {
    const float speed = hero->getMoveSpeed();
    KXVec2 position = hero->getPosition();
    // Without a path the step is cut to the distance left: at speed 3 a goal 5 away brings the
    // hero 3 closer, and a goal 2 away is reached exactly. The test for zero distance keeps a zero
    // vector from being normalized.
    if (hero->path().empty()) {
        const KXVec2 offset = hero->getTargetPosition() - position;
        const float distance = offset.length();
        if (distance > 0.0f) {
            position += offset.normalized() * std::min(distance, speed);
        }
    }
    if (KXBattleBuilding* wall = hero->walkPath(position, wallsStop)) {
        // A hero with a bit of 0x401 in its mask does not turn on the wall. It searches again, and
        // the early return skips setPosition, so it stays where it was for this turn.
        if ((hero->getTargetMask() & 0x401) != 0) {
            hero->changeState(hero->getTargetFindState());
            return;
        }
        // Other heroes take the wall as their new target and still complete the step below.
        hero->setAttackTarget(wall);
    }
    hero->setPosition(position);
    hero->updatePosition();
}

}  // namespace

// Empty defaults, so that only states with work to do on entry or exit override them.
void State::onStateChanged(KXBattleHero*) {}
void State::onDispose(KXBattleHero*) {}

// The defender test comes first, so a defending healer also gets TargetFindEnemy, which has its
// own rule for healing.
State* TargetFind::getState(const KXBattleHero* hero) {
    if (hero->isDefender()) {
        return shared<TargetFindEnemy>();
    }
    if ((hero->getKind() & KXBattleUnit::kKindHealer) != 0) {
        return shared<TargetFindHealer>();
    }
    return shared<TargetFindDefault>();
}

// Searches in falling order of preference and takes the first hit: a near defender, the hero's own
// target kinds, then two wider masks. When all fail the hero keeps this state and tries again next
// turn.
void TargetFindDefault::onUpdate(KXBattleHero* hero) {
    KXBattleUnitManager& units = manager(hero);
    const unsigned exclusion = hero->getExclusionMask();
    KXBattleUnit* found = nullptr;
    if ((hero->getTargetMask() & 0x204) != 0) {
        // Only the closest defender is tested against the priority range. If it is too far away,
        // the normal search below decides, and that may still return a defender.
        KXBattleUnit* defender = units.getClosestUnit(*hero, KXBattleUnit::kKindDefender, exclusion);
        if (defender != nullptr &&
            KXBattleMoveUnit::isInsideAttackRange(defender->getCenterPositioin(), defender->getBodyRadius(),
                                                  hero->getCenterPositioin(), kDefenderPriorityRange)) {
            found = defender;
        }
    }
    if (found == nullptr) {
        found = units.getClosestUnit(*hero, hero->getTargetMask(), exclusion);
    }
    // The test on the mask avoids repeating the search just made. A hero with mask 0x02, for
    // example, looks for 0x02, then 0x20e, then 0x0b.
    if (found == nullptr && hero->getTargetMask() != 0x20e) {
        found = units.getClosestUnit(*hero, 0x20e, exclusion);
    }
    if (found == nullptr) {
        found = units.getClosestUnit(*hero, 0x0b, exclusion);
    }
    if (found == nullptr) {
        return;
    }
    // A hero already in range can go on to its attack without taking a step, so it is turned to
    // the target here.
    if (hero->isInsideAttackRange(found, hero->getPosition())) {
        hero->changeDirection(found->getCenterPositioin() - hero->getPosition());
    }
    hero->setAttackTarget(found);
    hero->changeState(hero->getPathFindState());
}

// A defender accepts only units inside its defense area, and one whose mask includes defenders
// takes only damaged units. With no match it stays in this state and keeps looking.
void TargetFindEnemy::onUpdate(KXBattleHero* hero) {
    const bool healer = (hero->getTargetMask() & KXBattleUnit::kKindDefender) != 0;
    const auto fits = [hero, healer](KXBattleUnit& unit) {
        return hero->isInsideDefenseArea(&unit) && (!healer || unit.isDamaged());
    };
    // The search reaches twice the defense radius because it starts at the hero, not at the middle
    // of its area: with radius 100, a hero at one edge and a target at the opposite edge are 200
    // apart.
    KXBattleUnit* found = manager(hero).getClosestUnitWithChecker(
        fits, *hero, hero->getTargetMask(), hero->getExclusionMask(), 0.0f, 2.0f * hero->getDefenseRadius());
    if (found != nullptr) {
        hero->setAttackTarget(found);
        hero->changeState(hero->getPathFindState());
    }
}

void TargetFindHealer::onUpdate(KXBattleHero* hero) {
    const auto damaged = [](KXBattleUnit& unit) { return unit.isDamaged(); };
    KXBattleUnit* found =
        manager(hero).getClosestUnitWithChecker(damaged, *hero, hero->getTargetMask(), hero->getExclusionMask());
    if (found == nullptr) {
        return;
    }
    // A ground healer takes the unit only if a path to it exists; otherwise it keeps searching on
    // later turns. The path found here is just a test, since the path state clears it and computes
    // its own. A flying healer needs no path over tiles and skips this.
    if (!hero->isFlying()) {
        const KXiVec2 from = hero->tileOf(hero->getPosition());
        const KXiVec2 to = hero->tileOf(found->getPosition());
        hero->path().clear();
        if (!paths(hero).findPath(from.x, from.y, to.x, to.y, hero->path(), kWallCost)) {
            return;
        }
    }
    hero->setAttackTarget(found);
    hero->changeState(hero->getPathFindState());
}

// Flying is tested before the side, so flying defenders share PathFindFlying, and the side before
// the attack type, so a ground defender of attack type 2 still uses PathFindEnemy.
State* PathFind::getState(const KXBattleHero* hero) {
    if (hero->isFlying()) {
        return shared<PathFindFlying>();
    }
    if (hero->isDefender()) {
        return shared<PathFindEnemy>();
    }
    if (hero->getMaster().AttackType == 2) {
        return shared<PathFindLongRange>();
    }
    return shared<PathFindDefault>();
}

// Leads a ground attacker to the tile position of the target nearest to it, and may replace the
// target with a building or wall that stands in the way.
void PathFindDefault::onUpdate(KXBattleHero* hero) {
    KXBattleUnit* target = hero->getTarget();
    if (target == nullptr) {
        hero->changeState(hero->getTargetFindState());
        return;
    }
    const KXVec2 goal = target->getClosestTilePos(hero->getPosition());
    hero->setTargetPosition(goal);
    std::vector<KXiVec2>& path = hero->path();
    path.clear();
    const KXiVec2 to = hero->tileOf(goal);
    // An airborne hero passes over obstacles, so its path is just the goal tile and the path
    // finder is not asked.
    if (hero->hasState(KXBattleUnit::kStateAirborne)) {
        path.push_back(to);
    } else {
        const KXiVec2 from = hero->tileOf(hero->getPosition());
        const bool complete = paths(hero).findPath(from.x, from.y, to.x, to.y, path, kWallCost);
        // A hero that hunts walls takes the wall on the far end of the path, whether or not the
        // path is complete. Without a wall there it keeps its target.
        if ((hero->getTargetMask() & KXBattleUnit::kKindWall) != 0) {
            if (!path.empty()) {
                if (KXBattleBuilding* wall = manager(hero).getWall(path.front().x, path.front().y)) {
                    hero->setAttackTarget(wall);
                }
            }
        } else if (!complete && !path.empty()) {
            // An incomplete path ends, at its front, on the tile that stopped it, so the hero
            // attacks the building there first.
            hero->setAttackTarget(manager(hero).getBuilding(path.front().x, path.front().y));
        }
    }
    hero->changeState(hero->getMoveState());
}

// A defender never breaks through obstacles to reach its target: if no full path is found it drops
// the attempt and searches again, instead of turning on what blocks it.
void PathFindEnemy::onUpdate(KXBattleHero* hero) {
    KXBattleUnit* target = hero->getTarget();
    if (target == nullptr) {
        hero->changeState(hero->getTargetFindState());
        return;
    }
    const KXiVec2 from = hero->tileOf(hero->getPosition());
    const KXiVec2 to = hero->tileOf(target->getClosestTilePos(hero->getPosition()));
    hero->path().clear();
    if (paths(hero).findPath(from.x, from.y, to.x, to.y, hero->path(), KXPathFinder::kOutsideCost)) {
        hero->changeState(hero->getMoveState());
    } else {
        hero->changeState(hero->getTargetFindState());
    }
}

void PathFindFlying::onUpdate(KXBattleHero* hero) {
    KXBattleUnit* target = hero->getTarget();
    if (target == nullptr) {
        hero->changeState(hero->getTargetFindState());
        return;
    }
    hero->path().clear();
    const KXVec2 goal = target->getClosestTilePos(hero->getPosition());
    hero->setTargetPosition(goal);
    const KXVec2 offset = goal - hero->getPosition();
    // Below a squared distance of 0.00001 the direction is set to zero, because so short an offset
    // cannot be normalized reliably.
    hero->setTargetDirection(offset.x * offset.x + offset.y * offset.y < 0.00001f ? KXVec2() : offset.normalized());
    // The only path entry is the hero's own tile. MoveFlying steers by the target direction and
    // empties the path on arrival.
    hero->path().push_back(hero->tileOf(hero->getPosition()));
    hero->changeState(hero->getMoveState());
}

// Finds a route to the target's centre, then cuts it short at the first tile from which the hero
// can shoot, or just before the first blocking tile.
void PathFindLongRange::onUpdate(KXBattleHero* hero) {
    KXBattleUnit* target = hero->getTarget();
    if (target == nullptr) {
        hero->changeState(hero->getTargetFindState());
        return;
    }
    std::vector<KXiVec2>& path = hero->path();
    path.clear();
    hero->setTargetPosition(target->getCenterPositioin());
    const KXiVec2 to = hero->tileOf(target->getCenterPositioin());
    if (hero->hasState(KXBattleUnit::kStateAirborne)) {
        path.push_back(to);
        hero->changeState(hero->getMoveState());
        return;
    }
    const KXiVec2 from = hero->tileOf(hero->getPosition());
    paths(hero).findPath(from.x, from.y, to.x, to.y, path, KXPathFinder::kOutsideCost);
    KXBattleFieldProtocol& field = *hero->getBattleUtil().field;
    // The path runs from its far end (front) to the next tile (back).
    for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
        const KXiVec2 tile = path[static_cast<std::size_t>(i)];
        // Going from the next tile outwards, the first tile in range becomes the new end of the
        // path. With six tiles and a hit at index 2, entries 0 and 1 are erased and four remain.
        if (hero->isInsideAttackRange(target, field.getPositionAt(tile.x, tile.y))) {
            path.erase(path.begin(), path.begin() + i);
            break;
        }
        // Here the blocking tile itself is erased too, so a hit at index 2 of six leaves three
        // tiles and the hero stops in front of it. The building on that tile becomes the target;
        // if none is found, the old target stays.
        if (paths(hero).getCost(tile.x, tile.y) == kWallCost) {
            path.erase(path.begin(), path.begin() + i + 1);
            if (KXBattleBuilding* building = manager(hero).getBuilding(tile.x, tile.y)) {
                hero->setAttackTarget(building);
            }
            break;
        }
    }
    hero->changeState(hero->getMoveState());
}

State* Move::getState(const KXBattleHero* hero) {
    if (hero->isDefender()) {
        return hero->isFlying() ? shared<MoveFlyingEnemy>() : shared<MoveEnemy>();
    }
    return hero->isFlying() ? shared<MoveFlying>() : shared<MoveDefault>();
}

// The checks run in a fixed order: a lost target ends the move, a target in range starts the
// attack, and only then is a step taken.
void MoveDefault::onUpdate(KXBattleHero* hero) {
    if (!aliveTarget(hero)) {
        hero->changeState(hero->getTargetFindState());
        return;
    }
    if (hero->isInsideAttackRange(hero->getTarget(), hero->getPosition())) {
        const KXiVec2 own = hero->tileOf(hero->getPosition());
        // An airborne hero above a wall with path left keeps moving even when in range, so that it
        // does not stop to attack on top of the wall.
        const bool overWall = hero->hasState(KXBattleUnit::kStateAirborne) &&
                              manager(hero).getWall(own.x, own.y) != nullptr && !hero->path().empty();
        if (!overWall) {
            hero->changeState(AttackStart::get());
            return;
        }
    }
    // A target that can move is reconsidered every 30 turns, since a path found earlier may lead
    // to where it no longer is. The hero takes no step on that turn.
    if (movingTarget(hero) && recheckTurn(hero)) {
        hero->changeState(hero->getTargetFindState());
        return;
    }
    walk(hero, !hero->hasState(KXBattleUnit::kStateAirborne));
    if (KXBattleUnitViewProtocol* view = hero->getView()) {
        view->jumpOverWall();
    }
}

// A defender gives up the chase once the target leaves its defense area. Walls do not stop it, and
// unlike MoveDefault it takes its step before the periodic new search.
void MoveEnemy::onUpdate(KXBattleHero* hero) {
    if (!aliveTarget(hero) || !hero->isInsideDefenseArea(hero->getTarget())) {
        hero->changeState(hero->getTargetFindState());
        return;
    }
    if (hero->isInsideAttackRange(hero->getTarget(), hero->getPosition())) {
        hero->changeState(AttackStart::get());
        return;
    }
    walk(hero, false);
    if (movingTarget(hero) && recheckTurn(hero)) {
        hero->changeState(hero->getTargetFindState());
    }
}

void MoveFlying::onStateChanged(KXBattleHero* hero) {
    hero->updateDirectionAndWalk();
}

void MoveFlying::onUpdate(KXBattleHero* hero) {
    if (!aliveTarget(hero)) {
        hero->changeState(hero->getTargetFindState());
        return;
    }
    if (hero->isInsideAttackRange(hero->getTarget(), hero->getPosition())) {
        hero->changeState(AttackStart::get());
        return;
    }
    const KXVec2 offset = hero->getTargetPosition() - hero->getPosition();
    const float speed = hero->getMoveSpeed();
    // Squares are compared to avoid a root. At speed 5 an offset of (3, 3) gives 25 > 18, so the
    // hero lands exactly on the goal; at (4, 4) it gives 25 < 32 and it flies a full step. Without
    // the snap it would overshoot and circle the goal.
    if (speed * speed > offset.x * offset.x + offset.y * offset.y) {
        hero->setPosition(hero->getTargetPosition());
        hero->path().clear();
    } else {
        hero->setPosition(hero->getPosition() + hero->getTargetDirection() * speed);
    }
    hero->updatePosition();
    // For a moving target the hero searches again; for a fixed one it only refreshes its direction
    // towards the same goal.
    if (recheckTurn(hero)) {
        if (movingTarget(hero)) {
            hero->changeState(hero->getTargetFindState());
        } else {
            hero->updateDirectionAndWalk();
        }
    }
}

// Adds the defense area limit to MoveFlying and leaves the rest to it, including the check for a
// dead or hidden target.
void MoveFlyingEnemy::onUpdate(KXBattleHero* hero) {
    if (hero->getTarget() == nullptr || !hero->isInsideDefenseArea(hero->getTarget())) {
        hero->changeState(hero->getTargetFindState());
        return;
    }
    MoveFlying::onUpdate(hero);
}

// The attack type of the hero master picks the form of the blow: 2 shoots, 3 hits a circle around
// the target position, 4 hits a fan in front of the hero, and all other values hit one target.
State* Attack::getState(const KXBattleHero* hero) {
    switch (hero->getMaster().AttackType) {
        case 2:
            return shared<AttackBullet>();
        case 3:
            return shared<AttackMulti>();
        case 4:
            return shared<AttackInFan>();
        default:
            return shared<AttackSingle>();
    }
}

void AttackBlow::onDispose(KXBattleHero* hero) {
    hero->clearState(KXBattleUnit::kStateWindUp);
}

State* AttackStart::get() {
    return shared<AttackStart>();
}

void AttackStart::onStateChanged(KXBattleHero* hero) {
    hero->beginAttack();
}

void AttackStart::onUpdate(KXBattleHero* hero) {
    // With a last action on turn 100 and 12 wind-up turns, the hero leaves this state on turn 112.
    // The hit belongs to the attack state chosen here.
    if (hero->getCurrentTurn() - hero->getLastActionTurn() >= hero->getWindUpTurns()) {
        hero->changeState(hero->getAttackState());
    }
}

// A target that is gone by now costs the hero its blow: it deals no damage but still goes through
// the waiting time. The other attack states do the same.
void AttackSingle::onUpdate(KXBattleHero* hero) {
    hero->beginHit();
    if (hero->getTarget() != nullptr) {
        strike(hero, hero->getTarget());
    }
    hero->changeState(AttackWaiting::get());
}

void AttackMulti::onUpdate(KXBattleHero* hero) {
    KXBattleUnit* target = hero->getTarget();
    hero->beginHit();
    if (target != nullptr) {
        const KXVec2 point = hero->getTargetPosition();
        const float radius = static_cast<float>(hero->getSplashRadius());
        std::vector<KXBattleUnit*> candidates;
        // The search is wider than the blow so that units whose centre lies outside the circle but
        // whose body reaches in are found: a radius of 50 and a target body of 20 give 71. The
        // exact test follows for each candidate with its own body radius.
        manager(hero).getKNearestNeighbor(*hero, point, areaMask(hero), hero->getExclusionMask(), 0.0f,
                                          radius + target->getBodyRadius() + 1.0f, candidates);
        // The direct hit on the target applies only when the search returns nothing at all.
        if (candidates.empty()) {
            strike(hero, target);
        }
        for (KXBattleUnit* unit : candidates) {
            if (KXBattleMoveUnit::isInsideAttackRange(unit->getCenterPositioin(), unit->getBodyRadius(), point,
                                                      radius)) {
                strike(hero, unit);
            }
        }
    }
    hero->changeState(AttackWaiting::get());
}

// Strikes units within half the attack angle to either side of the line from the hero's centre to
// its target position. An angle of 90 allows 45 degrees on each side.
void AttackInFan::onUpdate(KXBattleHero* hero) {
    KXBattleUnit* target = hero->getTarget();
    hero->beginHit();
    if (target != nullptr) {
        const KXVec2 centre = hero->getCenterPositioin();
        const float radius = static_cast<float>(hero->getMaster().AttackRadius);
        const float angle = static_cast<float>(hero->getMaster().AttackAngle / 2) * kDegree;
        std::vector<KXBattleUnit*> candidates;
        manager(hero).getKNearestNeighbor(*hero, centre, areaMask(hero), hero->getExclusionMask(), 0.0f,
                                          radius + target->getBodyRadius() + 1.0f, candidates);
        bool hit = false;
        if (!candidates.empty()) {
            KXBattleUnit::removeOutsideOfFanShape(centre, hero->getTargetPosition() - centre, angle, candidates);
            for (KXBattleUnit* unit : candidates) {
                const KXVec2 offset = unit->getCenterPositioin() - centre;
                // Distance is taken to the unit's centre, without its body radius, so a unit that
                // only touches the edge is not struck here.
                if (offset.x * offset.x + offset.y * offset.y <= radius * radius) {
                    strike(hero, unit);
                    hit = true;
                }
            }
        }
        // Unlike AttackMulti, this falls back to the target whenever nobody was struck, even if
        // candidates were found and then filtered out.
        if (!hit) {
            strike(hero, target);
        }
    }
    hero->changeState(AttackWaiting::get());
}

// A non-positive missile speed would never arrive; such a shot takes one flight turn.
void AttackBullet::onUpdate(KXBattleHero* hero) {
    KXBattleUnit* target = hero->getTarget();
    if (target != nullptr) {
        const KXVec2 aim = target->getCenterPositioin();
        KXVec2 fire;
        KXVec2 direction;
        hero->calcBulletInfo(aim, fire, direction);
        // Missile speed is per second and a second has 30 turns, so 300 means 10 per turn.
        // Dividing by 30.0 keeps fractions that an integer division would drop.
        const float speed = static_cast<float>(hero->getMaster().MissileSpeed / 30.0);
        KXBattleBullet::AttackInfo attack;
        attack.damageKind = hero->getSplashRadius() > 0 ? KXBattleBullet::kSplash : KXBattleBullet::kSingleTarget;
        attack.splashRadius = static_cast<float>(hero->getSplashRadius());
        attack.damage = hero->getAttackValue();
        attack.multiplier = hero->getMaster().AttackBonusEffect;
        attack.velocityX = direction.x * speed;
        attack.velocityY = direction.y * speed;
        // The flight time is rounded down but is at least one turn: at 10 per turn, a distance of
        // 95 takes 9 turns and a distance of 4 takes 1.
        attack.flightTurns = speed > 0.0f ? std::max(1, static_cast<int>((aim - fire).length() / speed)) : 1;
        const KXBattleUnit::FilterInfo filter{0, hero->getTargetMask(), hero->getExclusionMask()};
        if (KXBattleBullet* bullet = KXBattleBullet::create(*hero, attack, filter, target, hero->getBattleUtil())) {
            bullet->setInitialPos(fire);
        }
        // The hero deals no damage itself here, since the bullet carries it. The flag is therefore
        // raised when the shot is fired, not when it lands.
        if (hero->getAttackValue() > 0) {
            hero->setFindTargetFlagToTarget(target);
        }
    }
    hero->changeState(AttackWaiting::get());
}

State* AttackWaiting::get() {
    return shared<AttackWaiting>();
}

void AttackWaiting::onUpdate(KXBattleHero* hero) {
    if (hero->isWaitingTurn()) {
        return;
    }
    if (!aliveTarget(hero)) {
        hero->changeState(hero->getTargetFindState());
        return;
    }
    const KXBattleUnit* target = hero->getTarget();
    // Only targets that can move are tested for range again. A fixed target that was in reach for
    // the last blow still is, as the hero does not move while it attacks.
    const bool fled = movingTarget(hero) && !KXBattleMoveUnit::isInsideAttackRange(
                                                target->getPosition(), target->getBodyRadius(), hero->getPosition(),
                                                static_cast<float>(hero->getAttackRange()));
    // Some heroes choose a new target after each blow even if the old one is still in reach. The
    // others go straight back to the wind-up.
    if (fled || hero->isUpdateTargetEveryAttack()) {
        hero->changeState(hero->getTargetFindState());
    } else {
        hero->changeState(AttackStart::get());
    }
}

// A skill counted but not yet cast keeps the hero in the skill wait, so a stop across its turn never loses it.
State* StatusChange::getState(const KXBattleHero* hero) {
    // A stop outranks the skill and the skill outranks a knock back, so a hero with several of
    // them works through them in that order.
    if (hero->hasState(KXBattleUnit::kStateStopped)) {
        return shared<Stop>();
    }
    if (hero->isSkillWaiting() || hero->isSkillPending()) {
        return shared<SkillWait>();
    }
    if (hero->hasState(KXBattleUnit::kStateKnockedBack)) {
        return shared<KnockBack>();
    }
    return nullptr;
}

void Stop::onUpdate(KXBattleHero* hero) {
    if (!hero->hasState(KXBattleUnit::kStateStopped)) {
        // Asking for the status again, not going straight to a search, lets a skill or knock back
        // that built up during the stop take its turn.
        hero->changeState(hero->getStatusChangeState());
    }
}

void KnockBack::onUpdate(KXBattleHero* hero) {
    // The movement comes before the test, so a knock back that ends with this update releases the
    // hero on the same turn.
    hero->updateKnockBack();
    if (!hero->hasState(KXBattleUnit::kStateKnockedBack)) {
        hero->changeState(hero->getStatusChangeState());
    }
}

void SkillWait::onStateChanged(KXBattleHero* hero) {
    hero->beginSkill();
}

void SkillWait::onUpdate(KXBattleHero* hero) {
    // The skill is cast before the flags are read, so a hero whose last skill is done can leave on
    // this very turn, while one with another skill waiting stays.
    if (hero->isSkillInvokeTurn()) {
        hero->invokeSkill();
    }
    if (!hero->isSkillWaiting() && !hero->isSkillPending()) {
        hero->changeState(hero->getStatusChangeState());
    }
}

}  // namespace KXBattleHeroState
