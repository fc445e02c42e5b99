/*
 * Builds a cast card as a unit and runs it turn by turn. A status card changes the bonus tables of
 * whole types once, waits, and then adds the same values reversed. Another card searches for
 * targets on its first active turn; after that its duration decides on which turns onAttack hands
 * the valid targets to the effector. m_flags records which path the card is on and how far it has
 * come. A successful init has to come before the first turn, since it makes the three modules that
 * later calls use without a check.
 */
#include "Battle/Sim/KXBattleMagic.h"

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleMagicModule.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleTurns.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"
#include "core/KXBuildingType.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXMagicCardData.h"
#include "core/KXSaturated.h"
#include "engine/base/Values.h"
#include "engine/notify/NotificationCenter.h"

namespace {

constexpr int kStatusCardType = 2;
constexpr int kAutomatic = 1;
constexpr int kTimedDuration = 2;
constexpr int kLastUnitType = 13;
constexpr int kLastBuildingType = KXBuildingType::kLastBuildingType;

// These are the effect types that applyStatusEffect has a case for; with another type its bonus
// would stay neutral.
bool isStatusEffect(int effectType) {
    return effectType == 2 || effectType == 3 || effectType == 5 || effectType == 6;
}

KXBattleCardEffect::Bonus neutralBonus() {
    return KXBattleCardEffect::Bonus(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

// A living building takes a type bonus as a unit takes a card: the same parameter changes, undone by the reverse.
void applyToBuilding(KXBattleBuilding& building, const KXBattleCardEffect::Bonus& bonus) {
    // A status card fills one field of the bonus, so the zero tests leave the other parameters of
    // the building untouched.
    if (bonus.attack != 0.0f) building.addCurrentAttackValue(bonus.attack);
    if (bonus.range != 0.0f) building.addCurrentAttackRange(bonus.range);
    if (bonus.interval != 0.0f) building.addAttackFrequency(bonus.interval);
}

}  // namespace

// A missing record goes on as null and is refused by the overload below, which keeps the checks in
// one place.
KXBattleMagic* KXBattleMagic::create(int cardId, int level, const BattleUtil& util) {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    const KXCardListData* card = parameter->getCardListData(cardId);
    const KXMagicCardData* magic = card != nullptr ? parameter->getMagicCardData(card->MagicTypeId) : nullptr;
    return create(card, magic, level, util);
}

KXBattleMagic* KXBattleMagic::create(const KXCardListData* card, const KXMagicCardData* magic, int level,
                                     const BattleUtil& util) {
    // The finders and applyStatusEffect use manager, field and state without a check, so an
    // incomplete context is refused before a unit exists.
    if (card == nullptr || magic == nullptr || util.manager == nullptr || util.scheduler == nullptr ||
        util.field == nullptr || util.state == nullptr) {
        return nullptr;
    }
    auto* unit = new KXBattleMagic(*card, *magic, level, util);
    // A failed init deletes the half-built unit, so the caller gets no card without modules. On
    // success the caller owns the result, as Double does by holding it in a unique_ptr.
    if (!unit->init()) {
        delete unit;
        return nullptr;
    }
    return unit;
}

// With a DefaultMaxLevel of 10, level 0 becomes 1 and level 12 becomes 10. The records are kept by
// reference and must outlive the unit.
KXBattleMagic::KXBattleMagic(const KXCardListData& card, const KXMagicCardData& magic, int level,
                             const BattleUtil& util)
    // The level comes from the server: it is held to the card's levels before any value grows with it.
    : KXBattleUnit(FilterInfo{}, util),
      m_level(std::clamp(level, 1, std::max(card.DefaultMaxLevel, 1))),
      m_card(card),
      m_magic(magic) {
    // The card's strength comes from its effector, so the ordinary combat values are zero.
    m_attackValue = 0;
    m_attackRange = 0;
    m_maxHitPoint = 0;
    m_splashRadius = 0;
}

KXBattleMagic::~KXBattleMagic() = default;

bool KXBattleMagic::init() {
    if (!KXBattleUnit::init()) {
        return false;
    }
    // The module constructors already read the owner: Random takes its seed and Time its end from
    // the current turn, so both count from this moment.
    m_finder = KXBattleMagicModule::TargetFinder::create(&m_card, &m_magic, *this);
    m_duration = KXBattleMagicModule::Duration::create(&m_card, &m_magic, *this);
    m_effector = KXBattleMagicModule::Effector::create(&m_card, &m_magic, *this);
    if (m_finder == nullptr || m_duration == nullptr || m_effector == nullptr) {
        return false;
    }
    // A status card still needs its modules: the finder supplies the type bits and the duration
    // supplies the length.
    if (m_magic.CardType == kStatusCardType && m_magic.Triger == kAutomatic && isStatusEffect(m_magic.EffectType)) {
        m_flags |= kStatusCard;
    }
    return true;
}

KXBattleUnitViewProtocol* KXBattleMagic::createView() {
    KXBattleUnitViewProtocol* view = m_util.field != nullptr ? m_util.field->createUnitView(*this) : nullptr;
    return view != nullptr ? view : new KXBattleNullUnitView();
}

void KXBattleMagic::onAdvanceTurn() {
    if ((m_flags & kStatusWaiting) != 0) {
        // Tests for equality, so the removal depends on a call in exactly this turn.
        if (getCurrentTurn() == m_statusEndTurn) {
            m_flags |= kFinished;
            applyStatusEffect(true);
        }
        return;
    }
    if ((m_flags & kStatusCard) != 0) {
        if (m_magic.DurationType == kTimedDuration) {
            // Counted from the first advanced turn, not from init: started on turn 100 with 50
            // turns, the change is taken back on turn 150.
            m_statusEndTurn = getCurrentTurn() + KXBattleTurns::turnsOf(m_duration->getDurationValue1());
            m_flags |= kStatusWaiting;
        } else {
            // With another duration type the change stays in the tables. Such a card must not be
            // advanced once isAlive is false, or the change would be added again.
            m_flags |= kFinished;
        }
        applyStatusEffect(false);
        return;
    }
    if (m_duration->isFinished()) {
        return;
    }
    if ((m_flags & kStarted) == 0) {
        // The owner searches once. Durations that need fresh targets, such as InRange, call
        // findTarget again from their update.
        m_finder->findTarget();
        m_flags |= kStarted;
        if (m_view != nullptr) {
            m_view->startEffect();
        }
    }
    // Update has to run before isEnable: Count reaches zero in it, and TimeTargetUpdate renews the
    // targets for the attack of the same turn.
    m_duration->update();
    if (m_duration->isEnable()) {
        onAttack();
    }
}

void KXBattleMagic::onAttack() {
    for (int i = 0; i < m_finder->count(); ++i) {
        KXBattleUnit* target = m_finder->getTarget(i);
        // The list may be several turns old, so a target that has died since the search is skipped
        // here.
        if (m_effector->isValidTarget(target)) {
            m_effector->apply(target);
            if (m_view != nullptr) {
                m_view->durationEffect(target);
            }
        }
    }
    // With an empty target list the area effect is shown just for a card whose Hit is set.
    if (m_view != nullptr && (m_finder->count() > 0 || !m_card.Hit.empty())) {
        m_view->durationEffect();
    }
}

int KXBattleMagic::onDamage(int, unsigned, int) {
    return 0;
}

void KXBattleMagic::onDestroy() {}

// A status card never updates its duration module, so kFinished alone ends it.
bool KXBattleMagic::isAlive() const {
    if ((m_flags & kFinished) != 0) {
        return false;
    }
    return (m_flags & kStatusCard) != 0 || !m_duration->isFinished();
}

int KXBattleMagic::getUnitType() const {
    return m_card.TypeId;
}

// Works the value out again on removal. It depends on the level and the records alone, not on
// special card bonuses, so the reversed bonus equals the one added.
void KXBattleMagic::applyStatusEffect(bool remove) {
    uint32_t unitTypes = 0;
    uint32_t buildingTypes = 0;
    uint32_t heroes = 0;
    m_finder->applyTypeBits(unitTypes, buildingTypes, heroes);
    int value = m_magic.EffectValue1Base;
    if (m_magic.GrowType == 1) {
        value = KXBattleMagicModule::Base::interpolate(m_level, m_card.DefaultMaxLevel, value, m_magic.EffectValue1Max);
    }
    // A base of 20 and a maximum of 40 give 30 at level 5 of 9, hence a share of 0.3.
    const float share = static_cast<float>(value * 0.01);
    KXBattleCardEffect::Bonus bonus = neutralBonus();
    switch (m_magic.EffectType) {
        case 2:
            bonus.attack = share;
            break;
        case 3:
            bonus.range = share;
            break;
        case 5:
            bonus.speed = share;
            break;
        case 6:
            // Negative, so that a positive card value shortens the time between attacks;
            // Effector::create uses the sign -1 for the same reason.
            bonus.interval = -share;
            break;
        default:
            break;
    }
    if (remove) {
        bonus.reverse();
    }
    // Characters may set bits up to 29, but types 1 to 13 are the ones read here.
    for (int type = 1; type <= kLastUnitType; ++type) {
        if ((unitTypes & (1u << type)) == 0) continue;
        // The table changes before the notification goes out, so a listener that reads it finds
        // the new bonus.
        m_util.state->addCharacterBonus(static_cast<KXCharacterType::Type>(type), bonus);
        engine::NotificationCenter::getInstance()->postNotification("BattleUnitStatusChanged",
                                                                    engine::Integer::create(type));
    }
    std::vector<KXBattleBuilding*> living;
    for (int type = 1; type <= kLastBuildingType; ++type) {
        if ((buildingTypes & (1u << type)) == 0) continue;
        // The table holds the bonus for the type, while buildings already standing are changed one
        // by one below. Type numbers must stay below 32 to fit the mask.
        m_util.state->addBuildingBonus(static_cast<KXBuildingType::Type>(type), bonus);
        m_util.manager->getBuilding(type, living, 0x21e, true);
        for (KXBattleBuilding* building : living) applyToBuilding(*building, bonus);
    }
    KXBattleHeroManager& heroManager = m_util.state->getHeroManager();
    // 0x4 selects the attacker's heroes and 0x8 the enemy's. Characters sets 0x1 for ground and
    // 0x2 for flying, and these are passed on as the two choices of kind.
    if ((heroes & 0x4) != 0) {
        heroManager.addMagicCardBonusForAttacker((heroes & 0x2) != 0, (heroes & 0x1) != 0, bonus);
    }
    if ((heroes & 0x8) != 0) {
        heroManager.addMagicCardBonusForEnemy((heroes & 0x2) != 0, (heroes & 0x1) != 0, bonus);
    }
}

// Summed in 64 bits and then held to the int range, so several large bonuses can't wrap around.
std::pair<bool, int> KXBattleMagic::getSpecialCardEffectBonus() const {
    int64_t sum = 0;
    for (int n = 0; n < KXBattleState::kSpecialCardCount; ++n) {
        if (m_util.state->getSpecialCard(n) == m_card.TypeId) sum += m_util.state->getSpecialCardTargetBonus(n);
    }
    if (const KXBattleHeroBonus::Data* skill = m_util.state->getHeroBonus().getSkillBonus(m_magic.MagicTypeId)) {
        sum += skill->skillAttackBonus;
    }
    // A zero sum is reported as no bonus, because getEffectorValue1 multiplies by the sum and
    // would otherwise reduce the value to zero.
    return {sum != 0, KXSaturated::toInt(sum)};
}

// Feeds getDurationValue1 alone; plain counts and the range of Encounter come from getCountValue
// and aren't scaled by it.
std::pair<bool, int> KXBattleMagic::getSpecialCardDurationBonus() const {
    int64_t sum = 0;
    for (int n = 0; n < KXBattleState::kSpecialCardCount; ++n) {
        if (m_util.state->getSpecialCard(n) == m_card.TypeId) sum += m_util.state->getSpecialCardDurationBonus(n);
    }
    if (const KXBattleHeroBonus::Data* skill = m_util.state->getHeroBonus().getSkillBonus(m_magic.MagicTypeId)) {
        sum += skill->skillDurationBonus;
    }
    return {sum != 0, KXSaturated::toInt(sum)};
}
