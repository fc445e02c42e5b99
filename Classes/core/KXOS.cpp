/*
 * Passes operating-system requests to static Java methods of the host through JniHelper, which
 * finds them by class, method name and JNI signature. A call that returns a value yields an
 * optional, and an empty one becomes false or empty text. Font registration takes a longer road:
 * packaged asset, work file, deciphered target, then the host. Questions about the other
 * platform's devices are answered with constants, and the class keeps no state of its own.
 */
#include "core/KXOS.h"

#include "core/KXBox.h"
#include "core/KXHostClasses.h"
#include "core/KXJson.h"
#include "core/KXWritableFiles.h"
#include "engine/file/FileUtils.h"
#include "engine/jni/EngineHost.h"
#include "engine/jni/JniHelper.h"
#include "engine/storage/UserDefault.h"

using engine::JniHelper;
using kxhost::kEmberfall;
using kxhost::kTextArgument;
using kxhost::kUtil;

namespace {

constexpr const char* kPackageId = "com.brightmoor.emberfall";
constexpr const char* kFontName = "TBUDGothic-B.ttf";
// JNI notation for one String in and a boolean out, shared by the three yes-or-no calls that take
// a package name or a path.
constexpr const char* kPathQuery = "(Ljava/lang/String;)Z";

void openStorePage() {
    JniHelper::callStaticVoidMethod(kEmberfall, "forceUpdateApplication", kTextArgument, kPackageId);
}

// The work file appears whole or not at all: a copy cut short by the process ending leaves only the temporary.
bool copyFontAsset(const std::string& source, const std::string& workFile) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string bytes;
    // The && matters: after a failed read nothing is written, so no empty work file is left to be
    // taken for a font.
    return files->readFile(source, bytes) && KXWritableFiles::replaceFile(workFile, bytes);
}

}  // namespace

bool KXOS::isAppInstalled(const std::string& packageName) {
    return JniHelper::callStaticBooleanMethod(kUtil, "isAppInstalled", kPathQuery, packageName).value_or(false);
}

void KXOS::sendMail(const std::string& to, const std::string& subject, const std::string& message) {
    JniHelper::callStaticVoidMethod(kUtil, "startMailUp", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                    to, subject, message);
}

void KXOS::openUrlScheme(const char* url) {
    if (!url) return;
    JniHelper::callStaticVoidMethod(kUtil, "openUrlScheme", kTextArgument, url);
}

void KXOS::openBrowser(const std::string& url) {
    JniHelper::callStaticVoidMethod(kEmberfall, "openBrowser", kTextArgument, url);
}

void KXOS::gotoUpdateApplication() {
    openStorePage();
}

void KXOS::gotoReview() {
    openStorePage();
}

void KXOS::finishApplication() {
    JniHelper::callStaticVoidMethod(kEmberfall, "finishApplication", "()V");
}

// The signature has to list the arguments in the order they are passed: two ints, then three
// Strings. The id is what unRegisterLocalNotification later takes to name the same notification.
void KXOS::registerLocalNotification(int id, int delaySeconds, const std::string& title, const std::string& message,
                                     const std::string& extra) {
    JniHelper::callStaticVoidMethod(kEmberfall, "registerNotification",
                                    "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", id, delaySeconds,
                                    title, message, extra);
}

void KXOS::unRegisterLocalNotification(int id) {
    JniHelper::callStaticVoidMethod(kEmberfall, "unRegisterNotification", "(I)V", id);
}

// The method is looked up by its exact text, so the spelling here has to stay the same as the
// host's. Without a token the caller gets empty text.
std::string KXOS::getPushNotificationDeviceToken() {
    return JniHelper::callStaticStringMethod(kEmberfall, "getNotificationRegistraionId", kxhost::kTextResult)
        .value_or(std::string());
}

void KXOS::setPreventScreenOut(bool keepOn) {
    JniHelper::callStaticVoidMethod(kEmberfall, "setPreventScreenOut", "(Z)V", keepOn);
}

// The packaged font is enciphered; its deciphered copy is made from a work file that stays in the writable path,
// so later starts skip reading the asset. A work file cut short (the copy of an older release) fails to decipher:
// it is replaced once from the asset.
bool KXOS::registerCustomFont(const std::string& source, const std::string& target) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string workFile = files->getWritablePath() + KXWritableFiles::kFontWorkFile;
    // Two passes at most. If a kept work file fails to decipher, the first pass removes it, and
    // the second copies the asset afresh and tries again. If that fails too, the new copy is
    // removed as well and the result is false.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A missing work file is made here, both on a first start and after the removal below. A
        // failed copy ends the whole attempt, since there is nothing to decipher.
        if (!files->isFileExist(workFile) && !copyFontAsset(source, workFile)) return false;
        if (KXBox::setInfo(workFile, target)) {
            // Once the font is deciphered the host's answer is final: a refusal returns false
            // without a second pass, and the work file stays for the next start.
            return JniHelper::callStaticBooleanMethod(kEmberfall, "registerCustomFont",
                                                      "(Ljava/lang/String;Ljava/lang/String;)Z", target, kFontName)
                .value_or(false);
        }
        // Without this removal the second pass would find the same damaged file and skip the copy.
        files->removeFile(workFile);
    }
    return false;
}

// The key-value store lives in the engine on this platform, so it is cleared here as well as on the host's side.
void KXOS::resetUserDefault() {
    // The host clears its preferences first, then the engine store is reset. Whatever must survive
    // has to be read before this call and written again after it, as KXSaveData::restoreSwitches
    // does with the switches.
    JniHelper::callStaticVoidMethod(engine::enginehost::kClassPath, engine::enginehost::kResetPreferences,
                                    engine::enginehost::kResetPreferencesSignature);
    engine::UserDefault::getInstance()->reset();
}

bool KXOS::isDirectory(const std::string& path) {
    return JniHelper::callStaticBooleanMethod(kEmberfall, "isDirectory", kPathQuery, path).value_or(false);
}

bool KXOS::makeDirectory(const std::string& path, int /*mode*/) {
    return JniHelper::callStaticBooleanMethod(kEmberfall, "makeDirectory", kPathQuery, path).value_or(false);
}

void KXOS::copyToClipboard(const std::string& text) {
    JniHelper::callStaticVoidMethod(kEmberfall, "copyToClipboard", kTextArgument, text);
}

std::string KXOS::getGAdID() {
    return JniHelper::callStaticStringMethod(kEmberfall, "getGAdID", kxhost::kTextResult).value_or(std::string());
}

std::string KXOS::getIDFA() {
    return std::string();
}

// Callers append a file name directly, so the path has to end with a separator.
std::string KXOS::getDLAssetDirectory() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

bool KXOS::isAndroid() {
    return true;
}

bool KXOS::isIPad() {
    return false;
}

bool KXOS::is4Inch() {
    return false;
}

bool KXOS::isRetina() {
    return false;
}

bool KXOS::is_iTouch(const std::string& /*model*/) {
    return false;
}

void KXOS::reportPurchaseConversion(const std::string& /*productId*/, float /*price*/) {}

void corvexEvent_JNI(const std::string& mv, const std::string& userId, const std::string& sales,
                     const std::string& volume, const std::string& profit, const std::string& others) {
    // The host method takes a single String, so the six values travel as one JSON text. Sales,
    // volume and profit arrive as text too, so any number formatting is up to the caller.
    KXJson event;
    event.pushKV("mv", mv, false)
        .pushKV("userId", userId, false)
        .pushKV("sales", sales, false)
        .pushKV("volume", volume, false)
        .pushKV("profit", profit, false)
        .pushKV("others", others, false);
    JniHelper::callStaticVoidMethod(kEmberfall, "sendcorvexEvent", kTextArgument, event.getJsonString());
}
