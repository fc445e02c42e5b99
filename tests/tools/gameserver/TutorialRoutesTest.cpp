// The local game server's tutorial routes on the player's store, without the network in between.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "PlayerStore.h"

namespace {

using gameserver::FixtureAnswer;
using gameserver::PlayerStore;
using gameserver::RouteRequest;

// Each test gets its own store with one player, "u1", and talks to it through send and
// loginEndsTheTutorial.
class TutorialRoutesTest : public ::testing::Test {
protected:
    TutorialRoutesTest() { m_store.userData("u1", FixtureAnswer{200, R"({"coin": 100})", {}, 0}); }
    // Posts as "u1" and returns the store's answer. The expectation is that the store takes the
    // route at all; a refusal such as 400 or 403 still counts as answered and is left to the
    // caller to check.
    FixtureAnswer send(const std::string& path, const std::string& body = {}) {
        RouteRequest request{"POST", path, "", body, path, nullptr};
        FixtureAnswer answer;
        EXPECT_TRUE(m_store.answer("u1", request, answer)) << path;
        return answer;
    }
    // The login document goes in saying false, so a true result can only come from filterLogin
    // changing it in place.
    bool loginEndsTheTutorial() {
        rapidjson::Document login;
        login.Parse(R"({"id": "u1", "isTutorialEnd": false})");
        m_store.filterLogin("u1", login);
        return login["isTutorialEnd"].GetBool();
    }
    PlayerStore m_store;
};

TEST_F(TutorialRoutesTest, ProgressIsRecordedAndAMalformedReportRefused) {
    EXPECT_EQ(send("/tutorial/update", R"({"state": 20})").status, 200);
    EXPECT_EQ(send("/tutorial/update", R"({"state": "x"})").status, 400);
    EXPECT_EQ(send("/tutorial/update", "{").status, 400);
    int recorded = 0;
    // Reads the state after both refused reports, so 20 also shows that neither of them overwrote
    // it.
    m_store.withPlayer(
        "u1", [&](gameserver::PlayerState& player) { recorded = player.family("tutorial")["state"].GetInt(); });
    EXPECT_EQ(recorded, 20);
    EXPECT_FALSE(loginEndsTheTutorial()) << "progress alone does not end it";
}

TEST_F(TutorialRoutesTest, TheEndIsAcceptedOnceAndLaterLoginsGoHome) {
    EXPECT_EQ(send("/tutorial/end").status, 200);
    EXPECT_TRUE(loginEndsTheTutorial());
    EXPECT_EQ(send("/tutorial/end").status, 403);
    EXPECT_TRUE(loginEndsTheTutorial());
}

}  // namespace
