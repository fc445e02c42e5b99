/*
 * Builds raid boss sprites and finds a boss type's top level, with the building data deciding
 * both: a level exists when getBuildingData returns a record for it.
 */
#include "Event/EventUtil.h"

#include "core/KXGameParameter.h"
#include "engine/node/Sprite.h"
#include "shell/KXUtil.h"

namespace Tovin {

namespace {

// The walk starts from a level every boss type is expected to have.
constexpr int kProbeLevel = 5;

bool hasLevel(int type, int level) {
    return KXGameParameter::sharedParameter()->getBuildingData(type, level) != nullptr;
}

engine::Sprite* bossPicture(int type, const char* image) {
    // Level 1 stands for the whole type here.
    if (!hasLevel(type, 1)) return engine::Sprite::create();
    return KXUtil::sprite(image);
}

}  // namespace

engine::Sprite* EventUtil::raidBossIcon(int type, int) {
    return bossPicture(type, "boss_image_small.png");
}

engine::Sprite* EventUtil::raidBossSprite(int type, int) {
    return bossPicture(type, "boss_image_big.png");
}

int EventUtil::getRaidBossMaxLv(int type) {
    if (hasLevel(type, kProbeLevel)) {
        // With levels 1 to 7 present, 5, 6 and 7 pass, 8 is missing and 7 is returned.
        for (int level = kProbeLevel; level < kHighestBossLevel; ++level) {
            if (!hasLevel(type, level + 1)) return level;
        }
        return 0;
    }
    for (int level = kProbeLevel - 1; level >= kLowestBossLevel; --level) {
        if (hasLevel(type, level)) return level;
    }
    return 0;
}

}  // namespace Tovin
