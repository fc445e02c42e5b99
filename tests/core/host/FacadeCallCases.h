/*
 * Holds a table in which each row pairs one facade call with the host method it should reach, a
 * scripted answer, and the texts expected back. A runner can script the answer, invoke the row's
 * function, then compare its result and the host's record; with the method absent it compares the
 * default result instead. Results are turned into text so that calls of different return types fit
 * one table. Several rows go through shared singletons, so state they set can outlast the row.
 */
#pragma once

// Every host call of the facades, run the same way against the in-process host and against a real JVM with
// the Java host classes: what the facade passes, what it makes of the host's answer, and what it answers when
// the host lacks the method.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/KXAccountExchange.h"
#include "core/KXApi.h"
#include "core/KXBillingManager.h"
#include "core/KXBillingService.h"
#include "core/KXDevice.h"
#include "core/KXMoviePlayer.h"
#include "core/KXNetwork.h"
#include "core/KXOS.h"
#include "core/KXReward.h"
#include "core/KXSocialAccess.h"
#include "engine/base/Ref.h"
#include "shell/KXWebView.h"

namespace facadecases {

// Class paths in JNI's slash form, as class lookup expects them.
constexpr const char* kEmberfall = "com/brightmoor/emberfall/Emberfall";
constexpr const char* kDevice = "com/brightmoor/emberfall/KXDevice";
constexpr const char* kUtil = "com/brightmoor/emberfall/KXPUtil";

// One row, filled by position, so the order of these fields is the order of the values in the
// table. The class path, method and signature together pick the host method; a wrong signature
// would miss it even if the name fits.
struct FacadeCallCase {
    const char* name;
    const char* classPath;
    const char* method;
    const char* signature;
    std::string answer;                 // scripted answer as text; empty: nothing scripted
    std::function<std::string()> call;  // the facade's call, its result as text ("" for none)
    std::string expectedResult;
    std::string expectedCall;   // the host's record: name(arguments), texts quoted, arrays in braces
    std::string defaultResult;  // when the host lacks the method
};

// Chosen over the template for bool, because a stream would write 1 or 0 instead of the words the
// table uses.
inline std::string text(bool value) {
    return value ? "true" : "false";
}

// Uses the stream's default format, which writes whole numbers in full but keeps six significant
// digits of a float. The scale 2.625 fits; a longer fraction would come out rounded and not match
// its row.
template <typename T>
std::string text(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Adds the quotes but escapes nothing, so it suits values without quotes or backslashes, such as
// the server addresses below. Rows with such characters spell out their escapes by hand.
inline std::string quoted(const std::string& value) {
    return "\"" + value + "\"";
}

// Receives an account exchange's result.
class ExchangeListener : public engine::Ref {
public:
    // Keeps each code in order of arrival, so a repeated delivery would show as a second entry.
    void onResult(int code) { results.push_back(code); }
    std::vector<int> results;
};

// Runs one exchange and tells what reached the listener at once: "pending" while the host has it.
inline std::string runExchange(bool exportAccount) {
    // Declared before the exchange and so destroyed after it: the exchange is handed this object's
    // address and must not outlive it. Both are gone on return, so only a result delivered during
    // the call can be seen.
    ExchangeListener listener;
    KXAccountExchange exchange;
    const auto callback = static_cast<KXAccountExchange::SEL_ExchangeResult>(&ExchangeListener::onResult);
    if (exportAccount) {
        exchange.exportAccount("uuid-7f3a", &listener, callback);
    } else {
        exchange.importAccount("uuid-7f3a", &listener, callback);
    }
    // An accepted start leaves the list empty and gives "pending"; a refused or missing host
    // method delivers 10000 at once, which the two exchange rows expect as their default result.
    return listener.results.empty() ? "pending" : text(listener.results.front());
}

// The view stays in the autorelease pool; the test drains it after reading the host's record.
inline std::string openWebView(bool credit) {
    // The true given here is what the host sees as the second argument of openURLStatic in the
    // OpenURL row; openLocalHTML takes only the file name.
    KXWebView* view = KXWebView::create(true);
    return text(credit ? view->openCredit() : view->openURL("https://static.test/news?id=3"));
}

// The offer-wall calls reach the host only while the server offers the wall.
inline void offerWall() {
    // Sets the flag in the shared network's cache, so it is still set after the row that called
    // this has finished.
    KXNetwork::sharedNetrork()->getNetworkCache()->setOfferWallAvailable(true);
}

// Builds the table afresh on each call, so the server addresses are read when the caller asks for
// it and not when the program starts.
inline std::vector<FacadeCallCase> facadeCallCases() {
    // Both addresses become part of the expected texts here, while the facades look them up when a
    // row runs. Changing the server between the two would make the exchange and landing page rows
    // fail.
    const std::string serverUrl = KXApi::getServerUrl();
    const std::string landingPage = KXApi::getStaticServerUrl() + "lp/install.html";
    // A row reads: name, class, method, signature, answer, call, result, record, default. For
    // IsAppInstalled the scripted "true" comes back as true, and without the method the result is
    // "false". Where the host method returns nothing, the record is usually the real check. An
    // answer is not always passed through as it is: ConnectionState turns the host's 200 into 5,
    // with 0 as its default.
    return {
        {"DeviceName", kDevice, "getDeviceName", "()Ljava/lang/String;", "Pixel \xC3\xA9",
         [] { return KXDevice::getDeviceName(); }, "Pixel \xC3\xA9", "getDeviceName()", ""},
        {"OSVersion", kDevice, "getOSVersion", "()Ljava/lang/String;", "14", [] { return KXDevice::getOSVersion(); },
         "14", "getOSVersion()", ""},
        {"CachePath", kDevice, "getCachePath", "()Ljava/lang/String;", "/data/cache/",
         [] { return KXDevice::getCachePath(); }, "/data/cache/", "getCachePath()", ""},
        {"DeviceDIPScale", kDevice, "getDeviceDIPScale", "()F", "2.625",
         [] { return text(KXDevice::getDeviceDIPScale()); }, "2.625", "getDeviceDIPScale()", "0"},
        {"TimeZone", kDevice, "getTimeZone", "()I", "-32400", [] { return text(KXDevice::getTimeZone()); }, "-32400",
         "getTimeZone()", "0"},
        {"AppVersion", kEmberfall, "getAppVersion", "()Ljava/lang/String;", "2.4.1",
         [] { return KXDevice::getAppVersion(); }, "2.4.1", "getAppVersion()", ""},
        {"PlayMovie", kEmberfall, "playMovie", "(Ljava/lang/String;Z)V", "",
         [] {
             // The -1 reaches the host as false. The result is true even without the host method,
             // so it does not tell whether a movie plays; the record does.
             KXMoviePlayer player;
             return text(player.open("em_op.mp4", -1));
         },
         "true", "playMovie(\"em_op.mp4\", false)", "true"},
        {"IsAppInstalled", kUtil, "isAppInstalled", "(Ljava/lang/String;)Z", "true",
         [] { return text(KXOS::isAppInstalled("com.example.chat")); }, "true", "isAppInstalled(\"com.example.chat\")",
         "false"},
        {"SendMail", kUtil, "startMailUp", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "",
         [] {
             // The empty texts are passed on as empty and not left out. The record escapes the
             // quotes inside the message, and the C++ literal escapes them once more, hence the
             // triple backslashes.
             KXOS::sendMail("", "", "Join my guild: \"Ember\"");
             return std::string();
         },
         "", "startMailUp(\"\", \"\", \"Join my guild: \\\"Ember\\\"\")", ""},
        {"OpenUrlScheme", kUtil, "openUrlScheme", "(Ljava/lang/String;)V", "",
         [] {
             KXOS::openUrlScheme("line://msg/text/hello");
             return std::string();
         },
         "", "openUrlScheme(\"line://msg/text/hello\")", ""},
        {"OpenBrowser", kEmberfall, "openBrowser", "(Ljava/lang/String;)V", "",
         [] {
             KXOS::openBrowser("https://support.test/form/default?uid=1");
             return std::string();
         },
         "", "openBrowser(\"https://support.test/form/default?uid=1\")", ""},
        {"GotoUpdateApplication", kEmberfall, "forceUpdateApplication", "(Ljava/lang/String;)V", "",
         [] {
             // The facade takes no argument and supplies the application's package name itself.
             KXOS::gotoUpdateApplication();
             return std::string();
         },
         "", "forceUpdateApplication(\"com.brightmoor.emberfall\")", ""},
        {"GotoReview", kEmberfall, "forceUpdateApplication", "(Ljava/lang/String;)V", "",
         [] {
             // Ends in the same host method with the same argument as the update row, so the two
             // records are identical.
             KXOS::gotoReview();
             return std::string();
         },
         "", "forceUpdateApplication(\"com.brightmoor.emberfall\")", ""},
        {"FinishApplication", kEmberfall, "finishApplication", "()V", "",
         [] {
             KXOS::finishApplication();
             return std::string();
         },
         "", "finishApplication()", ""},
        {"RegisterLocalNotification", kEmberfall, "registerNotification",
         "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "",
         [] {
             // Two numbers and three texts arrive in the order given. The empty texts keep their
             // places, so the message stays in the fourth position.
             KXOS::registerLocalNotification(200, 86400, "", "Your shield ends soon", "");
             return std::string();
         },
         "", "registerNotification(200, 86400, \"\", \"Your shield ends soon\", \"\")", ""},
        {"UnRegisterLocalNotification", kEmberfall, "unRegisterNotification", "(I)V", "",
         [] {
             KXOS::unRegisterLocalNotification(104);
             return std::string();
         },
         "", "unRegisterNotification(104)", ""},
        {"PushNotificationDeviceToken", kEmberfall, "getNotificationRegistraionId", "()Ljava/lang/String;", "APA91b",
         [] { return KXOS::getPushNotificationDeviceToken(); }, "APA91b", "getNotificationRegistraionId()", ""},
        {"PreventScreenOut", kEmberfall, "setPreventScreenOut", "(Z)V", "",
         [] {
             KXOS::setPreventScreenOut(true);
             return std::string();
         },
         "", "setPreventScreenOut(true)", ""},
        {"IsDirectory", kEmberfall, "isDirectory", "(Ljava/lang/String;)Z", "true",
         [] { return text(KXOS::isDirectory("/")); }, "true", "isDirectory(\"/\")", "false"},
        {"MakeDirectory", kEmberfall, "makeDirectory", "(Ljava/lang/String;)Z", "true",
         [] { return text(KXOS::makeDirectory("/")); }, "true", "makeDirectory(\"/\")", "false"},
        {"CopyToClipboard", kEmberfall, "copyToClipboard", "(Ljava/lang/String;)V", "",
         [] {
             KXOS::copyToClipboard("EMB-42-XY");
             return std::string();
         },
         "", "copyToClipboard(\"EMB-42-XY\")", ""},
        {"GAdID", kEmberfall, "getGAdID", "()Ljava/lang/String;", "38400000-8cf0-11bd-b23e-10b96e40000d",
         [] { return KXOS::getGAdID(); }, "38400000-8cf0-11bd-b23e-10b96e40000d", "getGAdID()", ""},
        {"CorvexEvent", kEmberfall, "sendcorvexEvent", "(Ljava/lang/String;)V", "",
         [] {
             // The facade packs its six texts into one JSON object for a host method with a single
             // parameter. The amounts stay quoted texts, and the empty last value still gets its
             // key, so the object has the same six keys whatever is passed.
             corvexEvent_JNI("mv1", "u42", "600", "1", "120", "");
             return std::string();
         },
         "",
         "sendcorvexEvent(\"{\\\"mv\\\":\\\"mv1\\\",\\\"userId\\\":\\\"u42\\\",\\\"sales\\\":\\\"600\\\","
         "\\\"volume\\\":\\\"1\\\",\\\"profit\\\":\\\"120\\\",\\\"others\\\":\\\"\\\"}\")",
         ""},
        {"ShowOfferWall", kEmberfall, "showOfferWall", "(Ljava/lang/String;)V", "",
         [] {
             // This row and the next expect their call without setting the offer wall flag
             // themselves; the enable check and the two banner rows set it first.
             KXReward::showOfferWall("u42");
             return std::string();
         },
         "", "showOfferWall(\"u42\")", ""},
        {"SetOfferWallUserId", kEmberfall, "sendOfferWallUserId", "(Ljava/lang/String;)V", "",
         [] {
             KXReward::setOfferWallUserId("u42");
             return std::string();
         },
         "", "sendOfferWallUserId(\"u42\")", ""},
        {"IsEnableShowOfferWall", kEmberfall, "isEnableOfferWall", "()Z", "true",
         [] {
             // With the flag set, the result depends on the host alone: its true is passed on, and
             // a missing method gives false.
             offerWall();
             return text(KXReward::isEnableShowOfferWall());
         },
         "true", "isEnableOfferWall()", "false"},
        {"OpenBanner", kEmberfall, "offerBannerOpen", "(ZZ)V", "",
         [] {
             // The two arguments differ on purpose of the check: if they were swapped on the way,
             // the record would read false, true.
             offerWall();
             KXReward::openBanner(true, false);
             return std::string();
         },
         "", "offerBannerOpen(true, false)", ""},
        {"CloseBanner", kEmberfall, "offerBannerClose", "()V", "",
         [] {
             // The flag is set again here, so this row works on its own and does not depend on the
             // banner having been opened before.
             offerWall();
             KXReward::closeBanner();
             return std::string();
         },
         "", "offerBannerClose()", ""},
        {"InstallLandingPage", kEmberfall, "reportInstallLandingPage", "(Ljava/lang/String;)V", "",
         [] {
             // The facade builds the address itself; it must equal the static server's address
             // followed by lp/install.html.
             KXReward::reportInstallLandingPage();
             return std::string();
         },
         "", "reportInstallLandingPage(" + quoted(landingPage) + ")", ""},
        {"TutorialEndEvent", kEmberfall, "reportTutorialEndEvent", "()V", "",
         [] {
             // The argument is not handed on, as the host method takes none.
             KXReward::endTutorialEvent("");
             return std::string();
         },
         "", "reportTutorialEndEvent()", ""},
        {"PurchaseEvent", kEmberfall, "reportPurchaseEvent", "(Ljava/lang/String;)V", "",
         [] {
             // Only the 600 is passed, turned into text; the empty text and the 1 do not reach the
             // host.
             KXReward::purchaseEvent("", 600, 1);
             return std::string();
         },
         "", "reportPurchaseEvent(\"600\")", ""},
        {"LoginTwitter", kEmberfall, "startTwitterAuthorize", "()V", "",
         [] {
             KXSocialAccess::loginTwitter();
             return std::string();
         },
         "", "startTwitterAuthorize()", ""},
        {"ConnectionState", kEmberfall, "getConnectionState", "()I", "200",
         [] { return text(KXSocialAccess::getConnectionState()); }, "5", "getConnectionState()", "0"},
        {"TwitterIdAboveThirtyOneBits", kEmberfall, "getTwitterId", "()J", "3000000000123",
         [] { return text(KXSocialAccess::getTwitterId()); }, "3000000000123", "getTwitterId()", "0"},
        {"Tweet", kEmberfall, "tweet", "(Ljava/lang/String;)V", "",
         [] {
             // The last character takes four bytes in UTF-8 and lies outside the range that JNI's
             // modified UTF-8 writes the same way. The row fails if the text is handed over
             // without a proper conversion.
             KXSocialAccess::tweet("Defended my camp \xF0\x9F\x94\xA5");
             return std::string();
         },
         "", "tweet(\"Defended my camp \xF0\x9F\x94\xA5\")", ""},
        {"SocialPluginFlag", kEmberfall, "setSocialPluginFlag", "(Z)V", "",
         [] {
             KXSocialAccess::setSocialPluginFlag(true);
             return std::string();
         },
         "", "setSocialPluginFlag(true)", ""},
        {"OpenURL", kEmberfall, "openURLStatic", "(Ljava/lang/String;Z)Z", "true", [] { return openWebView(false); },
         "true", "openURLStatic(\"https://static.test/news?id=3\", true)", "false"},
        {"OpenCredit", kEmberfall, "openLocalHTML", "(Ljava/lang/String;)Z", "true", [] { return openWebView(true); },
         "true", "openLocalHTML(\"credit.html\")", "false"},
        {"CloseWebView", kEmberfall, "closeURLStatic", "()V", "",
         [] {
             // Opens a page first so that there is something to close; the expected record names
             // only the closing call. The view reports itself closed with or without the host
             // method, so the result alone does not show that the host was told.
             KXWebView* view = KXWebView::create(false);
             view->openURL("https://static.test/news");
             view->close();
             return text(view->isOpen());
         },
         "false", "closeURLStatic()", "false"},
        {"ExportAccount", kEmberfall, "linkAccount", "(Ljava/lang/String;Ljava/lang/String;)Z", "true",
         [] { return runExchange(true); }, "pending", "linkAccount(" + quoted(serverUrl) + ", \"uuid-7f3a\")", "10000"},
        {"ImportAccount", kEmberfall, "migrateAccount", "(Ljava/lang/String;Ljava/lang/String;)Z", "true",
         [] { return runExchange(false); }, "pending", "migrateAccount(" + quoted(serverUrl) + ", \"uuid-7f3a\")",
         "10000"},
        {"PriceById", kEmberfall, "getPriceById", "(Ljava/lang/String;)I", "600",
         [] { return text(KXBillingManager::sharedManager()->getProductInfoByID("gem_600").price); }, "600",
         "getPriceById(\"gem_600\")", "0"},
        {"BeginPurchase", kEmberfall, "beginPurchaseItemStatic", "(Ljava/lang/String;Ljava/lang/String;)V", "",
         [] {
             // The purchase is left open in the shared manager: its product id and state remain
             // until another call changes them.
             KXBillingManager::sharedManager()->buyItem("gem_600", "session-3c9d");
             return std::string();
         },
         "", "beginPurchaseItemStatic(\"gem_600\", \"session-3c9d\")", ""},
        {"CheckConsumeItem", kEmberfall, "checkConsumeItem", "(Ljava/lang/String;)V", "",
         [] {
             // Starting a recovery resets the result code to 0, and it stays there until the host
             // reports the end through its own callback. The expected result is therefore the same
             // when the method is missing.
             KXBillingManager::sharedManager()->checkRecover("session-3c9d");
             return text(KXBillingManager::sharedManager()->getResultCode());
         },
         "0", "checkConsumeItem(\"session-3c9d\")", "0"},
        {"ProductsInfo", kEmberfall, "getProductsInfo", "([Ljava/lang/String;)I", "3",
         [] {
             // The host's count of 3 matches the three ids asked for, so the list is ready.
             // Without the method there is no such count, and the result is false. The record also
             // shows that the ids keep their order in the Java array.
             KXBillingManager::sharedManager()->getProductList({"gem_120", "gem_600", "gem_1200"});
             return text(KXBillingManager::sharedManager()->isProductInfoReady());
         },
         "true", "getProductsInfo({\"gem_120\", \"gem_600\", \"gem_1200\"})", "false"},
    };
}

// gtest finds this by argument lookup and prints the row's name in its messages instead of the raw
// bytes of the struct.
inline void PrintTo(const FacadeCallCase& c, std::ostream* out) {
    *out << c.name;
}

// Supplies the test name suffix, so row names must be unique and use only letters, digits and
// underscores.
inline std::string caseName(const testing::TestParamInfo<FacadeCallCase>& info) {
    return info.param.name;
}

}  // namespace facadecases
