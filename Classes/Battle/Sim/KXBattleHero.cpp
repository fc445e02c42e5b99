/*
 * Turns a hero's record, levels and bonuses into a unit that acts once a turn through a state
 * machine. create() builds the unit and binds it to its row in the heroes manager, and the
 * constructor fixes its numbers; after that onAdvanceTurn() picks a state when one is needed and
 * lets it act, while knockback, stop, flying and jump effects switch the state from outside. The
 * skill runs in a loop with the manager: damage dealt fills the gauge, a full gauge marks the row
 * ready, the manager later calls prepareSkill(), and invokeSkill() casts the magic and empties the
 * gauge.
 */
#include "Battle/Sim/KXBattleHero.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleHeroState.h"
#include "Battle/Sim/KXBattleMagic.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleTurns.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"
#include "Battle/Sim/KXPathFinder.h"
#include "core/KXSaturated.h"
#include "core/KXTileGeometry.h"

namespace {

using KXBattleTurns::turnsOf;

using KXBattleTurns::kPerTurn;
using KXTileGeometry::kIsometric;
// MoveType 2 sets the flying bit for good, so flyingEffect() ignores such a hero. MoveType 3 keeps
// the ground bit but starts in the airborne state, so jumpEffect() ignores it.
constexpr int kAlwaysFlying = 2;
constexpr int kAlwaysAirborne = 3;
constexpr int kHealerCode = 5;
// Length of one tile in field units; ranges given in tiles are multiplied by it before they are
// compared with positions.
constexpr double kTile = 96.0;

// The filters of one AttackBonusTarget code, one for each side the hero can fight on.
struct FavouriteFilter {
    int code;
    KXBattleUnit::FilterInfo attacker;
    KXBattleUnit::FilterInfo defender;
};

constexpr FavouriteFilter kFavourites[] = {
    {2, {0x400, 0x008, 0x401}, {0x200, 0x401, 0x200}},
    {3, {0x400, 0x004, 0x401}, {0x200, 0x401, 0x200}},
    {4, {0x400, 0x010, 0x401}, {0x200, 0x401, 0x200}},
    {kHealerCode, {0x420, 0x401, 0x020}, {0x220, 0x200, 0x020}},
};
// Used for each code that has no row in kFavourites.
constexpr FavouriteFilter kAnyFavourite{0, {0x400, 0x20e, 0x401}, {0x200, 0x401, 0x200}};

// Multiplies in float and saturates the result, so a product beyond the int range is clamped
// instead of overflowing. For example 1000 at 1.1 gives 1100.
int scaled(int value, float factor) {
    return KXSaturated::toInt(static_cast<double>(static_cast<float>(value) * factor));
}

// Sectors whose missile offset is mirrored: the hero faces left there.
bool mirrored(int sector) {
    switch (sector) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 9:
        case 10:
        case 11:
        case 15:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Copies the side's filter from the table, then adds the hero's own movement bit and the kinds it
// cannot hit. The table holds no movement bit for the hero itself, so the filter is complete after
// these additions and not before.
KXBattleUnit::FilterInfo KXBattleHero::filterFor(const KXHeroData& master, bool defender) {
    FavouriteFilter favourite = kAnyFavourite;
    for (const FavouriteFilter& entry : kFavourites) {
        if (entry.code == master.AttackBonusTarget) {
            favourite = entry;
        }
    }
    FilterInfo filter = defender ? favourite.defender : favourite.attacker;
    // Sets one of the two bits: MoveType 3 counts as ground here, although the hero starts
    // airborne.
    filter.kind |= master.MoveType == kAlwaysFlying ? kKindFlying : kKindGround;
    if (!master.IsAirTarget) {
        filter.exclusionMask |= kKindFlying;
    }
    if (!master.IsGroundTarget) {
        filter.exclusionMask |= kKindGround;
    }
    return filter;
}

// Binding comes after init(), so a hero that fails to start is deleted before the manager holds a
// pointer to it. It also comes after the constructor has filled the hit points, because a
// defender's row may replace them with a saved value. A hero whose type has no row is still
// returned; it keeps kNoIndex, and its gauge then stays at 0.
KXBattleHero* KXBattleHero::create(int heroTypeId, int level, int skillLevel, int campGrade, bool defender,
                                   const BattleUtil& util) {
    // The whole context is required here because later steps use it untested: invokeSkill() places
    // its magic through the field directly.
    if (util.manager == nullptr || util.scheduler == nullptr || util.field == nullptr || util.state == nullptr) {
        return nullptr;
    }
    const KXHeroData* master = KXHeroData::getData(heroTypeId);
    if (master == nullptr) {
        return nullptr;
    }
    auto* hero = new KXBattleHero(*master, level, skillLevel, campGrade, filterFor(*master, defender), util);
    if (!hero->init()) {
        delete hero;
        return nullptr;
    }
    KXBattleHeroManager& heroes = util.state->getHeroManager();
    defender ? heroes.addEnemyHero(hero) : heroes.addAttackerHero(hero);
    return hero;
}

// Numbers are built in layers: record plus camp bonus, then the attacker's hero bonus, then the
// magic card. The base values are stored before the card layer, so they show the hero without
// cards. For example attack 500 with a camp bonus of 20 is 520, an attackBonus of 1100 makes the
// base 572, and a card factor of 1.5 makes the current value 858.
KXBattleHero::KXBattleHero(const KXHeroData& master, int level, int skillLevel, int campGrade, const FilterInfo& filter,
                           const BattleUtil& util)
    : KXBattleMoveUnit(filter, util),
      m_master(master),
      m_skill(master.SkillId != 0 ? KXHeroSkillData::getData(master.SkillId) : nullptr),
      m_level(level),
      m_skillLevel(skillLevel),
      m_camp(KXHeroCampData::getData(master.HeroCampId, campGrade)),
      m_campGrade(campGrade) {
    m_baseAttack = master.getAttackValue(level) + (m_camp != nullptr ? m_camp->AttackValueBonus : 0);
    m_baseMaxHitPoint = master.getHP(level) + (m_camp != nullptr ? m_camp->HpBonus : 0);
    m_baseMoveSpeed = master.getMoveSpeed(level) + (m_camp != nullptr ? m_camp->MoveSpeedBonus : 0);
    if (!isDefender() && util.state != nullptr) {
        if (const KXBattleHeroBonus::Data* bonus = util.state->getHeroBonus().getBonus(master.TypeId)) {
            // Hero bonuses are in thousandths, so 1000 leaves the attack as it is. The defence
            // bonus becomes a factor on damage taken, so a smaller one protects better.
            m_baseAttack = scaled(m_baseAttack, static_cast<float>(bonus->attackBonus * 0.001));
            m_defenseMultiplier = static_cast<float>(bonus->defenseBonus * 0.001);
        }
    }
    m_attackValue = m_baseAttack;
    m_maxHitPoint = m_baseMaxHitPoint;
    int speed = m_baseMoveSpeed;
    m_attackRange = master.AttackRange;
    m_splashRadius = master.AttackRadius;
    // Picks up cards played before this hero was built. The hero is not bound to its row yet, so
    // these cards have not reached it by the manager's other way, and later ones arrive there
    // through applyMagicCardBonus(); no card counts twice.
    const KXBattleCardEffect::Bonus* card = !isDefender() && util.state != nullptr
                                                ? util.state->getHeroManager().getAttackerMagicCardBonus(master.TypeId)
                                                : nullptr;
    if (card != nullptr) {
        m_attackValue = scaled(m_attackValue, card->attack);
        m_maxHitPoint = scaled(m_maxHitPoint, card->hitPoint);
        m_attackRange = scaled(m_attackRange, card->range);
        m_splashRadius = scaled(m_splashRadius, card->range);
        speed = scaled(speed, card->speed);
    }
    // The floor keeps the speed above zero, even when a card factor brings it to 0 or below.
    m_moveSpeed = std::max(0.01f, static_cast<float>(speed) * kPerTurn);
    m_interval = turnsOf(master.AttackInterval);
    // Milliseconds to turns at 30 turns a second, with the fraction dropped: sound frame 10 at 100
    // ms a frame is 1000 ms, so 30 turns.
    m_windUpTurns =
        static_cast<int>(static_cast<float>(master.AttackSoundFrame * master.AnimationInterval) * 0.001 * 30.0);
    // Life starts full at the card-scaled maximum, so this must follow the card step.
    m_hitPoint = m_maxHitPoint;
    if (master.MoveType == kAlwaysAirborne) {
        setState(kStateAirborne);
    }
}

// The state is shared between heroes, so it is told to let go of this one and is not deleted.
KXBattleHero::~KXBattleHero() {
    if (m_state != nullptr) {
        m_state->onDispose(this);
    }
}

KXVec2 KXBattleHero::getTargetDirection() const {
    return m_targetDirection;
}

int KXBattleHero::getUnitType() const {
    return m_master.TypeId;
}

std::string KXBattleHero::getName() const {
    return m_master.Name;
}

// This and the base maximum life and speed include the camp bonus but no cards; range, radius and
// interval come straight from the record.
int KXBattleHero::getBaseAttackValue() const {
    return m_baseAttack;
}

int KXBattleHero::getBaseAttackRange() const {
    return m_master.AttackRange;
}

int KXBattleHero::getBaseAttackRadius() const {
    return m_master.AttackRadius;
}

int KXBattleHero::getBaseMaxHP() const {
    return m_baseMaxHitPoint;
}

int KXBattleHero::getBaseMoveSpeed() const {
    return m_baseMoveSpeed;
}

int KXBattleHero::getBaseAttackInterval() const {
    return m_master.AttackInterval;
}

// Falls back to a null view when there is no field or the field makes no view, so the result is
// not null.
KXBattleUnitViewProtocol* KXBattleHero::createView() {
    KXBattleUnitViewProtocol* view = m_util.field != nullptr ? m_util.field->createUnitView(*this) : nullptr;
    return view != nullptr ? view : new KXBattleNullUnitView();
}

// Clamped to the grid, so a point outside the map still gives a tile the path finder can index:
// 12.9 becomes 12 and -3 becomes 0.
KXiVec2 KXBattleHero::tileOf(const KXVec2& point) const {
    const KXVec2 tile = m_util.field != nullptr ? m_util.field->convertToTileCoordinate(point) : KXVec2();
    return KXiVec2(std::clamp(static_cast<int>(tile.x), 0, KXPathFinder::kGridSize - 1),
                   std::clamp(static_cast<int>(tile.y), 0, KXPathFinder::kGridSize - 1));
}

// The search for a new target comes first, so the state updated at the end already belongs to this
// turn's decision.
void KXBattleHero::onAdvanceTurn() {
    const bool retarget = m_util.state != nullptr && m_util.state->isRetarget();
    if (retarget || hasState(kStateSearchAgain)) {
        clearState(kStateSearchAgain);
        // A target of the defender kind is kept through a retarget; with another target, or none,
        // the hero searches again. The request is cleared either way, so it acts once.
        if (m_target == nullptr || (m_target->getKind() & kKindDefender) == 0) {
            changeState(getTargetFindState());
        }
    }
    // A defender's index counts rows in the enemy list, while the gauge reads attacker rows, so a
    // defender must stay out of this check or it would read another hero's row.
    if (!isDefender()) {
        checkSkillNotification();
    }
    // True on the first turn, before any effect has set a state; the call below relies on it.
    if (m_state == nullptr) {
        changeState(getTargetFindState());
    }
    m_state->onUpdate(this);
}

void KXBattleHero::onAttack() {}

// The multiplier applies when the attacker's mask meets a kind bit of this hero outside 0x401, and
// the defence factor follows. 100 damage with multiplier 2 becomes 200, and a defence factor of
// 0.8 passes 160 on to the base class.
int KXBattleHero::onDamage(int damage, unsigned attackerMask, int multiplier) {
    if (((m_filter.kind & ~0x401u) & attackerMask) != 0) {
        damage *= multiplier;
    }
    // Zero and negative amounts pass unchanged. Skipping a factor of exactly 1 also avoids the
    // trip through float, which loses digits above 16777216.
    if (damage > 0 && m_defenseMultiplier != 1.0f) {
        damage = scaled(damage, m_defenseMultiplier);
    }
    return KXBattleMoveUnit::onDamage(damage, attackerMask, multiplier);
}

void KXBattleHero::onDestroy() {
    KXBattleMoveUnit::onDestroy();
    beginDying();
}

// The base call must come first: the state is chosen from the status that it sets. The same order
// holds in stopEffect(), where ending the stop leads back to target finding if no other status
// applies.
void KXBattleHero::knockbackEffect(const KXVec2& velocity, int turns) {
    KXBattleMoveUnit::knockbackEffect(velocity, turns);
    changeState(getStatusChangeState());
}

void KXBattleHero::stopEffect(bool on, StopType type) {
    KXBattleMoveUnit::stopEffect(on, type);
    changeState(getStatusChangeState());
}

void KXBattleHero::flyingEffect(bool on) {
    if (m_master.MoveType == kAlwaysFlying) {
        return;
    }
    // The filter changes before the search starts, so the search begins with the new movement
    // kind.
    setFlyingFilter(on);
    changeState(getTargetFindState());
    KXBattleUnit::flyingEffect(on);
    if (m_view != nullptr) {
        m_view->beginFlyingEffect(on);
    }
}

void KXBattleHero::jumpEffect(bool on) {
    if (m_master.MoveType == kAlwaysAirborne) {
        return;
    }
    KXBattleMoveUnit::jumpEffect(on);
    // A hero that flies keeps its current state; one on the ground looks for a target again, both
    // when the jump starts and when it ends.
    if (!isFlying()) {
        changeState(getTargetFindState());
    }
}

// Entering the current state again does nothing, not even its entry step, because states are
// compared by address. The old state is disposed of while it is still current, and the new one is
// stored before its entry step runs, so a further change made inside that step starts from the
// right state.
void KXBattleHero::changeState(KXBattleHeroState::State* state) {
    if (state == m_state) {
        return;
    }
    if (m_state != nullptr) {
        m_state->onDispose(this);
    }
    m_state = state;
    if (m_state != nullptr) {
        m_state->onStateChanged(this);
    }
}

KXBattleHeroState::State* KXBattleHero::getTargetFindState() const {
    return KXBattleHeroState::TargetFind::getState(this);
}

KXBattleHeroState::State* KXBattleHero::getPathFindState() const {
    return KXBattleHeroState::PathFind::getState(this);
}

KXBattleHeroState::State* KXBattleHero::getMoveState() const {
    return KXBattleHeroState::Move::getState(this);
}

KXBattleHeroState::State* KXBattleHero::getAttackState() const {
    return KXBattleHeroState::Attack::getState(this);
}

KXBattleHeroState::State* KXBattleHero::getStatusChangeState() const {
    KXBattleHeroState::State* status = KXBattleHeroState::StatusChange::getState(this);
    return status != nullptr ? status : getTargetFindState();
}

// Clearing the target with null keeps the last target position, so it can still be read
// afterwards.
void KXBattleHero::setAttackTarget(KXBattleUnit* unit) {
    m_target = unit;
    if (unit != nullptr) {
        m_targetPosition = unit->getCenterPositioin();
    }
}

// A unit a hero strikes turns to look again, unless it is already busy with a moving foe.
void KXBattleHero::setFindTargetFlagToTarget(KXBattleUnit* unit) const {
    // 0x401 is the mask isUpdateTargetEveryAttack() uses for the attackers' side, so a struck
    // defender is left alone here, as are healers.
    if (unit == nullptr || (unit->getKind() & 0x401u) == 0 || (unit->getKind() & kKindHealer) != 0) {
        return;
    }
    if (!unit->isTargetIsMoveUnit()) {
        unit->setState(kStateSearchAgain);
    }
}

// True for a healer and for a hero whose target mask touches its own side, meaning that its
// targets are friends.
bool KXBattleHero::isUpdateTargetEveryAttack() const {
    const unsigned ownSide = isDefender() ? 0x200u : 0x401u;
    return (m_filter.targetMask & ownSide) != 0 || (m_filter.kind & kKindHealer) != 0;
}

void KXBattleHero::updateDirectionAndWalk() {
    if (m_target != nullptr) {
        changeDirection(m_target->getCenterPositioin() - m_position);
    }
}

// Starts the wind-up and stamps the turn it began in; no damage is dealt here.
void KXBattleHero::beginAttack() {
    setState(kStateWindUp);
    m_lastActionTurn = getCurrentTurn();
    if (m_target != nullptr) {
        changeDirection(m_target->getCenterPositioin() - m_position);
    }
    if (m_view != nullptr) {
        m_view->beginAttack();
    }
}

void KXBattleHero::beginHit() {
    if (m_view != nullptr) {
        m_view->setHitFlag(true);
        m_view->beginHitAnimation();
    }
}

void KXBattleHero::beginSkill() {
    if (m_view != nullptr) {
        m_view->beginSkillAnimation();
    }
}

void KXBattleHero::beginDying() {
    if (m_view != nullptr) {
        m_view->beginDyingAnimation();
    }
}

// The direction ID selects an x and y pair from MissileOffset: ID 2 gives pair 1, entries 2 and 3.
// The clamp to 1..3 keeps the read within the first six entries.
void KXBattleHero::calcBulletInfo(const KXVec2& target, KXVec2& firePoint, KXVec2& direction) const {
    const KXVec2 heading = (target - m_position).normalized();
    const int sector = calcDirectionIndex(heading);
    const int pair = std::clamp(calcDirectionID(heading), 1, 3) - 1;
    const float dx = static_cast<float>(m_master.MissileOffset[pair * 2]);
    const float dy = static_cast<float>(m_master.MissileOffset[pair * 2 + 1]);
    firePoint = KXVec2(m_position.x + (mirrored(sector) ? -dx : dx), m_position.y + dy);
    // Measured from the fire point and not from the hero, so that the shot's line passes through
    // the target. A target exactly on the fire point leaves a zero direction, which is not
    // normalised.
    const KXVec2 shot = target - firePoint;
    direction = shot.x != 0.0f || shot.y != 0.0f ? shot.normalized() : shot;
}

float KXBattleHero::getDefenseRadius() const {
    // The half tile carries the range from the middle of the camp's tile past its edge: a
    // ScoutRange of 4 gives 4.5 * 96 = 432.
    return static_cast<float>((m_master.ScoutRange + 0.5) * kTile);
}

// Stretching y by the isometric factor turns the ellipse seen on the field into a circle, so one
// radius serves all directions. A unit exactly on the edge counts as inside.
bool KXBattleHero::isInsideDefenseArea(const KXBattleUnit* unit) const {
    if (unit == nullptr) {
        return false;
    }
    const float radius = getDefenseRadius();
    const float dx = unit->getPosition().x - m_defenseCenter.x;
    const float dy = (unit->getPosition().y - m_defenseCenter.y) * kIsometric;
    return dx * dx + dy * dy <= radius * radius;
}

// Share of the gauge filled, capped at 1. With SkillGaugeSpeed 50 and 3000 damage dealt, 1500 is
// filled, and a gauge of 2000 gives 0.75. It is 0 for an empty gauge record, which also prevents
// the division by zero, for an unbound hero and once the uses are spent.
float KXBattleHero::getSkillGageRate() const {
    if (m_master.SkillGauge == 0 || m_heroIndex == kNoIndex || m_util.state == nullptr) {
        return 0.0f;
    }
    const KXBattleHeroManager::Data* record = m_util.state->getHeroManager().getAttackerDataByIndex(m_heroIndex);
    if (record == nullptr || record->skillUses >= record->skillLimit) {
        return 0.0f;
    }
    const float filled =
        static_cast<float>(static_cast<double>(m_master.SkillGaugeSpeed) * 0.01 * std::abs(getDamageDealt()));
    return std::min(1.0f, filled / static_cast<float>(m_master.SkillGauge));
}

bool KXBattleHero::enableSkill() const {
    return m_skill != nullptr && getSkillGageRate() >= 1.0f;
}

// Marks the row ready once and stays quiet while a prepared skill has not passed its turn. The
// state needs no test of its own, because without it the gauge is 0 and enableSkill() is false.
void KXBattleHero::checkSkillNotification() {
    if (!enableSkill() || m_heroIndex == kNoIndex || m_skillInvokeTurn >= getCurrentTurn()) {
        return;
    }
    KXBattleHeroManager& heroes = m_util.state->getHeroManager();
    const KXBattleHeroManager::Data* record = heroes.getAttackerDataByIndex(m_heroIndex);
    if (record == nullptr || record->skillReady != 0 || record->placed != 0) {
        return;
    }
    heroes.setSkillReady(m_heroIndex, true);
}

// Called by the manager after it has counted the use. The cast turn is the current one plus a
// delay from animation frames to turns: SkillInvokeTurn 5 at 100 ms a frame is 15 turns, so a
// skill prepared in turn 200 is due in turn 215. The fields are set before the state changes, so
// the new state finds them in place.
void KXBattleHero::prepareSkill() {
    const int turn = getCurrentTurn();
    m_skillPrepareTurn = turn;
    m_skillInvokeTurn =
        static_cast<int>(static_cast<float>(turn) +
                         static_cast<float>(m_master.SkillInvokeTurn * 30 * m_master.AnimationInterval) * 0.001f);
    m_skillCast = false;
    changeState(getStatusChangeState());
}

bool KXBattleHero::isSkillWaiting() const {
    // The last turn is included: prepared in turn 200 with a wait of 30 turns, this holds through
    // turn 230. The far negative kNoTurn makes it false before any skill.
    return m_skillPrepareTurn + turnsOf(m_master.SkillWait) >= getCurrentTurn();
}

// A skill whose use was counted is cast at the first update on or after its turn: a hero stopped across it,
// or a delay shorter than a turn, would otherwise lose it.
bool KXBattleHero::isSkillInvokeTurn() const {
    return !m_skillCast && getCurrentTurn() >= m_skillInvokeTurn;
}

void KXBattleHero::invokeSkill() {
    // Set before the test for a skill, so a hero without one does not stay pending.
    m_skillCast = true;
    if (m_skill == nullptr) {
        return;
    }
    // Converted on the first cast and reused by later ones.
    if (m_skillCard == nullptr) {
        m_skillCard = std::make_unique<KXCardListData>();
        m_skill->convertToCardData(m_skillCard.get());
        m_skillCard->DefaultMaxLevel = m_skill->MaxLevel;
    }
    // The pointer is about to be replaced, so the damage of the previous cast is saved first;
    // otherwise it would vanish from getTotalAppliedDamage().
    if (m_skillMagic != nullptr) {
        m_skillDamage += std::abs(m_skillMagic->getDamageDealt());
    }
    m_skillMagic = KXBattleMagic::create(m_skillCard.get(), &m_skill->magic, m_skillLevel, m_util);
    if (m_skillMagic != nullptr) {
        const KXVec2 point = calcSkillTargetPosition();
        const KXVec2 offset = point - getCenterPositioin();
        m_skillMagic->setDirection(offset.x != 0.0f || offset.y != 0.0f ? offset.normalized() : offset);
        m_util.field->addHeroSkill(m_skillMagic, point);
    }
    // Moving the dealt damage into the saved sum empties the gauge without changing the total:
    // after 3000 dealt, the gauge falls to 0 and the total still holds 3000. This happens even
    // when no magic could be made.
    m_skillDamage += std::abs(getDamageDealt());
    m_damageDealt = 0;
}

// The hero's own position when the skill has no reach or there is no target, the target's centre
// when within reach, and otherwise the edge of the reach towards the target. A distance of 3
// reaches 3.5 * 96 = 336.
KXVec2 KXBattleHero::calcSkillTargetPosition() const {
    const int distance = m_master.SkillTargetDistance;
    if (distance <= 0 || m_target == nullptr) {
        return m_position;
    }
    const float reach = static_cast<float>((distance + 0.5) * kTile);
    const KXVec2 centre = m_target->getCenterPositioin();
    const float dx = centre.x - m_position.x;
    const float dy = (centre.y - m_position.y) * kIsometric;
    if (dx * dx + dy * dy <= reach * reach) {
        return centre;
    }
    const KXVec2 heading = (centre - m_position).normalized();
    return m_position + heading * calcLengthForEllipse(heading, reach);
}

// Adds the damage since the last cast, the saved sum and the current magic's damage; each part
// sits in one place at a time, so nothing counts twice.
int KXBattleHero::getTotalAppliedDamage() const {
    return std::abs(getDamageDealt()) + m_skillDamage +
           (m_skillMagic != nullptr ? std::abs(m_skillMagic->getDamageDealt()) : 0);
}

int KXBattleHero::getTotalReceivedDamage() const {
    // Life above the maximum counts as no damage received.
    return std::max(0, m_maxHitPoint - m_hitPoint);
}
