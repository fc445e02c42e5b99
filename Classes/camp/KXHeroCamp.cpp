#include "camp/KXHeroCamp.h"

#include "Hero/HeroDataManager.h"

void KXHeroCamp::setHero(Tovin::HeroData* hero, const std::string&) {
    const std::string previous = m_heroId;
    m_heroId = hero ? hero->id : std::string();
    Tovin::HeroDataManager* heroes = Tovin::HeroDataManager::Instance();
    if (!previous.empty()) heroes->updateHeroIsOnMap(previous);
    if (hero) heroes->updateHeroIsOnMap(hero->id);
}

Tovin::HeroData* KXHeroCamp::getHero() const {
    return m_heroId.empty() ? nullptr : Tovin::HeroDataManager::Instance()->getHeroByUniqueId(m_heroId);
}

int KXHeroCamp::getMenuFlag() {
    int flags = kMenuInfo | kMenuOwnSecond;
    const Tovin::HeroData* hero = getHero();
    if (!hero) return flags;
    if (hero->canCampUpgrade()) flags |= kMenuUpgrade;
    if (!hero->isRecovered()) flags |= kMenuOwnFirst;
    if (!hero->isLvMax()) flags |= kMenuHeroBoost;
    return flags;
}
