#include "Hero/HeroDataManager.h"
#include "Hero/HeroUtil.h"
#include "core/KXHeroReads.h"

namespace {

bool isAnyHeroReadyOnMap() {
    bool stillHealing = false;
    return Tovin::HeroDataManager::Instance()->isAnyHeroOnMap(stillHealing);
}

int getAllHeroRevivedTime() {
    return Tovin::HeroDataManager::Instance()->getAllHeroRevivedTime();
}

engine::Sprite* heroNameImage(int heroId) {
    return Tovin::HeroUtil::heroNameImage(heroId);
}

engine::SpriteFrame* heroSpriteFrame(int heroId) {
    return Tovin::HeroUtil::heroSpriteFrame(heroId);
}

// Installed while the library loads, so every launch (the phone's, the runner's, a test program's) reads the
// heroes through the same answers.
struct HeroReadsInstaller {
    HeroReadsInstaller() {
        KXHeroReads::install({isAnyHeroReadyOnMap, getAllHeroRevivedTime, heroNameImage, heroSpriteFrame});
    }
} const kHeroReadsInstaller;

}  // namespace
