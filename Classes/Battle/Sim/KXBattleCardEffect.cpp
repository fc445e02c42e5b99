/*
 * Keeps one table of multipliers for buildings and characters and maps each type to its entry.
 * Building types use their own number, the guild unit entry 30 and the other characters the
 * entries from 31. Reads of a stray type fall back to entry 0, which stays neutral because the add
 * methods ignore such types.
 */
#include "Battle/Sim/KXBattleCardEffect.h"

namespace {

constexpr int kDefaultEntry = 0;
constexpr int kLastBuildingType = KXBuildingType::kLastBuildingType;
constexpr int kGuildUnitEntry = 30;
// Character type 5 lands on entry 35. The table has 45 entries, so type 14 is the highest that
// fits, and building types must stay below 30.
constexpr int kFirstCharacterEntry = 31;  // character type 1

void flip(float& value) {
    if (value != 0.0f) value = -value;
}

}  // namespace

// Bonuses add up rather than multiply: two cards of 0.2 turn 1.0 into 1.4, not 1.44. A
// default-constructed Bonus holds 1.0 in each field, so adding one raises every multiplier by a
// full 1.0.
void KXBattleCardEffect::Bonus::add(const Bonus& other) {
    attack += other.attack;
    hitPoint += other.hitPoint;
    range += other.range;
    interval += other.interval;
    speed += other.speed;
}

void KXBattleCardEffect::Bonus::reverse() {
    flip(attack);
    flip(hitPoint);
    flip(range);
    flip(interval);
    flip(speed);
}

int KXBattleCardEffect::buildingEntry(int type) {
    return type >= 1 && type <= kLastBuildingType ? type : kDefaultEntry;
}

int KXBattleCardEffect::characterEntry(int type) {
    if (type == KXCharacterType::kGuildUnit) return kGuildUnitEntry;
    if (type >= KXCharacterType::kFirstUnit && type <= KXCharacterType::kLastUnit) {
        return kFirstCharacterEntry + type - KXCharacterType::kFirstUnit;
    }
    return kDefaultEntry;
}

const KXBattleCardEffect::Bonus& KXBattleCardEffect::getBuildingBonusParam(KXBuildingType::Type type) const {
    return m_bonus[buildingEntry(type)];
}

const KXBattleCardEffect::Bonus& KXBattleCardEffect::getCharacterBonusParam(KXCharacterType::Type type) const {
    return m_bonus[characterEntry(type)];
}

// A type outside the table must not land on the default entry, which every other stray type shares.
void KXBattleCardEffect::addBuildingBonus(KXBuildingType::Type type, const Bonus& bonus) {
    if (type >= 1 && type <= kLastBuildingType) m_bonus[type].add(bonus);
}

void KXBattleCardEffect::addCharacterBonus(KXCharacterType::Type type, const Bonus& bonus) {
    if (type >= KXCharacterType::kGuildUnit && type <= KXCharacterType::kLastUnit) {
        m_bonus[characterEntry(type)].add(bonus);
    }
}
