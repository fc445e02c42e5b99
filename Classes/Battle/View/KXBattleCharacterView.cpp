/*
 * Draws a character unit and plays its sounds and effects, on top of the walking and fighting
 * shared through KXBattleMoveUnitView. The character's master data supplies names, timings and
 * effects, while a few type numbers select special attack or death behaviour. initView loads the
 * frames if needed, shows a still picture, shifts it by an offset taken from the deployment index
 * and then starts the walk. That offset, m_offset, is shared state: it places the sprite, sets the
 * depth and moves the point from which walls are looked for.
 */
#include "Battle/View/KXBattleCharacterView.h"

#include <cstdio>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleCharacter.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "core/KXAnimationCache.h"
#include "core/KXAudioEngine.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "shell/EffectManager.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr int kMotionEffectType = 5;
constexpr int kFixedAttackDirectionType = 6;
constexpr int kThrustType = 10;
constexpr float kFadeSeconds = 0.5f;

// One row per deployment slot, x then y; the row count must stay equal to kOffsetRows because
// pseudoRandomOffset wraps its index by it.
const float kOffsets[KXBattleCharacterView::kOffsetRows][2] = {
    {12, -7.87f},     {-9.16f, 17.82f}, {5.23f, 10.1f},   {0.48f, 14.21f},  {11.97f, -6.6f},  {3.02f, 12.28f},
    {11.2f, -1.33f},  {6.08f, 9.1f},    {-0.71f, 14.94f}, {5.94f, 9.27f},   {5.12f, 10.22f},  {6.28f, 8.85f},
    {-5.47f, 17.02f}, {2.6f, 12.64f},   {9.42f, 3.73f},   {-1.76f, 15.52f}, {11.97f, -6.77f}, {8.59f, 5.37f},
    {5.68f, 9.58f},   {4.28f, 11.1f},   {-2.1f, 15.68f},  {6.36f, 8.74f},   {6.59f, 8.44f},   {-4.2f, 16.59f},
    {-3.45f, 16.3f},  {-3.47f, 16.3f},  {12, -7.52f},     {9.97f, 2.47f},   {10.82f, 0.05f},  {-4.42f, 16.67f},
    {9.45f, 3.66f},   {9.84f, 2.78f}};

void playSound(const std::string& key) {
    KXAudioEngine::sharedEngine()->playEffect(key);
}

}  // namespace

KXBattleCharacterView* KXBattleCharacterView::create(KXBattleCharacter& character) {
    auto* view = new KXBattleCharacterView(character);
    view->autorelease();
    return view;
}

KXBattleCharacterView::KXBattleCharacterView(KXBattleCharacter& character)
    : KXBattleMoveUnitView(character, kMovingObject), m_master(&character.getMaster()) {}

KXBattleCharacter& KXBattleCharacterView::character() const {
    return static_cast<KXBattleCharacter&>(*m_unit);
}

Point KXBattleCharacterView::pseudoRandomOffset(int deploymentIndex) {
    // Adding kOffsetRows before the second modulo keeps negative indexes inside the table, as %
    // keeps the sign in C++: -1 becomes 31, while 33 becomes 1. The same index gives the same
    // offset each time.
    const int row = ((deploymentIndex % kOffsetRows) + kOffsetRows) % kOffsetRows;
    return Point(kOffsets[row][0], kOffsets[row][1]);
}

void KXBattleCharacterView::updatePseudoRandomOffset() {
    m_offset = pseudoRandomOffset(character().getGenerateIndex());
    m_sprite->setPosition(m_offset);
    m_depthOffset = m_offset.y;
}

void KXBattleCharacterView::updateDepthOffset() {
    m_depthOffset = m_offset.y;
}

std::string KXBattleCharacterView::animationName(int direction, KXCharacterAnimationType type) const {
    char name[128];
    KXUtil::getCharacterAnimationName(m_master, m_master->ImageGrade, direction, type, name, sizeof name);
    return name;
}

void KXBattleCharacterView::loadAnimationCache() {
    const std::string walk = animationName(2, kCharacterAnimationWalk);
    // The walk in direction 2 stands for the whole set: if it is already cached, the frames are
    // not built again for another unit of the same type and grade. It must run before the walk
    // starts, since that needs the cached frames.
    if (isSafeName(walk) && KXUtil::frameActionOnce(walk.c_str()) == nullptr) {
        KXAnimationCache::createCharacterAnimationCache(m_master->TypeId, m_master->Grade);
    }
}

bool KXBattleCharacterView::initView() {
    // The only failure that makes initView return false; a missing picture or animation is
    // tolerated further down.
    if (!KXMapObject::init(m_master->TypeId, m_master->Grade)) return false;
    loadAnimationCache();
    char name[128];
    std::snprintf(name, sizeof name, "%s_%d_walk_1_1.png", m_master->Type.c_str(), m_master->ImageGrade);
    showPicture(name);
    updatePseudoRandomOffset();
    // A missing walk leaves the still picture: the unit still walks, fights and is counted.
    beginAnimationWalk();
    playSound(m_master->Type + "_Set");
    return true;
}

void KXBattleCharacterView::onEnter() {
    KXBattleMoveUnitView::onEnter();
    m_sprite->setPosition(m_sprite->getPosition() + m_offset);
}

std::string KXBattleCharacterView::getWalkAnimationName(int direction) const {
    return animationName(direction, kCharacterAnimationWalk);
}

// The fixed-direction type uses the frames of direction 1 whichever way it faces; the others use
// the direction asked for.
std::string KXBattleCharacterView::getAttackAnimationName(int direction) const {
    return animationName(m_master->TypeId == kFixedAttackDirectionType ? 1 : direction, kCharacterAnimationAttack);
}

std::string KXBattleCharacterView::getHitEffectName() const {
    return m_master->Effect;
}

// An empty name and the word "None" both mean that the unit fires no missile.
bool KXBattleCharacterView::hasBullet() const {
    return !m_master->Bullet.empty() && m_master->Bullet != "None";
}

void KXBattleCharacterView::getAttackEffectName(char* buffer, int size) const {
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s.png", m_master->Bullet.c_str());
}

Point KXBattleCharacterView::getFirePoint(const Point& target) const {
    return KXBattleUnitView::getFirePoint(target, m_master->MissileHeight, m_master->MissileOffset);
}

// Converts a frame count and milliseconds per frame into seconds: frame 8 at 50 ms gives 8 * 50 *
// 0.001 = 0.4.
float KXBattleCharacterView::soundDelay() const {
    return static_cast<float>(m_master->AttackSoundFrame) * static_cast<float>(m_master->AnimationInterval) * 0.001f;
}

void KXBattleCharacterView::playAttackSound() {
    playSound(m_master->Type + "_Attack");
}

void KXBattleCharacterView::playAttackSoundWithDelay() {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(soundDelay()), engine::CallFunc::create([this] { playAttackSound(); })}));
}

bool KXBattleCharacterView::isMotionEffect() const {
    return m_master->TypeId == kMotionEffectType;
}

// The effect of a motion-effect unit is played even if the attack frames did not start; the
// returned value speaks for the frames alone.
bool KXBattleCharacterView::beginAnimationAttack(bool flying) {
    const bool started = KXBattleMoveUnitView::beginAnimationAttack(flying);
    if (isMotionEffect() && isSafeName(m_master->Effect)) {
        Tovin::EffectManager::Instance()->effectWithPosition(m_master->Effect, getIconCenter(), 1, 0.0f, 0.0f);
    }
    return started;
}

// Only the thrust type is handled here, with an effect that has a start and an end; the other
// types use the base class's hit. A thrust unit that has a bullet draws nothing at this point.
void KXBattleCharacterView::beginHitAnimation() {
    if (m_master->TypeId != kThrustType) {
        KXBattleMoveUnitView::beginHitAnimation();
        return;
    }
    // These tests come before the target is dereferenced below, so a target that has died in the
    // meantime ends the hit quietly.
    if (hasBullet() || !isTargetAlive() || !isSafeName(m_master->Effect)) return;
    auto* target = dynamic_cast<KXBattleUnitView*>(m_unit->getTarget()->getView());
    if (target == nullptr) return;
    // The thrust runs from the unit's weapon along the line to the target.
    const Point centre = target->getIconCenter();
    Tovin::EffectManager::Instance()->effectWithDirection(m_master->Effect, getFirePoint(centre), centre, 1, 0.0f, 0.0f,
                                                          false);
}

void KXBattleCharacterView::beginDamageEffect(int damage, unsigned attackerMask, bool flag) {
    // The death display runs only once the unit is no longer alive; damage to a living unit goes
    // straight to the base class.
    if (!m_unit->isAlive()) {
        auto* walk = dynamic_cast<engine::RepeatForever*>(m_sprite->getActionByTag(kWalkTag));
        const float walkTime = walk != nullptr ? walk->getInnerAction()->getDuration() : 0.0f;
        float wait = 0.0f;
        // A motion-effect unit keeps its frames running before it fades. With a walk of 0.8 s and
        // a sound delay of 0.3 s, it waits 0.5 s and has faded out after 1.0 s. With no walk
        // running, or one no longer than the delay, the frames stop and the fade starts at once.
        if (isMotionEffect() && walk != nullptr && walkTime > soundDelay()) {
            wait = walkTime - soundDelay();
        } else {
            stopAllFrameAnimation();
        }
        m_sprite->runAction(
            engine::Sequence::create({engine::DelayTime::create(wait), engine::FadeOut::create(kFadeSeconds)}));
        // Adding the sprite's position puts the effect where the figure is drawn, not at the
        // centre of its cell.
        Tovin::EffectManager::Instance()->effectWithPosition("Unit_Die", getIconCenter() + m_sprite->getPosition(), 1,
                                                             0.0f, 0.0f);
        playSound(m_master->Type + "_Die");
    }
    // The base class is called for both outcomes, after the walk has been read: its duration is
    // needed above, while the action is still running.
    KXBattleMoveUnitView::beginDamageEffect(damage, attackerMask, flag);
}

void KXBattleCharacterView::moveTo(const KXVec2& position) {
    KXBattleMoveUnitView::moveTo(position);
    jumpOverWall();
}

void KXBattleCharacterView::jumpOverWall() {
    // Uses the drawn position, so the leap matches what is seen: a unit at (200, 100) with the
    // first offset row looks from (212, 92.13).
    jumpOverWallAhead(character(), character().getPosition() + KXVec2(m_offset.x, m_offset.y));
}

void KXBattleCharacterView::stealthExpired() {
    playSound("Assassin_Show");
    Tovin::EffectManager::Instance()->effectWithPosition("Assassin_show", getIconCenter(), 1, 0.0f, 0.0f);
    beginHideEffect(false);
}
