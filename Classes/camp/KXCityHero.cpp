/*
 * Draws a hero from its hero record and lets it wander about its camp. updatePosition is the
 * repeated step: it waits for a running stroll, spends one call resting, then may pick a random
 * point, turn towards it and start a move that ends in the standing pose. The stroll runs on the
 * node while frame animations run on m_sprite, so stopping the sprite's actions leaves the stroll
 * alone. setDefaultPosition must come before the first step, since targets are measured from it.
 */
#include "camp/KXCityHero.h"

#include <cmath>

#include "camp/KXCampRandom.h"
#include "camp/KXTileMap.h"
#include "core/KXAnimationCache.h"
#include "core/KXHeroData.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrameCache.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr int kNameSize = 96;
constexpr int kFlying = 2;
constexpr float kTile = 96.0f;
constexpr float kClosestStroll = 0.3f;
constexpr float kStandingWait = 4.0f;

struct StillFrame {
    int kind;  // -1: keeps walking
    int frame;
};

// Picks the frame on which a standing hero without an idle animation freezes. Type 1005 gives
// attack frame 10, so the frame name ends in "attack", the drawn direction and 10, while kind -1
// leaves the walk running.
StillFrame stillFrameFor(int heroType) {
    switch (heroType) {
        case 1001:
        case 1002:
            return {KXCharacterUnit::kAnimationSkill, 1};
        case 1003:
        case 1006:
        case 1007:
        case 1008:
        case 1009:
            return {-1, 0};
        case 1004:
        case 1016:
        case 1017:
            return {KXCharacterUnit::kAnimationAttack, 8};
        case 1005:
            return {KXCharacterUnit::kAnimationAttack, 10};
        case 1010:
        case 1011:
            return {KXCharacterUnit::kAnimationAttack, 4};
        default:
            return {KXCharacterUnit::kAnimationAttack, 1};
    }
}

}  // namespace

KXCityHero* KXCityHero::create(int heroType, int grade) {
    return createFigure<KXCityHero>(heroType, grade);
}

bool KXCityHero::initWithType(int type, int grade) {
    // The base steps are repeated here rather than called, because the base takes the size from a
    // unit record and this figure needs the hero record.
    if (!KXMapObject::init(type, grade)) return false;
    prepareAnimationCache();
    if (!beginAnimationWalk()) return false;
    if (const KXHeroData* hero = getHeroData()) {
        engine::Sprite* picture = KXUnitUtil::createUnitSprite(hero->Name.c_str(), hero->Image);
        m_sprite->setContentSize(picture->getContentSize());
        // ViewScale is a percentage, so 80 draws the sprite at 0.8.
        if (hero->ViewScale != 100) m_sprite->setScale(static_cast<float>(hero->ViewScale) * 0.01f);
    }
    m_rest = true;
    return true;
}

const KXHeroData* KXCityHero::getHeroData() const {
    return KXGameParameter::sharedParameter()->getHeroData(getType());
}

// The record's image number names the sheet the animation cache built the hero's animations from.
std::string KXCityHero::heroAnimationName(int kind) const {
    const KXHeroData* hero = getHeroData();
    if (!hero) return std::string();
    return KXAnimationCache::animationName(hero->Name, hero->Image, animationKindName(kind), getDrawnDirection());
}

void KXCityHero::prepareAnimationCache() {
    const KXHeroData* hero = getHeroData();
    if (!hero) return;
    if (!engine::AnimationCache::getInstance()->animationByName(
            KXAnimationCache::animationName(hero->Name, hero->Image, "walk", 2))) {
        KXAnimationCache::createHeroAnimationCache(getType(), 1);
    }
}

bool KXCityHero::runHeroAnimation(int kind, bool loop) {
    const std::string name = heroAnimationName(kind);
    engine::Animation* animation =
        name.empty() ? nullptr : engine::AnimationCache::getInstance()->animationByName(name);
    // Checked before anything is stopped, so a failed start leaves the present animation running.
    if (!animation) return false;
    stopAllFrameAnimation();
    setFlipX(isFlipped());
    return loop ? runWalkLoop(animation) : runOneShot(animation);
}

bool KXCityHero::beginAnimationWalk() {
    return runHeroAnimation(kAnimationWalk, true);
}

bool KXCityHero::beginAnimationAttack() {
    return runHeroAnimation(kAnimationAttack, false);
}

bool KXCityHero::beginAnimationDie() {
    const KXHeroData* hero = getHeroData();
    // The animation stops before the frame lookup, so a hero without the frame stays on its last
    // picture.
    stopAllFrameAnimation();
    return hero && showFrame(KXStringBuffer<kNameSize>("%s_%d_die_1_1.png", hero->Name.c_str(), hero->Image).c_str());
}

void KXCityHero::setStopFrame() {
    const KXHeroData* hero = getHeroData();
    if (!hero) return;
    const std::string idle = heroAnimationName(kAnimationIdle);
    if (engine::Animation* animation = engine::AnimationCache::getInstance()->animationByName(idle)) {
        m_sprite->stopAllActions();
        // The idle loop goes under the walk tag, so getAnimationTag answers 780 for a standing
        // hero too.
        runWalkLoop(animation);
        return;
    }
    if (hero->MoveType == kFlying) return;
    const StillFrame still = stillFrameFor(getType());
    if (still.kind < 0) return;
    const KXStringBuffer<kNameSize> name("%s_%d_%s_%d_%d.png", hero->Name.c_str(), hero->Image,
                                         animationKindName(still.kind), getDrawnDirection(), still.frame);
    // The frame is looked up before stopping, so a hero without it keeps its running animation.
    if (engine::SpriteFrameCache::getInstance()->spriteFrameByName(name.c_str())) {
        stopAllFrameAnimation();
        showFrame(name.c_str());
    }
}

void KXCityHero::updateDepthOffset() {
    KXMapObject::updateDepthOffset();
    const KXHeroData* hero = getHeroData();
    if (hero && hero->MoveType == kFlying) m_depthOffset -= 108.0f;
}

void KXCityHero::setPosition(const Point& position) {
    KXCharacterUnit::setPosition(position);
    const Point tile = KXTileMap::convertToTileCoordinate(position);
    // The casts drop the fraction, so tile 4.7 counts as 4.
    setAnchorTile(static_cast<int16_t>(tile.x), static_cast<int16_t>(tile.y));
}

void KXCityHero::setDefaultPosition(int x, int y, int width, int height) {
    m_defaultPosition = Point(static_cast<float>(x), static_cast<float>(y));
    m_campSize = Point(static_cast<float>(width), static_cast<float>(height));
}

void KXCityHero::updatePosition() {
    if (getActionByTag(kStrollTag)) return;
    if (m_rest) {
        m_rest = false;
        return;
    }
    // One draw in three skips the move without setting m_rest, so the next call draws again at
    // once.
    if (KXCampRandom::draw() % 3 == 0) return;
    const long f = KXCampRandom::drawBelow(2 * (static_cast<long>(m_campSize.x) - 1));
    const long g = KXCampRandom::drawBelow(2 * (static_cast<long>(m_campSize.y) - 1));
    // A width of 3 gives f a range of 0 to 3. With f = 3 and g = 1 the target is the default
    // position plus (48, 180).
    const Point target =
        m_defaultPosition + Point(static_cast<float>(f - g) * 24.0f, static_cast<float>(f + g) * 18.0f + 108.0f);
    const Point delta = target - getPosition();
    const float tiles = std::sqrt(delta.x * delta.x + delta.y * delta.y) / kTile;
    if (isMovableHero()) {
        if (tiles < kClosestStroll) {
            m_rest = true;
            return;
        }
        const KXHeroData* hero = getHeroData();
        const float interval = hero ? static_cast<float>(hero->AnimationInterval) : 100.0f;
        moveTo(target);
        // The duration grows with the distance: 144 units are 1.5 tiles, and an interval of 100
        // gives 1.5 * 100 / 150 * 2 = 2.
        engine::Action* stroll =
            engine::Sequence::create({engine::MoveTo::create(tiles * interval / 150.0f * 2.0f, target),
                                      engine::CallFunc::create([this] { setStopFrame(); })});
        stroll->setTag(kStrollTag);
        runAction(stroll);
    } else {
        moveTo(target);
        setStopFrame();
        engine::Action* wait = engine::DelayTime::create(kStandingWait);
        wait->setTag(kStrollTag);
        runAction(wait);
    }
    // Set while the stroll still runs, so the first call after it ends is spent resting.
    m_rest = true;
}
