#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>
#include <gtest/gtest.h>

#include "core/KXApi.h"
#include "core/KXAsyncConnection.h"
#include "support/LoopbackRoad.h"

using testsupport::CannedResponse;
using testsupport::LoopbackHttpServer;

namespace {

std::string md5Hex(const std::string& text) {
    Poco::MD5Engine md5;
    md5.update(text);
    return Poco::DigestEngine::digestToHex(md5.digest());
}

// The exchange alone, run on the test thread as the developer menu's synchronous send does.
class KXAsyncConnectionTest : public testsupport::LoopbackRoadFixture {
protected:
    KXApi::ResponseData exchange(int type, const std::string& method, const std::string& path,
                                 const std::string& body = "") {
        KXAsyncConnection connection;
        KXApi::ResponseData answer = connection.sendHttpRequest(KXApi::buildRequest(type, method, path, body, true));
        connectionUsed = answer.connection == &connection;
        return answer;
    }
    KXApi::ResponseData fetch(int type, const std::string& path) {
        return exchange(type, "GET", staticHost.baseUrl() + path);
    }

    bool connectionUsed = false;
};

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

class KXAsyncConnectionNoAnswer : public KXAsyncConnectionTest, public ::testing::WithParamInterface<NoAnswerCase> {};

TEST_P(KXAsyncConnectionNoAnswer, EndsAsNoAnswerWithoutConnection) {
    gameServer.enqueue(GetParam().response);
    KXApi::ResponseData answer = exchange(KXApi::kUserHistory, "GET", "/user/history");
    EXPECT_EQ(answer.status, 418);
    EXPECT_FALSE(connectionUsed);
    EXPECT_EQ(gameServer.requestCount(), 1u);
}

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

TEST_F(KXAsyncConnectionTest, MaintenanceCarriesRetryAfterAndBody) {
    gameServer.enqueue(
        CannedResponse::withStatus(503, "{\"startedAt\":1,\"finishedAt\":2}").header("Retry-After", "120"));
    KXApi::ResponseData answer = exchange(KXApi::kUserHistory, "GET", "/user/history");
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.retryAfter, 120);
    EXPECT_EQ(answer.body, "{\"startedAt\":1,\"finishedAt\":2}");
}

TEST_F(KXAsyncConnectionTest, CouponUseAcceptsAnEmptyBody) {
    gameServer.enqueue(CannedResponse::ok(""));
    KXApi::ResponseData answer = exchange(KXApi::kCouponUse, "GET", "/coupon/use?couponId=7");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "");
}

TEST_F(KXAsyncConnectionTest, RefusalKeepsStatusAndWord) {
    gameServer.enqueue(CannedResponse::withStatus(403, "{\"status\":\"ShieldIsActive\"}"));
    KXApi::ResponseData answer = exchange(KXApi::kBattleMatch, "GET", "/battle/match");
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(KXApi::getServerStatus(answer.body), "ShieldIsActive");
}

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

TEST_F(KXAsyncConnectionTest, StaticResourceStatusesAsTheHostSentThem) {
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

TEST_F(KXAsyncConnectionTest, DownloadLengthTellsWhetherTheBodyMatchesItsETag) {
    const std::string file = "PK\x03\x04 archive bytes";
    staticHost.enqueue(CannedResponse::ok(file).header("ETag", "\"" + md5Hex(file) + "\""));
    EXPECT_EQ(fetch(KXApi::kAssetDownload, "/a.zip").contentLength, static_cast<int64_t>(file.size()));

    staticHost.enqueue(CannedResponse::ok(file).header("ETag", "\"" + md5Hex("other") + "\""));
    KXApi::ResponseData mismatch = fetch(KXApi::kAssetDownload, "/a.zip");
    EXPECT_EQ(mismatch.status, 200);
    EXPECT_EQ(mismatch.contentLength, 0);

    staticHost.enqueue(CannedResponse::ok(file).header("ETag", "W/\"abc\""));
    EXPECT_EQ(fetch(KXApi::kAssetDownload, "/a.zip").contentLength, static_cast<int64_t>(file.size()));

    staticHost.enqueue({200, file, {}, CannedResponse::Ending::ShortBody});
    KXApi::ResponseData shortFile = fetch(KXApi::kAssetDownload, "/a.zip");
    EXPECT_EQ(shortFile.status, 200) << "the downloader judges a short file itself";
    EXPECT_EQ(shortFile.contentLength, 0);
    EXPECT_EQ(shortFile.body.size(), file.size() / 2);
}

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
                             return info.param == LoopbackHttpServer::Certificate::OtherName ? "OtherName"
                                                                                             : "OtherAuthority";
                         });

TEST_F(KXAsyncConnectionTest, SchemeNotPortDecidesTls) {
    // The game server listens for TLS on a port other than 443; a clear-text request would never be understood.
    gameServer.enqueue(CannedResponse::ok("{}"));
    EXPECT_EQ(exchange(KXApi::kGemStatus, "GET", "/gem").status, 200);
    // And a plain address on that port is not upgraded behind the caller's back.
    staticHost.enqueue(CannedResponse::ok("{}"));
    EXPECT_EQ(exchange(KXApi::kAssetDownload, "GET", staticHost.baseUrl() + "/x").status, 200);
}

}  // namespace
