#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Hero/HeroData.h"
#include "core/KXApi.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Ref.h"

namespace engine {
class Array;
}  // namespace engine

class KXNetwork;

namespace Tovin {

// One picture of a hero lottery's banner list.
struct HeroBanner {
    std::string url;        // as the server sent it
    std::string cachePath;  // the file under the cache directory
};

// The process-wide owner of the player's heroes (list and id index), their display order, the experience-boost
// offer, the first rare eleven-draw offer and the lottery banners with their download into the cache.
class HeroDataManager : public engine::Ref {
public:
    enum SortType { kSortCreatedDate = 0, kSortOnMap = 1, kSortLevel = 2, kSortRarity = 3 };

    static constexpr int kBannersPerList = 5;
    static constexpr const char* kBannerFolder = "banners/";

    static HeroDataManager* Instance();

    void purgeData();
    // Fills the list from the user data's "heroes" array and binds each hero to its camp; does not purge.
    void setHeroes(engine::Array* heroes);
    // Null (and nothing kept) when the type has no master record.
    HeroData* addHero(int typeId, int grade, int gradeLimit, int heroCampGrade, const std::string& id);
    // Lists a record made elsewhere; null (and the record dropped) when its type has no master record.
    HeroData* addHero(std::unique_ptr<HeroData> hero);
    static HeroData createData(int typeId, int grade, int gradeLimit, int heroCampGrade);
    // At its level cap with the camp at the grade that cap allows, for "maximum" displays.
    static HeroData createMaxData(int typeId, int gradeLimit);
    static std::unique_ptr<HeroData> createReference(int typeId, int grade, int gradeLimit, int heroCampGrade,
                                                     const std::string& id, int64_t createdAt);

    HeroData* getHeroByUniqueId(const std::string& id) const;
    HeroData* getHeroByIndex(int index) const;
    HeroData* getHeroByTypeId(int typeId) const;
    int getHeroCount() const { return static_cast<int>(m_heroes.size()); }

    // Merges a drawn duplicate of level n into the hero; false at the level-cap maximum.
    bool enhanceHero(const std::string& id, int n);
    // A value of 0 keeps the hero's own.
    void updateHero(const std::string& id, int grade, int gradeLimit, int heroCampGrade);
    void updateHeroIsOnMap(const std::string& id);
    // A value of 0 keeps the hero's own.
    void updateHeroExtraData(const std::string& id, int skillLevel, int healingCompleteTime, int boostTime);
    void removeHero(const std::string& id);
    void sort(int sortType);
    int getSortType() const { return m_sortType; }

    // True when a hero on the map has full hit points; someHealing is set (never cleared) when one is healing.
    bool isAnyHeroOnMap(bool& someHealing) const;
    // Whole seconds until every hero has healed; 0 while stale.
    int getAllHeroRevivedTime() const;
    // A battle result changes hero experience and healing behind the manager's back until the next user data.
    void setStale(bool stale) { m_stale = stale; }
    bool isStale() const { return m_stale; }

    void setHeroExpBoostInfo(float rate, int gem, int time);
    float getHeroExpBoostRate() const { return m_boostRate; }
    int getHeroExpBoostGem() const { return m_boostGem; }
    int getHeroExpBoostTime() const { return m_boostTime; }
    // The user data's "heroGachaPopupText".
    void setCampaignText(const std::string& text) { m_campaignText = text; }
    const std::string& getCampaignText() const { return m_campaignText; }

    // Both times are server seconds; only their difference matters.
    void setFirstHeroRareGachaInfo(bool available, int price, int64_t endTime, int64_t now);
    int getRestTimeForFirstHeroGacha() const;
    bool isFirstHeroRareGachaAvailable() const { return m_firstRareOffer; }
    int getFirstHeroRareGachaPrice() const { return m_firstRareOfferPrice; }
    std::string getMenuCampaign() const;

    void resetHeroBanners();
    void setHeroBanners(const std::vector<HeroBanner>& banners, bool premium);
    const std::vector<HeroBanner>& getHeroBanners(bool premium) const;
    // Fetches the banners not cached in this process yet, one at a time in list order.
    void downloadBnners();
    bool isDownloadingBanners() const { return !m_downloadQueue.empty(); }

private:
    struct QueuedBanner {
        std::string url;
        std::string cacheName;  // relative to the cache directory
    };

    HeroDataManager();
    HeroData* list(std::unique_ptr<HeroData> hero);
    void requestHeadBanner();
    void onBannerResponse(KXNetwork* network, KXApi::ResponseData* response);

    std::vector<std::unique_ptr<HeroData>> m_heroes;
    std::map<std::string, HeroData*> m_byId;
    int m_sortType = kSortCreatedDate;
    int m_boostTime = 0;
    int m_boostGem = 0;
    float m_boostRate = 1.0f;
    std::string m_campaignText;
    bool m_stale = false;
    std::vector<HeroBanner> m_premiumBanners;
    std::vector<HeroBanner> m_normalBanners;
    std::deque<QueuedBanner> m_downloadQueue;
    bool m_bannersFetched = false;
    bool m_firstRareOffer = false;
    KXTimeStamp m_firstRareOfferEnd;
    int m_firstRareOfferPrice = 0;
};

}  // namespace Tovin
