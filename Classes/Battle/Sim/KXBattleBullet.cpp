/*
 * Moves shots through a battle turn by turn and deals their damage when they arrive. create builds
 * a shot and hands it to the battle field; setInitialPos must come before the first turn, because
 * a lobbed path is computed from the start position. onAdvanceTurn then ages the shot, moves it,
 * tests for a hit and deals damage through the virtual applyDamage methods, crediting the owner. A
 * plain shot hits and finishes in the same turn, while the ice ball stays in the hit phase until
 * its freeze has run out.
 */
#include "Battle/Sim/KXBattleBullet.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleTurns.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"

namespace {

using KXBattleTurns::kPerTurn;

}  // namespace

namespace {

// The memory of finished shots by size, for the next shots of that size. Sanitizer builds give every shot its own
// memory, so that a shot used after it was freed is still caught.
class ShotMemory {
public:
    void* take(std::size_t size) {
        std::vector<void*>& blocks = blocksOf(size);
        if (blocks.empty()) {
            return ::operator new(size);
        }
        void* memory = blocks.back();
        blocks.pop_back();
        return memory;
    }
    // The block stays in the freeing thread's list and does not go back to the heap. The size must
    // be the one it was taken with, or a later take could hand out too small a block.
    void give(void* memory, std::size_t size) { blocksOf(size).push_back(memory); }

    // Kept for the thread's life: shots may be freed by static destructors after the thread's own are done.
    static ShotMemory& ofThisThread() {
        thread_local ShotMemory* memory = new ShotMemory();
        return *memory;
    }

private:
    // Adding a list for a new size may move the other lists, so the returned reference holds only
    // until the next new size; take and give use it at once.
    std::vector<void*>& blocksOf(std::size_t size) {
        for (auto& [blockSize, blocks] : m_blocks) {
            if (blockSize == size) {
                return blocks;
            }
        }
        return m_blocks.emplace_back(size, std::vector<void*>()).second;
    }

    std::vector<std::pair<std::size_t, std::vector<void*>>> m_blocks;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepShotMemory = false;
#else
constexpr bool kKeepShotMemory = true;
#endif

}  // namespace

void* KXBattleBullet::operator new(std::size_t size) {
    return kKeepShotMemory ? ShotMemory::ofThisThread().take(size) : ::operator new(size);
}

void KXBattleBullet::operator delete(void* memory, std::size_t size) noexcept {
    // A null kept in the pool would come back from take as the memory of a later shot.
    if (memory == nullptr) {
        return;
    }
    if (kKeepShotMemory) {
        ShotMemory::ofThisThread().give(memory, size);
    } else {
        ::operator delete(memory);
    }
}

// The fraction is dropped: 100 pixels at 30 a turn give 3 turns, and 20 pixels at 30 give 0,
// raised to 1. With a flightTurns of 0, isAlive would be false before the first move.
int KXBattleBullet::flightTurnsFor(float distance, float speed) {
    return speed > 0.0f ? std::max(1, static_cast<int>(distance / speed)) : 1;
}

KXBattleBullet* KXBattleBullet::create(KXBattleUnit& owner, const AttackInfo& attack, const FilterInfo& filter,
                                       KXBattleUnit* target, const BattleUtil& util) {
    auto* bullet = new KXBattleBullet(owner, attack, filter, target, util);
    // Until addAttackObject the bullet belongs to this method, so a failed init or a missing
    // field, which leaves nobody to own it, deletes it here.
    if (!bullet->init() || util.field == nullptr) {
        delete bullet;
        return nullptr;
    }
    util.field->addAttackObject(bullet);
    return bullet;
}

// The owner is kept by reference and asked at the hit whether it still lives, so the owner object
// must exist until then, even when dead.
KXBattleBullet::KXBattleBullet(KXBattleUnit& owner, const AttackInfo& attack, const FilterInfo& filter,
                               KXBattleUnit* target, const BattleUtil& util)
    : KXBattleUnit(filter, util),
      m_owner(owner),
      m_unitType(target != nullptr ? owner.getUnitType() : 0),
      m_ownerKind(owner.getKind()),
      m_direction(KXVec2(attack.velocityX, attack.velocityY).normalized()),
      m_attack(attack),
      m_creationTurn(getCurrentTurn()) {
    m_target = target;
}

void KXBattleBullet::setInitialPos(const KXVec2& position) {
    m_position = position;
    m_startPosition = position;
    updatePosition();
}

KXBattleUnitViewProtocol* KXBattleBullet::getOwnerView() const {
    return m_owner.getView();
}

KXBattleUnitViewProtocol* KXBattleBullet::createView() {
    KXBattleUnitViewProtocol* view = m_util.field != nullptr ? m_util.field->createBulletView(*this) : nullptr;
    return view != nullptr ? view : KXBattleSharedNullView::get();
}

void KXBattleBullet::onAdvanceTurn() {
    if (m_phase == kFinished) {
        return;
    }
    ++m_age;
    if (m_phase == kFlying) {
        switch (m_attack.damageKind) {
            case kSingleTarget:
                flightStep();
                singleTargetTest();
                break;
            case kSplash:
                flightStep();
                splashTest();
                break;
            default:
                lobbedStep();
                break;
        }
        updatePosition();
    }
    // finishHit puts the age past flightTurns, so a shot finishes in the turn of its hit. A
    // single-target shot with a null target also ends here once its turns are used up, without
    // dealing damage.
    if (!isAlive()) {
        onDestroy();
    }
}

void KXBattleBullet::flightStep() {
    // The counter runs only for a homing shot with a target; on every tenth such turn the shot
    // turns towards the target and keeps its speed. A velocity of (3, 4) has speed 5, so a new
    // direction of (1, 0) gives (5, 0).
    if (m_attack.homing != 0 && m_target != nullptr && ++m_reaimCounter >= kReaimTurns) {
        m_reaimCounter = 0;
        m_direction = (m_target->getClosestTilePos(m_position) - m_position).normalized();
        const float speed = KXVec2(m_attack.velocityX, m_attack.velocityY).length();
        m_attack.velocityX = speed * m_direction.x;
        m_attack.velocityY = speed * m_direction.y;
        if (m_view != nullptr) {
            m_view->updateDirection();
        }
    }
    m_position += KXVec2(m_attack.velocityX, m_attack.velocityY);
}

void KXBattleBullet::finishHit() {
    // One past flightTurns makes the base isAlive false however early the hit came: a hit at age 4
    // of 10 sets the age to 11.
    m_age = m_attack.flightTurns + 1;
    m_phase = kHit;
}

void KXBattleBullet::singleTargetTest() {
    if (m_target == nullptr) {
        return;
    }
    const float radius = m_target->getBodyRadius();
    const bool reached = m_position.distanceSq(m_target->getClosestTilePos(m_position)) < radius * radius;
    // When the flight turns run out the target is hit wherever it stands, so the distance test can
    // only bring the hit forward.
    if (reached || m_age >= m_attack.flightTurns) {
        applyDamageOne(m_target);
        finishHit();
    }
}

// The units in the splash's reach, in a list lent by the unit manager, get its damage; without a manager nothing is
// in reach.
void KXBattleBullet::splash(bool lobbed) {
    const auto apply = [this, lobbed](std::vector<KXBattleUnit*>& victims) {
        if (lobbed) {
            applyDamageParabola(victims);
        } else {
            applyDamageRange(victims);
        }
    };
    if (m_util.manager == nullptr) {
        // The empty list still goes through the virtual methods, because they also clear the
        // view's hit flag or start the ice ball's freeze phase.
        std::vector<KXBattleUnit*> none;
        apply(none);
        return;
    }
    KXBattleUnitManager::ScratchList victims(*m_util.manager);
    m_util.manager->getKNearestNeighbor(*this, m_position, getTargetMask(), getExclusionMask(), 0.0f,
                                        m_attack.splashRadius, victims.units());
    apply(victims.units());
}

void KXBattleBullet::splashTest() {
    if (m_age < m_attack.flightTurns) {
        return;
    }
    splash(false);
    finishHit();
}

// A parabola of kArcHeight pixels at half the flight, added to the straight line from the start.
void KXBattleBullet::lobbedStep() {
    const float t = static_cast<float>(m_age);
    // With flightTurns 20, h is about 10: the arc is about 150 at turn 5, 200 at turn 10 and 0 at
    // turn 20. The small addend keeps the divisor from being 0 when flightTurns is 0.
    const float h = static_cast<float>(m_attack.flightTurns) * 0.5f + 0.00001f;
    const float arc = kArcHeight - kArcHeight / (h * h) * ((t - h) * (t - h));
    // The position comes from the start and the age rather than from the last position, so
    // rounding does not add up over the flight.
    m_position = KXVec2(m_startPosition.x + t * m_attack.velocityX, m_startPosition.y + t * m_attack.velocityY + arc);
    if (m_age >= m_attack.flightTurns) {
        splash(true);
        finishHit();
    }
}

void KXBattleBullet::hit(KXBattleUnit& unit, const KXVec2& origin) {
    m_owner.addDamageDealt(unit.onDamage(m_attack.damage, getTargetMask(), m_attack.multiplier));
    if (m_attack.knockbackDistance >= 1) {
        const KXVec2 away = (unit.getCenterPositioin() - origin).normalized();
        unit.knockbackEffect(away * static_cast<float>(m_attack.knockbackDistance) * kPerTurn, m_attack.knockbackTurns);
    }
}

void KXBattleBullet::applyDamageOne(KXBattleUnit* unit) {
    if (unit != nullptr) {
        // The push goes away from the shooter while it lives, and otherwise away from the shot
        // itself.
        hit(*unit, m_owner.isAlive() ? m_owner.getCenterPositioin() : m_position);
    }
}

void KXBattleBullet::applyDamageRange(std::vector<KXBattleUnit*>& units) {
    for (KXBattleUnit* unit : units) {
        applyDamageOne(unit);
    }
}

void KXBattleBullet::applyDamageParabola(std::vector<KXBattleUnit*>& units) {
    if (units.empty() && m_view != nullptr) {
        m_view->setHitFlag(false);
    }
    for (KXBattleUnit* unit : units) {
        if (unit != nullptr) {
            // Units are pushed outward from the landing point, not away from the shooter as in
            // applyDamageOne.
            hit(*unit, m_position);
        }
    }
}

void KXBattleBullet::onAttack() {}

int KXBattleBullet::onDamage(int, unsigned, int) {
    return 0;
}

void KXBattleBullet::onDestroy() {
    if (m_view != nullptr) {
        m_view->beginDamageEffect(0, 0, false);
    }
    m_phase = kFinished;
}

bool KXBattleBullet::isAlive() const {
    return m_age < m_attack.flightTurns;
}

bool KXBattleBullet::isRemovable() const {
    return m_phase == kFinished && (m_view == nullptr || !m_view->isRunningAnimation());
}

int KXBattleBullet::getUnitType() const {
    return m_unitType;
}

KXBattleBullet_IceBall::KXBattleBullet_IceBall(int freezeTurns, KXBattleUnit& owner, const AttackInfo& attack,
                                               const FilterInfo& filter, KXBattleUnit* target, const BattleUtil& util)
    : KXBattleBullet(owner, attack, filter, target, util), m_freezeTurns(freezeTurns) {}

void KXBattleBullet_IceBall::onAdvanceTurn() {
    if (m_phase == kFinished) {
        return;
    }
    ++m_age;
    if (m_phase == kFlying) {
        // The damage kind is not consulted here: the ball flies by flightStep and splashes when
        // its turns run out.
        flightStep();
        splashTest();
        updatePosition();
    } else if (m_freezeTurns-- <= 1) {
        onDestroy();
    }
}

void KXBattleBullet_IceBall::freeze(KXBattleUnit& unit) {
    // A unit already stopped belongs to whoever stopped it: it is neither remembered nor released here.
    if (!unit.hasState(kStateStopped)) {
        unit.stopEffect(true, kStopByIceBall);
        m_frozen.push_back(&unit);
    }
    // Damage is dealt even to a unit that was already stopped. This bypasses hit, so the ice ball
    // knocks nothing back.
    m_owner.addDamageDealt(unit.onDamage(m_attack.damage, getTargetMask(), m_attack.multiplier));
}

// Runs even when nothing was caught, so the ball enters the hit phase either way.
void KXBattleBullet_IceBall::showFreeze() {
    m_phase = kHit;
    if (m_view != nullptr) {
        m_view->beginDamageEffect(m_attack.damage, getKind(), false);
    }
}

void KXBattleBullet_IceBall::applyDamageOne(KXBattleUnit* unit) {
    if (unit != nullptr) {
        freeze(*unit);
    }
    showFreeze();
}

void KXBattleBullet_IceBall::applyDamageRange(std::vector<KXBattleUnit*>& units) {
    for (KXBattleUnit* unit : units) {
        if (unit != nullptr) {
            freeze(*unit);
        }
    }
    showFreeze();
}

void KXBattleBullet_IceBall::onDestroy() {
    // The units are held by plain pointer and must still exist when the freeze ends. Clearing the
    // list afterwards makes a second call release nothing.
    for (KXBattleUnit* unit : m_frozen) {
        unit->stopEffect(false, kStopByCard);
    }
    m_frozen.clear();
    m_phase = kFinished;
}

// Judged by the phase, because finishHit has already put the age past flightTurns while the freeze
// is still running.
bool KXBattleBullet_IceBall::isAlive() const {
    return m_phase != kFinished;
}

bool KXBattleBullet_IceBall::isRemovable() const {
    return !isAlive() && (m_view == nullptr || !m_view->isRunningAnimation());
}
