#pragma once

#include "Battle/View/KXBattleMoveUnitView.h"
#include "core/KXGameParameter.h"

class KXBattleCharacter;

// A trained unit, a guild unit or a defender: drawn a few pixels off its cell by its deployment order, so that a
// crowd dropped on one tile does not stand as one figure.
class KXBattleCharacterView : public KXBattleMoveUnitView {
public:
    static constexpr int kOffsetRows = 32;

    static KXBattleCharacterView* create(KXBattleCharacter& character);
    static engine::Point pseudoRandomOffset(int deploymentIndex);

    void updateDepthOffset() override;
    bool initView() override;
    void getAttackEffectName(char* buffer, int size) const override;
    void beginDamageEffect(int damage, unsigned attackerMask, bool flag) override;
    engine::Point getFirePoint(const engine::Point& target) const override;
    using KXBattleUnitView::getFirePoint;
    bool beginAnimationAttack(bool flying) override;
    void beginHitAnimation() override;
    // An airborne unit about to pass a wall leaps over it, seen from where it is drawn.
    void jumpOverWall() override;
    void moveTo(const KXVec2& position) override;
    void playAttackSoundWithDelay() override;
    void playAttackSound() override;
    std::string getWalkAnimationName(int direction) const override;
    std::string getAttackAnimationName(int direction) const override;
    std::string getHitEffectName() const override;
    bool hasBullet() const override;
    void loadAnimationCache() override;
    void onEnter() override;

    void updatePseudoRandomOffset() override;
    bool isMotionEffect() const;
    void stealthExpired() override;

    const engine::Point& getOffset() const { return m_offset; }
    float soundDelay() const;

private:
    explicit KXBattleCharacterView(KXBattleCharacter& character);
    KXBattleCharacter& character() const;
    std::string animationName(int direction, KXCharacterAnimationType type) const;

    const KXGameParameter::CharacterData* m_master;
    engine::Point m_offset;
};
