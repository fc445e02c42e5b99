/*
 * Drives KXNetwork as the game does: requests are queued, engine time is advanced in steps, and
 * answers arrive at a recorder. The fixture replaces the screen hooks with counters, so a return
 * to the title or a maintenance notice can be observed without a scene. Waiting is measured in
 * engine seconds, which lets back-offs of minutes be tested by stepping. Server-side request
 * counts show what was sent and the recorder shows what was answered; many tests need both,
 * because a request can be sent and its answer withheld. A quiet period with idleFor comes before
 * checks that something did not happen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoadTestSupport.h"
#include "core/KXApi.h"
#include "core/KXGameParameter.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "support/LoopbackRoad.h"

using testsupport::CannedResponse;
using testsupport::LoopbackHttpServer;

namespace {

// The variable exists to run the registration during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment, so it must not be deleted here.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// The Ending decides here: the server closes without answering, so the status 200 in the first
// field is never seen by the client.
const CannedResponse kNoAnswer{200, "", {}, CannedResponse::Ending::NoAnswer};

class KXNetworkTest : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        // Has to come first, so that the base fixture is ready before the hooks are changed.
        LoopbackRoadFixture::SetUp();
        KXNetworkScreens& screens = KXNetworkScreens::hooks();
        // Taken by reference, so the assignments change the shared hooks. They capture this
        // fixture and are set anew for each test, which makes the counters belong to the running
        // test.
        screens.replaceWithTitleScene = [this] { ++titleScenes; };
        screens.removeLoadingLayer = [this] { ++loadingLayersRemoved; };
        screens.showMaintenanceNotice = [this](int startedAt, int finishedAt) {
            maintenanceNotices.push_back({startedAt, finishedAt});
        };
    }

    KXNetwork* network() { return KXNetwork::sharedNetrork(); }

    // The count is a total since the start of the test, not a number of further answers. After two
    // earlier answers, waiting for one more means passing 3.
    bool stepUntilAnswers(std::size_t count, double maxSeconds = 10.0) {
        return stepUntil([&] { return recorder.answers.size() >= count; }, maxSeconds);
    }
    // Steps until the game server has seen `count` requests, noting the engine time at which each one went out.
    std::vector<double> sendTimes(std::size_t count, double maxSeconds, float dt = 1.0f / 60.0f) {
        // Starts empty on each call, so requests seen earlier get the time of the first check.
        // Calling it with 3 after two requests makes the third entry the first meaningful one.
        std::vector<double> times;
        stepUntil(
            [&] {
                while (times.size() < gameServer.requestCount()) times.push_back(elapsedSeconds());
                return times.size() >= count;
            },
            maxSeconds, dt);
        // May be shorter than asked when the time runs out, so callers check the size before they
        // use an index.
        return times;
    }
    // Lets the road answer what is queued and then stay quiet for the given engine seconds.
    void idleFor(double seconds) {
        // The condition never holds, so the full time passes. The coarse half-second steps keep
        // long waits cheap but are unfit for measuring intervals.
        stepUntil([] { return false; }, seconds, 0.5f);
    }
    // Gives the session a user id and a cookie. It may be called in the middle of a test, because
    // it waits for one answer more than the recorder already holds.
    void logIn() {
        gameServer.enqueue(CannedResponse::ok("{\"id\":\"u42\"}").header("Set-Cookie", "session=s3cr3t"));
        recorder.send(KXApi::kLogin, "/login", "{\"uuid\":\"device\"}");
        // A failed ASSERT leaves just this helper; the calling test goes on with its next line.
        ASSERT_TRUE(stepUntilAnswers(recorder.answers.size() + 1));
    }

    // Receives the answers through the callback and keeps them in order of arrival.
    AnswerRecorder recorder;
    int titleScenes = 0;
    int loadingLayersRemoved = 0;
    std::vector<std::pair<int, int>> maintenanceNotices;
};

// Follows one login from the queue to the server and back, then uses a second request to show that
// the session it opened is in effect.
TEST_F(KXNetworkTest, SignedLoginArrivesWithHeadersAndBodyAndOpensTheSession) {
    // The name is one character of three UTF-8 bytes. Content-Length and signature must both work
    // on bytes; counting characters would announce two too few and cut the body.
    const std::string body = "{\"uuid\":\"device\",\"name\":\"\xE3\x81\x82\"}";
    gameServer.enqueue(CannedResponse::ok("{\"id\":\"u42\"}").header("Set-Cookie", "session=s3cr3t; Path=/"));
    int sequence = recorder.send(KXApi::kLogin, "/login", body);
    EXPECT_EQ(sequence, 2) << "the first request of a session takes number 2";
    ASSERT_TRUE(stepUntilAnswers(1));

    ASSERT_EQ(gameServer.requestCount(), 1u);
    testsupport::RecordedRequest login = gameServer.requests()[0];
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.uri, "/login");
    EXPECT_EQ(login.version, "HTTP/1.1");
    EXPECT_EQ(login.body, body);
    EXPECT_EQ(login.headers.get("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(login.headers.get("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(login.headers.get("X-VULMO"), KXApi::createHash(body, "/login"));
    EXPECT_EQ(login.headers.get("Host"), "127.0.0.1:" + std::to_string(gameServer.port()));
    // Nothing may be sent as a session before the login has produced one.
    EXPECT_FALSE(login.headers.has("Cookie"));

    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].status, 200);
    EXPECT_EQ(recorder.answers[0].sequence, sequence);
    // Just the value of the cookie is kept as the key; its name and the Path attribute are
    // dropped.
    EXPECT_EQ(network()->getSessionKey(), "s3cr3t");
    EXPECT_EQ(network()->getUserID(), "u42");

    recorder.send(KXApi::kUserData, "/user/u42");
    ASSERT_TRUE(stepUntilAnswers(2));
    testsupport::RecordedRequest userData = gameServer.requests()[1];
    // Compares the list of all Cookie headers, so a second copy of the same cookie would fail as
    // well.
    EXPECT_EQ(userData.all("Cookie"), std::vector<std::string>{"session=s3cr3t"});
    EXPECT_EQ(userData.headers.get("X-VULMO"), KXApi::createHash("", "/user/u42"));
    EXPECT_EQ(userData.headers.get("Content-Length"), "0");
}

TEST_F(KXNetworkTest, SessionCookieGoesOnceEvenOnRetriesAndNeverToOtherHosts) {
    logIn();
    // The first attempt of the move gets no answer, and its retry meets the server's default
    // answer. The retry comes about 3 engine seconds later, hence the longer limit of 20 below.
    gameServer.enqueue(kNoAnswer);
    recorder.send(KXApi::kBuildMove, "/build/move", "{\"buildingId\":\"b1\"}");
    ASSERT_TRUE(stepUntilAnswers(2, 20));
    std::vector<testsupport::RecordedRequest> requests = gameServer.requests();
    ASSERT_EQ(requests.size(), 3u) << "login, the move, its retry";
    // Index 0 is the login, 1 the first attempt and 2 the retry. Adding the cookie to a request
    // again on each attempt would show here as two entries.
    EXPECT_EQ(requests[2].all("Cookie"), std::vector<std::string>{"session=s3cr3t"});

    staticHost.enqueue(CannedResponse::ok("<html/>"));
    KXApi::getStaticResource(staticHost.baseUrl() + "/release/ja/index.html", &recorder,
                             api_response_selector(AnswerRecorder::onAnswer), "");
    ASSERT_TRUE(stepUntilAnswers(3));
    ASSERT_EQ(staticHost.requestCount(), 1u);
    testsupport::RecordedRequest page = staticHost.requests()[0];
    // Session and signature are meant for the game server and must not leak to the host of the
    // static pages. The empty date passed above also has to leave out its header entirely.
    EXPECT_FALSE(page.headers.has("Cookie"));
    EXPECT_FALSE(page.headers.has("X-VULMO"));
    EXPECT_FALSE(page.headers.has("If-Modified-Since"));
}

// The date goes out as given, and a 304 counts as an answer: it reaches the callback with status
// 304, so the caller can keep its copy.
TEST_F(KXNetworkTest, StaticFetchSendsItsDateAndReportsUnchanged) {
    staticHost.enqueue(CannedResponse::withStatus(304, "").header("Last-Modified", "Tue, 01 Dec 2026 10:00:00 GMT"));
    KXApi::getStaticResource(staticHost.baseUrl() + "/release/ja/index.html", &recorder,
                             api_response_selector(AnswerRecorder::onAnswer), "Tue, 01 Dec 2026 10:00:00 GMT");
    ASSERT_TRUE(stepUntilAnswers(1));
    EXPECT_EQ(staticHost.requests()[0].headers.get("If-Modified-Since"), "Tue, 01 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(recorder.answers[0].status, 304);
    EXPECT_EQ(recorder.answers[0].body, "Dummy");
}

// Selling is a spaced operation and upgrading an exempt one, as their marks in the operation table
// say.
TEST_F(KXNetworkTest, SpacedRequestsGoAtLeastElevenTenthsApartAndExemptOnesAtTheNextTick) {
    recorder.send(KXApi::kBuildSell, "/build/sell", "{}");
    recorder.send(KXApi::kBuildSell, "/build/sell", "{}");
    std::vector<double> spaced = sendTimes(2, 5);
    ASSERT_EQ(spaced.size(), 2u);
    // The small allowance absorbs rounding in the summed step times. The upper limit catches
    // spacing that has grown too long.
    EXPECT_GE(spaced[1] - spaced[0], 1.1 - 1e-6);
    EXPECT_LE(spaced[1] - spaced[0], 1.3);

    ASSERT_TRUE(stepUntilAnswers(2));
    // Measured from the last answer, because an exempt request still has to wait while another one
    // is in flight.
    double answered = elapsedSeconds();
    recorder.send(KXApi::kBuildUpgrade, "/build/upgrade", "{}");
    std::vector<double> exempt = sendTimes(3, 5);
    ASSERT_EQ(exempt.size(), 3u);
    EXPECT_LE(exempt[2] - answered, 0.2) << "an upgrade does not wait for the spacing";
    ASSERT_TRUE(stepUntilAnswers(3));
    EXPECT_EQ(recorder.answers.size(), 3u);
}

// The login overtakes what is already waiting, and the others keep their order among themselves.
// Sequence numbers still follow the order of the calls, so they do not tell the order of sending.
TEST_F(KXNetworkTest, LoginQueuedBehindOthersGoesFirst) {
    int history = recorder.send(KXApi::kUserHistory, "/user/history");
    int gems = recorder.send(KXApi::kGemStatus, "/gem");
    int login = recorder.send(KXApi::kLogin, "/login", "{}");
    ASSERT_TRUE(stepUntilAnswers(3));
    std::vector<testsupport::RecordedRequest> requests = gameServer.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].uri, "/login");
    EXPECT_EQ(requests[1].uri, "/user/history");
    EXPECT_EQ(requests[2].uri, "/gem");
    for (int sequence : {history, gems, login}) EXPECT_EQ(recorder.countFor(sequence), 1);
}

// One first attempt and six retries make seven sends. The pauses add up to 3 + 7 + 15 + 31 + 63 +
// 127 = 246 engine seconds, which the limit of 400 covers.
TEST_F(KXNetworkTest, RetriedMoveBacksOffThenReachesItsCallbackAsNoAnswer) {
    gameServer.setFallback(kNoAnswer);
    int move = recorder.send(KXApi::kBuildMove, "/build/move", "{}");
    // Steps of 0.02 seconds keep the measured pauses within the tolerance of 0.15 used below.
    std::vector<double> sends = sendTimes(7, 400, 0.02f);
    ASSERT_EQ(sends.size(), 7u);
    const double backOff[] = {3, 7, 15, 31, 63, 127};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(sends[i + 1] - sends[i], backOff[i], 0.15) << "retry " << i + 1;
    }
    // The caller must not hear of the failed attempts while retries are still due; the single 418
    // follows the last one.
    EXPECT_TRUE(recorder.answers.empty());
    ASSERT_TRUE(stepUntilAnswers(1, 1));
    EXPECT_EQ(recorder.answers[0].status, 418);
    EXPECT_EQ(recorder.answers[0].sequence, move);

    // The count belongs to the network and not to the request. A new move is therefore sent once
    // and fails at once, which brings the server to 8 requests.
    recorder.send(KXApi::kBuildMove, "/build/move", "{}");
    ASSERT_TRUE(stepUntilAnswers(2, 3)) << "the shared retry count is used up";
    EXPECT_EQ(gameServer.requestCount(), 8u);

    network()->resetRetryCount();
    recorder.send(KXApi::kBuildMove, "/build/move", "{}");
    // Eight requests came before, so ten means one new attempt and one retry. The 12 seconds
    // suffice because the pauses start again at 3.
    EXPECT_EQ(sendTimes(10, 12, 0.05f).size(), 10u) << "after the reset the move is retried again";
}

// The user history has no retry mark in the table, so its 418 goes straight to the callback and
// the server sees one request.
TEST_F(KXNetworkTest, NoAnswerOfOtherTypesReachesTheCallbackAtOnce) {
    gameServer.enqueue({200, "{\"id\":1}", {}, CannedResponse::Ending::ShortBody});
    recorder.send(KXApi::kUserHistory, "/user/history");
    ASSERT_TRUE(stepUntilAnswers(1));
    EXPECT_EQ(recorder.answers[0].status, 418);
    EXPECT_EQ(gameServer.requestCount(), 1u);
}

// An ordinary refusal is the caller's business: the callback gets it and the queue stays open. The
// LockedByBattle test below has the same status 403 with another word and a very different
// outcome.
TEST_F(KXNetworkTest, RefusalWithStatusWordReachesTheCallback) {
    gameServer.enqueue(CannedResponse::withStatus(403, "{\"status\":\"ShieldIsActive\"}"));
    recorder.send(KXApi::kBattleMatch, "/battle/match");
    ASSERT_TRUE(stepUntilAnswers(1));
    EXPECT_EQ(recorder.answers[0].status, 403);
    EXPECT_EQ(KXApi::getServerStatus(recorder.answers[0].body), "ShieldIsActive");
    EXPECT_FALSE(network()->isBlocked());
}

// Covers the whole course of a maintenance: the notice appears, waiting requests are dropped, new
// ones are refused without a callback, and a login opens the road again.
TEST_F(KXNetworkTest, MaintenanceShowsTheNoticeBlocksAllButLoginAndNeverCallsBack) {
    gameServer.enqueue(CannedResponse::withStatus(503, "{\"startedAt\":1700000000,\"finishedAt\":1700003600}")
                           .header("Retry-After", "3600"));
    recorder.send(KXApi::kUserHistory, "/user/history");
    int queuedBehind = recorder.send(KXApi::kGemStatus, "/gem");
    ASSERT_TRUE(stepUntil([&] { return !maintenanceNotices.empty(); }));
    EXPECT_EQ(maintenanceNotices[0], std::make_pair(1700000000, 1700003600));
    EXPECT_EQ(loadingLayersRemoved, 1);
    EXPECT_TRUE(network()->isBlocked());
    // A dropped request must not stay on the discard list, or its number would swallow a later
    // answer once the numbers have wrapped.
    EXPECT_FALSE(network()->isDiscardConnection(queuedBehind));

    recorder.send(KXApi::kUserData, "/user/u42");
    idleFor(3);
    EXPECT_TRUE(recorder.answers.empty());
    EXPECT_EQ(gameServer.requestCount(), 1u) << "the queued and the blocked requests are never sent";

    // The login is the way out of the block. It has to get through while the block is on, and its
    // answer lifts it.
    logIn();
    EXPECT_FALSE(network()->isBlocked());
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].type, KXApi::kLogin);
}

TEST_F(KXNetworkTest, MaintenancePageClosingReturnsToTheTitleATenthLater) {
    std::string openedUrl;
    std::function<void()> closePage;
    // Returning true reports that a page was opened, so the plain notice is not shown. The
    // callback is stored for the test to close the page at a moment of its choosing.
    KXNetworkScreens::hooks().openMaintenancePage = [&](const std::string& url, std::function<void()> onClosed) {
        openedUrl = url;
        closePage = std::move(onClosed);
        return true;
    };
    // The body is of no use here, yet the 503 with its Retry-After is enough to start the
    // maintenance handling.
    gameServer.enqueue(CannedResponse::withStatus(503, "not json").header("Retry-After", "60"));
    recorder.send(KXApi::kUserHistory, "/user/history");
    ASSERT_TRUE(stepUntil([&] { return static_cast<bool>(closePage); }));
    EXPECT_EQ(openedUrl, staticHost.baseUrl() + "/release/ja/maintenance.html");
    EXPECT_TRUE(maintenanceNotices.empty());

    closePage();
    // Half of the tenth of a second: the title must not appear yet. The next call allows the rest
    // with some slack.
    stepFrame(0.05f);
    EXPECT_EQ(titleScenes, 0);
    stepUntil([&] { return titleScenes > 0; }, 0.2);
    EXPECT_EQ(titleScenes, 1);
}

// Valid JSON of the wrong kind must not stop the notice; both times are then 0.
TEST_F(KXNetworkTest, MaintenanceBodyThatIsNoObjectShowsZeroTimes) {
    gameServer.enqueue(CannedResponse::withStatus(503, "[1,2]").header("Retry-After", "60"));
    recorder.send(KXApi::kUserHistory, "/user/history");
    ASSERT_TRUE(stepUntil([&] { return !maintenanceNotices.empty(); }));
    EXPECT_EQ(maintenanceNotices[0], std::make_pair(0, 0));
}

// Maintenance handling depends on the type. A busy file host says nothing about the game server,
// so the download hears the 503 itself and the queue stays open.
TEST_F(KXNetworkTest, MaintenanceAnswerToADownloadReachesItsCallback) {
    staticHost.enqueue(CannedResponse::withStatus(503, "busy").header("Retry-After", "5"));
    KXApi::sendAsynchronousRequest(KXApi::kAssetDownload, staticHost.baseUrl() + "/a.zip", "", &recorder,
                                   api_response_selector(AnswerRecorder::onAnswer));
    ASSERT_TRUE(stepUntilAnswers(1));
    EXPECT_EQ(recorder.answers[0].status, 503);
    EXPECT_EQ(recorder.answers[0].retryAfter, 5);
    EXPECT_TRUE(maintenanceNotices.empty());
    EXPECT_FALSE(network()->isBlocked());
}

// The word in the body decides: the queue is blocked, the sale waiting behind is dropped, and
// neither caller hears anything.
TEST_F(KXNetworkTest, BattleLockReturnsToTheTitleAtOnceWithoutCallback) {
    gameServer.enqueue(CannedResponse::withStatus(403, "{\"status\":\"LockedByBattle\"}"));
    recorder.send(KXApi::kBuildNew, "/build/new", "{}");
    recorder.send(KXApi::kBuildSell, "/build/sell", "{}");
    ASSERT_TRUE(stepUntil([&] { return titleScenes > 0; }));
    EXPECT_TRUE(network()->isBlocked());
    idleFor(3);
    EXPECT_TRUE(recorder.answers.empty());
    EXPECT_EQ(gameServer.requestCount(), 1u);
}

// Dropping a read loses nothing, while a write has to take effect on the server even if nobody
// waits for its result any more. That is why three of the four requests arrive.
TEST_F(KXNetworkTest, DiscardedGetIsNeverSentAndDiscardedPostIsSentButSwallowed) {
    recorder.send(KXApi::kBuildSell, "/build/sell", "{}");
    int get = recorder.send(KXApi::kUserHistory, "/user/history");
    int post = recorder.send(KXApi::kBuildCharge, "/build/charge", "{}");
    int kept = recorder.send(KXApi::kGemStatus, "/gem");
    network()->discardConnection(get);
    network()->discardConnection(post);
    // Two answers are due, for the sale and for the gems. The wait after it would reveal a late
    // answer to one of the discarded requests.
    ASSERT_TRUE(stepUntilAnswers(2));
    idleFor(3);
    std::vector<testsupport::RecordedRequest> requests = gameServer.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].uri, "/build/charge");
    EXPECT_EQ(recorder.countFor(get), 0);
    EXPECT_EQ(recorder.countFor(post), 0);
    EXPECT_EQ(recorder.countFor(kept), 1);
    EXPECT_FALSE(network()->isDiscardConnection(post)) << "a swallowed answer leaves the list";
}

TEST_F(KXNetworkTest, DiscardingTheRequestInFlightSwallowsItsAnswer) {
    int sell = recorder.send(KXApi::kBuildSell, "/build/sell", "{}");
    // Waits until the request has left the queue, so the discard meets it on its way and not while
    // it is waiting.
    stepUntil([&] { return network()->isRequestInFlight(); });
    network()->discardConnection(sell);
    idleFor(1);
    EXPECT_EQ(gameServer.requestCount(), 1u);
    EXPECT_TRUE(recorder.answers.empty());
    // The number leaves the list when the swallowed answer comes in, so it is free for later use.
    EXPECT_FALSE(network()->isDiscardConnection(sell));
}

// The address is fixed when the request is made. Changing the servers while it waits must not
// redirect it.
TEST_F(KXNetworkTest, ARequestGoesWhereTheRoadPointedWhenItWasMade) {
    const std::string server = KXApi::getServerUrl();
    const std::string staticHostUrl = KXApi::getStaticServerUrl();
    int queued = recorder.send(KXApi::kGemStatus, "/gem");
    KXApi::setServerUrls("https://127.0.0.1:9", staticHostUrl);
    const bool answered = stepUntilAnswers(1);
    // Restored before the assertion, because a failing ASSERT leaves the test at once and would
    // skip this line.
    KXApi::setServerUrls(server, staticHostUrl);
    ASSERT_TRUE(answered);
    EXPECT_EQ(recorder.answers[0].sequence, queued);
    EXPECT_EQ(recorder.answers[0].status, 200);
    EXPECT_EQ(gameServer.requestCount(), 1u);
}

TEST_F(KXNetworkTest, ATargetThatGoesAwayHearsNoAnswerWhileItsWritesStillGo) {
    struct Counted : engine::Ref {
        // Points to a counter outside the object, which can still be read after the target itself
        // has gone.
        int* answers = nullptr;
        void onAnswer(KXNetwork*, KXApi::ResponseData*) { ++*answers; }
    };
    int answers = 0;
    auto* inFlight = new Counted;
    auto* queued = new Counted;
    inFlight->answers = queued->answers = &answers;
    KXApi::sendAsynchronousRequest(KXApi::kBuildSell, "/build/sell", "{}", inFlight,
                                   api_response_selector(Counted::onAnswer));
    KXApi::sendAsynchronousRequest(KXApi::kBuildCharge, "/build/charge", "{}", queued,
                                   api_response_selector(Counted::onAnswer));
    stepUntil([&] { return network()->isRequestInFlight(); });
    // Drops the references the test holds while one request is on its way and the other still
    // waits. Both writes must reach the server, but neither answer may be delivered.
    inFlight->release();
    queued->release();
    idleFor(3);
    EXPECT_EQ(gameServer.requestCount(), 2u);
    EXPECT_EQ(answers, 0);
}

// After discardAllConnection a failed write must not be scheduled again. The 10 seconds are well
// beyond the 3 seconds after which the first retry would come.
TEST_F(KXNetworkTest, RetriedWriteInFlightWhenEverythingIsDiscardedIsNotSentAgain) {
    gameServer.setFallback(kNoAnswer);
    int move = recorder.send(KXApi::kBuildMove, "/build/move", "{}");
    stepUntil([&] { return network()->isRequestInFlight(); });
    network()->discardAllConnection();
    idleFor(10);
    EXPECT_EQ(gameServer.requestCount(), 1u) << "the move of the session left behind must not follow the next login";
    EXPECT_TRUE(recorder.answers.empty());
    EXPECT_FALSE(network()->isDiscardConnection(move));

    gameServer.setFallback(CannedResponse::ok("{\"id\":\"u1\"}"));
    recorder.send(KXApi::kLogin, "/login", "{}");
    // The limit of one second is shorter than the first back-off, so a pause left over from the
    // discarded move would make this fail.
    ASSERT_TRUE(stepUntilAnswers(1, 1)) << "no back-off holds the next login";
    EXPECT_EQ(recorder.answers[0].type, KXApi::kLogin);
}

// The mark holds the request in flight as well as the one still waiting, which makes two. The
// third was sent later and is the sole one answered, although it is of the same type as the first.
TEST_F(KXNetworkTest, DiscardingTheRequestsOutAtAMarkSparesThoseSentSince) {
    int inFlight = recorder.send(KXApi::kGemStatus, "/gem");
    stepUntil([&] { return network()->isRequestInFlight(); });
    recorder.send(KXApi::kUserHistory, "/user/history");
    const std::vector<int> mark = network()->getOpenSequences();
    EXPECT_EQ(mark.size(), 2u);
    int since = recorder.send(KXApi::kGemStatus, "/gem");
    network()->discardConnections(mark);
    EXPECT_TRUE(network()->isDiscardConnection(inFlight));
    ASSERT_TRUE(stepUntilAnswers(1));
    idleFor(1);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].sequence, since);
}

// Discards one waiting request by number and then everything. The second step has to clear the
// entry made by the first, since no answer will ever come to remove it.
TEST_F(KXNetworkTest, DroppedRequestsLeaveTheDiscardListSoWrappedNumbersAreAnswered) {
    recorder.send(KXApi::kBuildSell, "/build/sell", "{}");
    int post = recorder.send(KXApi::kBuildCharge, "/build/charge", "{}");
    network()->discardConnection(post);
    network()->discardAllConnection();
    EXPECT_FALSE(network()->isDiscardConnection(post));

    // Ten thousand numbers later the same number belongs to someone else, who must get the answer.
    while (network()->getCurrentSequence() != post - 1) network()->incrementSequence();
    // The current sequence is the last number given out, so stopping one before post makes this
    // send take exactly that number.
    EXPECT_EQ(recorder.send(KXApi::kGemStatus, "/gem"), post);
    ASSERT_TRUE(stepUntilAnswers(1));
    EXPECT_EQ(recorder.answers[0].sequence, post);
}

// The callback runs while its own request is just being finished. If that request still counted as
// in flight, its number would be put on the discard list with no further answer to take it off.
TEST_F(KXNetworkTest, CallbackThatDiscardsEverythingDoesNotPoisonTheNextNumber) {
    struct Leaving : engine::Ref {
        void onAnswer(KXNetwork* network, KXApi::ResponseData*) { network->discardAllConnection(); }
    } leaving;
    KXApi::sendAsynchronousRequest(KXApi::kGemStatus, "/gem", "", &leaving, api_response_selector(Leaving::onAnswer));
    // Read right after the send, when the current sequence is the number of that request.
    int answered = KXNetwork::sharedNetrork()->getCurrentSequence();
    ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() == 1 && !network()->isRequestInFlight(); }));
    idleFor(0.5);
    EXPECT_FALSE(network()->isDiscardConnection(answered));
}

TEST_F(KXNetworkTest, RequestsSentFromACallbackFollowInOrder) {
    struct Chain : AnswerRecorder {
        void onAnswerThenSend(KXNetwork* network, KXApi::ResponseData* response) {
            onAnswer(network, response);
            // The answer has already been added when this is checked, so the first and second
            // answers send another request and the third ends the chain.
            if (answers.size() < 3) {
                KXApi::sendAsynchronousRequest(KXApi::kUserHistory, "/user/history", "", this,
                                               api_response_selector(Chain::onAnswerThenSend));
            }
        }
    } chain;
    KXApi::sendAsynchronousRequest(KXApi::kGemStatus, "/gem", "", &chain,
                                   api_response_selector(Chain::onAnswerThenSend));
    ASSERT_TRUE(stepUntil([&] { return chain.answers.size() == 3; }));
    // Leaves time for a surplus request or a repeated answer to show up before the counts are
    // compared.
    idleFor(2);
    EXPECT_EQ(chain.answers.size(), 3u);
    EXPECT_EQ(gameServer.requestCount(), 3u);
    for (const AnswerRecorder::Answer& answer : chain.answers) EXPECT_EQ(chain.countFor(answer.sequence), 1);
}

TEST_F(KXNetworkTest, SequenceNumbersWrapFromLastToZero) {
    while (network()->getCurrentSequence() != 9998) network()->incrementSequence();
    // The loop above stops at 9998, so the three sends take 9999, 0 and 1. Numbers are therefore
    // no measure of age: 0 is newer than 9999 here.
    EXPECT_EQ(recorder.send(KXApi::kGemStatus, "/gem"), 9999);
    EXPECT_EQ(recorder.send(KXApi::kGemStatus, "/gem"), 0);
    EXPECT_EQ(recorder.send(KXApi::kGemStatus, "/gem"), 1);
    ASSERT_TRUE(stepUntilAnswers(3, 10));
    for (int sequence : {9999, 0, 1}) EXPECT_EQ(recorder.countFor(sequence), 1);
}

// The pause is a power of two plus the pause before it: 4 + 3 = 7, 8 + 7 = 15, up to 64 + 63 =
// 127. Counts 0 and 1 both give 3.
TEST_F(KXNetworkTest, ReconnectTimeDoublesPlusThePrevious) {
    const int expected[] = {3, 3, 7, 15, 31, 63, 127};
    for (int n = 0; n <= 6; ++n) EXPECT_EQ(KXNetwork::calcReconnectTime(n), expected[n]) << n;
}

class KXNetworkIdleTest : public KXNetworkTest {
protected:
    // Read from the game parameters, so the tests keep their meaning when the limit is changed.
    double idleLimit() const { return KXGameParameter::sharedParameter()->getNoMatchingTime(); }
};

// Being absent makes the limit act on its own, with no request needed. One second before the limit
// nothing may happen, and one second after it the title must have appeared once. Going there also
// clears the absent mark.
TEST_F(KXNetworkIdleTest, AbsentPlayerIsSentToTheTitleOnceTheLimitPasses) {
    ASSERT_GT(idleLimit(), 0);
    logIn();
    network()->setAbsent(true);
    idleFor(idleLimit() - 1);
    EXPECT_EQ(titleScenes, 0);
    idleFor(2);
    EXPECT_EQ(titleScenes, 1);
    EXPECT_FALSE(network()->isAbsent());
}

// Without the absent mark the limit is checked when something is sent. That request is dropped,
// and the player goes to the title.
TEST_F(KXNetworkIdleTest, PresentPlayerOverTheLimitLosesTheNextRequestButNotTheNextLogin) {
    logIn();
    idleFor(idleLimit() + 1);
    EXPECT_EQ(titleScenes, 0) << "nothing happens while nothing is sent";

    int history = recorder.send(KXApi::kUserHistory, "/user/history");
    stepFrame(0.2f);
    EXPECT_EQ(titleScenes, 1);
    EXPECT_FALSE(network()->isDiscardConnection(history));

    idleFor(idleLimit() + 1);
    logIn();
    recorder.send(KXApi::kUserHistory, "/user/history");
    ASSERT_TRUE(stepUntilAnswers(3));
    EXPECT_EQ(titleScenes, 1) << "a new login ends the over-limit state";
    // Two logins and the last history request. The history request sent over the limit never
    // reached the server.
    EXPECT_EQ(gameServer.requestCount(), 3u);
}

TEST_F(KXNetworkIdleTest, ForumPollingIsNoActivity) {
    logIn();
    network()->setAbsent(true);
    // Seven pauses of a sixth add up to 7/6 of the limit. Were a poll counted as activity, the
    // idle time would never exceed one sixth and the title would not appear. The loop stops once
    // it has.
    for (int poll = 0; poll < 7 && titleScenes == 0; ++poll) {
        idleFor(idleLimit() / 6);
        recorder.send(KXApi::kGuildReadForum, "/guild/g1/bbs");
    }
    idleFor(2);
    EXPECT_EQ(titleScenes, 1);
}

class KXNetworkUntrustedTest : public KXNetworkTest,
                               public ::testing::WithParamInterface<LoopbackHttpServer::Certificate> {};

// Repeats the certificate check through the queue: the login ends as an ordinary 418 for its
// callback, the server sees no request, and no session is opened.
TEST_P(KXNetworkUntrustedTest, LoginToAnUnverifiedServerIsNoAnswerAndSendsNothing) {
    LoopbackHttpServer impostor(GetParam());
    KXApi::setServerUrls(impostor.baseUrl(), staticHost.baseUrl());
    recorder.send(KXApi::kLogin, "/login", "{\"uuid\":\"device\"}");
    ASSERT_TRUE(stepUntilAnswers(1));
    EXPECT_EQ(recorder.answers[0].status, 418);
    EXPECT_EQ(impostor.requestCount(), 0u);
    EXPECT_EQ(network()->getSessionKey(), "");
}

INSTANTIATE_TEST_SUITE_P(Certificates, KXNetworkUntrustedTest,
                         ::testing::Values(LoopbackHttpServer::Certificate::OtherAuthority,
                                           LoopbackHttpServer::Certificate::OtherName),
                         [](const auto& info) {
                             return info.param == LoopbackHttpServer::Certificate::OtherName ? "OtherName"
                                                                                             : "OtherAuthority";
                         });

// Queues the three kinds of ending one after the other. An early close must neither hold up the
// requests behind it nor cause an answer to be delivered twice.
TEST_F(KXNetworkTest, ServerClosingEarlyIsNoAnswerAndEveryRequestIsAnsweredOnce) {
    gameServer.enqueue(kNoAnswer);
    gameServer.enqueue({200, "{\"long\":\"body\"}", {}, CannedResponse::Ending::ShortBody});
    gameServer.enqueue(CannedResponse::ok("{}"));
    std::vector<int> sequences;
    for (int i = 0; i < 3; ++i) sequences.push_back(recorder.send(KXApi::kUserHistory, "/user/history"));
    ASSERT_TRUE(stepUntilAnswers(3));
    idleFor(2);
    ASSERT_EQ(recorder.answers.size(), 3u);
    EXPECT_EQ(recorder.answers[0].status, 418);
    EXPECT_EQ(recorder.answers[1].status, 418);
    EXPECT_EQ(recorder.answers[2].status, 200);
    for (int sequence : sequences) EXPECT_EQ(recorder.countFor(sequence), 1);
}

// Needs no stepping, since the answer is the return value. The login still sets the user id, but
// the session key stays empty because this answer brings no cookie.
TEST_F(KXNetworkTest, SynchronousSendAnswersOnTheCallingThreadUnsigned) {
    gameServer.enqueue(CannedResponse::ok("{\"id\":\"dev\"}"));
    KXApi::ResponseData answer = KXApi::sendSynchronousRequest(KXApi::kLogin, "POST", "/login", "{}");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.connection, nullptr);
    EXPECT_EQ(network()->getUserID(), "dev");
    EXPECT_EQ(network()->getSessionKey(), "");
    EXPECT_FALSE(gameServer.requests()[0].headers.has("X-VULMO"));
}

}  // namespace
