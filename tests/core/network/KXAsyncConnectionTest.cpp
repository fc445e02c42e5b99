/*
 * Exercises KXAsyncConnection by itself, without the queue, the retries or the callbacks of
 * KXNetwork. Each test prepares a loopback server, runs one or more blocking exchanges on the test
 * thread and inspects the ResponseData that comes back. Ordinary answers are queued on gameServer
 * or staticHost of the fixture; slow or oversized ones come from RawHttpServer, which writes its
 * bytes from a thread of its own. The recurring rule is that an exchange without a usable answer
 * ends with status 418. What counts as usable depends on the request type, so several tests send
 * similar answers under different types.
 */
#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/KXApi.h"
#include "core/KXAsyncConnection.h"
#include "support/LoopbackRoad.h"

using testsupport::CannedResponse;
using testsupport::LoopbackHttpServer;

namespace {

// Gives the lower-case hex form that the ETag tests put between quotes as the expected checksum of
// a file.
std::string md5Hex(const std::string& text) {
    Poco::MD5Engine md5;
    md5.update(text);
    return Poco::DigestEngine::digestToHex(md5.digest());
}

// A plain HTTP server for one exchange that says exactly the bytes a test gives, at the pace it likes: what a
// hostile or broken server does and a well-behaved library server cannot be made to.
class RawHttpServer {
public:
    using Script = std::function<void(Poco::Net::StreamSocket&)>;
    // Port 0 lets the system choose a free port. The socket is bound before the thread starts, so
    // url() is valid as soon as the constructor returns, and a client may connect before the
    // thread has reached acceptConnection.
    explicit RawHttpServer(Script script) : m_socket(Poco::Net::SocketAddress("127.0.0.1", 0)) {
        // The thread uses this object through the captured pointer. That is why the class cannot
        // be copied and why the destructor has to wait for the thread.
        m_thread = std::thread([this, script = std::move(script)] {
            try {
                Poco::Net::StreamSocket client = m_socket.acceptConnection();
                std::string request;
                char byte = 0;
                // Reads one byte at a time up to the blank line that ends the headers, so the
                // script starts once they are complete. A request body is left unread. If the
                // client closes early, receiveBytes returns 0 and the loop ends as well.
                while (request.find("\r\n\r\n") == std::string::npos && client.receiveBytes(&byte, 1) == 1) {
                    request += byte;
                }
                script(client);
            } catch (...) {
                // The client went away: the script ends with it.
            }
        });
    }
    // Waits for the script before m_socket is destroyed. The thread accepts without a time limit,
    // so a test that creates a server must also connect to it, or this join never returns.
    ~RawHttpServer() { m_thread.join(); }
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_socket.address().port()) + path;
    }
    static void send(Poco::Net::StreamSocket& socket, const std::string& bytes) {
        // sendBytes may take fewer bytes than offered, which matters for the 16 MiB body, so the
        // loop goes on from where the last call stopped.
        for (std::size_t sent = 0; sent < bytes.size();) {
            sent +=
                static_cast<std::size_t>(socket.sendBytes(bytes.data() + sent, static_cast<int>(bytes.size() - sent)));
        }
    }

private:
    // Declared before m_thread so that it exists before the thread that accepts on it.
    Poco::Net::ServerSocket m_socket;
    std::thread m_thread;
};

// The exchange alone, run on the test thread as the developer menu's synchronous send does.
class KXAsyncConnectionTest : public testsupport::LoopbackRoadFixture {
protected:
    // Runs one exchange to its end on a connection made for it. A path beginning with a slash goes
    // to the game server, while a full address, as fetch passes it, is used as it stands.
    KXApi::ResponseData exchange(int type, const std::string& method, const std::string& path,
                                 const std::string& body = "") {
        KXAsyncConnection connection;
        KXApi::ResponseData answer = connection.sendHttpRequest(KXApi::buildRequest(type, method, path, body, true));
        // Compared here because the connection is destroyed on return; the pointer inside the
        // answer must not be followed afterwards. The result is kept in connectionUsed for the
        // test to read.
        connectionUsed = answer.connection == &connection;
        return answer;
    }
    KXApi::ResponseData fetch(int type, const std::string& path) {
        return exchange(type, "GET", staticHost.baseUrl() + path);
    }

    // Holds the outcome of the latest exchange and is overwritten by the next one.
    bool connectionUsed = false;
};

// The length of 11 is the byte count of the JSON text. The cookie must arrive split into name and
// value, with its Path attribute in neither of them.
TEST_F(KXAsyncConnectionTest, OkAnswerKeepsStatusBodyLengthAndCookies) {
    gameServer.enqueue(CannedResponse::ok("{\"id\":\"u1\"}").header("Set-Cookie", "session=s3cr3t; Path=/"));
    KXApi::ResponseData answer = exchange(KXApi::kLogin, "POST", "/login", "{}");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "{\"id\":\"u1\"}");
    EXPECT_EQ(answer.contentLength, 11);
    ASSERT_EQ(answer.cookies.size(), 1u);
    EXPECT_EQ(answer.cookies[0].getName(), "session");
    EXPECT_EQ(answer.cookies[0].getValue(), "s3cr3t");
    EXPECT_TRUE(connectionUsed);
    EXPECT_EQ(answer.request.type, KXApi::kLogin);
}

struct NoAnswerCase {
    const char* name;
    CannedResponse response;
};

// Takes the loopback servers and exchange() from the fixture and adds the parameter, so each case
// runs with a fresh fixture.
class KXAsyncConnectionNoAnswer : public KXAsyncConnectionTest, public ::testing::WithParamInterface<NoAnswerCase> {};

// Besides the status, an exchange without an answer leaves the connection out of the result. The
// count of 1 shows that the request did arrive and that this layer does not repeat it; retries
// belong to KXNetwork.
TEST_P(KXAsyncConnectionNoAnswer, EndsAsNoAnswerWithoutConnection) {
    gameServer.enqueue(GetParam().response);
    KXApi::ResponseData answer = exchange(KXApi::kUserHistory, "GET", "/user/history");
    EXPECT_EQ(answer.status, 418);
    EXPECT_FALSE(connectionUsed);
    EXPECT_EQ(gameServer.requestCount(), 1u);
}

// For this request type a 200 needs a body and a Content-Length that the body fulfils. A 503 needs
// a Retry-After in seconds: HTTP also allows a date there, but that form is treated like a missing
// header.
INSTANTIATE_TEST_SUITE_P(
    Answers, KXAsyncConnectionNoAnswer,
    ::testing::Values(
        NoAnswerCase{"EmptyBody", CannedResponse::ok("")},
        NoAnswerCase{"NoContentLength", {200, "{}", {}, CannedResponse::Ending::WithoutLength}},
        NoAnswerCase{"ShortBody", {200, "{\"a\":12345678}", {}, CannedResponse::Ending::ShortBody}},
        NoAnswerCase{"ClosedWithoutAnswer", {200, "", {}, CannedResponse::Ending::NoAnswer}},
        NoAnswerCase{"MaintenanceWithoutRetryAfter", CannedResponse::withStatus(503, "{\"startedAt\":1}")},
        NoAnswerCase{"MaintenanceWithDateRetryAfter",
                     CannedResponse::withStatus(503, "{}").header("Retry-After", "Fri, 31 Dec 1999 23:59:59 GMT")}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the two maintenance cases above: with Retry-After given as a number, the 503
// and its body survive for the caller to show.
TEST_F(KXAsyncConnectionTest, MaintenanceCarriesRetryAfterAndBody) {
    gameServer.enqueue(
        CannedResponse::withStatus(503, "{\"startedAt\":1,\"finishedAt\":2}").header("Retry-After", "120"));
    KXApi::ResponseData answer = exchange(KXApi::kUserHistory, "GET", "/user/history");
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.retryAfter, 120);
    EXPECT_EQ(answer.body, "{\"startedAt\":1,\"finishedAt\":2}");
}

// An exception by type: the same empty 200 that ends as 418 for the user history is a success for
// this operation.
TEST_F(KXAsyncConnectionTest, CouponUseAcceptsAnEmptyBody) {
    gameServer.enqueue(CannedResponse::ok(""));
    KXApi::ResponseData answer = exchange(KXApi::kCouponUse, "GET", "/coupon/use?couponId=7");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "");
}

// An error status is not turned into 418. The status word has to stay readable in the body,
// because callers tell refusals apart by it.
TEST_F(KXAsyncConnectionTest, RefusalKeepsStatusAndWord) {
    gameServer.enqueue(CannedResponse::withStatus(403, "{\"status\":\"ShieldIsActive\"}"));
    KXApi::ResponseData answer = exchange(KXApi::kBattleMatch, "GET", "/battle/match");
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(KXApi::getServerStatus(answer.body), "ShieldIsActive");
}

// A HEAD answer has no body by definition, so the empty-body rule must not apply. The caller gets
// the text Dummy with a length of 0, and the date in lastModified is the useful result.
TEST_F(KXAsyncConnectionTest, HeadAnswersDummyWithLastModified) {
    staticHost.enqueue(CannedResponse::ok("").header("Last-Modified", "Tue, 01 Dec 2026 10:00:00 GMT"));
    KXApi::ResponseData answer = exchange(KXApi::kNoticeUpdateCheck, "HEAD", staticHost.baseUrl() + "/index.html");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "Dummy");
    EXPECT_EQ(answer.contentLength, 0);
    EXPECT_EQ(answer.lastModified, "Tue, 01 Dec 2026 10:00:00 GMT");
    ASSERT_EQ(staticHost.requestCount(), 1u);
    EXPECT_EQ(staticHost.requests()[0].method, "HEAD");
}

// A 304 or a 404 may come without a body and keeps its status, whereas a 200 has to bring its
// whole body. The 304 also gets the Dummy body.
TEST_F(KXAsyncConnectionTest, StaticResourceStatusesAsTheHostSentThem) {
    // The date need not be a valid one: the text of the header is passed on unchanged.
    staticHost.enqueue(CannedResponse::withStatus(304, "").header("Last-Modified", "Mon"));
    KXApi::ResponseData unchanged = fetch(KXApi::kStaticResource, "/release/ja/index.html");
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_EQ(unchanged.body, "Dummy");
    EXPECT_EQ(unchanged.lastModified, "Mon");

    staticHost.enqueue(CannedResponse::withStatus(404, ""));
    EXPECT_EQ(fetch(KXApi::kStaticResource, "/gone.png").status, 404);

    staticHost.enqueue(CannedResponse::ok(""));
    EXPECT_EQ(fetch(KXApi::kStaticResource, "/empty.html").status, 418) << "a 200 without its body is no fresh copy";

    staticHost.enqueue({200, "<html>page</html>", {}, CannedResponse::Ending::ShortBody});
    EXPECT_EQ(fetch(KXApi::kStaticResource, "/short.html").status, 418);
}

// For downloads contentLength is a verdict and not just a size: the full length if the body is
// accepted, 0 if it is not. The status stays 200 in both cases, so code that looks at the status
// alone would take a damaged file for a good one.
TEST_F(KXAsyncConnectionTest, DownloadLengthTellsWhetherTheBodyMatchesItsETag) {
    const std::string file = "PK\x03\x04 archive bytes";
    staticHost.enqueue(CannedResponse::ok(file).header("ETag", "\"" + md5Hex(file) + "\""));
    EXPECT_EQ(fetch(KXApi::kAssetDownload, "/a.zip").contentLength, static_cast<int64_t>(file.size()));

    staticHost.enqueue(CannedResponse::ok(file).header("ETag", "\"" + md5Hex("other") + "\""));
    KXApi::ResponseData mismatch = fetch(KXApi::kAssetDownload, "/a.zip");
    EXPECT_EQ(mismatch.status, 200);
    EXPECT_EQ(mismatch.contentLength, 0);

    // This ETag is a weak one and no MD5 text, so it cannot be compared with the file. The length
    // is then kept, as for a matching checksum.
    staticHost.enqueue(CannedResponse::ok(file).header("ETag", "W/\"abc\""));
    EXPECT_EQ(fetch(KXApi::kAssetDownload, "/a.zip").contentLength, static_cast<int64_t>(file.size()));

    staticHost.enqueue({200, file, {}, CannedResponse::Ending::ShortBody});
    KXApi::ResponseData shortFile = fetch(KXApi::kAssetDownload, "/a.zip");
    EXPECT_EQ(shortFile.status, 200) << "the downloader judges a short file itself";
    EXPECT_EQ(shortFile.contentLength, 0);
    // The file has 18 bytes and the ShortBody ending delivers half of them, so 9 arrive. Under
    // kStaticResource the same ending gives 418.
    EXPECT_EQ(shortFile.body.size(), file.size() / 2);
}

// The same slow answer is sent for both types; just the status expected at the end differs.
struct DripCase {
    const char* name;
    int type;
    int status;
};

class KXAsyncConnectionDrip : public KXAsyncConnectionTest, public ::testing::WithParamInterface<DripCase> {};

// Each byte comes within the time-out, the whole does not. An asset file may rightly take longer than the
// time-out on a slow network; its size limit and the per-read time-outs bound it.
TEST_P(KXAsyncConnectionDrip, TheTimeOutBoundsTheWholeExchangeExceptForAnAssetFile) {
    RawHttpServer dripping([](Poco::Net::StreamSocket& client) {
        RawHttpServer::send(client, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
        // Ten bytes at half-second intervals take about 5 seconds. Each gap is well below the
        // 2-second time-out set below, so a limit on single reads alone would not stop this
        // answer.
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            RawHttpServer::send(client, "x");
        }
    });
    KXApi::RequestData request = KXApi::buildRequest(GetParam().type, "GET", dripping.url("/file"), "", true);
    request.timeout = 2;
    KXAsyncConnection connection;
    const auto started = std::chrono::steady_clock::now();
    KXApi::ResponseData answer = connection.sendHttpRequest(request);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(answer.status, GetParam().status);
    if (GetParam().status == 418) {
        // Leaves 1.6 seconds of slack over the time-out for a busy machine, yet stays clear of the
        // 5 seconds the whole answer takes. An exchange that merely waited for the end would
        // therefore fail.
        EXPECT_LT(took, std::chrono::milliseconds(3600));
    }
}

INSTANTIATE_TEST_SUITE_P(Types, KXAsyncConnectionDrip,
                         ::testing::Values(DripCase{"StaticPage", KXApi::kStaticResource, 418},
                                           DripCase{"AssetFile", KXApi::kAssetDownload, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

// The announced and the sent size are separate so that a case can claim a huge body without
// producing it.
struct OversizeCase {
    const char* name;
    int type;
    int64_t announced;
    // What the server really sends of the body before it closes.
    std::size_t sent;
};

class KXAsyncConnectionOversize : public KXAsyncConnectionTest, public ::testing::WithParamInterface<OversizeCase> {};

TEST_P(KXAsyncConnectionOversize, AnAnswerAboveTheLimitIsNoAnswer) {
    const OversizeCase& oversize = GetParam();
    RawHttpServer server([&oversize](Poco::Net::StreamSocket& client) {
        RawHttpServer::send(client, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(oversize.announced) +
                                        "\r\n\r\n" + std::string(oversize.sent, 'x'));
    });
    KXApi::ResponseData answer = exchange(oversize.type, "GET", server.url("/big"));
    EXPECT_EQ(answer.status, 418);
    // None of the bytes that did arrive may be handed on, so a caller cannot mistake them for a
    // partial file.
    EXPECT_TRUE(answer.body.empty());
}

// The first case really sends its 16777217 bytes. The second announces 268435457 and sends 10. A
// download that is merely short would keep status 200, as the test above shows, so 418 here means
// that the announced size decided the matter.
INSTANTIATE_TEST_SUITE_P(Answers, KXAsyncConnectionOversize,
                         ::testing::Values(OversizeCase{"ApiAnswerOneByteAbove16MiB", KXApi::kStaticResource,
                                                        (16 << 20) + 1, (16 << 20) + 1},
                                           OversizeCase{"AssetAnnouncingMoreThan256MiB", KXApi::kAssetDownload,
                                                        (int64_t{256} << 20) + 1, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The server in the inner scope lends its port number and is destroyed before the exchange, so the
// address is well formed but its listener is gone.
TEST_F(KXAsyncConnectionTest, RefusedConnectionIsNoAnswer) {
    uint16_t port;
    {
        LoopbackHttpServer gone;
        port = gone.port();
    }
    KXApi::ResponseData answer =
        exchange(KXApi::kAssetDownload, "GET", "https://127.0.0.1:" + std::to_string(port) + "/x");
    EXPECT_EQ(answer.status, 418);
}

class KXAsyncConnectionCertificate : public KXAsyncConnectionTest,
                                     public ::testing::WithParamInterface<LoopbackHttpServer::Certificate> {};

// The status alone would not be enough, since a request might be sent first and the answer thrown
// away afterwards. The count on the other side shows that the handshake is refused before the
// request goes out.
TEST_P(KXAsyncConnectionCertificate, UntrustedServerGetsNoRequestAndIsNoAnswer) {
    LoopbackHttpServer impostor(GetParam());
    KXApi::ResponseData answer = exchange(KXApi::kAssetDownload, "GET", impostor.baseUrl() + "/asset.zip");
    EXPECT_EQ(answer.status, 418);
    EXPECT_EQ(impostor.requestCount(), 0u) << "nothing of the request may reach an unverified server";
}

INSTANTIATE_TEST_SUITE_P(Certificates, KXAsyncConnectionCertificate,
                         ::testing::Values(LoopbackHttpServer::Certificate::OtherAuthority,
                                           LoopbackHttpServer::Certificate::OtherName),
                         [](const auto& info) {
                             // GoogleTest needs unique names made of letters and digits, so the
                             // two enum values are spelled out here.
                             return info.param == LoopbackHttpServer::Certificate::OtherName ? "OtherName"
                                                                                             : "OtherAuthority";
                         });

// Runs both combinations on ports that the test servers were given: an https address and a plain
// http one. Choosing TLS by port number would break one or the other.
TEST_F(KXAsyncConnectionTest, SchemeNotPortDecidesTls) {
    // The game server listens for TLS on a port other than 443; a clear-text request would never be understood.
    gameServer.enqueue(CannedResponse::ok("{}"));
    EXPECT_EQ(exchange(KXApi::kGemStatus, "GET", "/gem").status, 200);
    // And a plain address on that port is not upgraded behind the caller's back.
    staticHost.enqueue(CannedResponse::ok("{}"));
    EXPECT_EQ(exchange(KXApi::kAssetDownload, "GET", staticHost.baseUrl() + "/x").status, 200);
}

}  // namespace
