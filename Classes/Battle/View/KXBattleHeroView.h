#pragma once

#include <string>

#include "Battle/View/KXBattleMoveUnitView.h"

class KXBattleHero;
class KXHeroData;

// A hero of either side: its frames are named after the hero's image set, it may wear its rarity's aura, and a
// hero that only appears to shoot draws its shots as effects.
class KXBattleHeroView : public KXBattleMoveUnitView {
public:
    static constexpr int kAuraTag = 3965447;
    static constexpr int kDownTag = 3449657;

    static KXBattleHeroView* create(KXBattleHero& hero);
    // "<Name>_<Image>_<kind>_<direction>".
    static std::string frameAnimationName(const KXHeroData& hero, KXCharacterAnimationType kind, int direction);

    void updateDepthOffset() override;
    bool initView() override;
    void getAttackEffectName(char* buffer, int size) const override;
    bool beginAnimationAttack(bool flying) override;
    engine::Point calcHitEffectPosition(const engine::Point& p) const override;
    void playAttackSoundWithDelay() override;
    void playAttackSound() override;
    std::string getWalkAnimationName(int direction) const override;
    std::string getAttackAnimationName(int direction) const override;
    std::string getHitEffectName() const override;
    bool hasBullet() const override;
    void loadAnimationCache() override;
    float getJumpHeight() const override { return 144.0f; }
    void onEnter() override;

    std::string getFrameAnimationName(KXCharacterAnimationType kind, int direction) const;
    void beginDyingAnimation() override;
    void beginSkillAnimation() override;
    void createDummyAttackBullet();
    void createDummySkillBullet();

    // The jump look at the end of the hero's own move, seen from the hero's position.
    void jumpOverWall() override;

private:
    explicit KXBattleHeroView(KXBattleHero& hero);
    KXBattleHero& hero() const;
    // Runs `call` once after `frames` frames of the hero's animation.
    void afterFrames(int frames, void (KXBattleHeroView::*call)());
    void playSound(const char* suffix) const;
    void flyEffect(const std::string& name, const engine::Point& from, const engine::Point& to) const;

    const KXHeroData* m_master;
};
