#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/KXApi.h"
#include "core/KXApiGuild.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/base/Ref.h"
#include "support/LoopbackRoad.h"

namespace families {

// A request as it left the road: the type and record handed to the callback, and the request line, body and
// signature the game server received.
struct SentRequest {
    int type = 0;
    std::string method;
    std::string uri;
    std::string body;
    std::string signature;
};

// What one case of a family's table expects the road to carry.
struct RequestCase {
    std::string name;
    std::function<void(engine::Ref*, KXApi::SEL_ApiResponse)> send;
    int type;
    std::string method;
    std::string uri;
    std::string body;
};

inline void PrintTo(const RequestCase& requestCase, std::ostream* out) {
    *out << requestCase.name;
}

inline std::string caseName(const ::testing::TestParamInfo<RequestCase>& info) {
    return info.param.name;
}

// The callback target of the family tests.
class AnswerTarget : public engine::Ref {
public:
    void onAnswer(KXNetwork*, KXApi::ResponseData* response) {
        SentRequest sent;
        sent.type = response->type;
        sent.method = response->request.request->getMethod();
        sent.uri = response->request.request->getURI();
        sent.body = response->request.body;
        answers.push_back(sent);
        statuses.push_back(response->status);
        bodies.push_back(response->body);
    }

    std::vector<SentRequest> answers;
    std::vector<int> statuses;
    std::vector<std::string> bodies;
};

inline KXApi::SEL_ApiResponse answerSelector() {
    return api_response_selector(AnswerTarget::onAnswer);
}

inline void joinGuild(const std::string& guildId) {
    KXApiGuild::GuildData guild;
    guild.id = guildId;
    KXUserStatus::sharedStatus()->setGuildData(guild);
}

// One game server and one static host for the whole program: stopping a server takes a quarter of a second,
// which per test made the families' run several times longer than its requests. Every test gets them reset.
class SharedServers : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    static testsupport::LoopbackHttpServer& gameServer();
    static testsupport::LoopbackHttpServer& staticHost();
};

// The road pointed at loopback servers, with a logged-in player "u-7" of guild "g-1".
class FamilyRoadTest : public testsupport::LoopbackRoadFixture {
protected:
    FamilyRoadTest() : LoopbackRoadFixture(SharedServers::gameServer(), SharedServers::staticHost()) {}

    static constexpr const char* kUserId = "u-7";
    static constexpr const char* kGuildId = "g-1";

    void SetUp() override {
        LoopbackRoadFixture::SetUp();
        joinGuild(kGuildId);
        gameServer.enqueue(testsupport::CannedResponse::ok(std::string("{\"id\":\"") + kUserId + "\"}")
                               .header("Set-Cookie", "session=s-1"));
        KXApi::sendAsynchronousRequest(KXApi::kLogin, "/login", "{}", nullptr, nullptr);
        ASSERT_TRUE(stepUntil([] { return KXNetwork::sharedNetrork()->getUserID() == kUserId; }));
        gameServer.clearRequests();
    }

    void TearDown() override {
        KXUserStatus::purgeSharedStatus();
        LoopbackRoadFixture::TearDown();
    }

    // Sends one request and follows it to the callback; answers what the game server received, after checking
    // that the record handed to the callback is that request.
    SentRequest capture(const std::function<void(engine::Ref*, KXApi::SEL_ApiResponse)>& send) {
        return capture(send, gameServer);
    }
    SentRequest capture(const std::function<void(engine::Ref*, KXApi::SEL_ApiResponse)>& send,
                        const testsupport::LoopbackHttpServer& server) {
        const std::size_t answersBefore = target.answers.size();
        send(&target, answerSelector());
        if (!stepUntil([&] { return target.answers.size() > answersBefore; })) {
            ADD_FAILURE() << "no answer came back";
            return SentRequest();
        }
        SentRequest sent = received(server);
        const SentRequest& handed = target.answers.back();
        sent.type = handed.type;
        EXPECT_EQ(handed.method, sent.method);
        EXPECT_EQ(handed.uri, sent.uri);
        EXPECT_EQ(handed.body, sent.body);
        return sent;
    }

    // For the requests nobody waits for: what the game server received once the exchange is over.
    SentRequest captureWithoutCallback(const std::function<void()>& send) {
        const std::size_t before = gameServer.requestCount();
        send();
        EXPECT_TRUE(stepUntil(
            [&] { return gameServer.requestCount() > before && !KXNetwork::sharedNetrork()->isRequestInFlight(); }));
        return received(gameServer);
    }

    static SentRequest received(const testsupport::LoopbackHttpServer& server) {
        SentRequest sent;
        const std::vector<testsupport::RecordedRequest> requests = server.requests();
        if (requests.empty()) return sent;
        const testsupport::RecordedRequest& last = requests.back();
        sent.method = last.method;
        sent.uri = last.uri;
        sent.body = last.body;
        sent.signature = last.headers.get("X-VULMO", "");
        return sent;
    }

    // The table check: type, method, request line and body byte for byte, and the signature over what was sent.
    void expectSent(const RequestCase& expected) { expectSent(expected, gameServer); }
    void expectSent(const RequestCase& expected, const testsupport::LoopbackHttpServer& server) {
        SentRequest sent = capture(expected.send, server);
        EXPECT_EQ(sent.type, expected.type);
        EXPECT_EQ(sent.method, expected.method);
        EXPECT_EQ(sent.uri, expected.uri);
        EXPECT_EQ(sent.body, expected.body);
        EXPECT_EQ(sent.signature, KXApi::createHash(sent.body, sent.uri));
    }

    AnswerTarget target;
};

// A family's table run through the road, one case per test.
class FamilyRequestTest : public FamilyRoadTest, public ::testing::WithParamInterface<RequestCase> {};

}  // namespace families
