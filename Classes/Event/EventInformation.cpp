/*
 * Keeps the state of the running event and answers questions about it, and downloads the pictures
 * that go with it. Kind, sale and card bonuses come from the user data, the dates separately, and
 * the held checks combine both. The reward banner is a single picture whose latest request alone
 * counts. Advertisement banners pass through a queue, one fetch at a time: each answer removes the
 * front entry, moves it to the ready list if it could be stored, and starts the next. Sequence and
 * generation numbers keep late answers from touching newer state.
 */
#include "Event/EventInformation.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "core/KXFileUtil.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/file/FileUtils.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/TextureCache.h"
#include "engine/storage/UserDefault.h"

namespace Tovin {

namespace {

// The card effect whose two target values each name a card type with a bonus of its own.
constexpr int kTwoEffectTargetType = 777;

bool fileInCache(const std::string& relativePath) {
    const std::string path = KXFileUtil::cacheFilePath(relativePath);
    return !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
}

void storeRewardModified(const std::string& value) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(EventInformation::kRewardModifiedKey, value);
    store->flush();
}

// An absent member reads 0; a present one must be a whole number.
bool numberOrAbsent(const engine::Dictionary* object, const std::string& key, int64_t& value) {
    value = 0;
    return !object->objectForKey(key) || KXJson::integerFor(object, key, value);
}

// Narrows by saturating instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
int32_t clampedInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

EventInformation* EventInformation::Instance() {
    // Lives for the process: its requests answer to it whatever screen is showing.
    static EventInformation* instance = [] {
        auto* created = new EventInformation();
        created->setup();
        return created;
    }();
    return instance;
}

// Restores the defaults of a game without an event, but leaves sale flags, card bonuses and banner
// lists alone; reset clears those too.
void EventInformation::setup() {
    m_kind.clear();
    m_beginTime = 0;
    m_endTime = 0;
    m_trainingCompleteCostPercent = 100.0f;
    m_trainingCostPercent = 100.0f;
    m_rewardBannerReady = false;
    m_bannerIndex = 0;
    m_bannersLoaded = false;
}

void EventInformation::reset() {
    setup();
    m_trainingSaleFlags.clear();
    m_specialCardBonus.clear();
    m_readyBanners.clear();
    m_pendingBanners.clear();
    // An answer still on its way belongs to a list that no longer exists.
    ++m_bannerGeneration;
    // With the flag down, an outstanding banner answer is ignored on arrival, and the next list
    // can start fetching without waiting for it.
    m_bannerInFlight = false;
    // Moves the expected number off the outstanding request, so its answer no longer matches and
    // cannot mark the reward banner ready after the reset.
    ++m_rewardSequence;
}

// ---- The running event ---------------------------------------------------------------------------------------

void EventInformation::setEventInfo(const engine::Dictionary* event) {
    if (!event) return;
    m_kind = event->valueForKey("type")->text();
    // Each percent is taken on its own; one that is absent or not a whole number leaves the
    // current value in place.
    if (const auto* sale = dynamic_cast<const engine::Dictionary*>(event->objectForKey("sale"))) {
        int64_t percent = 0;
        if (KXJson::integerFor(sale, "training_complete_cost_percent", percent))
            m_trainingCompleteCostPercent = static_cast<float>(clampedInt(percent));
        if (KXJson::integerFor(sale, "traning_cost_percent", percent))
            m_trainingCostPercent = static_cast<float>(clampedInt(percent));
    }
    m_specialCardBonus.clear();
    for (int i = 1; i <= kSpecialCardPairs; ++i) {
        int64_t card = 0;
        int64_t bonus = 0;
        const std::string number = std::to_string(i);
        // A missing half reads 0, but a half of the wrong type drops the whole pair. So
        // specialcard2 = 10 without specialcardTargetBonus2 gives card 10 a bonus of 0, and a
        // later pair for card 10 cannot change it.
        if (!numberOrAbsent(event, "specialcard" + number, card) ||
            !numberOrAbsent(event, "specialcardTargetBonus" + number, bonus)) {
            continue;
        }
        // The first pair naming a card wins.
        m_specialCardBonus.emplace(clampedInt(card), clampedInt(bonus));
    }
}

void EventInformation::setEventDate(int64_t begin, int64_t end) {
    m_beginTime = begin;
    m_endTime = end;
}

bool EventInformation::isEventHeld() const {
    if (m_kind.empty()) return false;
    // The user data names only the kind; the dates come with the event's own answers.
    if (m_beginTime == 0 && m_endTime == 0) return true;
    const int64_t now = KXTimeStamp().absoluteTime();
    const int64_t correction = KXTimeStamp::getCorrectTime();
    // The three extra days (259200 / 86400) go to every kind but the raid boss, which ends exactly
    // at its end time.
    const int64_t grace = m_kind == kRaidBossKind ? 0 : kRankingGraceSeconds;
    if (now < m_beginTime + correction) return false;
    // The begin second is included and the last one excluded. With end 1000, correction 5 and the
    // ranking grace, the event is held at 260204 and over at 260205.
    return m_endTime + correction + grace > now;
}

bool EventInformation::isRaidEventHeld() const {
    return m_kind == kRaidBossKind && isEventHeld();
}

// Looks at the kind alone, so it stays true outside the event's dates, unlike the raid check
// above.
bool EventInformation::isLimitedStage() const {
    return m_kind == kLimitedStageKind;
}

std::string EventInformation::eventDateString() const {
    return KXLocalizedString::formatedDate(m_beginTime) + " ~ " + KXLocalizedString::formatedDate(m_endTime);
}

int32_t EventInformation::getCardSpecialAttackRate(int cardTypeId) const {
    KXGameParameter* master = KXGameParameter::sharedParameter();
    const KXCardListData* card = master->getCardListData(cardTypeId);
    // A card without magic data gets 0 here, before the bonus map is consulted.
    const KXMagicCardData* magic = card ? master->getMagicCardData(card->MagicTypeId) : nullptr;
    if (!magic) return 0;
    if (magic->TargetType != kTwoEffectTargetType) return _getCardSpecialAttackRate(cardTypeId);
    // For a two-effect card the target values are themselves card types to look up. Bonuses of 20
    // and none give 20; -10 and -5 give 0. An ordinary card's negative bonus is returned
    // unchanged.
    const int32_t better =
        std::max(_getCardSpecialAttackRate(magic->TargetValue1), _getCardSpecialAttackRate(magic->TargetValue2));
    return std::max(0, better);
}

int32_t EventInformation::_getCardSpecialAttackRate(int cardTypeId) const {
    const auto found = m_specialCardBonus.find(cardTypeId);
    return found == m_specialCardBonus.end() ? 0 : found->second;
}

// A key that was never set counts as not on sale, and the lookup does not add it to the map.
bool EventInformation::isAbleSaleForTrainingCenter(const std::string& key) const {
    const auto found = m_trainingSaleFlags.find(key);
    return found != m_trainingSaleFlags.end() && found->second;
}

void EventInformation::setSaleFlagForTrainingCenter(const std::string& key, bool flag) {
    m_trainingSaleFlags[key] = flag;
}

// ---- The reward banner ---------------------------------------------------------------------------------------

void EventInformation::downloadEventBanner() {
    // From here until a good answer arrives the banner name is empty, even if an older picture is
    // still in the cache.
    m_rewardBannerReady = false;
    // The picture is chosen from the kind and dates as they stand now, so both have to be set
    // before this call.
    const int kind = isRaidEventHeld() ? KXApi::kRaidBossRewardImage : KXApi::kGuildEventImage;
    KXApi::getStaticResource(KXApi::getStaticResourceUrl(kind), this,
                             api_response_selector(EventInformation::receiveResponseForDownloadEventBanner),
                             std::string());
    // Has to be read right after the request: it is the number the answer is matched against, and
    // another request in between would change it.
    m_rewardSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

std::string EventInformation::getEventBannerName() const {
    return m_rewardBannerReady ? kRewardBannerName : std::string();
}

void EventInformation::receiveResponseForDownloadEventBanner(KXNetwork*, KXApi::ResponseData* response) {
    // Only the latest request's answer tells whether the picture is there.
    if (!response || response->request.sequence != m_rewardSequence) return;
    takeRewardBanner(*response);
}

// "Ready" means the picture is really in the cache: an expired banner (404) is deleted and stops showing.
void EventInformation::takeRewardBanner(const KXApi::ResponseData& response) {
    m_rewardBannerReady = false;
    const std::string& body = response.body;
    switch (response.status) {
        case 200:
            if (body.empty() || !KXFileUtil::loadImageByData(kRewardBannerName, body.data(), body.size()) ||
                !KXFileUtil::saveToCache(kRewardBannerName, body.data(), body.size())) {
                return;
            }
            // The texture cache may still hold the previous picture under this path; without the
            // removal the new file would not be shown. The modification stamp is stored only after
            // the picture has been saved.
            engine::TextureCache::getInstance()->removeTextureForKey(KXFileUtil::cacheFilePath(kRewardBannerName));
            m_rewardBannerReady = true;
            storeRewardModified(response.lastModified);
            break;
        case 304:
            // Unchanged on the server helps only if the file is still here. If it is gone, the
            // stored stamp is cleared, since it describes a picture that no longer exists.
            m_rewardBannerReady = fileInCache(kRewardBannerName);
            if (!m_rewardBannerReady) storeRewardModified(std::string());
            break;
        case 404:
            KXFileUtil::removeFromCache(kRewardBannerName);
            // The texture is dropped under both its cache path and its bare name, so neither key
            // can go on serving the expired picture.
            engine::TextureCache::getInstance()->removeTextureForKey(KXFileUtil::cacheFilePath(kRewardBannerName));
            engine::TextureCache::getInstance()->removeTextureForKey(kRewardBannerName);
            break;
        default:
            break;
    }
    engine::NotificationCenter::getInstance()->postNotification(kUpdateNotification);
}

// ---- The advertisement banners -------------------------------------------------------------------------------

engine::Array* EventInformation::parseBannerList(const std::string& body) {
    rapidjson::Document document;
    document.Parse(body.c_str(), body.size());
    if (document.HasParseError() || !document.IsArray()) return nullptr;
    engine::Array* urls = engine::Array::create();
    for (const rapidjson::Value& entry : document.GetArray()) {
        // One entry that is not a text rejects the whole list. An empty array is accepted and
        // gives an empty list, not null.
        if (!entry.IsString()) return nullptr;
        urls->addObject(engine::String::create(std::string(entry.GetString(), entry.GetStringLength())));
    }
    return urls;
}

void EventInformation::setAdvertisementBanners(const engine::Array* urls) {
    m_bannerIndex = 0;
    m_readyBanners.clear();
    m_pendingBanners.clear();
    // Marks any fetch still out as belonging to an older list, which the answer handler checks
    // before it touches the queue.
    ++m_bannerGeneration;
    if (!urls) return;
    for (engine::Ref* item : urls->items()) {
        const auto* url = dynamic_cast<const engine::String*>(item);
        const std::string name = url ? KXFileUtil::bannerFileName(url->text()) : std::string();
        if (name.empty()) continue;
        const std::string path = _getBannerDir() + name;
        // Every banner is fetched again once per run, cached or not; later lists show only what is cached.
        if (!m_bannersLoaded) {
            m_pendingBanners.push_back({url->text(), path});
        } else if (fileInCache(path)) {
            m_readyBanners.push_back(path);
        }
    }
    engine::Log::info("event: banners: %zu pending, %zu ready", m_pendingBanners.size(), m_readyBanners.size());
    // If a fetch is still out, its answer will start the new queue; starting here as well would
    // put two requests in flight and overwrite the sequence of the first.
    if (!m_bannerInFlight) fetchFrontBanner();
}

void EventInformation::fetchFrontBanner() {
    if (m_pendingBanners.empty()) return;
    m_bannerInFlight = true;
    m_inFlightGeneration = m_bannerGeneration;
    KXApi::getStaticResource(m_pendingBanners.front().url, this,
                             api_response_selector(EventInformation::receiveSResponseForLoadBanner), std::string());
    m_bannerSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

std::string EventInformation::getAdvertisementBanner() {
    if (m_readyBanners.empty()) return std::string();
    // The index may rest one past the end, so it is checked before use. With three banners the
    // calls give 0, 1, 2 and then 0 again; a fourth that became ready after the third call is
    // served next instead.
    if (m_bannerIndex < 0 || static_cast<std::size_t>(m_bannerIndex) >= m_readyBanners.size()) m_bannerIndex = 0;
    return m_readyBanners[static_cast<std::size_t>(m_bannerIndex++)];
}

void EventInformation::receiveSResponseForLoadBanner(KXNetwork*, KXApi::ResponseData* response) {
    if (!response || !m_bannerInFlight || response->request.sequence != m_bannerSequence) return;
    m_bannerInFlight = false;
    // The list this answer was fetched for has been replaced: its picture belongs to no entry of the new one.
    if (m_inFlightGeneration != m_bannerGeneration) {
        fetchFrontBanner();
        return;
    }
    if (m_pendingBanners.empty()) return;
    // Copied because the erase below destroys the queue's own entry, while its path is still
    // needed.
    const PendingBanner front = m_pendingBanners.front();
    m_pendingBanners.erase(m_pendingBanners.begin());
    const std::string& body = response->body;
    // A banner that fails to download, load or save is simply left out of the rotation; it has
    // already left the queue and is not retried.
    if (response->status == 200 && !body.empty() && KXFileUtil::loadImageByData(front.path, body.data(), body.size()) &&
        KXFileUtil::saveToCache(front.path, body.data(), body.size())) {
        engine::TextureCache::getInstance()->removeTextureForKey(KXFileUtil::cacheFilePath(front.path));
        m_readyBanners.push_back(front.path);
    }
    if (m_pendingBanners.empty()) {
        // Set once the queue has drained, even if some banners failed. From then on new lists are
        // filled from the cache alone, until setup clears the flag.
        m_bannersLoaded = true;
    } else {
        fetchFrontBanner();
    }
}

}  // namespace Tovin
