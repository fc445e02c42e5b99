#include "UILayer/Guild/KXGuildUtil.h"

#include <string>

#include "core/KXUserStatus.h"
#include "shell/KXUtil.h"

engine::Sprite* KXGuildUtil::getFlagSprite(int flagId) {
    return KXUtil::sprite("flag_" + std::to_string(flagId) + ".png");
}

engine::Sprite* KXGuildUtil::getFlagSprite() {
    return getFlagSprite(KXUserStatus::sharedStatus()->getGuildData().iconId);
}

engine::Sprite* KXGuildUtil::getActiveIcon(int level) {
    const int shown = level >= 1 && level <= 3 ? level : 2;
    return KXUtil::sprite("active_" + std::to_string(shown) + ".png");
}
