// The host calls these on the engine's thread at any time, also before the application has started, and any
// text it passes may be null (read as empty).
#include "core/KXHostEntries.h"

#include <string>
#include <vector>

#include "core/KXAccountExchange.h"
#include "core/KXApi.h"
#include "core/KXBackButton.h"
#include "core/KXBillingManager.h"
#include "core/KXMoviePlayer.h"
#include "core/KXNetwork.h"
#include "engine/file/FileUtils.h"
#include "engine/jni/JniHelper.h"
#include "engine/notify/NotificationCenter.h"

using engine::JniHelper;

namespace {

constexpr const char* kStopNotification = "StopApplication";
constexpr const char* kSignatureHeader = "X-VULMO";

void post(const char* name) {
    engine::NotificationCenter::getInstance()->postNotification(name);
}

// A null environment or a null string becomes empty text, so the entries below can pass host
// arguments on without checking them.
std::string text(JNIEnv* env, jstring value) {
    return env && value ? JniHelper::jstringToString(env, value) : std::string();
}

// Push keys delivered before the host handed the engine its directories wait here: loading the network cache
// from a store that is not there yet would make its next save overwrite what the player had already seen.
std::vector<std::string>& waitingPushKeys() {
    // Built on first use, so a key that arrives early finds the list constructed whatever the
    // order of static initialisation.
    static std::vector<std::string> waiting;
    return waiting;
}

// Each key joins the queue first and the queue is then drained at once if possible. Keys that can
// be stored now and keys that must wait thus take the same path and keep their order of arrival.
void storePushKey(const std::string& key) {
    if (key.empty()) return;
    waitingPushKeys().push_back(key);
    kxhost::handOverWaitingPushKeys();
}

// A result that arrives while no exchange is in progress is dropped.
void reportExchangeResult(jint code) {
    if (KXAccountExchange* exchange = KXAccountExchange::inProgress()) exchange->setResultCode(code);
}

kxhost::WebViewClosedHandler s_webViewClosedHandler = nullptr;

}  // namespace

void kxhost::handOverWaitingPushKeys() {
    std::vector<std::string>& waiting = waitingPushKeys();
    // An empty writable path is the sign that the directories have not been set. Returning here
    // leaves the queue intact for the next call, and the network cache is not touched until the
    // path exists.
    if (waiting.empty() || engine::FileUtils::getInstance()->getWritablePath().empty()) return;
    KXNetworkCache* cache = KXNetwork::sharedNetrork()->getNetworkCache();
    for (const std::string& key : waiting) cache->addPushNotificationKey(key);
    waiting.clear();
}

void kxhost::setWebViewClosedHandler(WebViewClosedHandler handler) {
    s_webViewClosedHandler = handler;
}

extern "C" {

// Runs when the VM loads the library, so the VM is on record before the other entries are called.
// The returned version must be one the VM supports, or the load fails.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JniHelper::setJavaVM(vm);
    return engine::kJniVersion;
}

// Linking and migrating report through the same helper: the code goes to whichever exchange is in
// progress, and nothing here tells the two apart.
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_linkAccountResult(JNIEnv*, jclass, jint code) {
    reportExchangeResult(code);
}

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_migrateAccountResult(JNIEnv*, jclass, jint code) {
    reportExchangeResult(code);
}

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_backButtonPushed(JNIEnv*, jclass) {
    KXBackButton::pushed();
}

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_endPlayMovie(JNIEnv*, jclass) {
    post(KXMoviePlayer::kEndNotification);
}

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_logRemoteNotification(JNIEnv* env, jclass,
                                                                                     jstring pushKey) {
    storePushKey(text(env, pushKey));
}

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_notifyOnStop(JNIEnv*, jclass) {
    post(kStopNotification);
}

// The host signs its own requests to the game server with the game's signature.
JNIEXPORT jstring JNICALL Java_com_brightmoor_emberfall_Emberfall_apiLog(JNIEnv* env, jclass, jstring uri,
                                                                         jstring body) {
    if (!env) return nullptr;
    // The hash takes the body first and the URI second, the reverse of this entry's parameter
    // order. The host receives one string, the header name and the hash joined by a colon.
    const std::string header = std::string(kSignatureHeader) + ":" + KXApi::createHash(text(env, body), text(env, uri));
    return JniHelper::newString(env, header);
}

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_closeWebViewCallback(JNIEnv*, jclass) {
    // Without an installed handler the report is ignored.
    if (s_webViewClosedHandler) s_webViewClosedHandler();
}

// The billing entries copy the host's strings into native text before calling the manager, because
// a jstring argument is a local reference that is valid only during the call. The exported names
// encode the Java package, class and method, so renaming either side alone breaks the lookup.
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_KXBillingCallback_onResultGetItem(JNIEnv* env, jclass,
                                                                                       jstring item) {
    KXBillingManager::sharedManager()->onResultGetItem(text(env, item));
}

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_KXBillingCallback_onResultSuccess(JNIEnv* env, jclass,
                                                                                       jstring receipt) {
    KXBillingManager::sharedManager()->onResultSuccess(text(env, receipt));
}

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_KXBillingCallback_onResultCancel(JNIEnv*, jclass) {
    KXBillingManager::sharedManager()->onResultCancel();
}

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_KXBillingCallback_onResultFailure(JNIEnv* env, jclass,
                                                                                       jstring message, jint code) {
    KXBillingManager::sharedManager()->onResultFailure(text(env, message), code);
}

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_KXBillingCallback_onResultRecover(JNIEnv*, jclass) {
    KXBillingManager::sharedManager()->onResultRecover();
}

}  // extern "C"
