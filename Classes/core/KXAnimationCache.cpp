/*
 * Builds frame animations out of the sprite frames in the engine's frame cache and stores them
 * under composed names. The unit methods look up a record, load its sheet and try the actions and
 * directions; the building method expects its frames to be loaded already and works row by row.
 * Both end in addAnimation, which gathers numbered frames until one is missing.
 */
#include "core/KXAnimationCache.h"

#include <vector>

#include "core/KXGameParameter.h"
#include "core/KXTextureCache.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrameCache.h"

namespace {

const char* const kUnitActions[] = {"walk", "attack", "skill", "die", "idle"};
constexpr int kUnitDirections = 3;

std::string buildingActionName(int animationType) {
    switch (animationType) {
        case kBuildingAnimationCity:
            return "city";
        case kBuildingAnimationAttack:
            return "attack";
        case kBuildingAnimationIdle:
            return "idle";
        default:
            return std::string();
    }
}

// Frames "<animation>_1.png", "<animation>_2.png", ... up to the first that the frame cache lacks.
std::vector<engine::SpriteFrame*> collectFrames(const std::string& animation) {
    // Numbering starts at 1 and must have no gap: with _1, _2 and _4 present, the result holds two
    // frames.
    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int n = 1;; ++n) {
        engine::SpriteFrame* frame = cache->spriteFrameByName(animation + "_" + std::to_string(n) + ".png");
        if (!frame) return frames;
        frames.push_back(frame);
    }
}

// Turns milliseconds into the seconds the engine expects: 150 becomes 0.15.
float frameDelay(int intervalMs) {
    return static_cast<float>(intervalMs * 0.001);
}

// False when the row has no frame.
bool addAnimation(const std::string& animation, int intervalMs) {
    std::vector<engine::SpriteFrame*> frames = collectFrames(animation);
    // An animation without frames is not stored, so a later lookup by that name does not find an
    // empty one.
    if (frames.empty()) return false;
    engine::AnimationCache::getInstance()->addAnimation(
        engine::Animation::createWithSpriteFrames(frames, frameDelay(intervalMs)), animation);
    return true;
}

}  // namespace

// For "knight", image grade 2, "walk" and 1 this gives "knight_2_walk_1". Frame names start with
// the same text, so a change here also changes which frames are found.
std::string KXAnimationCache::animationName(const std::string& name, int imageGrade, const std::string& action,
                                            int row) {
    return name + "_" + std::to_string(imageGrade) + "_" + action + "_" + std::to_string(row);
}

bool KXAnimationCache::createMovingUnitAnimationCache(const std::string& name, int imageGrade, int intervalMs) {
    std::string sheet = name + "_" + std::to_string(imageGrade);
    // Has to come before the loop, which finds frames by name in the cache this call fills.
    KXTextureCache::checkSpriteFrameCache(sheet + ".plist", sheet + ".png", true);
    for (const char* action : kUnitActions) {
        for (int direction = 1; direction <= kUnitDirections; ++direction) {
            // The result is ignored on purpose of the loop: a unit without, say, "skill" frames
            // simply gets no such animation, and the other combinations are still tried.
            addAnimation(animationName(name, imageGrade, action, direction), intervalMs);
        }
    }
    return true;
}

bool KXAnimationCache::createCharacterAnimationCache(int type, int grade) {
    const KXGameParameter::CharacterData* unit = KXGameParameter::sharedParameter()->getCharacterData(type, grade);
    return unit && createMovingUnitAnimationCache(unit->Type, unit->ImageGrade, unit->AnimationInterval);
}

// The second argument is unused, and an unknown hero is skipped silently.
void KXAnimationCache::createHeroAnimationCache(int typeId, int) {
    const KXHeroData* hero = KXGameParameter::sharedParameter()->getHeroData(typeId);
    if (hero) createMovingUnitAnimationCache(hero->Name, hero->Image, hero->AnimationInterval);
}

bool KXAnimationCache::createBuildingAnimationCache(int type, int grade, int animationType, int count) {
    const KXGameParameter::BuildingData* building = KXGameParameter::sharedParameter()->getBuildingData(type, grade);
    if (!building) return false;
    std::string action = buildingActionName(animationType);
    // Looks at the last row alone. Rows are added in rising order and the loop stops at the first
    // failure, so a cached last row means that the rows before it were added too.
    if (engine::AnimationCache::getInstance()->animationByName(
            animationName(building->Type, building->ImageGrade, action, count))) {
        return true;
    }
    for (int row = 1; row <= count; ++row) {
        if (!addAnimation(animationName(building->Type, building->ImageGrade, action, row),
                          building->AnimationInterval)) {
            // Rows added before the failing one stay in the cache; the next call tries again from
            // row 1, because the last row is still missing.
            return false;
        }
    }
    return true;
}
