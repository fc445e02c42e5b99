/*
 * Turns a figure to one of its sectors and runs the matching animation on its sprite. Creation
 * fills the animation cache first, then starts the walk, and fails if that walk is missing.
 * Turning alters only m_direction; picture and mirroring are read from it when the walk or attack
 * next begins. The walk loop and the one-shot carry separate tags, and starting either stops both,
 * so one replaces the other.
 */
#include "camp/KXCharacterUnit.h"

#include <algorithm>

#include "core/KXAnimationCache.h"
#include "core/KXFigureFacing.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/node/Sprite.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrameCache.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

namespace {

constexpr int kNameSize = 96;

engine::Animation* cachedAnimation(const char* name) {
    // An empty name answers null without a lookup.
    return name[0] ? engine::AnimationCache::getInstance()->animationByName(name) : nullptr;
}

}  // namespace

KXCharacterUnit::KXCharacterUnit() : KXMapObject(kMovingObject) {}

KXCharacterUnit* KXCharacterUnit::create(int type, int grade) {
    return createFigure<KXCharacterUnit>(type, grade);
}

bool KXCharacterUnit::initWithType(int type, int grade) {
    if (!KXMapObject::init(type, grade)) return false;
    prepareAnimationCache();
    if (!beginAnimationWalk()) return false;
    if (const KXGameParameter::CharacterData* unit = getCharacterData(grade)) {
        engine::Sprite* picture = KXUnitUtil::createUnitSprite(unit->Type.c_str(), unit->ImageGrade);
        m_sprite->setContentSize(picture->getContentSize());
    }
    return true;
}

const KXGameParameter::CharacterData* KXCharacterUnit::getCharacterData(int grade) const {
    return KXGameParameter::sharedParameter()->getCharacterData(getType(), grade);
}

int KXCharacterUnit::drawnDirection(int sector) {
    // The mask wraps sectors outside the range, which works because their number is a power of
    // two: with 16 sectors, 17 reads entry 1 and -1 reads entry 15.
    return KXFigureFacing::kPicture[sector & (kSectors - 1)];
}

bool KXCharacterUnit::flipped(int sector) {
    return KXFigureFacing::kMirrored[sector & (kSectors - 1)];
}

const char* KXCharacterUnit::animationKindName(int kind) {
    // The order must match AnimationKind, since the kind is the index.
    static const char* const kNames[] = {"walk", "attack", "skill", "die", "idle"};
    return kind >= kAnimationWalk && kind <= kAnimationIdle ? kNames[kind] : "";
}

void KXCharacterUnit::prepareAnimationCache() {
    const KXGameParameter::CharacterData* unit = getCharacterData(getGrade());
    if (!unit) return;
    char name[kNameSize];
    // The walk in direction 2 stands for the whole set: if it is cached, nothing is built again.
    KXUtil::getCharacterAnimationName(unit, unit->ImageGrade, 2, kAnimationWalk, name, sizeof(name));
    if (!cachedAnimation(name)) KXAnimationCache::createCharacterAnimationCache(getType(), unit->Grade);
}

bool KXCharacterUnit::beginAnimationWalk() {
    const KXGameParameter::CharacterData* unit = getCharacterData(getGrade());
    if (!unit) return false;
    setFlipX(isFlipped());
    char name[kNameSize];
    KXUtil::getCharacterAnimationName(unit, unit->ImageGrade, getDrawnDirection(), kAnimationWalk, name, sizeof(name));
    return runWalkLoop(cachedAnimation(name));
}

bool KXCharacterUnit::beginAnimationAttack() {
    const KXGameParameter::CharacterData* unit = getCharacterData(getGrade());
    if (!unit) return false;
    setFlipX(isFlipped());
    char name[kNameSize];
    KXUtil::getCharacterAnimationName(unit, unit->ImageGrade, getDrawnDirection(), kAnimationAttack, name,
                                      sizeof(name));
    return runOneShot(cachedAnimation(name));
}

bool KXCharacterUnit::runWalkLoop(engine::Animation* animation) {
    // A missing animation returns before the stops, so whatever runs now goes on.
    if (!animation) return false;
    m_sprite->stopActionByTag(kOneShotTag);
    m_sprite->stopActionByTag(kWalkTag);
    engine::Action* loop = engine::RepeatForever::create(engine::Animate::create(animation));
    loop->setTag(kWalkTag);
    m_sprite->runAction(loop);
    return true;
}

bool KXCharacterUnit::runOneShot(engine::Animation* animation) {
    if (!animation) return false;
    m_sprite->stopActionByTag(kOneShotTag);
    m_sprite->stopActionByTag(kWalkTag);
    // The callback goes through the virtual beginAnimationWalk, so a derived figure resumes its
    // own walk, in the direction it faces when the one-shot ends.
    engine::Action* once = engine::Sequence::create(
        {engine::Animate::create(animation), engine::CallFunc::create([this] { beginAnimationWalk(); })});
    once->setTag(kOneShotTag);
    m_sprite->runAction(once);
    return true;
}

bool KXCharacterUnit::showFrame(const char* name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) return false;
    m_sprite->setDisplayFrame(frame);
    return true;
}

void KXCharacterUnit::setStopFrame() {
    const KXGameParameter::CharacterData* unit = getCharacterData(getGrade());
    const int type = getType();
    if (!unit || type == 6 || type == 8 || type == 9) {
        beginAnimationWalk();
        return;
    }
    // These types have one still picture for all directions, and the record lookup stops at grade
    // 3: a figure of grade 5 uses the record of grade 3.
    if (type == 3 || type == 7) {
        const KXGameParameter::CharacterData* still = getCharacterData(std::min(getGrade(), 3));
        stopAllFrameAnimation();
        if (still)
            showFrame(KXStringBuffer<kNameSize>("%s_%d_stop_1_1.png", still->Type.c_str(), still->Grade).c_str());
        return;
    }
    // Running animations must stop first, or their next frame would replace the still one.
    stopAllFrameAnimation();
    const KXStringBuffer<kNameSize> first("%s_%d_attack_%d_1.png", unit->Type.c_str(), unit->ImageGrade,
                                          getDrawnDirection());
    if (!showFrame(first.c_str())) {
        beginAnimationWalk();
        return;
    }
    setFlipX(isFlipped());
}

void KXCharacterUnit::changeDirection(const KXVec2& v) {
    m_direction = KXFigureFacing::sectorOf(v);
}

void KXCharacterUnit::incrementDirection() {
    m_direction = (m_direction + 1) % kSectors;
}

void KXCharacterUnit::moveBy(const engine::Point& offset) {
    const int before = m_direction;
    changeDirection(KXVec2(offset.x, offset.y));
    // Starting a one-shot removes the walk loop, so a move during an attack finds no loop, cuts
    // the attack short and walks.
    if (before != m_direction || !m_sprite->getActionByTag(kWalkTag)) beginAnimationWalk();
}

void KXCharacterUnit::moveTo(const engine::Point& point) {
    // The offset is taken from the present position, so the call has to come before the node
    // itself is moved.
    moveBy(point - getPosition());
}

int KXCharacterUnit::getAnimationTag() const {
    if (m_sprite->getActionByTag(kOneShotTag)) return kOneShotTag;
    if (m_sprite->getActionByTag(kWalkTag)) return kWalkTag;
    return 0;
}

void KXCharacterUnit::stopAllFrameAnimation() {
    m_sprite->stopActionByTag(kOneShotTag);
    m_sprite->stopActionByTag(kWalkTag);
    m_sprite->stopActionByTag(kFrameTag);
}
