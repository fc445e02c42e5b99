#pragma once

#include <vector>

#include "Battle/Sim/KXBattleUnit.h"

class KXBattleBuilding;

// Base of the units that walk: characters, heroes and the guild units they release. It keeps the unit's own
// hit points and speed; magic changes its parameters relative to the kind's base values.
class KXBattleMoveUnit : public KXBattleUnit {
public:
    enum Facing { kFacingDown = 1, kFacingSide = 2, kFacingUp = 3 };

    KXBattleMoveUnit(const FilterInfo& filter, const BattleUtil& util);

    KXVec2 getTargetPosition() const override;
    int onDamage(int damage, unsigned attackerMask, int multiplier) override;
    void onDestroy() override;
    float calcHitPointPercentage() override;
    bool isAlive() const override;
    bool isDamaged() const override;
    void knockbackEffect(const KXVec2& velocity, int turns) override;
    void addCurrentAttackValue(float value) override;
    void addCurrentAttackRange(float value) override;
    void addMaxHitPoint(float value) override;
    void addMoveSpeed(float value) override;
    void addAttackFrequency(float value) override;
    void setAttackFrequency(float value) override;
    void hideEffect(bool on) override;
    void jumpEffect(bool on) override;
    void updatePosition() override;
    // Shows the current values against the kind's; changes nothing.
    void updateParameter() override;

    virtual int getBaseAttackValue() const = 0;
    virtual int getBaseAttackRange() const = 0;
    virtual int getBaseAttackRadius() const = 0;
    virtual int getBaseMaxHP() const = 0;
    virtual int getBaseMoveSpeed() const = 0;       // pixels per second
    virtual int getBaseAttackInterval() const = 0;  // ms

    void updateKnockBack();
    // Whether a circle of radius s around q touches one of radius r around p on the isometric ellipse.
    static bool isInsideAttackRange(const KXVec2& p, float r, const KXVec2& q, float s);
    bool isInsideAttackRange(const KXBattleUnit* target, const KXVec2& from) const;
    // One of sixteen sectors counter-clockwise from +x.
    static int calcDirectionIndex(const KXVec2& heading);
    static int calcDirectionID(const KXVec2& heading);
    static int calcDirectionID(const KXVec2& from, const KXVec2& to);
    // The view turns to the heading; the walk and the facing are the view's.
    void changeDirection(const KXVec2& heading);
    // The view walks, or plays the attack, unless it already does.
    void tryWalkAnimation();
    void tryAttackAnimation();
    // Carries position along the path, tile by tile, by up to the unit's speed. With wallsStop a wall on the next
    // tile ends the walk there: the path is dropped and the wall returned, for the walker to decide what to strike.
    KXBattleBuilding* walkPath(KXVec2& position, bool wallsStop);

    int getHitPoint() const { return m_hitPoint; }
    float getMoveSpeed() const { return m_moveSpeed; }
    int getInterval() const { return m_interval; }
    int getAttackValue() const { return m_attackValue; }
    int getAttackRange() const { return m_attackRange; }
    int getSplashRadius() const { return m_splashRadius; }
    int getMaxHitPoint() const { return m_maxHitPoint; }
    int getKnockbackTurns() const { return m_knockbackTurns; }
    const std::vector<KXiVec2>& getPath() const { return m_path; }

protected:
    void showAttackFrequency() const;

    int m_hitPoint = 1;
    float m_moveSpeed = 0.01f;
    KXVec2 m_targetPosition;
    KXVec2 m_knockbackVelocity;
    int m_knockbackTurns = 0;
    std::vector<KXiVec2> m_path;
};
