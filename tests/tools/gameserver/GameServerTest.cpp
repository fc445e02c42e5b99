/*
 * Starts a real game server in the test process and talks to it over sockets: signed HTTPS for the
 * API and plain HTTP for the static host. Tests using the fixture begin with start(), which builds
 * the server and the TLS context that trusts it; api() and staticHost() then open a fresh
 * connection per call and go through exchange(), which returns status, headers and body as an
 * Answer. What persists between calls is therefore held by the server, and a test carries a
 * session on only by passing its value. Some tests go past HTTP and change or inspect the player
 * state through the server's store.
 */
#include <Poco/Crypto/X509Certificate.h>
#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/NameValueCollection.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Net/X509Certificate.h>
#include <Poco/StreamCopier.h>
#include <Poco/URI.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "GameServer.h"
#include "core/KXApi.h"
#include "support/TempDir.h"

namespace {

struct Answer {
    int status = 0;
    std::string body;
    Poco::Net::HTTPResponse header;

    std::string statusWord() const { return KXApi::getServerStatus(body); }
    // Gives an empty string when the answer sets no "session" cookie, which is how the tests prove
    // that a refused login issued no session.
    std::string session() const {
        std::vector<Poco::Net::HTTPCookie> cookies;
        header.getCookies(cookies);
        for (const auto& cookie : cookies) {
            if (cookie.getName() == "session") return cookie.getValue();
        }
        return {};
    }
};

// Wrong still sends a well-formed digest, but one made over a different body, so it tests the
// comparison and not the format check.
enum class Signature { Right, Wrong };

// A client that trusts only the server's own authority, as the game does once it has the packaged
// "cacert.pem".
class GameServerTest : public ::testing::Test {
protected:
    // Must run before api() or staticHost(), which use m_server unchecked. If the server's
    // constructor throws, as it does for a malformed answers file, the exception passes to the
    // caller and m_server keeps its earlier value.
    void start(std::vector<std::string> answerFiles = {}) {
        gameserver::GameServerOptions options;
        options.fixtures = EMBERFALL_GAMESERVER_FIXTURES;
        options.answerFiles = std::move(answerFiles);
        options.workDirectory = m_dir.file("work");
        m_server = std::make_unique<gameserver::GameServer>(options);
        std::istringstream pem(m_server->authorityPem());
        // The last argument keeps the system's default authorities out, and strict verification
        // rejects a server whose chain does not end at the one authority added below.
        m_context =
            new Poco::Net::Context(Poco::Net::Context::CLIENT_USE, "", Poco::Net::Context::VERIFY_STRICT, 9, false);
        m_context->addCertificateAuthority(Poco::Crypto::X509Certificate(pem));
    }

    // The signature covers the body and the uri exactly as sent, query included, so a caller must
    // pass the final uri and not rebuild it afterwards.
    Answer api(const std::string& method, const std::string& uri, const std::string& body = "",
               const std::string& session = "", Signature signature = Signature::Right) {
        Poco::URI base(m_server->apiBaseUrl());
        Poco::Net::HTTPSClientSession client(base.getHost(), base.getPort(), m_context);
        Poco::Net::HTTPRequest request(method, uri, Poco::Net::HTTPMessage::HTTP_1_1);
        request.set("X-VULMO",
                    signature == Signature::Right ? KXApi::createHash(body, uri) : KXApi::createHash(body + " ", uri));
        // Without a session the cookie header is left out altogether, so the "no session" case
        // differs from sending an empty cookie.
        if (!session.empty()) {
            Poco::Net::NameValueCollection cookies;
            cookies.add("session", session);
            request.setCookies(cookies);
        }
        return exchange(client, request, body);
    }

    // This host takes no signature, session or TLS, so the answers depend only on the method, the
    // path and the optional date.
    Answer staticHost(const std::string& method, const std::string& path, const std::string& ifModifiedSince = "") {
        Poco::URI base(m_server->staticBaseUrl());
        Poco::Net::HTTPClientSession client(base.getHost(), base.getPort());
        Poco::Net::HTTPRequest request(method, path, Poco::Net::HTTPMessage::HTTP_1_1);
        if (!ifModifiedSince.empty()) request.set("If-Modified-Since", ifModifiedSince);
        return exchange(client, request, "");
    }

    // Uses EXPECT because a gtest ASSERT cannot return from a function with a result. After a
    // failed registration the test runs on with whatever session the answer held, possibly none.
    std::string registerInstall(const std::string& uuid) {
        Answer answer = api("POST", "/register", body(uuid));
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.session();
    }

    // The uuid is pasted in unescaped, so it must hold no quotes or backslashes.
    static std::string body(const std::string& uuid) { return "{\"uuid\":\"" + uuid + "\",\"phoneModel\":\"p\"}"; }

    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Each call overwrites the same file, so one test cannot keep two answer
    // files this way.
    std::string writeAnswers(const std::string& json) {
        const std::string file = m_dir.file("answers.json");
        std::ofstream(file) << json;
        return file;
    }

    // Declared before m_server so that it is destroyed after it: the server's work directory has
    // to outlast the server.
    testsupport::TempDir m_dir;
    std::unique_ptr<gameserver::GameServer> m_server;
    Poco::Net::Context::Ptr m_context;

private:
    // The response stream belongs to the client session, so the body is copied out here, before
    // the caller's session goes out of scope.
    static Answer exchange(Poco::Net::HTTPClientSession& client, Poco::Net::HTTPRequest& request,
                           const std::string& body) {
        // The length has to be set before sendRequest, which writes the headers at once and picks
        // the kind of body stream from them.
        request.setContentLength(static_cast<std::streamsize>(body.size()));
        client.sendRequest(request) << body;
        Answer answer;
        std::istream& in = client.receiveResponse(answer.header);
        answer.status = answer.header.getStatus();
        Poco::StreamCopier::copyToString(in, answer.body);
        return answer;
    }
};

// The document owns its strings. Calling GetString() on a temporary result is good only until the
// end of that full expression, so tests that need the text later copy it into a std::string.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}

TEST_F(GameServerTest, RefusesAWrongSignatureAndEverySessionButThePlayersLatest) {
    start();
    // Registering already issues a session. The login below replaces it, which gives this test a
    // session that was once valid and is now stale.
    const std::string registered = registerInstall("install-1");
    Answer login = api("POST", "/login", body("install-1"));
    ASSERT_EQ(login.status, 200) << login.body;
    const std::string latest = login.session();
    ASSERT_FALSE(latest.empty());
    ASSERT_NE(latest, registered);

    // Shows first that the latest session and a right signature are accepted, so the refusals
    // below can only come from the one thing each case changes.
    EXPECT_EQ(api("GET", "/tips", "", latest).status, 200);
    struct Case {
        const char* what;
        std::string session;
        Signature signature;
        const char* word;
    } cases[] = {
        {"stale session", registered, Signature::Right, "InvalidSession"},
        {"no session", "", Signature::Right, "InvalidSession"},
        {"made-up session", "0123456789abcdef0123456789abcdef", Signature::Right, "InvalidSession"},
        {"wrong signature", latest, Signature::Wrong, "InvalidSignature"},
    };
    // The first three cases sign correctly and fail on the session; the last has the good session
    // and fails on the signature. The status is 403 throughout, so only the word tells them apart.
    for (const Case& c : cases) {
        Answer answer = api("GET", "/tips", "", c.session, c.signature);
        EXPECT_EQ(answer.status, 403) << c.what;
        EXPECT_EQ(answer.statusWord(), c.word) << c.what;
    }
    // The install is registered and would be let in, so the missing cookie shows that the
    // signature is checked before a session is issued.
    Answer unsignedLogin = api("POST", "/login", body("install-1"), "", Signature::Wrong);
    EXPECT_EQ(unsignedLogin.status, 403);
    EXPECT_TRUE(unsignedLogin.session().empty());
}

TEST_F(GameServerTest, AnUnknownInstallIsToldToRegisterAndRegistersOnce) {
    start();
    Answer unknown = api("POST", "/login", body("new-install"));
    EXPECT_EQ(unknown.status, 403);
    EXPECT_EQ(unknown.statusWord(), "AuthenticationFailed");
    EXPECT_TRUE(unknown.session().empty());

    Answer first = api("POST", "/register", body("new-install"));
    ASSERT_EQ(first.status, 200);
    // Ids are handed out in order, so the first player of a new server is "u1".
    EXPECT_STREQ(parse(first.body)["id"].GetString(), "u1");
    // The same member differs by route: the registration answer says false, while the login right
    // after it says true.
    EXPECT_FALSE(parse(first.body)["isTutorialEnd"].GetBool()) << "a new player has the tutorial ahead";
    EXPECT_TRUE(parse(api("POST", "/login", body("new-install")).body)["isTutorialEnd"].GetBool())
        << "the default fixture's login keeps the road to the home camp";
    // A second registration of the same uuid is refused instead of returning the existing player,
    // so a client has to use login from then on.
    Answer again = api("POST", "/register", body("new-install"));
    EXPECT_EQ(again.status, 403);
    EXPECT_EQ(again.statusWord(), "AlreadyRegistered");
    // The body is valid JSON and rightly signed but has no uuid, which gets its own word and not
    // "AuthenticationFailed".
    EXPECT_EQ(api("POST", "/login", "{}").statusWord(), "MissingParameter");
}

TEST_F(GameServerTest, LoginAnswersComeInTurnWithTheAttackEndMadeFromTheServerTime) {
    // "registeredUuids" makes the install known from the start, so the test can log in without
    // registering. The list under one route is used up in order: the first login gets the 500, the
    // second the 200.
    start({writeAnswers(R"({"registeredUuids": ["known"], "answers": {"POST /login": [
        {"status": 500, "body": {}},
        {"status": 200, "attackInSeconds": 100, "body": {"isTutorialEnd": false, "penaltyLog": [{"cup": 950, "beforeCup": 1000}]}}
    ]}})")});
    EXPECT_EQ(api("POST", "/login", body("known")).status, 500);
    // Two rounds, though only one answer is left in the list: the second round proves that the
    // last entry is served again and does not run out.
    for (int repeat = 0; repeat < 2; ++repeat) {
        Answer login = api("POST", "/login", body("known"));
        ASSERT_EQ(login.status, 200) << "the last answer repeats";
        rapidjson::Document document = parse(login.body);
        // Compares the difference and not the clock: with "attackInSeconds" at 100, an answer
        // whose time is 5000 must carry attackedTime 5100.
        EXPECT_EQ(document["attackedTime"].GetInt64() - document["time"].GetInt64(), 100);
        EXPECT_FALSE(document["isTutorialEnd"].GetBool());
        EXPECT_EQ(document["penaltyLog"][0]["cup"].GetInt(), 950);
        EXPECT_STREQ(document["id"].GetString(), "u1");
        EXPECT_FALSE(login.session().empty());
    }
}

TEST_F(GameServerTest, EveryScenarioOfTheTitleLoadsAndAnswersTheLoginAsItsTableSays) {
    struct Case {
        const char* file;
        int status;
        const char* check;  // a member of the answer, or the status word
    } cases[] = {
        {"update-required.json", 200, "supportedClientVersions"},
        {"tutorial.json", 200, "isTutorialEnd"},
        {"penalty.json", 200, "penaltyLog"},
        {"blocking.json", 200, "attackedTime"},
        {"banned.json", 403, "BannedUser"},
        {"maintenance.json", 503, ""},
        {"failures.json", 500, ""},
    };
    for (const Case& c : cases) {
        // The old server has to go first. Assigning over it in start() would build the new one
        // while the old still ran in the same work directory.
        m_server.reset();
        start({std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/../scenarios/" + c.file});
        registerInstall("scenario");
        Answer login = api("POST", "/login", body("scenario"));
        EXPECT_EQ(login.status, c.status) << c.file;
        // For a 200 the check column names a member of the body; otherwise it is the status word,
        // and an empty check skips that comparison, as for the 503 and 500 scenarios.
        if (c.status == 200) {
            EXPECT_TRUE(parse(login.body).HasMember(c.check)) << c.file;
        } else if (*c.check) {
            EXPECT_EQ(login.statusWord(), c.check) << c.file;
        }
        if (c.status == 503) {
            EXPECT_EQ(login.header.get("Retry-After", ""), "3600") << "a 503 without it counts as no answer";
        }
    }
}

TEST_F(GameServerTest, TheAssetListNamesFilesWhoseETagIsTheirMd5) {
    start();
    const std::string session = registerInstall("assets");
    Answer list = api("GET", "/asset?lastUpdatedAt=0", "", session);
    ASSERT_EQ(list.status, 200) << list.body;
    rapidjson::Document document = parse(list.body);
    ASSERT_EQ(document["assets"].Size(), 1u);
    EXPECT_STREQ(document["assets"][0]["name"].GetString(), "welcome.txt");
    const std::string url = document["assets"][0]["url"].GetString();
    // The server's own time stamp, sent back below as lastUpdatedAt just as a client does after a
    // finished download.
    const long long updatedAt = document["updatedAt"].GetInt64();

    // Downloads carry the full address and no session, as the game sends them.
    Answer file = api("GET", url);
    ASSERT_EQ(file.status, 200);
    Poco::MD5Engine md5;
    md5.update(file.body);
    // An ETag is a quoted string, so the digest is compared with its quotes: 32 hex digits and 2
    // quotes make the 34 characters checked next.
    EXPECT_EQ(file.header.get("ETag"), "\"" + Poco::DigestEngine::digestToHex(md5.digest()) + "\"");
    EXPECT_EQ(file.header.get("ETag").size(), 34u);

    Answer current = api("GET", "/asset?lastUpdatedAt=" + std::to_string(updatedAt), "", session);
    EXPECT_EQ(parse(current.body)["assets"].Size(), 0u) << "nothing is newer than the last completed download";
    // The request sends the path as written, without resolving the dots, so the server itself has
    // to refuse a path that leaves the files directory, both plain and percent-encoded.
    EXPECT_EQ(api("GET", m_server->apiBaseUrl() + "/files/../server.json").status, 404);
    EXPECT_EQ(api("GET", m_server->apiBaseUrl() + "/files/%2e%2e/server.json").status, 404);
}

TEST_F(GameServerTest, TheStaticHostAnswersPagesHeadsAndUnchangedPages) {
    start();
    // HEAD must give the same status and headers as GET with no body. Its Last-Modified is what
    // the conditional request below needs.
    Answer head = staticHost("HEAD", "/release/ja/loginerror.html");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    const std::string modified = head.header.get("Last-Modified", "");
    ASSERT_FALSE(modified.empty());
    // The date comes from loginerror.html but is used for update.html, so the 304 depends on the
    // times of both fixture pages. Touching only one of them can change this result.
    EXPECT_EQ(staticHost("GET", "/release/ja/update.html", modified).status, 304);
    EXPECT_NE(staticHost("GET", "/release/ja/update.html").body.find("<html>"), std::string::npos);
    EXPECT_EQ(staticHost("GET", "/release/ja/../../../server.json").status, 404);
    EXPECT_EQ(staticHost("GET", "/release/ja/missing.html").status, 404);
    // The page exists and GET serves it, so the 405 is about the method and not about the path.
    EXPECT_EQ(staticHost("POST", "/release/ja/update.html").status, 405);
}

TEST_F(GameServerTest, ThePackagedAssetsHoldTheAuthorityOverTheResourcesWithoutWritingThem) {
    start();
    const std::string packaged = m_dir.file("packaged");
    // The source directory is only read: the authority goes into the packaged copy, next to the
    // resources copied there. The last check makes sure that no cacert.pem appeared in the source.
    m_server->writePackagedAssets(EMBERFALL_RESOURCES_DIR, packaged);
    std::ifstream in(packaged + "/cacert.pem");
    std::stringstream pem;
    pem << in.rdbuf();
    EXPECT_EQ(pem.str(), m_server->authorityPem());
    EXPECT_TRUE(std::filesystem::exists(packaged + "/constants.json"));
    EXPECT_FALSE(std::filesystem::exists(std::string(EMBERFALL_RESOURCES_DIR) + "/cacert.pem"));
}

}  // namespace

// The player's state round-trips: seeded from the fixture's user data, changed by a route, reported by the next
// user-data answer; a chosen answer still wins, and a purchase the player cannot pay is refused with nothing taken.
TEST_F(GameServerTest, ThePlayersStoreCarriesWhatRequestsChangeIntoTheNextUserData) {
    start({writeAnswers(R"({"answers": {"POST /chosen": {"status": 418, "body": {}}}})")});
    // Routes can be added after the server has started. The handler gets the player whose session
    // came with the request.
    m_server->store().addRoute("POST /spend", [](gameserver::PlayerState& player, const gameserver::RouteRequest& r) {
        const long long gems = std::stoll(r.parameter("gem"));
        // spend() reports whether the amount could be paid. A false must leave the balance alone,
        // which the later reading of 210 confirms.
        return player.spend("gem", gems) ? gameserver::jsonAnswer("{}") : gameserver::refusalAnswer(403, "NotEnough");
    });
    // This handler would answer 200, but the answers file has an entry for the same route. The 418
    // below shows that the entry in the file takes precedence.
    m_server->store().addRoute("POST /chosen", [](gameserver::PlayerState&, const gameserver::RouteRequest&) {
        return gameserver::jsonAnswer("{}");
    });
    registerInstall("install-1");
    Answer login = api("POST", "/login", body("install-1"));
    const std::string session = login.session();
    const std::string me = "/user/" + std::string(parse(login.body)["id"].GetString());

    // The balance starts at 250. Spending 40 leaves 210, the request for 400 is then refused, and
    // the later answer must still say 210.
    EXPECT_EQ(parse(api("GET", me, "", session).body)["gem"].GetInt(), 250);
    EXPECT_EQ(api("POST", "/spend", R"({"gem": 40})", session).status, 200);
    EXPECT_EQ(api("POST", "/spend", R"({"gem": 400})", session).statusWord(), "NotEnough");
    EXPECT_EQ(api("POST", "/chosen", "{}", session).status, 418);
    rapidjson::Document after = parse(api("GET", me, "", session).body);
    EXPECT_EQ(after["gem"].GetInt(), 210);
    EXPECT_EQ(after["coin"].GetInt(), 1800) << "the rest of the user data stays as seeded";

    // Reaches the stored player directly, without a request, to test amounts at both ends of the
    // range.
    m_server->store().withPlayer(parse(login.body)["id"].GetString(), [](gameserver::PlayerState& player) {
        player.add("coin", 1'000'000'000'000LL);
        EXPECT_EQ(player.amount("coin"), 6000) << "clamped at maxCoin";
        // Taking far more than the player owns stops at 0 and does not go negative.
        player.add("coin", -1'000'000'000'000LL);
        EXPECT_EQ(player.amount("coin"), 0);
        // A negative price is refused; if it were accepted, paying it would raise the balance.
        EXPECT_FALSE(player.spend("gem", -5));
    });
}

namespace {

TEST_F(GameServerTest, AnswersFilesOutOfFormAreRefusedWithAMessageNamingTheEntry) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"answers": 5})", "\"answers\" must be an object"},
        {R"({"answers": {"GET /tips": {"status": "ok"}}})", "\"GET /tips\": \"status\" must be a number"},
        {R"({"answers": {"GET /tips": {"status": 2000}}})", "\"GET /tips\": \"status\" must be a number"},
        {R"({"answers": {"GET /tips": [{"bodyFile": "absent.json"}]}})", "\"GET /tips\": the body file"},
        {R"({"answers": {"GET /tips": {"bodyFile": 3}}})", "\"GET /tips\": \"bodyFile\" must be a file name"},
        {R"({"answers": {"GET /tips": {"headers": {"ETag": 1}}}})", "\"GET /tips\": \"headers\" must be"},
        {R"({"answers": {"GET /tips": []}})", "\"GET /tips\": no answer"},
        {R"({"answers": {"GET /tips": 7}})", "\"GET /tips\": an answer must be a JSON object"},
    };
    for (const Case& c : cases) {
        // Each case rewrites the same file, so the path checked in the message is the one just
        // written.
        const std::string file = writeAnswers(c.json);
        try {
            start({file});
            // Reached only if the server accepted the file. ADD_FAILURE records that and lets the
            // loop go on, where FAIL would end the test at the first bad case.
            ADD_FAILURE() << "served: " << c.json;
        } catch (const std::runtime_error& refused) {
            const std::string message = refused.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            // Searching backwards from position 0 can match only at the very start, so this is a
            // "starts with" test.
            EXPECT_EQ(message.rfind(file, 0), 0u) << "names the file first: " << message;
        }
    }
}

TEST_F(GameServerTest, UnsignedAndOversizedBodiesAreRefusedUnreadWithTheirReasonPhrases) {
    start();
    Poco::URI base(m_server->apiBaseUrl());
    struct Case {
        const char* signature;
        int status;
        const char* word;
    } cases[] = {
        {"", 403, "InvalidSignature"},
        {"not-a-digest", 403, "InvalidSignature"},
        {"0123456789abcdef0123456789abcdef01234567", 413, "RequestTooLarge"},
    };
    // All cases announce the same huge length, yet the first two get 403: the form of the
    // signature is judged before the size. The third has the form of a digest, 40 hex digits, and
    // so gets as far as the size limit.
    for (const Case& c : cases) {
        Poco::Net::HTTPSClientSession client(base.getHost(), base.getPort(), m_context);
        Poco::Net::HTTPRequest request("POST", "/login", Poco::Net::HTTPMessage::HTTP_1_1);
        if (*c.signature) request.set("X-VULMO", c.signature);
        // Announced, never sent: the answer comes without the server waiting for it.
        request.setContentLength64(Poco::Int64(256) << 20);
        // Sends only the headers. A server that waited for the 256 MiB would hang here, so getting
        // any answer shows that it decided from the headers alone.
        client.sendRequest(request);
        Poco::Net::HTTPResponse header;
        std::string body;
        Poco::StreamCopier::copyToString(client.receiveResponse(header), body);
        EXPECT_EQ(header.getStatus(), c.status) << c.word;
        EXPECT_EQ(header.getReason(), Poco::Net::HTTPResponse::getReasonForStatus(header.getStatus())) << c.word;
        EXPECT_EQ(KXApi::getServerStatus(body), c.word);
    }
    EXPECT_EQ(staticHost("GET", "/absent.html").header.getReason(), "Not Found");
}

TEST_F(GameServerTest, AConnectionThatSendsNothingMoreIsDropped) {
    start();
    Poco::URI base(m_server->staticBaseUrl());
    Poco::Net::StreamSocket halfSent(Poco::Net::SocketAddress(base.getHost(), base.getPort()));
    // These 16 bytes are a complete request line, but the blank line that ends the headers never
    // follows, so the server is left waiting for the rest.
    halfSent.sendBytes("GET / HTTP/1.1\r\n", 16);
    // Bounds the test: if the server has not closed the connection, a read that waits 30 seconds
    // throws and the test fails instead of hanging.
    halfSent.setReceiveTimeout(Poco::Timespan(30, 0));
    // The server closes it (an end, or a reset), whatever it may answer first.
    char buffer[512];
    try {
        // Reads away whatever the server sends. A result of 0 is an orderly close, while a reset
        // arrives as a NetException and counts as closed too.
        while (halfSent.receiveBytes(buffer, sizeof buffer) > 0) {
        }
    } catch (const Poco::TimeoutException&) {
        FAIL() << "the half-sent connection was kept open";
    } catch (const Poco::Net::NetException&) {
    }
}

TEST_F(GameServerTest, ATakenPortIsNamedWithItsAddressAndCause) {
    start();
    gameserver::GameServerOptions options;
    options.fixtures = EMBERFALL_GAMESERVER_FIXTURES;
    // A work directory of its own leaves the port as the only thing the two servers compete for.
    options.workDirectory = m_dir.file("second");
    // Takes the port the first server really listens on, read from its address, so the test needs
    // no fixed number.
    options.apiPort = static_cast<uint16_t>(Poco::URI(m_server->apiBaseUrl()).getPort());
    try {
        gameserver::GameServer second(options);
        FAIL() << "two servers on one port";
    } catch (const std::runtime_error& refused) {
        EXPECT_EQ(std::string(refused.what()), "cannot listen on 127.0.0.1:" + std::to_string(options.apiPort) +
                                                   " for the API: address already in use");
    }
}

TEST_F(GameServerTest, TheLogEscapesWhatARequestPathCarries) {
    start();
    std::vector<std::string> lines;
    std::mutex mutex;
    m_server->setLog([&](const std::string& line) {
        // The server may call this from a thread of its own, so the lines are guarded both here
        // and where the test reads them.
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    staticHost("GET", "/a%00b%0Aend");
    std::lock_guard<std::mutex> lock(mutex);
    // One request must give exactly one line. A decoded %0A would break the entry in two, so the
    // path is logged still encoded.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "GET /a%00b%0Aend 404");
}

}  // namespace

// The gift routes round-trip: a redeemed code adds a gift, a received gift leaves the list with the new totals,
// opened boxes leave the next login; the refusals use the server's own words.
TEST_F(GameServerTest, GiftsCodesAndTreasureBoxesRoundTripThroughThePlayersState) {
    start({std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/../scenarios/login-bonus.json"});
    registerInstall("install-g");
    Answer login = api("POST", "/login", body("install-g"));
    const std::string session = login.session();
    const std::string me = "/user/" + std::string(parse(login.body)["id"].GetString());
    ASSERT_TRUE(parse(login.body)["treasureBox"]["boxes"].IsArray());
    // Asked for before any gift route, and the list below then holds the two gifts that came with
    // the user data.
    ASSERT_EQ(api("GET", me, "", session).status, 200);

    // The order matters: an unknown code is not found, the first use of a real one succeeds, and
    // the second is refused as invalid because the player has used it.
    EXPECT_EQ(api("POST", "/serial_code/use", R"({"campaign":"spring","code":"NOPE"})", session).statusWord(),
              "SerialCodeNotFound");
    EXPECT_EQ(api("POST", "/serial_code/use", R"({"campaign":"spring","code":"WELCOME"})", session).status, 200);
    EXPECT_EQ(api("POST", "/serial_code/use", R"({"campaign":"spring","code":"WELCOME"})", session).statusWord(),
              "SerialCodeInvalid");
    rapidjson::Document gifts = parse(api("GET", "/coupon/list", "", session).body);
    ASSERT_TRUE(gifts.IsArray());
    ASSERT_EQ(gifts.Size(), 3u) << "the user data's two gifts and the code's";
    // New gifts go to the end: indexes 0 and 1 are the user data's, and 2 is the one the code
    // added.
    const std::string id = gifts[2]["id"].GetString();

    Answer used = api("GET", "/coupon/use?couponId=" + id, "", session);
    ASSERT_EQ(used.status, 200);
    const int pan = parse(used.body)["pan"].GetInt();
    // A gift can be received once. The same id is unknown afterwards, and the list below drops
    // from 3 to 2.
    EXPECT_EQ(api("GET", "/coupon/use?couponId=" + id, "", session).statusWord(), "CouponNotFound");
    // The scenario chooses the user-data answers; the player's state is what they seeded.
    m_server->store().withPlayer(parse(login.body)["id"].GetString(), [&](gameserver::PlayerState& player) {
        EXPECT_EQ(player.amount("pan"), pan) << "the totals answered are the player's";
        EXPECT_FALSE(player.user().HasMember("coupons")) << "the gifts are kept apart from the user data";
    });
    EXPECT_EQ(parse(api("GET", "/coupon/list", "", session).body).Size(), 2u);

    Answer opened = api("POST", "/treasure_box/open", R"({"ids":["box-6","box-1"]})", session);
    rapidjson::Document treasures = parse(opened.body);
    ASSERT_TRUE(treasures["treasures"].IsArray());
    ASSERT_EQ(treasures["treasures"].Size(), 2u);
    EXPECT_EQ(treasures["treasures"][0]["cardIds"].Size(), 2u) << "a card box names its new cards";
    EXPECT_FALSE(parse(api("POST", "/login", body("install-g")).body).HasMember("treasureBox"))
        << "opened boxes leave the next login";
}

TEST_F(GameServerTest, AFixtureChoosesTheStaticHostsAnswerAndAnswersNameTheStaticHost) {
    // One answers file serves both hosts: this entry is keyed by a static path and replaces what
    // the static host would have answered.
    start({writeAnswers(R"({"answers": {"GET /release/ja/raidboss/reward.png": {"status": 404, "body": {}}}})")});
    EXPECT_EQ(staticHost("GET", "/release/ja/raidboss/reward.png").status, 404);
    Answer reward = staticHost("GET", "/release/ja/img/gvg_event.png");
    EXPECT_EQ(reward.status, 200);
    // Checks the first four bytes of a PNG file, so an error page sent with status 200 would not
    // pass.
    EXPECT_EQ(reward.body.rfind("\x89PNG", 0), 0u);
    registerInstall("install-s");
    const std::string session = api("POST", "/login", body("install-s")).session();
    rapidjson::Document banners = parse(api("GET", "/banner", "", session).body);
    ASSERT_TRUE(banners.IsArray());
    ASSERT_EQ(banners.Size(), 3u);
    // The address includes the port of this running server, so the expected value is built from
    // staticBaseUrl() and not written out.
    EXPECT_EQ(std::string(banners[0].GetString()), m_server->staticBaseUrl() + "/banners/spring.png");
}
