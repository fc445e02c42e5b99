// The game's own road against the local game server: the client trusts the server only through the packaged
// "cacert.pem" the server wrote, signs with the build's constant and keeps the session the server issued.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ServerGame.h"
#include "core/KXApi.h"
#include "core/KXApiUser.h"
#include "core/KXNetwork.h"
#include "core/KXSaveData.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/file/FileUtils.h"
#include "support/TempDir.h"

namespace {

class Answers : public engine::Ref {
public:
    void onAnswer(KXNetwork*, KXApi::ResponseData* response) {
        statuses.push_back(response->status);
        words.push_back(KXApi::getServerStatus(response->body));
    }
    std::vector<int> statuses;
    std::vector<std::string> words;
};

class GameServerRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game = std::make_unique<servertest::ServerGame>();
        m_answers = new Answers;
    }

    void TearDown() override {
        m_game.reset();
        m_answers->release();
    }

    // Frames until the answers count reaches count (bounded), waiting on the worker so manual time never runs on
    // while an exchange is out.
    bool waitForAnswers(std::size_t count) {
        for (int frame = 0; frame < 600 && m_answers->statuses.size() < count; ++frame) {
            engine::Director::getInstance()->step(0.1f);
            KXNetwork* network = KXNetwork::sharedNetrork();
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (network->isRequestInFlight() && !network->isResultReady() &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return m_answers->statuses.size() >= count;
    }

    KXApi::SEL_ApiResponse callback() const { return api_response_selector(Answers::onAnswer); }

    engine::ScopedManualClock m_clock;
    std::unique_ptr<servertest::ServerGame> m_game;
    Answers* m_answers = nullptr;
};

TEST_F(GameServerRoadTest, AStaleSessionIsRefusedAndTheRefusalReachesTheCaller) {
    KXApiUser::login(m_answers, callback());
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(m_answers->words[0], "AuthenticationFailed") << "a new install is told to register";
    KXApiUser::userRegister(m_answers, callback());
    ASSERT_TRUE(waitForAnswers(2));
    // Only after the registration's answer: a login jumps the queue.
    KXApiUser::login(m_answers, callback());
    ASSERT_TRUE(waitForAnswers(3));
    ASSERT_EQ(m_answers->statuses[1], 200) << m_answers->words[1];
    ASSERT_EQ(m_answers->statuses[2], 200);
    const std::string userId = KXNetwork::sharedNetrork()->getUserID();
    ASSERT_FALSE(userId.empty());

    KXApiUser::getUserDataAsync(userId, m_answers, callback());
    ASSERT_TRUE(waitForAnswers(4));
    EXPECT_EQ(m_answers->statuses[3], 200) << "the latest session is accepted";

    // A later login (on another device, say) replaces the session; the one this client kept is stale.
    const std::string kept = KXNetwork::sharedNetrork()->getSessionKey();
    KXApiUser::login(m_answers, callback());
    ASSERT_TRUE(waitForAnswers(5));
    ASSERT_EQ(m_answers->statuses[4], 200);
    ASSERT_NE(KXNetwork::sharedNetrork()->getSessionKey(), kept);
    KXApi::ResponseData old;
    old.cookies.emplace_back("session", kept);
    KXNetwork::sharedNetrork()->setSessionkey(old);

    KXApiUser::getUserDataAsync(userId, m_answers, callback());
    ASSERT_TRUE(waitForAnswers(6));
    EXPECT_EQ(m_answers->statuses[5], 403);
    EXPECT_EQ(m_answers->words[5], "InvalidSession");
}

}  // namespace
