#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Tovin {

// One of the player's heroes, as far as the battle entry reads it: whether it stands on the map and until when
// it heals.
class HeroData {
public:
    bool isOnMap() const { return m_onMap; }
    void setOnMap(bool onMap) { m_onMap = onMap; }
    // Device Unix seconds; 0 (long past) when the hero is not healing.
    void setHealingCompleteTime(int64_t time) { m_healingCompleteTime = time; }
    // Seconds until healing completes (negative when past).
    int64_t remainingRecoveryTime() const;

private:
    bool m_onMap = false;
    int64_t m_healingCompleteTime = 0;
};

// The process-wide store of the player's heroes; it owns the hero records.
class HeroDataManager {
public:
    static HeroDataManager* Instance();

    void purgeData();
    HeroData* addHero(std::unique_ptr<HeroData> hero);
    // True when a hero placed on the map has finished healing; stillHealing is set when one on the map has not.
    bool isAnyHeroOnMap(bool& stillHealing) const;
    // Whole seconds until the last hero has healed, 0 when none heals. A battle result makes the healing times
    // stale until the next user data, and stale times say 0.
    int getAllHeroRevivedTime() const;
    void setStale(bool stale) { m_stale = stale; }

private:
    std::vector<std::unique_ptr<HeroData>> m_heroes;
    bool m_stale = false;
};

}  // namespace Tovin
