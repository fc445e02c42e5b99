#include "core/KXHeroReads.h"

namespace {

// Constant-initialised, so an installation made while the library loads always finds it in place.
KXHeroReads::Hooks s_hooks;

}  // namespace

void KXHeroReads::install(const Hooks& hooks) {
    s_hooks = hooks;
}

bool KXHeroReads::isAnyHeroReadyOnMap() {
    return s_hooks.isAnyHeroReadyOnMap && s_hooks.isAnyHeroReadyOnMap();
}

int KXHeroReads::getAllHeroRevivedTime() {
    return s_hooks.getAllHeroRevivedTime ? s_hooks.getAllHeroRevivedTime() : 0;
}

engine::Sprite* KXHeroReads::heroNameImage(int heroId) {
    return s_hooks.heroNameImage ? s_hooks.heroNameImage(heroId) : nullptr;
}

engine::SpriteFrame* KXHeroReads::heroSpriteFrame(int heroId) {
    return s_hooks.heroSpriteFrame ? s_hooks.heroSpriteFrame(heroId) : nullptr;
}
