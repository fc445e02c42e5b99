// The answers the options screen and its entries ask the local game server for, through the game's own road.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServerGame.h"
#include "core/KXAPISerialCode.h"
#include "core/KXApi.h"
#include "core/KXApiUser.h"
#include "core/KXJson.h"
#include "core/KXNetwork.h"
#include "core/KXSaveData.h"
#include "engine/base/Clock.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/file/FileUtils.h"
#include "support/TempDir.h"

namespace {

// Sends account and campaign requests one at a time and checks the status or body of their
// answers. The fixture starts a new local server and a Recorder for each test. Its ask() hands the
// recorder to an API call as callback target, steps the director until onAnswer has stored a copy
// of the response, then returns the newest copy. The test registers and logs in first, then makes
// the other calls as that player on the same server.
class Recorder : public engine::Ref {
public:
    void onAnswer(KXNetwork*, KXApi::ResponseData* response) { answers.push_back(*response); }
    std::vector<KXApi::ResponseData> answers;
};

class OptionsAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game = std::make_unique<servertest::ServerGame>();
        m_recorder = new Recorder;
    }
    void TearDown() override {
        // Destroying the ServerGame purges the shared network, so this comes before the release of
        // the recorder, which is the target of the network's callbacks.
        m_game.reset();
        m_recorder->release();
    }

    // Sends one request and steps frames until its answer arrives (bounded), waiting on the worker meanwhile.
    const KXApi::ResponseData& ask(void (*send)(engine::Ref*, KXApi::SEL_ApiResponse)) {
        const std::size_t before = m_recorder->answers.size();
        send(m_recorder, api_response_selector(Recorder::onAnswer));
        // A growing list marks the answer's arrival. The loop ends after 600 frames of 0.1 s, 60
        // seconds of stepped time, so a lost answer fails the test instead of hanging it.
        for (int frame = 0; frame < 600 && m_recorder->answers.size() == before; ++frame) {
            engine::Director::getInstance()->step(0.1f);
            KXNetwork* network = KXNetwork::sharedNetrork();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (network->isRequestInFlight() && !network->isResultReady() &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        EXPECT_GT(m_recorder->answers.size(), before) << "no answer";
        static const KXApi::ResponseData kNone;
        // The reference points into the answers vector, which the next ask() may reallocate: read
        // what you need from one answer before asking again. Without an answer it refers to the
        // static kNone, which outlives the call.
        return m_recorder->answers.size() > before ? m_recorder->answers.back() : kNone;
    }
    // A body that does not parse or lacks the key gives an empty string, so the comparison fails
    // without a null dereference.
    static std::string text(const KXApi::ResponseData& answer, const char* key) {
        const engine::Dictionary* body = KXJson::parseJsonToDictionary(answer.body);
        const engine::String* value = body ? body->valueForKey(key) : nullptr;
        return value ? value->text() : std::string();
    }

    engine::ScopedManualClock m_clock;
    std::unique_ptr<servertest::ServerGame> m_game;
    Recorder* m_recorder = nullptr;
};

TEST_F(OptionsAnswersTest, ARegisteredPlayerGetsTheOptionsScreensAnswers) {
    ask(&KXApiUser::userRegister);
    ASSERT_EQ(ask(&KXApiUser::login).status, 200);

    // ask() takes a plain function pointer, so the lambda supplies the extra name argument itself
    // and must capture nothing.
    EXPECT_EQ(ask([](engine::Ref* target, KXApi::SEL_ApiResponse callback) {
                  KXApiUser::registerUserName("New name", target, callback);
              }).status,
              200);
    const KXApi::ResponseData& gems = ask(&KXApiUser::getGemStatus);
    ASSERT_EQ(gems.status, 200);
    EXPECT_EQ(text(gems, "gem"), "150");
    EXPECT_EQ(text(gems, "freeGem"), "30");

    const KXApi::ResponseData& own = ask(&KXAPISerialCode::getCollaboCampaign);
    ASSERT_EQ(own.status, 200);
    EXPECT_NE(own.body.find("EMBER-FRIEND-01"), std::string::npos);
    const KXApi::ResponseData& campaign = ask(&KXAPISerialCode::getInfo);
    EXPECT_EQ(text(campaign, "campaign"), "spring");
    // The codes a player may redeem come with the player's user data.
    ask([](engine::Ref* target, KXApi::SEL_ApiResponse callback) {
        KXApiUser::getUserDataAsync("u1", target, callback, false);
    });
    EXPECT_EQ(ask([](engine::Ref* target, KXApi::SEL_ApiResponse callback) {
                  KXAPISerialCode::use("spring", "WELCOME", target, callback);
              }).status,
              200);

    EXPECT_EQ(ask(&KXApiUser::migrateWithBrmxBridge).status, 200);
}

}  // namespace
