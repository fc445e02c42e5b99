/*
 * Checks the text that goes to and comes from the server: request headers and hashes, path
 * encoding, status words, page URLs, and the verdict on an answer. Most tests call static KXApi
 * functions and compare the resulting strings. The server URLs and the network screen hooks are
 * shared by the whole process, so the tests that change them set them again before they end;
 * otherwise later tests would depend on the order of running.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/KXApi.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetworkScreens.h"

namespace {

TEST(KXApiSetUp, PostAndPutCarryJsonTypeAndLengthEvenWhenEmpty) {
    for (const char* method : {"POST", "PUT"}) {
        Poco::Net::HTTPRequest request;
        KXApi::setUpRequest(request, method, "/hero/gacha/draw/1", 0);
        EXPECT_EQ(request.getContentType(), "application/json;charset=UTF-8");
        EXPECT_EQ(request.get("Content-Length"), "0");
        EXPECT_EQ(request.getVersion(), "HTTP/1.1");
        EXPECT_EQ(request.getMethod(), method);
    }
    // A DELETE gets no content type, and the space in its path stays as it is.
    Poco::Net::HTTPRequest del;
    KXApi::setUpRequest(del, "DELETE", "/weeds/a b", 0);
    EXPECT_FALSE(del.has("Content-Type"));
    EXPECT_EQ(del.getURI(), "/weeds/a b") << "only GET paths are encoded by the set-up";
    // A raw CR LF would end the request line and turn the rest into a header of its own, so those
    // two bytes are escaped even where the path is otherwise left alone.
    Poco::Net::HTTPRequest injected;
    KXApi::setUpRequest(injected, "DELETE", "/weeds/a\r\nX-Injected: 1", 0);
    EXPECT_EQ(injected.getURI(), "/weeds/a%0D%0AX-Injected: 1") << "but no method carries a line break";
}

TEST(KXApiSetUp, SignedRequestCoversTheEncodedGetPath) {
    KXApi::RequestData data = KXApi::buildRequest(KXApi::kUserData, "GET", "/user/u 1", "", true);
    EXPECT_EQ(data.request->getURI(), "/user/u%201");
    // The path is encoded first and hashed afterwards, so the header matches the path that is
    // really sent. createHash takes the body first, then the path.
    EXPECT_EQ(data.request->get("X-VULMO"), KXApi::createHash("", "/user/u%201"));
    EXPECT_TRUE(KXApi::buildRequest(KXApi::kLogin, "POST", "/login", "{}", true).front);
    EXPECT_FALSE(KXApi::buildRequest(KXApi::kStaticResource, "GET", "http://h/x", "", false).request->has("X-VULMO"));
    // SHA-1 in lower-case hex of the development signing constant, the path and the body.
    EXPECT_EQ(data.request->get("X-VULMO"), "cc2f28a96f3faded336b853c49a33a80db438a47");
    // A fixed digest catches a change inside createHash, which comparing the function with itself
    // would miss.
    EXPECT_EQ(KXApi::createHash("{\"buildingId\":\"b1\"}", "/build/upgrade"),
              "4382a6d6d1ae099c5cf35362d2358f26a602d6e3");
}

class KXApiPathEncoding : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(KXApiPathEncoding, EncodesUnsafeBytesAndKeepsStructureAndExistingEscapes) {
    EXPECT_EQ(KXApi::encodeRequestPath(std::get<0>(GetParam())), std::get<1>(GetParam()));
}

// A percent sign is kept only when two hex digits follow: %2F stays, while the lone % and the
// cut-off %2 become %25 and %252. Bytes outside ASCII are escaped one by one, so the three bytes
// E3 81 82 give three escapes.
INSTANTIATE_TEST_SUITE_P(Paths, KXApiPathEncoding,
                         ::testing::Values(std::make_tuple("/user/abc", "/user/abc"),
                                           std::make_tuple("/guild/search?q=a b", "/guild/search?q=a%20b"),
                                           std::make_tuple("/x/\xE3\x81\x82", "/x/%E3%81%82"),
                                           std::make_tuple("/p<>{}|\\\"^`", "/p%3C%3E%7B%7D%7C%5C%22%5E%60"),
                                           std::make_tuple("/a?b=c&d=e!*'()$,;:@", "/a?b=c&d=e!*'()$,;:@"),
                                           std::make_tuple("/100%", "/100%25"), std::make_tuple("/q%2", "/q%252"),
                                           std::make_tuple("/q%2Fz%41", "/q%2Fz%41"),
                                           std::make_tuple("/t\x01\x7F", "/t%01%7F")));

// encodePathValue is stricter than encodeRequestPath: it also escapes the marks that give a path
// its structure, such as & = / ? and #. It has to be applied to the value before joining, since
// afterwards its marks cannot be told from those of the path.
TEST(KXApiPathValue, OutsideTextCannotAddQueryKeysOrSegments) {
    std::string search = "a&b=c/../?x#y %";
    std::string path = "/guild/search?q=" + KXApi::encodePathValue(search);
    EXPECT_EQ(path, "/guild/search?q=a%26b%3Dc%2F..%2F%3Fx%23y%20%25");
    EXPECT_EQ(KXApi::encodeRequestPath(path), path) << "a value encoded once is not encoded again";
    EXPECT_EQ(KXApi::encodePathValue("Az09-._~"), "Az09-._~");
}

TEST(KXApiPathValue, RefusesControlBytes) {
    EXPECT_TRUE(KXApi::isSafePathValue("5f1c-guild id"));
    EXPECT_FALSE(KXApi::isSafePathValue("id\r\nX-Injected: 1"));
    // The length is given because a string built from the bare literal would stop at the zero
    // byte, and the test would check only "a".
    EXPECT_FALSE(KXApi::isSafePathValue(std::string("a\0b", 3)));
    EXPECT_FALSE(KXApi::isSafePathValue("a\x7F"));
}

// An object without the key, an array, broken text and an empty body all give the same empty word,
// so a caller cannot tell them apart by it.
TEST(KXApiStatusWord, ReadsStatusOfAJsonObjectOnly) {
    EXPECT_EQ(KXApi::getServerStatus("{\"status\":\"LockedByBattle\"}"), "LockedByBattle");
    EXPECT_EQ(KXApi::getServerStatus("{\"error\":1}"), "");
    EXPECT_EQ(KXApi::getServerStatus("[\"status\"]"), "");
    EXPECT_EQ(KXApi::getServerStatus("not json"), "");
    EXPECT_EQ(KXApi::getServerStatus(""), "");
}

TEST(KXApiStaticUrls, PagesLiveUnderReleaseAndLanguage) {
    KXApi::setServerUrls("https://api.example:9443/", "http://static.example:81");
    // The trailing slash is dropped, so a path that starts with a slash can be appended without
    // doubling it.
    EXPECT_EQ(KXApi::getServerUrl(), "https://api.example:9443");
    EXPECT_EQ(KXApi::getLocalizedStaticResourcePath(), "release/ja");
    EXPECT_EQ(KXApi::getStaticResourceUrl(KXApi::kNoticePage), "http://static.example:81/release/ja/index.html");
    EXPECT_EQ(KXApi::getStaticResourceUrl(KXApi::kHeroLotteryPage),
              "http://static.example:81/release/ja/hero_gacha.html");
    // Type numbers without a page give the bare directory, with no slash at the end.
    EXPECT_EQ(KXApi::getStaticResourceUrl(10), "http://static.example:81/release/ja");
    EXPECT_EQ(KXApi::getStaticResourceUrl(0), "http://static.example:81/release/ja");
    KXApi::setServerUrls("", "");
}

TEST(KXApiBridgeUrls, CarryServiceUuidAndType) {
    EXPECT_NE(KXApi::getBrmxBridgeRegisterUrl("U-1").find("/ntv/23/reg/top?UUID=U-1&type=2"), std::string::npos);
    EXPECT_NE(KXApi::getBrmxBridgeUpfateUrl("U-1").find("/ntv/23/update/top?UUID=U-1&type=2"), std::string::npos);
    // The id is escaped as a value, so its own "&type=9" cannot compete with the type=2 that
    // follows.
    EXPECT_NE(KXApi::getBrmxBridgeRegisterUrl("a&type=9").find("UUID=a%26type%3D9&type=2"), std::string::npos);
    const std::string longId(300, 'f');
    const std::string url = KXApi::getBrmxBridgeUpfateUrl(longId);
    EXPECT_NE(url.find("UUID=" + longId + "&type=2"), std::string::npos) << "a long id keeps the page type";
}

// Replaces the screen hooks with ones that record alerts, so each verdict can be checked together
// with what the player would be shown.
class KXApiAnswerCheck : public ::testing::Test {
protected:
    struct Alert {
        std::string title;
        std::string message;
        bool restart;
    };

    void SetUp() override {
        KXNetworkScreens::hooks().isHomeLayerLive = [this] { return homeLive; };
        KXNetworkScreens::hooks().openHomeNetworkAlert = [this](const std::string& title, const std::string& text,
                                                                bool restart) {
            alerts.push_back({title, text, restart});
        };
    }
    // The hooks capture this, so they must be replaced before the test object is destroyed.
    void TearDown() override { KXNetworkScreens::hooks() = KXNetworkScreens(); }

    bool check(int type, int status) {
        KXApi::ResponseData response;
        response.type = type;
        response.status = status;
        return KXApi::isValidSyncResponse(&response);
    }

    // Read by the hook at call time, so a test can change it after SetUp.
    bool homeLive = true;
    std::vector<Alert> alerts;
};

TEST_F(KXApiAnswerCheck, WithoutHomeLayerAnswersFalseAndShowsNothing) {
    homeLive = false;
    EXPECT_FALSE(check(KXApi::kBuildUpgrade, 200));
    EXPECT_FALSE(check(KXApi::kBuildUpgrade, 418));
    EXPECT_TRUE(alerts.empty());
    // With default hooks in place nobody reports a live home layer, and even status 200 must be
    // answered with false.
    KXNetworkScreens::hooks() = KXNetworkScreens();
    EXPECT_FALSE(check(KXApi::kBuildUpgrade, 200));
}

TEST_F(KXApiAnswerCheck, AcceptsOkAndAlertsWithSupportCodeOtherwise) {
    EXPECT_TRUE(check(KXApi::kBuildUpgrade, 200));
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(check(KXApi::kBuildUpgrade, 418));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, KXLocalizedString::get("UI_NET_ERROR_TITLE"));
    // Only the type is set here, so the expected message must not depend on the 418.
    KXApi::ResponseData response;
    response.type = KXApi::kBuildUpgrade;
    EXPECT_EQ(alerts[0].message, KXLocalizedString::getNetworkErrorMessage(&response));
    EXPECT_TRUE(alerts[0].restart);
}

// The eight types in the first loop fill indices 0 to 7 and must not ask for a restart; the six in
// the second loop must. Adding a type to either list means changing the 14, and adding one to the
// first also means changing the 8.
TEST_F(KXApiAnswerCheck, FortressAndGuildReadsOnlyCloseTheAlert) {
    for (int type : {35, 37, 70, 73, 74, 76, 80, 84}) check(type, 500);
    for (int type : {36, 71, 72, 75, 77, 83}) check(type, 500);
    ASSERT_EQ(alerts.size(), 14u);
    for (std::size_t i = 0; i < alerts.size(); ++i) EXPECT_EQ(alerts[i].restart, i >= 8) << i;
}

}  // namespace
