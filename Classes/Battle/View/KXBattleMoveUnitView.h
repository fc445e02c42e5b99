#pragma once

#include <string>

#include "Battle/View/KXBattleUnitView.h"
#include "core/KXFigureFacing.h"
#include "shell/KXUtil.h"

// The view of a unit that walks: sixteen facings drawn as three pictures and their mirrors, the walk and the
// one-shot animations, tints, jumps and the stealth blink.
class KXBattleMoveUnit;

class KXBattleMoveUnitView : public KXBattleUnitView {
public:
    static constexpr int kWalkTag = 780;
    static constexpr int kOneShotTag = 800;
    static constexpr int kAttackTintTag = 90926;
    static constexpr int kSlowTintTag = 90927;
    static constexpr int kFrequencyTintTag = 90928;
    static constexpr int kHideBlinkTag = 90929;
    static constexpr int kSpeedTintTag = 90930;
    static constexpr int kJumpTag = 2343111;
    static constexpr int kDirections = KXFigureFacing::kSectors;
    static constexpr const int (&kAnimationDirection)[kDirections] = KXFigureFacing::kPicture;
    static constexpr const bool (&kFlip)[kDirections] = KXFigureFacing::kMirrored;

    // 1..14, in this order.
    virtual bool beginAnimationWalk();
    virtual bool beginAnimationAttack(bool flying);
    void beginHitAnimation() override;
    void beginJumpEffect(bool on) override;
    virtual void jump(float duration);
    virtual engine::Point calcHitEffectPosition(const engine::Point& p) const;
    virtual void playAttackSoundWithDelay() = 0;
    virtual void playAttackSound() = 0;
    virtual std::string getWalkAnimationName(int direction) const = 0;
    virtual std::string getAttackAnimationName(int direction) const = 0;
    virtual std::string getHitEffectName() const = 0;
    virtual bool hasBullet() const = 0;
    virtual void loadAnimationCache() = 0;
    virtual float getJumpHeight() const { return 90.0f; }

    void beginDamageEffect(int damage, unsigned attackerMask, bool flag) override;
    void beginAttack() override;
    void beginAttackValueChangedEffect(int current, int base) override;
    void beginMoveSpeedChangedEffect(float current, float base) override;
    void beginAttackFrequencyChangedEffect(int current, int base) override;
    void beginHideEffect(bool on) override;
    void beginStopEffect(bool on, int stopType) override;

    void changeDirection(const KXVec2& heading) override;
    void stopAllFrameAnimation() override;
    void tryWalkAnimation() override;
    void tryAttackAnimation() override;
    void moveBy(const KXVec2& delta);
    void moveTo(const KXVec2& position) override;
    bool playTintEffect(const engine::Color3B& colour, int tag);

    int getDirectionIndex() const { return m_directionIndex; }

protected:
    // An airborne unit about to pass a wall leaps over it when drawn at `drawn` near enough; the unit itself walks
    // on as it would.
    void jumpOverWallAhead(const KXBattleMoveUnit& unit, const KXVec2& drawn);
    // The wall tile an airborne unit is heading for, or (-1, -1).
    static KXiVec2 wallAhead(const KXBattleMoveUnit& unit, const KXiVec2& own);

    using KXBattleUnitView::KXBattleUnitView;
    // Runs a cached frame animation on the sprite; false (nothing runs) when it is missing or its name unsafe.
    bool runFrameAnimation(const std::string& name, bool forever, int tag, bool thenWalk);

    int m_directionIndex = 0;
    int m_walkIndex = -1;
    bool m_placed = false;
};
