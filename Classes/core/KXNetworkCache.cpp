#include "core/KXNetworkCache.h"

#include <algorithm>

#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXTimeStamp.h"
#include "engine/storage/UserDefault.h"

namespace {

constexpr const char* kLastBattleLogKey = "lastBattleLogUpdate";
constexpr const char* kLastChatKey = "lastChatUpdate";
constexpr const char* kLastEventActKey = "lastEventActUpdate";
constexpr const char* kLotteryCampaignKey = "latestLotteryCampaign";
constexpr const char* kGuildRequestKey = "guildRequest";
constexpr const char* kPushKeysKey = "pushKeys";
constexpr int kMaxUnreadChat = 99;

KXNetworkCache::ForumFilter s_forumFilter = nullptr;

int forumFilterOf(int typeId) {
    return s_forumFilter ? s_forumFilter(typeId) : 0;
}

// Read with 64 bits and clamped: a time past 2038 must not wrap into the past.
int intOf(const engine::Dictionary* entry, const char* key) {
    if (!entry) return 0;
    return static_cast<int>(std::clamp<int64_t>(entry->valueForKey(key)->int64Value(), INT32_MIN, INT32_MAX));
}

const engine::Dictionary* dictionaryAt(engine::Array* entries, std::size_t index) {
    return dynamic_cast<const engine::Dictionary*>(entries->objectAtIndex(index));
}

// Walks a newest-first list and hands each entry newer than `since` to visit, stopping at the first one that is
// not; answers how many were newer.
template <typename TimeOf, typename Visit>
int walkNewer(engine::Array* entries, int since, TimeOf timeOf, Visit visit) {
    int newer = 0;
    for (std::size_t i = 0; i < entries->count(); ++i) {
        const engine::Dictionary* entry = dictionaryAt(entries, i);
        if (timeOf(entry) <= since) break;
        visit(entry);
        ++newer;
    }
    return newer;
}

engine::Array* logArrayOf(const std::string& body) {
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(body);
    return answer ? dynamic_cast<engine::Array*>(answer->objectForKey("log")) : nullptr;
}

}  // namespace

KXNetworkCache::KXNetworkCache() : m_unreadChatByFilter{{1, 0}, {2, 0}, {3, 0}} {}

KXNetworkCache::~KXNetworkCache() = default;

void KXNetworkCache::updateBattleLog(const std::string& body) {
    if (body.empty()) {
        m_battleLog.clear();
        return;
    }
    engine::Array* log = logArrayOf(body);
    if (!log) return;
    if (log->count() > 0) {
        const int since = m_lastBattleLogTime;
        const auto timeOf = [](const engine::Dictionary* entry) { return intOf(entry, "time"); };
        m_lastBattleLogTime = timeOf(dictionaryAt(log, 0));
        m_unreadBattleLogCount += walkNewer(log, since, timeOf, [](const engine::Dictionary*) {});
    }
    m_battleLog = body;
    m_battleLogCount = static_cast<int>(log->count());
}

const std::string& KXNetworkCache::readBattleLog() {
    m_unreadBattleLogCount = 0;
    return m_battleLog;
}

int KXNetworkCache::calcUnreadActivityLog(engine::Array* entries) {
    if (!entries || entries->count() == 0) return 0;
    const int since = m_lastEventActTime;
    const auto timeOf = [](const engine::Dictionary* entry) { return intOf(entry, "createdAt"); };
    m_lastEventActTime = timeOf(dictionaryAt(entries, 0));
    return walkNewer(entries, since, timeOf, [](const engine::Dictionary*) {});
}

void KXNetworkCache::setForumFilter(ForumFilter filter) {
    s_forumFilter = filter;
}

void KXNetworkCache::calcUnreadChatCount(engine::Array* board) {
    if (!board) return;
    // Only the board's objects are entries: a stray element must not read as a time of 0.
    engine::Array* entries = engine::Array::create();
    for (engine::Ref* element : board->items()) {
        if (dynamic_cast<engine::Dictionary*>(element)) entries->addObject(element);
    }
    if (entries->count() == 0) return;
    const int since = m_lastChatTime;
    const auto timeOf = [](const engine::Dictionary* entry) { return intOf(entry, "createdAt"); };
    m_lastChatTime = timeOf(dictionaryAt(entries, 0));
    walkNewer(entries, since, timeOf, [this](const engine::Dictionary* entry) {
        ++m_unreadChatTotal;
        switch (forumFilterOf(intOf(entry, "typeId"))) {
            case 1:
                ++m_unreadChatByFilter[1];
                break;
            case 2:
                ++m_unreadChatByFilter[2];
                break;
            case 4:
                ++m_unreadChatByFilter[3];
                break;
            default:
                break;
        }
    });
    if (m_unreadChatTotal > kMaxUnreadChat) m_unreadChatTotal = kMaxUnreadChat;
}

int KXNetworkCache::getUnreadChatCount(int filter) const {
    if (filter == 0) return m_unreadChatTotal;
    auto it = m_unreadChatByFilter.find(filter);
    return it == m_unreadChatByFilter.end() ? 0 : it->second;
}

void KXNetworkCache::readChat() {
    m_unreadChatTotal = 0;
    for (auto& filter : m_unreadChatByFilter) filter.second = 0;
}

engine::Array* KXNetworkCache::parseDonateLogArray(const std::string& body) {
    engine::Array* log = logArrayOf(body);
    return log ? log : engine::Array::create();
}

int KXNetworkCache::updateDonateLog(const std::string& body) {
    // Only a log is kept: an answer without one leaves the tab to ask again.
    engine::Array* log = logArrayOf(body);
    if (!log) return 0;
    const auto timeOf = [](const engine::Dictionary* entry) {
        auto* content = entry ? dynamic_cast<const engine::Dictionary*>(entry->objectForKey("content")) : nullptr;
        return intOf(content, "time");
    };
    const int newer = walkNewer(log, m_lastDonateLogTime, timeOf, [](const engine::Dictionary*) {});
    if (newer > 0) m_lastDonateLogTime = timeOf(dictionaryAt(log, 0));
    const bool hadLog = !m_donateLog.empty();
    m_donateLog = body;
    // The first log after a reset always counts as news.
    return hadLog ? newer : 1;
}

void KXNetworkCache::resetCache() {
    m_donateLog.clear();
    // Compared with the server's times of the log entries, so it is the server's clock, not the device's.
    m_lastDonateLogTime = static_cast<int>(KXTimeStamp().absoluteTime() - KXTimeStamp::getCorrectTime());
    m_fortressHousingCount = 0;
}

KXNetworkCache::DonateRequest* KXNetworkCache::findDonateRequest(const std::string& userId) {
    for (DonateRequest& request : m_donateRequests) {
        if (request.userId == userId) return &request;
    }
    return nullptr;
}

bool KXNetworkCache::isAbleDonate(const std::string& userId, int count, int requestTime) {
    DonateRequest* request = findDonateRequest(userId);
    if (!request) {
        m_donateRequests.push_back({userId, requestTime, 0});
        request = &m_donateRequests.back();
    } else if (request->time < requestTime) {
        request->time = requestTime;
        request->count = 0;
    }
    // A new or renewed request still holds the limit: no more than the limit goes to one request in one step.
    return static_cast<int64_t>(request->count) + count <= KXGameParameter::sharedParameter()->getGuildSentUnit();
}

void KXNetworkCache::addDonateCount(const std::string& userId, int count) {
    DonateRequest* request = findDonateRequest(userId);
    if (request) request->count += count;
}

bool KXNetworkCache::isAbleRaidBossSos(const std::string& raidbossId) const {
    return !raidbossId.empty() && raidbossId == m_raidBossSos;
}

bool KXNetworkCache::isNewLotCampaign(const std::string& campaignId) {
    if (campaignId.empty()) return false;
    m_currentLotteryCampaign = campaignId;
    return m_currentLotteryCampaign != m_seenLotteryCampaign;
}

void KXNetworkCache::addPushNotificationKey(const std::string& key) {
    if (!key.empty()) m_pushKeys.push_back(key);
}

void KXNetworkCache::save() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kLastBattleLogKey, m_lastBattleLogTime);
    store->setIntegerForKey(kLastChatKey, m_lastChatTime);
    store->setIntegerForKey(kLastEventActKey, m_lastEventActTime);
    store->setStringForKey(kLotteryCampaignKey, m_seenLotteryCampaign);

    KXJson requests;
    for (const DonateRequest& request : m_donateRequests) {
        if (request.time < m_oldestForumTime) continue;
        KXJson record;
        record.pushKV("userId", request.userId).pushKV("time", request.time).pushKV("count", request.count);
        requests.pushKV("", record.getJsonString());
    }
    store->setStringForKey(kGuildRequestKey, requests.getAsArray("", true));

    KXJson keys;
    for (const std::string& key : m_pushKeys) keys.pushKV("", key);
    store->setStringForKey(kPushKeysKey, keys.getAsArray("", false));
    store->flush();
}

void KXNetworkCache::load() {
    m_serialCodeAvailable = false;
    m_offerWallAvailable = false;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    m_lastBattleLogTime = store->getIntegerForKey(kLastBattleLogKey, 0);
    m_lastChatTime = store->getIntegerForKey(kLastChatKey, 0);
    m_lastEventActTime = store->getIntegerForKey(kLastEventActKey, 0);
    m_seenLotteryCampaign = store->getStringForKey(kLotteryCampaignKey);
    m_currentLotteryCampaign = m_seenLotteryCampaign;

    const std::string requests = store->getStringForKey(kGuildRequestKey);
    if (requests.empty()) return;
    for (engine::Ref* item : KXJson::parseJsonToArray(requests)->items()) {
        auto* record = dynamic_cast<const engine::Dictionary*>(item);
        if (!record) continue;
        m_donateRequests.push_back(
            {record->valueForKey("userId")->text(), intOf(record, "time"), intOf(record, "count")});
    }
    for (engine::Ref* item : KXJson::parseJsonToArray(store->getStringForKey(kPushKeysKey))->items()) {
        auto* key = dynamic_cast<const engine::String*>(item);
        if (key) addPushNotificationKey(key->text());
    }
}
