/*
 * Checks the requests sent by the user, tutorial, coupon, serial code and asset calls: type
 * number, method, path and body. Plain requests are rows in a table, each run through expectSent.
 * Requests that depend on the device use a fixture with a fake host, whose answers and the saved
 * ids must be in place before the call. The login tests also follow what happens around the
 * request, such as push keys being used up and the session being taken from the answer. Calls with
 * a full url go to a second server, the static host.
 */
#include <memory>

#include "FamilyTestSupport.h"
#include "core/KXAPICoupon.h"
#include "core/KXAPISerialCode.h"
#include "core/KXApiAsset.h"
#include "core/KXApiTutorial.h"
#include "core/KXApiUser.h"
#include "core/KXHostEntries.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "engine/file/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "fakejni/FakeHost.h"

namespace families {
namespace {

using Target = engine::Ref*;
using Callback = KXApi::SEL_ApiResponse;

// Adds nothing to its base. A class of its own gives these calls their own parameter table and
// test names, as do the similar classes below.
class UserRequests : public FamilyRequestTest {};

TEST_P(UserRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// A row holds the test name, the call, the type number, the method, the path and the body.
// Expected bodies are raw strings, so \" and \n stand for the two escaped characters as sent, not
// for a quote or a line break. An id is percent-encoded into the path: the "?" of
// "x?keepAlerts=true" becomes %3F and cannot start a query.
INSTANTIATE_TEST_SUITE_P(
    Operations, UserRequests,
    ::testing::Values(RequestCase{"RegisterUserNameEscapesTheName",
                                  [](Target t, Callback c) { KXApiUser::registerUserName("Ann \"A\"\n", t, c); }, 3,
                                  "POST", "/register_name", R"({"name":"Ann \"A\"\n"})"},
                      RequestCase{"UserData", [](Target t, Callback c) { KXApiUser::getUserDataAsync("u-7", t, c); }, 4,
                                  "GET", "/user/u-7", ""},
                      RequestCase{"UserDataKeepingAlerts",
                                  [](Target t, Callback c) { KXApiUser::getUserDataAsync("u-7", t, c, true); }, 4,
                                  "GET", "/user/u-7?keepAlerts=true", ""},
                      RequestCase{"UserDataIdCannotAddAQuery",
                                  [](Target t, Callback c) { KXApiUser::getUserDataAsync("x?keepAlerts=true", t, c); },
                                  4, "GET", "/user/x%3FkeepAlerts%3Dtrue", ""},
                      RequestCase{"History", &KXApiUser::getHistory, 5, "GET", "/user/history", ""},
                      RequestCase{"BirthDate", [](Target t, Callback c) { KXApiUser::sendBirthDate(1990, 4, t, c); }, 6,
                                  "POST", "/user/birth", R"({"birthYear":1990,"birthMonth":4})"},
                      RequestCase{"GemStatus", &KXApiUser::getGemStatus, 7, "GET", "/gem", ""}),
    caseName);

class TutorialRequests : public FamilyRequestTest {};

TEST_P(TutorialRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// A POST without content: the body is expected to be empty, not an empty JSON object.
INSTANTIATE_TEST_SUITE_P(Operations, TutorialRequests,
                         ::testing::Values(RequestCase{"TutorialEndHasAnEmptyBody", &KXApiTutorial::tutorialEnd, 121,
                                                       "POST", "/tutorial/end", ""}),
                         caseName);

class CouponRequests : public FamilyRequestTest {};

TEST_P(CouponRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// The coupon id is encoded as one query value: in "cp 1&x=2" the space becomes %20, "&" becomes
// %26 and "=" becomes %3D, so no second parameter appears.
INSTANTIATE_TEST_SUITE_P(Operations, CouponRequests,
                         ::testing::Values(RequestCase{"CouponList", &KXAPICoupon::list, 130, "GET", "/coupon/list",
                                                       ""},
                                           RequestCase{"CouponUseEncodesTheId",
                                                       [](Target t, Callback c) { KXAPICoupon::use("cp 1&x=2", t, c); },
                                                       131, "GET", "/coupon/use?couponId=cp%201%26x%3D2", ""},
                                           RequestCase{"OpenTreasureBoxesLeavesOutEmptyIds",
                                                       [](Target t, Callback c) {
                                                           // Three ids go in and two come out, because the
                                                           // empty one is skipped instead of being sent as "".
                                                           KXAPICoupon::openTresureBox({"b1", "", "b2"}, t, c);
                                                       },
                                                       9, "POST", "/treasure_box/open", R"({"ids":["b1","b2"]})"}),
                         caseName);

class SerialCodeRequests : public FamilyRequestTest {};

TEST_P(SerialCodeRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// The quote in the campaign must arrive escaped, as it would otherwise end the JSON string early.
INSTANTIATE_TEST_SUITE_P(
    Operations, SerialCodeRequests,
    ::testing::Values(
        RequestCase{"SerialCodeUse", [](Target t, Callback c) { KXAPISerialCode::use("camp\"1", "AB-12", t, c); }, 262,
                    "POST", "/serial_code/use", R"({"campaign":"camp\"1","code":"AB-12"})"},
        RequestCase{"SerialCodeInfo", &KXAPISerialCode::getInfo, 263, "GET", "/serial_code_campaign/get", ""},
        RequestCase{"CollaboCampaign", &KXAPISerialCode::getCollaboCampaign, 264, "GET", "/collabo_campaign/get", ""}),
    caseName);

// Requests whose bodies carry the device, the save file and the host's identifiers.
class DeviceRequests : public FamilyRoadTest {
protected:
    void SetUp() override {
        FamilyRoadTest::SetUp();
        fakejni::HeadlessHostOptions options;
        // A quote and a line break in the device values make every body below prove that host text
        // is escaped too.
        options.deviceName = "Pixel \"7\"";
        options.osVersion = "14\n";
        options.appVersion = "2.1.0";
        fakejni::installHeadlessHost(host.registry(), options);
        host.registry().answer({fakejni::kEmberfallClass, "getNotificationRegistraionId", "()Ljava/lang/String;"},
                               std::string("tok"));
        host.registry().answer({fakejni::kEmberfallClass, "getGAdID", "()Ljava/lang/String;"}, std::string("ad-1"));
        // The advertising id is read when the player state is made.
        KXUserStatus::purgeSharedStatus();
        joinGuild(kGuildId);
        // The login and registration bodies contain this id, and deviceHead reads it back from the
        // save data.
        KXSaveData::sharedData()->createBridgeUUID();
        // Keys left in the shared cache would add a pushNotificationKey field to the login body.
        network()->getNetworkCache()->clearPushNotificationKeys();
    }

    static KXNetwork* network() { return KXNetwork::sharedNetrork(); }

    // The head of the login and registration bodies for this device.
    static std::string deviceHead() {
        // Returns an unfinished JSON object: the closing brace is missing so that a caller can
        // append further fields or just "}". The ids are read from the save data at each call, so
        // the head must be built after SetUp has created them.
        KXSaveData* save = KXSaveData::sharedData();
        return R"({"uuid":")" + save->getUUID() + R"(","phoneModel":"Pixel \"7\"","osVersion":"14\n","language":")" +
               KXLocalizedString::getCurrentLanguageForAnalysis() + R"(","bridgeUuid":")" + save->getBridgeUUID() + '"';
    }

    void expectLogin(const std::string& expectedBody) {
        expectSent(RequestCase{"Login", &KXApiUser::login, 1, "POST", "/login", expectedBody});
    }

    fakejni::FakeHost host;
};

TEST_F(DeviceRequests, LoginCarriesDeviceVersionAndHostIdentifiers) {
    expectLogin(deviceHead() + R"(,"clientVersion":"2.1.0","deviceToken":"tok","idfa":"ad-1"})");
}

TEST_F(DeviceRequests, LoginSendsTheLastPushKeyWhenItIsDecimalAndClearsEveryKey) {
    // Only the last key counts. "34" is decimal and is sent, while "abc" before it has no effect.
    network()->getNetworkCache()->addPushNotificationKey("abc");
    network()->getNetworkCache()->addPushNotificationKey("34");
    expectLogin(deviceHead() +
                R"(,"clientVersion":"2.1.0","deviceToken":"tok","pushNotificationKey":"34","idfa":"ad-1"})");
    EXPECT_TRUE(network()->getNetworkCache()->getPushNeys().empty());
}

TEST_F(DeviceRequests, LoginLeavesOutALastPushKeyThatIsNotDecimalAndStillClearsEveryKey) {
    // The same situation in reverse: "abc" is last and not decimal, so the field is left out.
    // Login does not fall back to the older "12".
    network()->getNetworkCache()->addPushNotificationKey("12");
    network()->getNetworkCache()->addPushNotificationKey("abc");
    expectLogin(deviceHead() + R"(,"clientVersion":"2.1.0","deviceToken":"tok","idfa":"ad-1"})");
    EXPECT_TRUE(network()->getNetworkCache()->getPushNeys().empty());
}

// A tapped notification can start the host before the engine has its directories.
TEST_F(DeviceRequests, LoginSendsAPushKeyTheHostDeliveredBeforeTheEngineHadItsDirectories) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    // An empty writable path stands for the state before the engine has its directories. The old
    // path is restored before login, so only the delivery of the key happens without it.
    files->setWritablePath("");
    jstring key = host.env()->NewStringUTF("56");
    Java_com_brightmoor_emberfall_Emberfall_logRemoteNotification(host.env(), nullptr, key);
    host.env()->DeleteLocalRef(key);
    files->setWritablePath(writable);

    // The key delivered through the JNI entry must have been kept until now and then be used up
    // like any other.
    expectLogin(deviceHead() +
                R"(,"clientVersion":"2.1.0","deviceToken":"tok","pushNotificationKey":"56","idfa":"ad-1"})");
    EXPECT_TRUE(network()->getNetworkCache()->getPushNeys().empty());
}

TEST_F(DeviceRequests, LoginWithoutHostIdentifiersLeavesThemOut) {
    host.registry().answer({fakejni::kEmberfallClass, "getNotificationRegistraionId", "()Ljava/lang/String;"},
                           std::string());
    host.registry().answer({fakejni::kEmberfallClass, "getGAdID", "()Ljava/lang/String;"}, std::string());
    // The state made in SetUp may still hold "ad-1". Purging it makes the next use ask the host
    // again and get the empty id.
    KXUserStatus::purgeSharedStatus();
    expectLogin(deviceHead() + R"(,"clientVersion":"2.1.0"})");
}

// Version, push token and advertising id belong to login only, so the head is closed at once.
TEST_F(DeviceRequests, RegistrationCarriesTheDeviceHeadOnly) {
    expectSent(RequestCase{"Register", &KXApiUser::userRegister, 2, "POST", "/register", deviceHead() + "}"});
}

TEST_F(DeviceRequests, LoginAnswerOpensTheSessionThroughTheCallback) {
    // The user id arrives in the body and the session in a cookie, so the answer needs both. It
    // must be queued before the request is made.
    gameServer.enqueue(
        testsupport::CannedResponse::ok(R"({"id":"u-99","isTutorialEnd":true})").header("Set-Cookie", "session=s-2"));
    const SentRequest login = capture(&KXApiUser::login);
    EXPECT_EQ(login.uri, "/login");
    ASSERT_EQ(target.statuses.back(), 200);
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(target.bodies.back());
    ASSERT_NE(answer, nullptr);
    // The parser turns JSON true into the string "1", which is what callers of the callback have
    // to compare with.
    EXPECT_EQ(static_cast<engine::String*>(answer->objectForKey("isTutorialEnd"))->getCString(), std::string("1"));
    EXPECT_EQ(network()->getUserID(), "u-99");
    EXPECT_EQ(network()->getSessionKey(), "s-2");

    KXApiUser::getUserDataAsync(network()->getUserID(), &target, answerSelector());
    // Login has already delivered the first answer to this target, so the second one marks the end
    // of this request.
    ASSERT_TRUE(stepUntil([&] { return target.answers.size() == 2; }));
    EXPECT_EQ(gameServer.requests().back().uri, "/user/u-99");
    // The session from the login answer has to travel with the next request as a cookie.
    EXPECT_EQ(gameServer.requests().back().headers.get("Cookie", ""), "session=s-2");
}

TEST_F(DeviceRequests, BridgeLoginOpensTheUpdatePageAndMigrationSendsItsUuid) {
    KXApiUser::brmxBridgeLogin();

    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("BridgeMigration"));
    // Read after the call, and then expected both in the url given to the browser and in the body
    // of the migration request.
    const std::string bridge = KXSaveData::sharedData()->getBridgeUUIDForMigraion();
    ASSERT_FALSE(bridge.empty());
    const std::vector<fakejni::HostCall> opened = host.registry().callsTo("openBrowser");
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(opened[0].arguments.size(), 1u);
    EXPECT_EQ(std::get<std::string>(opened[0].arguments[0]), KXApi::getBrmxBridgeUpfateUrl(bridge));
    // The bridge login only opens the browser and sends nothing to the game server. This has to be
    // checked before the migration below makes the first request.
    EXPECT_EQ(gameServer.requestCount(), 0u);

    expectSent(RequestCase{"Migrate", &KXApiUser::migrateWithBrmxBridge, 8, "POST", "/migrate_account_with_brmx_bridge",
                           R"({"uuid":")" + KXSaveData::sharedData()->getUUID() + R"(","bridgeUuid":")" + bridge +
                               R"(","deviceType":2})"});
}

// The url is passed on whole, host included, so the expected value is the full address and the
// static host is named as the receiver.
TEST_F(FamilyRoadTest, FullUrlRequestsGoToTheirHostUnchanged) {
    const std::string notice = staticHost.baseUrl() + "/release/ja/index.html";
    expectSent(RequestCase{"NoticeCheck", [&](Target t, Callback c) { KXApiUser::checkNoticeUpdate(notice, t, c); },
                           261, "HEAD", notice, ""},
               staticHost);
    const std::string asset = staticHost.baseUrl() + "/assets/units.zip";
    expectSent(RequestCase{"Download", [&](Target t, Callback c) { KXApiAsset::download(asset, t, c); }, 266, "GET",
                           asset, ""},
               staticHost);
    // Neither call may touch the game server, not even in addition to the static host.
    EXPECT_EQ(gameServer.requestCount(), 0u);
}

TEST_F(FamilyRoadTest, AssetListAsksForWhatChangedSinceTheLastUpdate) {
    // The saved value is expected unchanged in the query, so it must be set before the call.
    KXSaveData::sharedData()->setLastUpdateAsset(1700000123);
    expectSent(RequestCase{"AssetList", &KXApiAsset::asset, 265, "GET", "/asset?lastUpdatedAt=1700000123", ""});
}

TEST_F(FamilyRoadTest, TutorialProgressIsSentWithoutACallback) {
    // This call takes no target or selector, so the request is captured at the server. The
    // fixture's target must stay without an answer.
    const SentRequest sent = captureWithoutCallback([] { KXApiTutorial::tutorialUpgrade(5); });
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.uri, "/tutorial/update");
    EXPECT_EQ(sent.body, R"({"state":5})");
    EXPECT_TRUE(target.answers.empty());
}

}  // namespace
}  // namespace families
