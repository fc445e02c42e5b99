#pragma once

#include "Battle/View/KXBattleUnitView.h"

class KXBattleBullet;

// A shot in flight and the hit it plays where it lands.
class KXBattleBulletView : public KXBattleUnitView {
public:
    static constexpr int kLobbedDepthOffset = -288;
    static constexpr int kOverCampDepthOffset = -131072;
    static constexpr int kMaxTurn = 149;

    static KXBattleBulletView* create(KXBattleBullet& bullet);
    // The drawn angle of a heading, in degrees.
    static float headingRotation(float dx, float dy);
    // The drawn angle after a homing shot re-aims along (vx, vy): a swing past 149 degrees keeps `current`.
    static float reaimedRotation(float current, float vx, float vy);

    bool initView() override;
    void updateDirection() override;
    bool setProperSprite() override;
    void beginDamageEffect(int damage, unsigned attackerMask, bool flag) override;
    // Idle only once the hit has played out or when there is none, as the bullets' removal rule expects.
    bool isRunningAnimation() const override { return m_hitRunning; }

    void createEffectSprite(KXBattleUnitView* targetView);
    void endHitAnimation();

private:
    explicit KXBattleBulletView(KXBattleBullet& bullet);
    KXBattleBullet& bullet() const;
    std::string hitEffectName() const;

    bool m_hitRunning = false;
};
