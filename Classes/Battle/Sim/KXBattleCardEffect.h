#pragma once

#include <array>

#include "core/KXBuildingType.h"
#include "core/KXCharacterType.h"

// The per-battle multipliers that magic cards change for a whole building or unit type. Units read their type's
// entry when they are built; a card adds its bonus when it takes effect and the reversed bonus when it ends.
class KXBattleCardEffect {
public:
    // Attack, hit points, range, attack interval, move speed. A neutral entry holds 1.0 in each field; a card's
    // bonus holds additions (0.2 for +20 %).
    struct Bonus {
        float attack = 1.0f;
        float hitPoint = 1.0f;
        float range = 1.0f;
        float interval = 1.0f;
        float speed = 1.0f;

        Bonus() = default;
        Bonus(float attackValue, float hitPointValue, float rangeValue, float intervalValue, float speedValue)
            : attack(attackValue),
              hitPoint(hitPointValue),
              range(rangeValue),
              interval(intervalValue),
              speed(speedValue) {}
        void add(const Bonus& other);
        // Every field that is not 0 changes its sign, so adding the reverse undoes the bonus.
        void reverse();
    };

    static constexpr int kEntryCount = 45;

    const Bonus& getBuildingBonusParam(KXBuildingType::Type type) const;
    const Bonus& getCharacterBonusParam(KXCharacterType::Type type) const;
    void addBuildingBonus(KXBuildingType::Type type, const Bonus& bonus);
    void addCharacterBonus(KXCharacterType::Type type, const Bonus& bonus);

    static int buildingEntry(int type);
    static int characterEntry(int type);

private:
    std::array<Bonus, kEntryCount> m_bonus;
};
