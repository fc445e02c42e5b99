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
