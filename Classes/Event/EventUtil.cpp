#include "Event/EventUtil.h"

#include "core/KXGameParameter.h"
#include "engine/node/Sprite.h"
#include "shell/KXUtil.h"

namespace Tovin {

engine::Sprite* EventUtil::raidBossSprite(int type, int) {
    if (KXGameParameter::sharedParameter()->getBuildingData(type, 1) == nullptr) return engine::Sprite::create();
    return KXUtil::sprite("boss_image_big.png");
}

}  // namespace Tovin
