#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Values.h"

// What the player has already seen of the server's lists, kept across screens and runs so the home screen can
// show unread badges, plus the per-request donation counts, the open raid help call and the push keys waiting
// for the next login. Every list handed in is newest first; an entry is new when its time is strictly later than
// the time remembered.
class KXNetworkCache {
public:
    struct DonateRequest {
        std::string userId;
        int time = 0;   // creation time of the member's unit request
        int count = 0;  // units this player has donated to it
    };

    KXNetworkCache();
    virtual ~KXNetworkCache();

    void load();
    void save();

    void updateBattleLog(const std::string& body);
    const std::string& readBattleLog();
    int getUnreadBattleLogCount() const { return m_unreadBattleLogCount; }
    int getBattleLogCount() const { return m_battleLogCount; }

    int calcUnreadActivityLog(engine::Array* entries);

    void calcUnreadChatCount(engine::Array* entries);
    // Maps a forum entry's "typeId" to its filter bit (1 chat, 2 requests and notices, 4 raid help, 0 none). The
    // guild board owns the mapping and installs it; until then unread entries only count towards the total.
    using ForumFilter = int (*)(int typeId);
    static void setForumFilter(ForumFilter filter);
    int getUnreadChatCount() const { return getUnreadChatCount(0); }
    // 0 the total, 1 to 3 the filters (chat, requests and notices, raid help).
    int getUnreadChatCount(int filter) const;
    void readChat();

    // The "log" array of a donation log answer; an empty array when there is none. Autoreleased.
    static engine::Array* parseDonateLogArray(const std::string& body);
    int updateDonateLog(const std::string& body);
    const std::string& getDonateLog() const { return m_donateLog; }
    void resetCache();

    bool isAbleDonate(const std::string& userId, int count, int requestTime);
    bool isAbleDonate(const std::string& userId, int count) { return isAbleDonate(userId, count, 0); }
    void addDonateCount(const std::string& userId, int count);
    const std::vector<DonateRequest>& getDonateRequests() const { return m_donateRequests; }

    void setRaidBossSos(const std::string& raidbossId) { m_raidBossSos = raidbossId; }
    bool isAbleRaidBossSos(const std::string& raidbossId) const;

    bool isNewLotCampaign(const std::string& campaignId);
    void setNewCampaign() { m_seenLotteryCampaign = m_currentLotteryCampaign; }

    void addPushNotificationKey(const std::string& key);
    const std::vector<std::string>& getPushNeys() const { return m_pushKeys; }
    void clearPushNotificationKeys() { m_pushKeys.clear(); }

    int getFortressHousingCount() const { return m_fortressHousingCount; }
    void setFortressHousingCount(int count) { m_fortressHousingCount = count; }
    // The forum's oldest row shown; donation records of older requests are not kept across runs.
    void setOldestForumTime(int time) { m_oldestForumTime = time; }
    int getOldestForumTime() const { return m_oldestForumTime; }
    bool isSerialCodeAvailable() const { return m_serialCodeAvailable; }
    void setSerialCodeAvailable(bool available) { m_serialCodeAvailable = available; }
    bool isOfferWallAvailable() const { return m_offerWallAvailable; }
    void setOfferWallAvailable(bool available) { m_offerWallAvailable = available; }

private:
    DonateRequest* findDonateRequest(const std::string& userId);

    int m_lastChatTime = 0;
    int m_lastBattleLogTime = 0;
    int m_lastDonateLogTime = 0;
    int m_lastEventActTime = 0;
    int m_unreadChatTotal = 0;
    std::map<int, int> m_unreadChatByFilter;
    int m_unreadBattleLogCount = 0;
    int m_battleLogCount = 0;
    int m_fortressHousingCount = 0;
    std::string m_battleLog;
    std::string m_donateLog;
    std::string m_seenLotteryCampaign;
    std::string m_currentLotteryCampaign;
    std::vector<DonateRequest> m_donateRequests;
    int m_oldestForumTime = 0;
    bool m_serialCodeAvailable = false;
    bool m_offerWallAvailable = false;
    std::string m_raidBossSos;
    std::vector<std::string> m_pushKeys;
};
