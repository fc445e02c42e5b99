#include "Hero/HeroDataManager.h"

#include <algorithm>

#include "engine/base/Clock.h"

namespace Tovin {

int64_t HeroData::remainingRecoveryTime() const {
    return m_healingCompleteTime - engine::Clock::current().nowMicros() / 1000000;
}

HeroDataManager* HeroDataManager::Instance() {
    static HeroDataManager instance;
    return &instance;
}

void HeroDataManager::purgeData() {
    m_heroes.clear();
}

HeroData* HeroDataManager::addHero(std::unique_ptr<HeroData> hero) {
    m_heroes.push_back(std::move(hero));
    return m_heroes.back().get();
}

bool HeroDataManager::isAnyHeroOnMap(bool& stillHealing) const {
    bool ready = false;
    for (const auto& hero : m_heroes) {
        if (!hero->isOnMap()) continue;
        if (hero->remainingRecoveryTime() > 0) {
            stillHealing = true;
        } else {
            ready = true;
        }
    }
    return ready;
}

int HeroDataManager::getAllHeroRevivedTime() const {
    if (m_stale) return 0;
    int64_t longest = 0;
    for (const auto& hero : m_heroes) longest = std::max(longest, hero->remainingRecoveryTime());
    return static_cast<int>(longest);
}

}  // namespace Tovin
