/*
 * Animates and moves a small flying figure that either serves a construction or wanders about the
 * map. A work trip flies to a spot, then repeats a hammering sequence there until the next trip
 * stops it; a trip home removes the figure on arrival. Wandering instead chains one short move to
 * the next. Both run as actions on the node while the picture animations run on its sprite, so the
 * two have to be stopped separately.
 */
#include "camp/KXFairy.h"

#include <cmath>
#include <vector>

#include "camp/KXCampRandom.h"
#include "camp/KXTileMap.h"
#include "core/KXTextureCache.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/node/Sprite.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "shell/EffectManager.h"
#include "shell/KXStringBuffer.h"

using engine::Point;

namespace {

constexpr int kNameSize = 64;
constexpr float kFrameDelay = 0.25f;
constexpr float kWorkPause = 2.0f;
constexpr float kWanderSpeed = 30.0f;
// One step of at most a along an axis, turned back before it leaves the inner part of the map.
int wanderStep(int at, int a) {
    // Near an edge the step is turned inward, elsewhere its sign is random. With a = 2, a figure
    // at 43 goes to 41 and one at 6 goes to 8, while 7 to 42 may go either way, so one that starts
    // within 5 to 44 stays there.
    if (at >= 45 - a) return -a;
    if (at < 5 + a) return a;
    return KXCampRandom::draw() % 2 == 0 ? a : -a;
}

}  // namespace

KXFairy* KXFairy::create(FairyType kind) {
    return createFigure<KXFairy>(0, 1, kind);
}

bool KXFairy::initWithType(int type, int grade) {
    if (!KXMapObject::init(type, grade)) return false;
    if (!beginAnimationWalk()) return false;
    engine::Animation* walk = prepareAnimationCache("walk");
    // The animation needs no null test because beginAnimationWalk has just succeeded with the same
    // one.
    m_sprite->setContentSize(walk->getFrames().front()->getSpriteFrame()->getOriginalSize());
    return true;
}

// Looks the animation up under a name such as "Builder_walk_2". The first miss builds every kind
// and direction the sheet has for this stem, so later requests are answered from the cache. The
// result is null when the sheet lacks the wanted one.
engine::Animation* KXFairy::prepareAnimationCache(const char* kind) {
    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    const KXStringBuffer<kNameSize> wanted("%s_%s_%d", getStem(), kind, getDrawnDirection());
    if (engine::Animation* cached = animations->animationByName(wanted.c_str())) return cached;
    KXTextureCache::checkSpriteFrameCache("fairy.plist", "fairy.png", false);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (int kindNumber = kAnimationWalk; kindNumber <= kAnimationIdle; ++kindNumber) {
        const char* each = animationKindName(kindNumber);
        for (int direction = 1; direction <= 3; ++direction) {
            std::vector<engine::SpriteFrame*> row;
            // Frames are numbered from 1 without gaps, as in "Builder_1_walk_2_1.png", so the
            // first missing number ends the row. A direction with no frames at all ends the kind.
            for (int n = 1;; ++n) {
                const KXStringBuffer<kNameSize> name("%s_1_%s_%d_%d.png", getStem(), each, direction, n);
                engine::SpriteFrame* frame = frames->spriteFrameByName(name.c_str());
                if (!frame) break;
                row.push_back(frame);
            }
            if (row.empty()) break;
            animations->addAnimation(engine::Animation::createWithSpriteFrames(row, kFrameDelay),
                                     KXStringBuffer<kNameSize>("%s_%s_%d", getStem(), each, direction).c_str());
        }
    }
    return animations->animationByName(wanted.c_str());
}

engine::Action* KXFairy::getWalkingAnim() {
    engine::Animation* walk = prepareAnimationCache("walk");
    return walk ? engine::RepeatForever::create(engine::Animate::create(walk)) : nullptr;
}

engine::ActionInterval* KXFairy::getAttackAnim() {
    engine::Animation* attack = prepareAnimationCache("attack");
    return attack ? engine::Animate::create(attack) : nullptr;
}

float KXFairy::calcMovDuration(const Point& delta) {
    // The divisor sets the speed: 96 points a second straight up or down, 128 straight sideways
    // and 160 otherwise. A delta of (96, 128) is 160 long and takes 1 second; a zero delta takes
    // none.
    const float k = delta.x == 0.0f ? 24.0f : (delta.y == 0.0f ? 32.0f : 40.0f);
    return std::sqrt(delta.x * delta.x + delta.y * delta.y) * 0.25f / k;
}

bool KXFairy::beginAnimationWalk() {
    // Fetched before anything is stopped, so a missing animation leaves the current one running.
    engine::Action* walk = getWalkingAnim();
    if (!walk) return false;
    setFlipX(isFlipped());
    m_sprite->stopActionByTag(kOneShotTag);
    m_sprite->stopActionByTag(kWalkTag);
    walk->setTag(kWalkTag);
    m_sprite->runAction(walk);
    return true;
}

bool KXFairy::beginAnimationAttack() {
    // The figure has arrived, so the regular tile updates end, and one last call records the tile
    // it stopped on.
    unschedule(static_cast<engine::SEL_SCHEDULE>(&KXFairy::updateTileCoord));
    updateTileCoord();
    moveTo(m_target);
    engine::ActionInterval* attack = getAttackAnim();
    engine::Animation* walk = prepareAnimationCache("walk");
    if (!attack || !walk) return false;
    Tovin::EffectManager::Instance()->effectWithPosition("Building", m_target, 1, 0.0f, 0.0f);
    setFlipX(isFlipped());
    m_sprite->stopActionByTag(kOneShotTag);
    m_sprite->stopActionByTag(kWalkTag);
    engine::Action* work = engine::RepeatForever::create(
        engine::Sequence::create({attack, engine::Animate::create(walk), engine::DelayTime::create(kWorkPause)}));
    // The endless work loop carries the one-shot tag, which lets beginAnimationWalk stop it.
    work->setTag(kOneShotTag);
    m_sprite->runAction(work);
    return true;
}

void KXFairy::walkTo(const Point& from, const Point& to, bool back) {
    // Drops an earlier flight together with its arrival callback, which would otherwise start the
    // hammering in the middle of the new trip.
    stopAllActions();
    m_sprite->stopAllActions();
    removeChildByTag(kWorkEffectTag);
    m_direction = 0;
    moveTo(from);
    m_target = to;
    // The flight ends at from; to is only kept as the point to face and work on after arrival.
    const Point delta = from - getPosition();
    const float duration = calcMovDuration(delta);
    if (back) {
        // The bobbing and the flight are both relative moves running side by side, so they add up.
        // Each 2 second bob rises 9 and sinks 7, lifting the path by 2.
        runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(1.0f, Point(0.0f, 9.0f)), engine::MoveBy::create(1.0f, Point(0.0f, -7.0f))})));
        runAction(engine::Sequence::create({engine::MoveBy::create(duration, delta), engine::RemoveSelf::create()}));
    } else {
        runAction(engine::Sequence::create(
            {engine::MoveBy::create(duration, delta), engine::CallFunc::create([this] { beginAnimationAttack(); })}));
    }
    // Removed before it is scheduled again, so repeated trips do not stack up updates.
    unschedule(static_cast<engine::SEL_SCHEDULE>(&KXFairy::updateTileCoord));
    schedule(static_cast<engine::SEL_SCHEDULE>(&KXFairy::updateTileCoord), kTileUpdateInterval);
}

void KXFairy::randomWalk() {
    const int x = getAnchorTileX();
    const int y = getAnchorTileY();
    const int a = static_cast<int>(KXCampRandom::draw() % 3);
    const int b = static_cast<int>(KXCampRandom::draw() % 3);
    const int nx = x + wanderStep(x, a);
    const int ny = y + wanderStep(y, b);
    const Point destination = KXTileMap::convertTileCoordTo(nx, ny - 1);
    const Point delta = destination - getPosition();
    moveTo(destination);
    // The anchor tile is set to the destination at once, because the next step is drawn from it
    // and wandering schedules no tile updates.
    setAnchorTile(static_cast<int16_t>(nx), static_cast<int16_t>(ny));
    const float duration = std::sqrt(delta.x * delta.x + delta.y * delta.y) / kWanderSpeed;
    // The next step starts from the end of this action, so wandering lasts until the actions are
    // stopped. At 30 points a second a step of 90 takes 3 seconds, and if both draws are 0 on the
    // spot, the move has no length and a new draw follows.
    runAction(engine::Sequence::create(
        {engine::MoveTo::create(duration, destination), engine::CallFunc::create([this] { randomWalk(); })}));
}

void KXFairy::updateTileCoord(float /*dt*/) {
    const Point tile = KXTileMap::convertToTileCoordinate(getPosition());
    setAnchorTile(static_cast<int16_t>(tile.x), static_cast<int16_t>(tile.y));
}
