/*
 * Sends the state's load requests over HTTP to servers on the local machine and checks the load
 * code after the answer, the single "BattleMatch" post and the request itself. Two global
 * environments prepare the network road and one pair of servers for the whole program, and the
 * fixture attaches each test to them. Its load() queues an answer, sends the request and steps
 * frames until the notification arrives. One suite runs a table of answers, the other compares
 * method, address and body for the kinds of request.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "core/KXNetwork.h"
#include "support/LoopbackRoad.h"

namespace battletest {
namespace {

using testsupport::CannedResponse;

// Both are null until SharedServers::SetUp() has run. The fixture's constructor dereferences them,
// which works because googletest sets up global environments before it constructs a test.
std::unique_ptr<testsupport::LoopbackHttpServer> s_gameServer;
std::unique_ptr<testsupport::LoopbackHttpServer> s_staticHost;

// One pair of servers for the program: stopping a server takes a quarter of a second.
class SharedServers : public ::testing::Environment {
public:
    void SetUp() override {
        s_gameServer = std::make_unique<testsupport::LoopbackHttpServer>();
        s_staticHost =
            std::make_unique<testsupport::LoopbackHttpServer>(testsupport::LoopbackHttpServer::Certificate::None);
    }
    void TearDown() override {
        s_staticHost.reset();
        s_gameServer.reset();
    }
};

// Registration order matters: googletest sets environments up in this order and tears them down in
// reverse, so the servers start after the road is ready and stop before it goes. It also takes
// ownership of both objects.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);
auto* const kServers = ::testing::AddGlobalTestEnvironment(new SharedServers);

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct LoadCase {
    std::string name;
    std::function<void(KXBattleState&)> request;
    CannedResponse answer;
    int code;
};

// googletest finds this function by argument lookup and prints the name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const LoadCase& loadCase, std::ostream* out) {
    *out << loadCase.name;
}

void matching(KXBattleState& state) {
    state.asyncLoadMatchingData();
}

void replaying(KXBattleState& state) {
    state.asyncLoadReplayData("rp-1");
}

// The status is 403 for all of these; the word in the body is what tells the refusals apart.
CannedResponse forbidden(const std::string& word) {
    return CannedResponse::withStatus(403, fixture("forbidden_" + word + ".json"));
}

class BattleLoadCodes : public testsupport::LoopbackRoadFixture, public ::testing::WithParamInterface<LoadCase> {
protected:
    BattleLoadCodes() : LoopbackRoadFixture(*s_gameServer, *s_staticHost) {}

    void SetUp() override {
        LoopbackRoadFixture::SetUp();
        // Dropped before the search paths change, so parameters held from an earlier test do not
        // outlive the switch. TearDown() drops them again after restoring the paths.
        KXGameParameter::destroy();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        m_savedPaths = files->getSearchPaths();
        // The fixture folder goes in front, so its master files are found before files of the same
        // name in the saved paths.
        std::vector<std::string> paths = {fixturePath("master")};
        paths.insert(paths.end(), m_savedPaths.begin(), m_savedPaths.end());
        files->setSearchPaths(paths);
        state = new KXBattleState();
    }
    void TearDown() override {
        LoopbackRoadFixture::TearDown();  // no answer may reach the state after it is gone
        state->release();
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        KXGameParameter::destroy();
        KXUserStatus::purgeSharedStatus();
    }

    // Sends the request and waits for its "BattleMatch"; answers what the server received.
    testsupport::RecordedRequest load(const std::function<void(KXBattleState&)>& request, CannedResponse answer,
                                      NotificationCounter& matched) {
        // The answer is queued before the request goes out, so the server has it when the request
        // arrives. The caller creates the counter beforehand for the same reason: no post can be
        // missed.
        gameServer.enqueue(std::move(answer));
        request(*state);
        // Sending alone must put the code to waiting, also on a state that an earlier request has
        // already loaded.
        EXPECT_EQ(state->getLoadCode(), KXBattleState::kLoadWaiting);
        EXPECT_TRUE(stepUntil([&] { return matched.count > 0; }));
        // Later frames deliver nothing more.
        for (int i = 0; i < 5; ++i) stepFrame();
        const auto requests = gameServer.requests();
        // If nothing arrived, an empty record is returned: the caller's comparisons then fail
        // normally, where back() on an empty vector would be undefined.
        return requests.empty() ? testsupport::RecordedRequest() : requests.back();
    }

    KXBattleState* state = nullptr;

private:
    std::vector<std::string> m_savedPaths;
};

TEST_P(BattleLoadCodes, AnswerSetsTheCodeAndPostsOnce) {
    NotificationCounter matched("BattleMatch");
    load(GetParam().request, GetParam().answer, matched);
    EXPECT_EQ(state->getLoadCode(), GetParam().code);
    EXPECT_EQ(matched.count, 1);
}

// Codes 5, 6, 7 and 9 belong to refusals of a match and 8 to a missing replay. A word counts just
// for its own request: "ShieldIsActive" gives 7 on a match but 4 on a replay. Code 4 also covers
// other statuses, even a 500 carrying a complete match, and unreadable text. Readable JSON without
// "rival" or "lab" gives 0, a complete answer 1.
INSTANTIATE_TEST_SUITE_P(
    Answers, BattleLoadCodes,
    ::testing::Values(LoadCase{"OpponentIsLoggedIn", matching, forbidden("OpponentIsLoggedIn"), 5},
                      LoadCase{"OpponentIsUnderAttack", matching, forbidden("OpponentIsUnderAttack"), 6},
                      LoadCase{"ShieldIsActive", matching, forbidden("ShieldIsActive"), 7},
                      LoadCase{"AnotherMemberAttaking", matching, forbidden("AnotherMemberAttaking"), 9},
                      LoadCase{"ReplayWordOnAMatch", matching, forbidden("ReplayNotFound"), 4},
                      LoadCase{"OtherWord", matching, forbidden("UserIsBanned"), 4},
                      LoadCase{"Teapot", matching, CannedResponse::withStatus(418, "{}"), 4},
                      LoadCase{"ServerError", matching, CannedResponse::withStatus(500, fixture("match.json")), 4},
                      LoadCase{"Unparsable", matching, CannedResponse::ok("{\"rival\":"), 4},
                      LoadCase{"WithoutLab", matching, CannedResponse::ok(R"({"rival":{},"user":{}})"), 0},
                      LoadCase{"WithoutRival", matching, CannedResponse::ok(R"({"user":{"lab":{}}})"), 0},
                      LoadCase{"Complete", matching, CannedResponse::ok(fixture("match.json")), 1},
                      LoadCase{"ReplayNotFound", replaying, forbidden("ReplayNotFound"), 8},
                      LoadCase{"ReplayOtherWord", replaying, forbidden("ShieldIsActive"), 4},
                      LoadCase{"ReplayUnparsable", replaying, CannedResponse::ok("]"), 4},
                      LoadCase{"Replay", replaying, CannedResponse::ok(fixture("replay.json")), 1}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// These tests run without a parameter, so they hand request and answer to load() themselves and
// must not call GetParam().
class BattleLoadRequests : public BattleLoadCodes {};

TEST_F(BattleLoadRequests, EachKindAsksItsOwnRoad) {
    struct Kind {
        std::function<void(KXBattleState&)> request;
        const char* file;
        const char* method;
        const char* uri;
        std::string body;
    };
    // The quote inside the revenge id checks that ids are escaped when the body is built. The raid
    // body also carries the user's own id, which is known at run time and so is joined in here.
    const Kind kinds[] = {
        {matching, "match.json", "GET", "/battle/match", ""},
        {[](KXBattleState& s) { s.asyncLoadRevengeData("u-\"9"); }, "revenge.json", "POST", "/battle/spy",
         R"({"rivalUserId":"u-\"9"})"},
        {[](KXBattleState& s) { s.asyncLoadRaidHelpData("rb-1"); }, "raid_help.json", "POST", "/raidboss/help",
         R"({"raidbossId":"rb-1","id":")" + KXNetwork::sharedNetrork()->getUserID() + "\"}"},
        {[](KXBattleState& s) { s.asyncLoadSinglePlayStage(3); }, "story_stage.json", "GET", "/story/battle/3", ""},
        {replaying, "replay.json", "POST", "/battle/replay", R"({"replayId":"rp-1"})"},
    };
    for (const Kind& kind : kinds) {
        NotificationCounter matched("BattleMatch");
        // Without this, a request that was never sent would go unnoticed, because load() would
        // return the previous kind's request.
        gameServer.clearRequests();
        const testsupport::RecordedRequest sent = load(kind.request, CannedResponse::ok(fixture(kind.file)), matched);
        EXPECT_EQ(sent.method, kind.method) << kind.uri;
        EXPECT_EQ(sent.uri, kind.uri);
        EXPECT_EQ(sent.body, kind.body) << kind.uri;
        EXPECT_EQ(state->getLoadCode(), KXBattleState::kLoaded) << kind.uri;
        EXPECT_EQ(matched.count, 1) << kind.uri;
    }
    // Checked after the last kind: the loads that follow on the same state leave the revenge mark
    // and the rival's id standing.
    EXPECT_TRUE(state->isRevenge());
    EXPECT_EQ(state->getRivalUserId(), "u-\"9");
}

}  // namespace
}  // namespace battletest
