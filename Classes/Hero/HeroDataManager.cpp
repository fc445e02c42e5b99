/*
 * Keeps the player's heroes in one owning list with an id index of plain pointers into it, and
 * serves lookups, upgrades and display order from there. Additions pass through addHero and list,
 * which fill both containers together; removeHero and purgeData empty both, so pointers handed out
 * earlier die with their record. setHeroes reads camps and hero placement from KXUserStatus, which
 * therefore has to be filled first. For the lottery, setHeroBanners stores the banner lists,
 * downloadBnners computes cache paths and builds a queue, and onBannerResponse moves that queue on
 * one request at a time.
 */
#include "Hero/HeroDataManager.h"

#include <algorithm>

#include "Hero/HeroUtil.h"
#include "core/KXCampObject.h"
#include "core/KXFileUtil.h"
#include "core/KXHeroData.h"
#include "core/KXHeroSkillData.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"

namespace Tovin {

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;

typedef bool (*HeroComparator)(const HeroData*, const HeroData*);

HeroComparator comparatorOf(int sortType) {
    switch (sortType) {
        case HeroDataManager::kSortCreatedDate:
            return &HeroData::compCreatedDate;
        case HeroDataManager::kSortOnMap:
            return &HeroData::compIsParty;
        case HeroDataManager::kSortLevel:
            return &HeroData::compLv;
        case HeroDataManager::kSortRarity:
            return &HeroData::compRarity;
        default:
            return nullptr;
    }
}

// std::sort needs a strict weak ordering, so a comparator must answer false for two equal heroes.
// Only the owning pointers move; the records stay where they are, which keeps m_byId and the
// camps' pointers valid.
void sortBy(std::vector<std::unique_ptr<HeroData>>& heroes, HeroComparator comparator) {
    std::sort(heroes.begin(), heroes.end(),
              [comparator](const std::unique_ptr<HeroData>& a, const std::unique_ptr<HeroData>& b) {
                  return comparator(a.get(), b.get());
              });
}

KXTimeStamp unixTimeZero() {
    KXTimeStamp stamp;
    stamp.setFromUnixTime(0);
    return stamp;
}

int intOf(const engine::Dictionary* dictionary, const char* key) {
    return dictionary->valueForKey(key)->intValue();
}

}  // namespace

HeroDataManager* HeroDataManager::Instance() {
    // Lives for the process: the hero camps, the battle and the views keep pointers to its records.
    static HeroDataManager* instance = new HeroDataManager();
    return instance;
}

HeroDataManager::HeroDataManager()
    : m_premiumBanners(kBannersPerList), m_normalBanners(kBannersPerList), m_firstRareOfferEnd(0) {}

// Destroys the records, so whoever still holds a HeroData pointer must let go of it before this
// call. Running it ahead of setHeroes keeps a reload from listing the same heroes twice.
void HeroDataManager::purgeData() {
    m_byId.clear();
    m_heroes.clear();
}

void HeroDataManager::setHeroes(engine::Array* heroes) {
    if (!heroes) return;
    std::vector<KXCampObject*> camps = KXUserStatus::sharedStatus()->getHeroCamps();
    for (std::size_t i = 0; i < heroes->count(); ++i) {
        const auto* entry = dynamic_cast<engine::Dictionary*>(heroes->objectAtIndex(i));
        if (!entry) continue;
        HeroData* hero = addHero(intOf(entry, "typeId"), intOf(entry, "grade"), intOf(entry, "gradeLimit"),
                                 intOf(entry, "heroCampGrade"), entry->valueForKey("id")->getCString());
        if (!hero) continue;
        hero->setExtraDataByDictionary(entry);
        const std::string buildingId = entry->valueForKey("buildingId")->getCString();
        if (buildingId.empty()) continue;
        // A camp holds one hero: once bound it leaves the copy, so a second hero naming it finds nothing.
        auto camp = std::find_if(camps.begin(), camps.end(), [&buildingId](const KXCampObject* object) {
            return object->getTileID() == buildingId;
        });
        if (camp == camps.end()) continue;
        if (auto* heroCamp = dynamic_cast<KXCampHeroCamp*>(*camp)) heroCamp->setHero(hero, buildingId);
        camps.erase(camp);
    }
    sort(m_sortType);
}

HeroData* HeroDataManager::addHero(int typeId, int grade, int gradeLimit, int heroCampGrade, const std::string& id) {
    return addHero(createReference(typeId, grade, gradeLimit, heroCampGrade, id, 0));
}

HeroData* HeroDataManager::addHero(std::unique_ptr<HeroData> hero) {
    // A rejected record is destroyed along with the unique_ptr, so a hero has a master record when
    // it enters the list.
    if (!hero || !hero->getData()) return nullptr;
    HeroData* listed = list(std::move(hero));
    // The flag is looked up by id, so the hero must be in the index before this runs.
    updateHeroIsOnMap(listed->id);
    return listed;
}

// The raw pointer is taken before the move empties hero. The record lives on the heap, so this
// address survives growth of the vector. A repeated id repoints the index to the newest record.
HeroData* HeroDataManager::list(std::unique_ptr<HeroData> hero) {
    HeroData* listed = hero.get();
    m_heroes.push_back(std::move(hero));
    m_byId[listed->id] = listed;
    return listed;
}

HeroData HeroDataManager::createData(int typeId, int grade, int gradeLimit, int heroCampGrade) {
    HeroData hero;
    hero.setData(typeId, grade, gradeLimit, heroCampGrade);
    return hero;
}

HeroData HeroDataManager::createMaxData(int typeId, int gradeLimit) {
    // Two passes: the first, at camp grade 1, only serves to let setData derive
    // heroCampGradeLimit, which the second passes back in as the camp grade. With a derived limit
    // of 4 the result has heroCampGrade 4.
    HeroData hero = createData(typeId, gradeLimit, gradeLimit, 1);
    hero.setData(typeId, gradeLimit, gradeLimit, hero.heroCampGradeLimit);
    return hero;
}

std::unique_ptr<HeroData> HeroDataManager::createReference(int typeId, int grade, int gradeLimit, int heroCampGrade,
                                                           const std::string& id, int64_t createdAt) {
    auto hero = std::make_unique<HeroData>(createData(typeId, grade, gradeLimit, heroCampGrade));
    hero->setUniqueId(id, createdAt);
    return hero;
}

HeroData* HeroDataManager::getHeroByUniqueId(const std::string& id) const {
    auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}

HeroData* HeroDataManager::getHeroByIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_heroes.size()) return nullptr;
    return m_heroes[index].get();
}

HeroData* HeroDataManager::getHeroByTypeId(int typeId) const {
    auto found = std::find_if(m_heroes.begin(), m_heroes.end(),
                              [typeId](const std::unique_ptr<HeroData>& hero) { return hero->typeId == typeId; });
    return found == m_heroes.end() ? nullptr : found->get();
}

// Raises the level cap by GradeLimitUpSpeed, adds the experience the table gives for level n, then
// climbs while the total exceeds the next level's need. Say grade 3, cap 10, speed 5 and a total
// of 250, with needs of 100, 200 and 300 for levels 4, 5 and 6: the hero passes 4 and 5 and stops
// at grade 5, under the new cap of 15.
bool HeroDataManager::enhanceHero(const std::string& id, int n) {
    HeroData* hero = getHeroByUniqueId(id);
    if (!hero || !hero->getData()) return false;
    const KXHeroData* master = hero->getData();
    if (hero->gradeLimit >= master->GradeLimitMax) return false;
    const int limit = hero->gradeLimit + master->GradeLimitUpSpeed;
    const int rarity = master->RarityId;
    int level = hero->grade;
    int need = HeroUtil::requiredXpForLv(rarity, level + 1);
    const int xp = hero->xp + HeroUtil::requiredXpForLv(rarity, n);
    // A need of 0 or less ends the column: the rows past a column's last level are stored as -1.
    while (xp > need && level < limit && need > 0) {
        ++level;
        need = HeroUtil::requiredXpForLv(rarity, level + 1);
    }
    // A level gained ends any healing in progress; without one the hero goes on recovering.
    if (level > hero->grade) hero->healingCompleteTime = 0;
    hero->setData(hero->typeId, level, limit, hero->heroCampGrade);
    if (const KXHeroSkillData* skill = hero->getSkill()) {
        hero->skillLevel = hero->skillLevel < skill->MaxLevel ? hero->skillLevel + 1 : skill->MaxLevel;
    }
    hero->xp = xp;
    return true;
}

void HeroDataManager::updateHero(const std::string& id, int grade, int gradeLimit, int heroCampGrade) {
    HeroData* hero = getHeroByUniqueId(id);
    if (!hero) return;
    hero->setData(hero->typeId, grade != 0 ? grade : hero->grade, gradeLimit != 0 ? gradeLimit : hero->gradeLimit,
                  heroCampGrade != 0 ? heroCampGrade : hero->heroCampGrade);
}

void HeroDataManager::updateHeroIsOnMap(const std::string& id) {
    HeroData* hero = getHeroByUniqueId(id);
    if (hero) hero->onMap = KXUserStatus::sharedStatus()->isHeroSet(id);
}

void HeroDataManager::updateHeroExtraData(const std::string& id, int skillLevel, int healingCompleteTime,
                                          int boostTime) {
    HeroData* hero = getHeroByUniqueId(id);
    if (!hero) return;
    if (skillLevel != 0) hero->skillLevel = skillLevel;
    if (healingCompleteTime != 0) hero->healingCompleteTime = healingCompleteTime;
    if (boostTime != 0) hero->boostTime = boostTime;
}

void HeroDataManager::removeHero(const std::string& id) {
    HeroData* hero = getHeroByUniqueId(id);
    if (!hero) return;
    // The index entry goes first: id may refer to the record's own id string, which dies with the
    // record in the erase below.
    m_byId.erase(id);
    m_heroes.erase(std::find_if(m_heroes.begin(), m_heroes.end(),
                                [hero](const std::unique_ptr<HeroData>& listed) { return listed.get() == hero; }));
}

// An unknown sortType leaves the list in compTypeID order and m_sortType as it was, so the next
// setHeroes still uses the last accepted type.
void HeroDataManager::sort(int sortType) {
    sortBy(m_heroes, &HeroData::compTypeID);
    const HeroComparator comparator = comparatorOf(sortType);
    if (!comparator) return;
    sortBy(m_heroes, comparator);
    m_sortType = sortType;
}

// A healing hero does not spoil the answer: with one full and one hurt hero on the map, both the
// result and someHealing are true.
bool HeroDataManager::isAnyHeroOnMap(bool& someHealing) const {
    bool ready = false;
    for (const auto& hero : m_heroes) {
        if (!hero->isOnMap()) continue;
        if (hero->isRecovered()) {
            ready = true;
        } else {
            someHealing = true;
        }
    }
    return ready;
}

int HeroDataManager::getAllHeroRevivedTime() const {
    if (m_stale) return 0;
    // Starting from 0 swallows the negative values of heroes already healed: -30, 120 and 45 give
    // 120, and -30 alone gives 0.
    int64_t longest = 0;
    for (const auto& hero : m_heroes) longest = std::max(longest, hero->remainingRecoveryTime());
    return static_cast<int>(longest);
}

void HeroDataManager::setHeroExpBoostInfo(float rate, int gem, int time) {
    m_boostRate = rate;
    m_boostGem = gem;
    m_boostTime = time;
}

void HeroDataManager::setFirstHeroRareGachaInfo(bool available, int price, int64_t endTime, int64_t now) {
    m_firstRareOffer = available;
    m_firstRareOfferPrice = price;
    // Adds the remaining span to KXTimeStamp's own present, so that clock and the server's need
    // not agree. With endTime 1000 and now 400 the offer ends 600 seconds after this call. An
    // endTime of 0 gives a moment long past, hence a rest of 0.
    m_firstRareOfferEnd = endTime != 0 ? KXTimeStamp() + static_cast<int>(endTime - now) : unixTimeZero();
}

int HeroDataManager::getRestTimeForFirstHeroGacha() const {
    const int64_t rest = (m_firstRareOfferEnd.microseconds() - KXTimeStamp().microseconds()) / kMicrosPerSecond;
    return rest > 0 ? static_cast<int>(rest) : 0;
}

std::string HeroDataManager::getMenuCampaign() const {
    if (m_firstRareOffer && getRestTimeForFirstHeroGacha() > 0) {
        return KXLocalizedString::replaceWithCount(KXLocalizedString::get("UI_HERO_FIRST_GACHA_CAMPAIGN"),
                                                   m_firstRareOfferPrice);
    }
    return m_campaignText;
}

void HeroDataManager::resetHeroBanners() {
    for (std::vector<HeroBanner>* banners : {&m_premiumBanners, &m_normalBanners}) {
        for (HeroBanner& banner : *banners) banner = HeroBanner();
    }
}

void HeroDataManager::setHeroBanners(const std::vector<HeroBanner>& banners, bool premium) {
    (premium ? m_premiumBanners : m_normalBanners) = banners;
}

const std::vector<HeroBanner>& HeroDataManager::getHeroBanners(bool premium) const {
    return premium ? m_premiumBanners : m_normalBanners;
}

void HeroDataManager::downloadBnners() {
    m_downloadQueue.clear();
    for (std::vector<HeroBanner>* banners : {&m_premiumBanners, &m_normalBanners}) {
        for (HeroBanner& banner : *banners) {
            if (banner.url.empty()) continue;
            const std::string name = KXFileUtil::bannerFileName(banner.url);
            if (name.empty()) {
                banner.cachePath.clear();
                continue;
            }
            const std::string cacheName = kBannerFolder + name;
            banner.cachePath = KXFileUtil::getCachePath() + cacheName;
            // The flag turns true when a queue has been worked off; from then on calls only
            // refresh the cache paths.
            if (!m_bannersFetched) m_downloadQueue.push_back({banner.url, cacheName});
        }
    }
    requestHeadBanner();
}

void HeroDataManager::requestHeadBanner() {
    if (m_downloadQueue.empty()) return;
    KXApi::getStaticResource(m_downloadQueue.front().url, this,
                             api_response_selector(HeroDataManager::onBannerResponse), std::string());
}

void HeroDataManager::onBannerResponse(KXNetwork*, KXApi::ResponseData* response) {
    // An answer to a request of an earlier queue (downloadBnners ran again meanwhile) belongs to no banner the
    // current queue is waiting for.
    if (!response || m_downloadQueue.empty() || !response->request.request ||
        response->request.request->getURI() != KXApi::encodeRequestPath(m_downloadQueue.front().url)) {
        return;
    }
    const QueuedBanner& head = m_downloadQueue.front();
    // The data must load as an image before it is written to the cache, so an error page sent with
    // status 200 is not stored.
    if (response->status == 200 &&
        KXFileUtil::loadImageByData(head.cacheName, response->body.data(), response->body.size())) {
        KXFileUtil::saveToCache(head.cacheName, response->body.data(), response->body.size());
    }
    // Failure or not, the head leaves the queue, so one bad banner does not hold up the rest. The
    // pop also invalidates the head reference, so it must come after its last use.
    m_downloadQueue.pop_front();
    if (m_downloadQueue.empty()) {
        m_bannersFetched = true;
    } else {
        requestHeadBanner();
    }
}

}  // namespace Tovin
