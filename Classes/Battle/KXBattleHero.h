#pragma once

// What the heroes manager asks of a hero on the battle field: its type, whether it lives, its skill start and the
// parameter setters the magic cards use. The hero unit itself implements these.
class KXBattleHero {
public:
    virtual ~KXBattleHero() = default;

    virtual int getUnitType() const = 0;  // the hero's "TypeId"
    virtual bool isAlive() const = 0;
    virtual void prepareSkill() = 0;
    // The index of the hero's record in its side's list of the heroes manager.
    virtual void setHeroIndex(int index) = 0;
    virtual void setHitPoint(int hitPoint) = 0;

    virtual void addCurrentAttackValue(float value) = 0;
    virtual void addCurrentAttackRange(float value) = 0;
    virtual void addMaxHitPoint(float value) = 0;
    virtual void addMoveSpeed(float value) = 0;
    virtual void addAttackFrequency(float value) = 0;
};
