#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "UILayer/Guild/KXUIGuildForumLayer.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXNetworkCache.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Clock.h"
#include "engine/file/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "support/TempDir.h"

namespace {

constexpr int64_t kNow = 1700000000;

// Each test gets its own key-value store file in a fresh writable directory, and the packaged constants (the
// donation limit "GuildSentUnit" is 5).
class NetworkCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceRoot(EMBERFALL_RESOURCES_DIR);
        engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_dir.path());
        engine::UserDefault::destroyInstance();
        KXGameParameter::destroy();
    }
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        KXGameParameter::destroy();
    }

    testsupport::TempDir m_dir;
    engine::AutoreleasePool m_pool;
    engine::ScopedManualClock m_clock{kNow * 1000000};
    KXNetworkCache m_cache;
};

// A newest-first forum answer: one entry per (createdAt, typeId).
engine::Array* forum(std::initializer_list<std::pair<int, int>> entries) {
    KXJson list;
    for (const auto& entry : entries) {
        list.pushKV("", KXJson().pushKV("createdAt", entry.first).pushKV("typeId", entry.second).getJsonString());
    }
    return KXJson::parseJsonToArray(list.getAsArray("", true));
}

// A newest-first battle log: one entry per time.
std::string timedLog(std::initializer_list<int> times) {
    KXJson list;
    for (int time : times) list.pushKV("", KXJson().pushKV("time", time).getJsonString());
    return "{\"log\":" + list.getAsArray("", true) + "}";
}

// The donation log nests each entry's time in "content".
std::string donateLog(std::initializer_list<int> times) {
    KXJson list;
    for (int time : times) list.pushKV("", "{\"content\":{\"time\":" + std::to_string(time) + "}}");
    return "{\"log\":" + list.getAsArray("", true) + "}";
}

class ForumCodes : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ForumCodes, MapToTheirFilterBit) {
    EXPECT_EQ(KXUIGuildForumLayer::getFilterFlagByForumCode(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Codes, ForumCodes,
                         ::testing::Values(std::make_pair(1, 1), std::make_pair(2, 2), std::make_pair(3, 2),
                                           std::make_pair(7, 2), std::make_pair(2000, 4), std::make_pair(0, 0),
                                           std::make_pair(8, 0), std::make_pair(1999, 0), std::make_pair(-1, 0)));

TEST_F(NetworkCacheTest, UnreadChatTotalIsCappedAt99WhileFiltersKeepCounting) {
    KXJson list;
    for (int i = 0; i < 150; ++i) {
        const int typeId = i % 3 == 0 ? 1 : (i % 3 == 1 ? 5 : 2000);
        list.pushKV("", KXJson().pushKV("createdAt", 10000 - i).pushKV("typeId", typeId).getJsonString());
    }
    m_cache.calcUnreadChatCount(KXJson::parseJsonToArray(list.getAsArray("", true)));
    EXPECT_EQ(m_cache.getUnreadChatCount(), 99);
    EXPECT_EQ(m_cache.getUnreadChatCount(1), 50);
    EXPECT_EQ(m_cache.getUnreadChatCount(2), 50);
    EXPECT_EQ(m_cache.getUnreadChatCount(3), 50);
    m_cache.readChat();
    for (int filter = 0; filter <= 3; ++filter) EXPECT_EQ(m_cache.getUnreadChatCount(filter), 0);
}

TEST_F(NetworkCacheTest, ChatCountsOnlyEntriesNewerThanTheNewestSeen) {
    m_cache.calcUnreadChatCount(forum({{200, 1}, {100, 1}}));
    m_cache.readChat();
    m_cache.calcUnreadChatCount(forum({{300, 2}, {250, 99}, {200, 1}, {100, 1}}));
    EXPECT_EQ(m_cache.getUnreadChatCount(), 2);  // code 99 counts in the total only
    EXPECT_EQ(m_cache.getUnreadChatCount(1), 0);
    EXPECT_EQ(m_cache.getUnreadChatCount(2), 1);
    m_cache.calcUnreadChatCount(forum({{300, 2}, {250, 99}}));
    EXPECT_EQ(m_cache.getUnreadChatCount(), 2);
    EXPECT_EQ(m_cache.getUnreadChatCount(7), 0);
}

TEST_F(NetworkCacheTest, SameBattleLogTwiceCountsItsEntriesOnce) {
    const std::string log = timedLog({500, 400, 300});
    m_cache.updateBattleLog(log);
    m_cache.updateBattleLog(log);
    EXPECT_EQ(m_cache.getUnreadBattleLogCount(), 3);
    EXPECT_EQ(m_cache.getBattleLogCount(), 3);
    m_cache.updateBattleLog(timedLog({700, 600, 500, 400}));
    EXPECT_EQ(m_cache.getUnreadBattleLogCount(), 5);  // grows until read
    EXPECT_EQ(m_cache.readBattleLog(), timedLog({700, 600, 500, 400}));
    EXPECT_EQ(m_cache.getUnreadBattleLogCount(), 0);
}

TEST_F(NetworkCacheTest, BattleLogWithoutLogArrayIsIgnoredAndEmptyBodyForgetsTheLog) {
    m_cache.updateBattleLog(timedLog({500}));
    m_cache.updateBattleLog("{\"other\":1}");
    m_cache.updateBattleLog("not json");
    EXPECT_EQ(m_cache.readBattleLog(), timedLog({500}));
    m_cache.updateBattleLog("");
    EXPECT_EQ(m_cache.readBattleLog(), "");
}

TEST_F(NetworkCacheTest, ActivityLogCountsTheLeadingNewerEntries) {
    EXPECT_EQ(m_cache.calcUnreadActivityLog(forum({{30, 0}, {20, 0}, {10, 0}})), 3);
    EXPECT_EQ(m_cache.calcUnreadActivityLog(forum({{50, 0}, {40, 0}, {30, 0}, {20, 0}})), 2);
    EXPECT_EQ(m_cache.calcUnreadActivityLog(forum({{50, 0}})), 0);
    EXPECT_EQ(m_cache.calcUnreadActivityLog(nullptr), 0);
}

TEST_F(NetworkCacheTest, FirstDonationLogAfterResetAlwaysCountsAsNews) {
    m_cache.resetCache();
    EXPECT_EQ(m_cache.updateDonateLog(donateLog({static_cast<int>(kNow) - 60})), 1);
    EXPECT_EQ(m_cache.updateDonateLog(donateLog({static_cast<int>(kNow) - 60})), 0);
    EXPECT_EQ(m_cache.updateDonateLog(
                  donateLog({static_cast<int>(kNow) + 20, static_cast<int>(kNow) + 10, static_cast<int>(kNow) - 60})),
              2);
    EXPECT_EQ(m_cache.updateDonateLog(donateLog({static_cast<int>(kNow) + 20})), 0);
    EXPECT_EQ(m_cache.getDonateLog(), donateLog({static_cast<int>(kNow) + 20}));
}

// The log's times are the server's: a device clock an hour ahead must not hide the next hour of donations.
TEST_F(NetworkCacheTest, ResetTakesTheServersTimeForTheLastDonationLog) {
    const int serverNow = static_cast<int>(kNow) - 3600;
    KXTimeStamp::setCorrectTime(serverNow);
    m_cache.resetCache();
    EXPECT_EQ(m_cache.updateDonateLog(donateLog({serverNow - 60})), 1);
    EXPECT_EQ(m_cache.updateDonateLog(donateLog({serverNow + 20, serverNow + 10, serverNow - 60})), 2);
    KXTimeStamp::setCorrectTime(static_cast<int>(kNow));
}

TEST_F(NetworkCacheTest, DonationLogWithoutLogIsAnEmptyList) {
    EXPECT_EQ(KXNetworkCache::parseDonateLogArray("{}")->count(), 0u);
    EXPECT_EQ(KXNetworkCache::parseDonateLogArray("garbage")->count(), 0u);
    EXPECT_EQ(KXNetworkCache::parseDonateLogArray(donateLog({1, 2}))->count(), 2u);
}

TEST_F(NetworkCacheTest, DonationsPerRequestStopAtTheGuildLimit) {
    EXPECT_TRUE(m_cache.isAbleDonate("u1", 1, 1000));
    m_cache.addDonateCount("u1", 4);
    EXPECT_TRUE(m_cache.isAbleDonate("u1", 1, 1000));
    EXPECT_FALSE(m_cache.isAbleDonate("u1", 2, 1000));
    m_cache.addDonateCount("u1", 1);
    EXPECT_FALSE(m_cache.isAbleDonate("u1", 1, 1000));
    EXPECT_FALSE(m_cache.isAbleDonate("u1", 1, 999));  // an older request keeps counting
    EXPECT_FALSE(m_cache.isAbleDonate("u1", 1));
    EXPECT_TRUE(m_cache.isAbleDonate("u1", 1, 2000));  // a newer request starts again
    EXPECT_TRUE(m_cache.isAbleDonate("u1", 5, 2000));
    EXPECT_TRUE(m_cache.isAbleDonate("u2", 1));  // other members have their own count
    m_cache.addDonateCount("nobody", 3);
    EXPECT_EQ(m_cache.getDonateRequests().size(), 2u);
    // A record just made, or renewed by a newer request, still holds the limit.
    EXPECT_FALSE(m_cache.isAbleDonate("unknown", 6));
    EXPECT_FALSE(m_cache.isAbleDonate("u1", 6, 3000));
    EXPECT_TRUE(m_cache.isAbleDonate("u1", 5));
}

TEST_F(NetworkCacheTest, RaidHelpAndLotteryCampaignMarks) {
    EXPECT_FALSE(m_cache.isAbleRaidBossSos(""));
    m_cache.setRaidBossSos("boss7");
    EXPECT_TRUE(m_cache.isAbleRaidBossSos("boss7"));
    EXPECT_FALSE(m_cache.isAbleRaidBossSos("boss8"));
    m_cache.setRaidBossSos("");
    EXPECT_FALSE(m_cache.isAbleRaidBossSos(""));

    EXPECT_FALSE(m_cache.isNewLotCampaign(""));
    EXPECT_TRUE(m_cache.isNewLotCampaign("c1"));
    EXPECT_TRUE(m_cache.isNewLotCampaign("c1"));
    m_cache.setNewCampaign();
    EXPECT_FALSE(m_cache.isNewLotCampaign("c1"));
    EXPECT_TRUE(m_cache.isNewLotCampaign("c2"));
}

TEST_F(NetworkCacheTest, SaveAndLoadRoundTripThroughTheStoreFile) {
    m_cache.calcUnreadChatCount(forum({{111, 1}}));
    m_cache.updateBattleLog(timedLog({222}));
    m_cache.calcUnreadActivityLog(forum({{333, 0}}));
    m_cache.isNewLotCampaign("spring");
    m_cache.setNewCampaign();
    m_cache.isAbleDonate("old", 1, 50);
    m_cache.isAbleDonate("new \"quoted\"", 1, 150);
    m_cache.addDonateCount("new \"quoted\"", 3);
    m_cache.setOldestForumTime(100);
    m_cache.addPushNotificationKey("key\\1");
    m_cache.addPushNotificationKey("");
    m_cache.addPushNotificationKey("key2");
    m_cache.setSerialCodeAvailable(true);
    m_cache.save();

    engine::UserDefault::destroyInstance();
    std::ifstream file(
        engine::UserDefault::filePathForWritablePath(engine::FileUtils::getInstance()->getWritablePath()));
    ASSERT_TRUE(file.good());

    KXNetworkCache loaded;
    loaded.setSerialCodeAvailable(true);
    loaded.setOfferWallAvailable(true);
    loaded.load();
    EXPECT_FALSE(loaded.isSerialCodeAvailable());
    EXPECT_FALSE(loaded.isOfferWallAvailable());
    EXPECT_FALSE(loaded.isNewLotCampaign("spring"));
    ASSERT_EQ(loaded.getDonateRequests().size(), 1u);  // the request older than the forum's oldest row is dropped
    EXPECT_EQ(loaded.getDonateRequests()[0].userId, "new \"quoted\"");
    EXPECT_EQ(loaded.getDonateRequests()[0].time, 150);
    EXPECT_EQ(loaded.getDonateRequests()[0].count, 3);
    EXPECT_EQ(loaded.getPushNeys(), (std::vector<std::string>{"key\\1", "key2"}));
    // The stored times decide what counts as new after a restart.
    loaded.calcUnreadChatCount(forum({{111, 1}}));
    EXPECT_EQ(loaded.getUnreadChatCount(), 0);
    loaded.updateBattleLog(timedLog({223, 222}));
    EXPECT_EQ(loaded.getUnreadBattleLogCount(), 1);
    EXPECT_EQ(loaded.calcUnreadActivityLog(forum({{333, 0}})), 0);
}

TEST_F(NetworkCacheTest, WithForumNeverOpenedEveryDonationRecordIsSaved) {
    m_cache.isAbleDonate("a", 1, 1);
    m_cache.isAbleDonate("b", 1, 0);
    m_cache.save();
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("guildRequest"),
              R"([{"userId":"a","time":1,"count":0},{"userId":"b","time":0,"count":0}])");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("pushKeys"), "[]");
}

TEST_F(NetworkCacheTest, WithoutStoredDonationRecordsThePushKeysAreNotReadEither) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey("pushKeys", "[\"k\"]");
    store->setIntegerForKey("lastChatUpdate", 77);
    m_cache.load();
    EXPECT_TRUE(m_cache.getPushNeys().empty());
    m_cache.calcUnreadChatCount(forum({{77, 1}}));
    EXPECT_EQ(m_cache.getUnreadChatCount(), 0);
}

TEST_F(NetworkCacheTest, UnreadableStoredListsLoadAsEmpty) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey("guildRequest", "[{\"userId\":");
    store->setStringForKey("pushKeys", "{}");
    m_cache.load();
    EXPECT_TRUE(m_cache.getDonateRequests().empty());
    EXPECT_TRUE(m_cache.getPushNeys().empty());
}

}  // namespace
