// The local game server's quest routes on the player's store, without the network in between.
#include <gtest/gtest.h>

#include <string>

#include "PlayerStore.h"
#include "core/KXApi.h"

namespace {

using gameserver::FixtureAnswer;
using gameserver::PlayerStore;
using gameserver::RouteRequest;

// Claims one task and one mission from a fixed list and checks that the store remembers it. The
// send() helper passes this same unchanged list with every request, so a claimed entry can only
// vanish from a later answer through what m_store keeps for "u1". A second claim of the same entry
// must then give 404.
constexpr const char* kMissions = R"({"tasks": {"4": {"complete": true, "count": 1, "reward": {"coin": 40}}},
    "missions": [{"missionId": "a/b?c", "rewardId": "r/1", "currentCount": 2, "targetCount": 2, "itemTypeId": 2,
                  "itemAmount": 10, "expiresInSeconds": 60}]})";

class QuestRoutesTest : public ::testing::Test {
protected:
    // Seeds the player's balance; the mission claim's expected total starts from these 100 coins.
    QuestRoutesTest() { m_store.userData("u1", FixtureAnswer{200, R"({"coin": 100, "pan": 0, "gem": 0})", {}, 0}); }
    FixtureAnswer send(const std::string& method, const std::string& path, const std::string& body = {},
                       const std::string& rawPath = {}) {
        const FixtureAnswer fixture{200, kMissions, {}, 0};
        RouteRequest request{method, path, "", body, rawPath, &fixture};
        FixtureAnswer answer;
        EXPECT_TRUE(m_store.answer("u1", request, answer)) << method << " " << path;
        return answer;
    }
    PlayerStore m_store;
};

TEST_F(QuestRoutesTest, AMissionIdWithASlashAndAQuestionMarkIsOnePathSegment) {
    // Each id is encoded on its own, so the slash that separates them stays distinct from those
    // inside them. The decoded path "/mission/a/b?c/r/1" no longer shows where the mission id
    // ends.
    const std::string raw = "/mission/" + KXApi::encodePathValue("a/b?c") + "/" + KXApi::encodePathValue("r/1");
    const FixtureAnswer claimed = send("DELETE", "/mission/a/b?c/r/1", {}, raw);
    EXPECT_EQ(claimed.status, 200) << claimed.body;
    // The mission's itemAmount of 10 is added to the seeded coins: 100 + 10 = 110.
    EXPECT_NE(claimed.body.find("\"coin\":110"), std::string::npos) << claimed.body;
    EXPECT_EQ(send("GET", "/mission").body.find("a/b?c"), std::string::npos) << "the claimed mission left the list";
    EXPECT_EQ(send("DELETE", "/mission/a/b?c/r/1", {}, raw).status, 404) << "claimed once";
}

TEST_F(QuestRoutesTest, AClaimedTaskLeavesTheListAndTheRewardsStayOnTheServer) {
    const std::string list = send("GET", "/mission").body;
    EXPECT_EQ(list.find("\"reward\""), std::string::npos) << list;
    EXPECT_EQ(list.find("expiresInSeconds"), std::string::npos) << list;
    EXPECT_NE(list.find("expiredAt"), std::string::npos) << list;
    const FixtureAnswer claimed = send("POST", "/tasks/get", R"({"taskId": 4})");
    EXPECT_EQ(claimed.status, 200);
    // The 40 is the task's reward from the fixture, which the list itself does not reveal.
    EXPECT_NE(claimed.body.find("\"getCoin\":40"), std::string::npos) << claimed.body;
    EXPECT_EQ(send("GET", "/mission").body.find("\"4\""), std::string::npos);
    EXPECT_EQ(send("POST", "/tasks/get", R"({"taskId": 4})").status, 404);
}

}  // namespace
