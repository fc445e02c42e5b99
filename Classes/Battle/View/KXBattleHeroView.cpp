/*
 * Draws a hero's walk, attacks, skill and death from the frames and effects named in its master
 * data. Heroes whose attack type is not kRealBullets get their shots drawn as passing effects,
 * which change nothing in the simulation. Attack sounds, those shots and skill shots are all
 * scheduled through afterFrames, which turns animation frames into a delay on this view. The
 * delayed methods read the target and skill again when they run, because either may have changed
 * by then. The aura added by initView stays until beginDyingAnimation removes it by tag.
 */
#include "Battle/View/KXBattleHeroView.h"

#include <cstdio>

#include "Battle/Sim/KXBattleHero.h"
#include "core/KXAnimationCache.h"
#include "core/KXAudioEngine.h"
#include "core/KXHeroData.h"
#include "core/KXHeroSkillData.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/EffectManager.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr int kRealBullets = 2;
constexpr int kFlyingMove = 2;

// Both an unsafe name and the word "None" mean that there is no effect to play.
bool namesEffect(const std::string& name) {
    return KXBattleUnitView::isSafeName(name) && name != "None";
}

Point toPoint(const KXVec2& v) {
    return Point(v.x, v.y);
}

}  // namespace

KXBattleHeroView* KXBattleHeroView::create(KXBattleHero& hero) {
    auto* view = new KXBattleHeroView(hero);
    view->autorelease();
    return view;
}

KXBattleHeroView::KXBattleHeroView(KXBattleHero& hero)
    : KXBattleMoveUnitView(hero, kMovingObject), m_master(&hero.getMaster()) {}

KXBattleHero& KXBattleHeroView::hero() const {
    return static_cast<KXBattleHero&>(*m_unit);
}

void KXBattleHeroView::jumpOverWall() {
    jumpOverWallAhead(hero(), hero().getPosition());
}

std::string KXBattleHeroView::frameAnimationName(const KXHeroData& hero, KXCharacterAnimationType kind, int direction) {
    char name[128];
    KXUtil::getCharacterAnimationName(hero.Name.c_str(), hero.Image, direction, kind, name, sizeof name);
    return name;
}

std::string KXBattleHeroView::getFrameAnimationName(KXCharacterAnimationType kind, int direction) const {
    return frameAnimationName(*m_master, kind, direction);
}

std::string KXBattleHeroView::getWalkAnimationName(int direction) const {
    return getFrameAnimationName(kCharacterAnimationWalk, direction);
}

std::string KXBattleHeroView::getAttackAnimationName(int direction) const {
    return getFrameAnimationName(kCharacterAnimationAttack, direction);
}

std::string KXBattleHeroView::getHitEffectName() const {
    return m_master->Effect;
}

// Decides who draws the shots: for the real-bullet type beginAnimationAttack adds no effect, so a
// shot is not drawn twice.
bool KXBattleHeroView::hasBullet() const {
    return m_master->AttackType == kRealBullets;
}

void KXBattleHeroView::getAttackEffectName(char* buffer, int size) const {
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s.png", m_master->Bullet.c_str());
}

void KXBattleHeroView::loadAnimationCache() {
    const std::string walk = getWalkAnimationName(2);
    // One cached walk stands for the whole set and avoids building it again for a second hero with
    // the same images. Name is tested as well because it is passed to the cache builder by itself.
    if (isSafeName(walk) && isSafeName(m_master->Name) && KXUtil::frameActionOnce(walk.c_str()) == nullptr) {
        KXAnimationCache::createMovingUnitAnimationCache(m_master->Name, m_master->Image, m_master->AnimationInterval);
    }
}

void KXBattleHeroView::updateDepthOffset() {
    m_depthOffset = m_master->MoveType == kFlyingMove ? -64.0f : 8.0f;
}

bool KXBattleHeroView::initView() {
    if (!KXMapObject::init(m_master->TypeId, 1)) return false;
    loadAnimationCache();
    char name[128];
    std::snprintf(name, sizeof name, "%s_%d_walk_1_1.png", m_master->Name.c_str(), m_master->Image);
    showPicture(name);
    // ViewScale is a percentage, so 120 gives a scale of 1.2. Zero and negative values are
    // ignored, which keeps the hero visible and the division in onEnter meaningful.
    if (m_master->ViewScale != 100 && m_master->ViewScale > 0) {
        m_sprite->setScale(static_cast<float>(m_master->ViewScale) * 0.01f);
    }
    // A missing walk leaves the still picture: the hero still walks, fights and is counted.
    beginAnimationWalk();
    // Defenders are placed without the deployment sound.
    if (!hero().isDefender()) playSound("_Set");
    m_sprite->setPosition(Point(0.0f, 8.0f));
    updateDepthOffset();
    const std::string aura = m_master->getAuraEffectName();
    if (namesEffect(aura)) {
        if (engine::Node* effect = Tovin::EffectManager::Instance()->createEffect(aura, true)) {
            effect->setPosition(Point(0.0f, -43.2f));
            // Depth -1 draws the aura beneath siblings at 0 or above, and the tag is how
            // beginDyingAnimation finds it again.
            addChild(effect, -1, kAuraTag);
        }
    }
    return true;
}

void KXBattleHeroView::onEnter() {
    KXBattleMoveUnitView::onEnter();
    const float spriteScale = m_sprite->getScale();
    // Divides the sprite's scale out of the bar's: with the sprite at 1.25, a bar scale of 1
    // becomes 0.8. The test prevents a division by zero.
    if (spriteScale > 0.0f) m_bar->setScale(m_bar->getScale() / spriteScale);
    const engine::Size size = m_sprite->getContentSize();
    m_bar->setPosition(Point(size.width * 0.85f, size.height + 50.0f));
}

// Blends the hero's position with p by HitPos percent: from (100, 100) to (200, 140), a HitPos of
// 25 gives (125, 110). Zero stays at the hero and 100 lands on p.
Point KXBattleHeroView::calcHitEffectPosition(const Point& p) const {
    const float share = static_cast<float>(m_master->HitPos) / 100.0f;
    const Point here = getPosition();
    return Point(here.x * (1.0f - share) + p.x * share, here.y * (1.0f - share) + p.y * share);
}

void KXBattleHeroView::playSound(const char* suffix) const {
    KXAudioEngine::sharedEngine()->playEffect(m_master->Name + suffix);
}

void KXBattleHeroView::playAttackSound() {
    playSound("_Attack");
}

void KXBattleHeroView::afterFrames(int frames, void (KXBattleHeroView::*call)()) {
    // AnimationInterval is in milliseconds per frame: 6 frames at 100 ms wait 0.6 s.
    const float wait = static_cast<float>(frames) * static_cast<float>(m_master->AnimationInterval) * 0.001f;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(wait), engine::CallFunc::create([this, call] { (this->*call)(); })}));
}

void KXBattleHeroView::playAttackSoundWithDelay() {
    afterFrames(m_master->AttackSoundFrame, &KXBattleHeroView::playAttackSound);
}

bool KXBattleHeroView::beginAnimationAttack(bool flying) {
    if (namesEffect(m_master->Bullet) && m_master->AttackType != kRealBullets) {
        // Uses the same frame as the attack sound, so the drawn shot and its sound start together.
        afterFrames(m_master->AttackSoundFrame, &KXBattleHeroView::createDummyAttackBullet);
    }
    return KXBattleMoveUnitView::beginAnimationAttack(flying);
}

void KXBattleHeroView::flyEffect(const std::string& name, const Point& from, const Point& to) const {
    if (!namesEffect(name)) return;
    Tovin::EffectManager::Instance()->effectWithDirection(name, from, to, 1, 0.0f, 0.0f, false);
}

void KXBattleHeroView::createDummyAttackBullet() {
    const KXBattleUnit* target = m_unit->getTarget();
    // The call comes some frames after the attack began, and the target may be gone by then.
    if (target == nullptr) return;
    const KXVec2 centre = target->getCenterPositioin();
    KXVec2 fire;
    KXVec2 direction;
    hero().calcBulletInfo(centre, fire, direction);
    const KXVec2 u = (centre - m_unit->getPosition()).normalized();
    // The effect flies the full attack range, not just to the target: with the target straight to
    // the right and a range of 150, it ends at fire + (150, 0). The direction filled in by
    // calcBulletInfo is not used here.
    flyEffect(m_master->Bullet, toPoint(fire), toPoint(fire + u * static_cast<float>(m_master->AttackRange)));
}

void KXBattleHeroView::beginSkillAnimation() {
    // The flip and the frame direction come from the same index and must change together, or the
    // hero would face the wrong way.
    setFlipX(kFlip[m_directionIndex]);
    runFrameAnimation(getFrameAnimationName(kCharacterAnimationSkill, kAnimationDirection[m_directionIndex]), false,
                      kOneShotTag, m_master->MoveType == kFlyingMove);
    playSound("_Skill");
    const KXHeroSkillData* skill = hero().getSkill();
    if (skill != nullptr && !skill->Bullet.empty()) {
        // The skill's shot waits for SkillInvokeTurn frames, so it leaves during the animation and
        // not at its start.
        afterFrames(m_master->SkillInvokeTurn, &KXBattleHeroView::createDummySkillBullet);
    }
}

void KXBattleHeroView::createDummySkillBullet() {
    const KXHeroSkillData* skill = hero().getSkill();
    // Checked again because this runs after a delay, when the skill may differ from the one that
    // scheduled it.
    if (skill == nullptr || skill->Bullet.empty()) return;
    const KXVec2 point = hero().calcSkillTargetPosition();
    KXVec2 fire;
    KXVec2 direction;
    hero().calcBulletInfo(point, fire, direction);
    if (const KXBattleUnit* target = m_unit->getTarget()) {
        // The end is shifted by the same amount as the muzzle, keeping the flight parallel to the
        // line from hero to target. With the hero at (100, 100), fire at (110, 130) and the
        // target's centre at (200, 100), it ends at (210, 130). Without a target, the effect runs
        // from the hero's own centre to the skill's point.
        flyEffect(skill->Bullet, toPoint(fire), toPoint(target->getCenterPositioin() + (fire - m_unit->getPosition())));
    } else {
        flyEffect(skill->Bullet, toPoint(m_unit->getCenterPositioin()), toPoint(point));
    }
}

void KXBattleHeroView::beginDyingAnimation() {
    // Running frames are stopped first so that they don't compete with the death frames for the
    // sprite. Those use direction 1 whichever way the hero was facing.
    stopAllFrameAnimation();
    runFrameAnimation(getFrameAnimationName(kCharacterAnimationDie, 1), false, kOneShotTag, false);
    if (engine::Node* down = Tovin::EffectManager::Instance()->createEffect("Hero_down", false)) {
        const engine::Size size = m_sprite->getContentSize();
        // Placed within the sprite's own area: a 100 by 80 picture puts it at (50, 56). As the
        // sprite's child it moves and scales with it.
        down->setPosition(Point(size.width * 0.5f, size.height * 0.7f));
        m_sprite->addChild(down, 1, kDownTag);
    }
    removeChildByTag(kAuraTag);
    playSound("_Die");
}
