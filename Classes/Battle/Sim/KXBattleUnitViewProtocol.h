#pragma once

#include "core/KXVec2.h"

class KXBattleUnit;

// What the simulation asks of a unit's view. The view only shows what the simulation decides and never
// changes it, so a battle runs the same with the null view as with the drawn one.
class KXBattleUnitViewProtocol {
public:
    virtual ~KXBattleUnitViewProtocol() = default;

    // The unit keeps its view alive by reference counting, as the engine does for nodes.
    virtual void retainView() = 0;
    virtual void releaseView() = 0;

    virtual bool initView() = 0;
    virtual void updateDirection() = 0;
    virtual void updateViewPosition(const KXVec2& position) = 0;
    virtual void beginDamageEffect(int damage, unsigned attackerMask, bool flag) = 0;
    virtual void beginStopEffect(bool on, int stopType) = 0;
    virtual void beginGuardEffect(bool on) = 0;
    // Cleared when a lobbed shot lands on nothing, so that the view plays no hit.
    virtual void setHitFlag(bool hit) = 0;
    virtual bool isRunningAnimation() const = 0;

    // What the units show of their turns. Each answers nothing the unit reads, so a view that shows one of them
    // differently (or not at all, as below) leaves the battle as it is.
    virtual void beginAttack() {}
    virtual void beginAttackValueChangedEffect(int /*current*/, int /*base*/) {}
    virtual void beginAttackRangeChangedEffect(int /*current*/, int /*base*/) {}
    virtual void beginMaxHPChangedEffect(int /*current*/, int /*base*/) {}
    virtual void beginMoveSpeedChangedEffect(float /*current*/, float /*base*/) {}
    virtual void beginAttackFrequencyChangedEffect(int /*current*/, int /*base*/) {}
    virtual void beginDefenseChangedEffect(float /*multiplier*/) {}
    virtual void beginHideEffect(bool /*on*/) {}
    virtual void beginFlyingEffect(bool /*on*/) {}
    virtual void beginTargetedEffect() {}
    virtual bool setProperSprite() { return true; }
    virtual void updateView() {}
    virtual void hide() {}
    virtual void show() {}
    // A trap going off on `victim`'s view (null when the victim has none).
    virtual void trapEffect(KXBattleUnitViewProtocol* /*victim*/) {}

    // Moving units.
    virtual void changeDirection(const KXVec2& /*heading*/) {}
    virtual void moveTo(const KXVec2& /*position*/) {}
    virtual void stopAllFrameAnimation() {}
    // The walk or the attack animation, unless it already runs.
    virtual void tryWalkAnimation() {}
    virtual void tryAttackAnimation() {}
    virtual void beginHitAnimation() {}
    virtual void beginJumpEffect(bool /*on*/) {}
    // The jump look of an airborne unit over the wall ahead; it only shows.
    virtual void jumpOverWall() {}
    virtual void updatePseudoRandomOffset() {}
    virtual void stealthExpired() {}
    virtual void beginSkillAnimation() {}
    virtual void beginDyingAnimation() {}

    // Magic: the cast, each unit it reaches on a turn, and the turn itself.
    virtual void startEffect() {}
    virtual void durationEffect(KXBattleUnit* /*unit*/) {}
    virtual void durationEffect() {}
};

// The view of a unit when the battle runs without views (the simulator, the benchmarks): it always
// initialises, never animates and records nothing.
class KXBattleNullUnitView : public KXBattleUnitViewProtocol {
public:
    void retainView() override { ++m_references; }
    void releaseView() override {
        if (--m_references == 0) {
            delete this;
        }
    }
    bool initView() override { return true; }
    void updateDirection() override {}
    void updateViewPosition(const KXVec2&) override {}
    void beginDamageEffect(int, unsigned, bool) override {}
    void beginStopEffect(bool, int) override {}
    void beginGuardEffect(bool) override {}
    void setHitFlag(bool) override {}
    bool isRunningAnimation() const override { return false; }

protected:
    ~KXBattleNullUnitView() override = default;

private:
    int m_references = 0;
};

// The null view every bullet without a drawn view shares: the null view holds nothing, so one serves them all,
// and a shot allocates no view of its own.
class KXBattleSharedNullView final : public KXBattleNullUnitView {
public:
    static KXBattleSharedNullView* get() {
        static KXBattleSharedNullView view;
        return &view;
    }
    void retainView() override {}
    void releaseView() override {}
};
