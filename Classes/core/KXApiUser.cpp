/*
 * Sends the account requests: login, registration, player data, birth date, gems and the account
 * bridge. Login and registration start from the same device body, and login adds the client
 * version, push data and advertising id to it. Login also changes shared state, since it empties
 * the push keys of the network cache once they are in the body. Requests whose path is made at run
 * time go straight to sendAsynchronousRequest, the others through kxapi::send.
 */
#include "core/KXApiUser.h"

#include <algorithm>
#include <cctype>

#include "core/KXApiFamily.h"
#include "core/KXDevice.h"
#include "core/KXHostEntries.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXOS.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/storage/UserDefault.h"

namespace {

// Empty text must be ruled out first, because all_of is true for an empty range. The cast is
// needed since isdigit is undefined for negative char values. "123" passes; "-1" and "12a" do not.
bool isDecimal(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Leaves the key out altogether instead of sending it with an empty value.
void pushIfNotEmpty(KXJson& body, const std::string& key, const std::string& text) {
    if (!text.empty()) body.pushKV(key, text);
}

}  // namespace

// Returns a fresh body on each call, so login can append its own keys without touching what
// userRegister sends.
KXJson KXApiUser::deviceBody() {
    KXSaveData* save = KXSaveData::sharedData();
    KXJson body;
    body.pushKV("uuid", save->getUUID())
        .pushKV("phoneModel", KXDevice::getDeviceName())
        .pushKV("osVersion", KXDevice::getOSVersion())
        .pushKV("language", KXLocalizedString::getCurrentLanguageForAnalysis())
        .pushKV("bridgeUuid", save->getBridgeUUID());
    return body;
}

void KXApiUser::login(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXJson body = deviceBody();
    body.pushKV("clientVersion", KXDevice::getAppVersion());
    pushIfNotEmpty(body, "deviceToken", KXOS::getPushNotificationDeviceToken());
    // Must run before the cache is read below, so that keys still waiting can go out with this
    // login.
    kxhost::handOverWaitingPushKeys();
    KXNetworkCache* cache = KXNetwork::sharedNetrork()->getNetworkCache();
    const std::vector<std::string>& pushKeys = cache->getPushNeys();
    // Just the last key is sent, and only if it is all digits; with "12" and "34" cached, "34"
    // goes out. The list is a reference into the cache, so it has to be read before the keys are
    // cleared.
    if (!pushKeys.empty() && isDecimal(pushKeys.back())) body.pushKV("pushNotificationKey", pushKeys.back());
    pushIfNotEmpty(body, "idfa", KXOS::getIDFA());
    pushIfNotEmpty(body, "idfa", KXUserStatus::sharedStatus()->getAdvertisingId());
    // The keys went out with this login; the cache writes them again only when it is saved.
    cache->clearPushNotificationKeys();
    kxapi::send(KXApi::kLogin, body.getJsonString(), target, callback);
}

void KXApiUser::userRegister(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRegister, deviceBody().getJsonString(), target, callback);
}

void KXApiUser::registerUserName(const std::string& name, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRegisterName, KXJson().pushKV("name", name, true).getJsonString(), target, callback);
}

void KXApiUser::getUserDataAsync(const std::string& userId, engine::Ref* target, KXApi::SEL_ApiResponse callback,
                                 bool keepAlerts) {
    std::string path = kxapi::pathWithValue(KXApi::kUserData, userId);
    // The option is a query on the path, not part of the body; this is why the path is built here
    // and not left to kxapi::send.
    if (keepAlerts) path += "?keepAlerts=true";
    KXApi::sendAsynchronousRequest(KXApi::kUserData, path, std::string(), target, callback);
}

void KXApiUser::getHistory(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kUserHistory, std::string(), target, callback);
}

void KXApiUser::sendBirthDate(int year, int month, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kUserBirth, KXJson().pushKV("birthYear", year).pushKV("birthMonth", month).getJsonString(),
                target, callback);
}

void KXApiUser::getGemStatus(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kGemStatus, std::string(), target, callback);
}

void KXApiUser::migrateWithBrmxBridge(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXSaveData* save = KXSaveData::sharedData();
    KXJson body;
    // Takes the migration's own bridge uuid, not the one deviceBody sends.
    body.pushKV("uuid", save->getUUID()).pushKV("bridgeUuid", save->getBridgeUUIDForMigraion()).pushKV("deviceType", 2);
    kxapi::send(KXApi::kMigrateWithBridge, body.getJsonString(), target, callback);
}

void KXApiUser::checkNoticeUpdate(const std::string& url, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    // The caller's URL is used whole, in place of a path derived from the request type.
    KXApi::sendAsynchronousRequest(KXApi::kNoticeUpdateCheck, url, std::string(), target, callback);
}

void KXApiUser::brmxBridgeLogin() {
    engine::UserDefault::getInstance()->setBoolForKey("BridgeMigration", true);
    // The uuid has to exist before the browser opens, because the page's URL carries it.
    const std::string uuid = KXSaveData::sharedData()->generateBridgeUUIDForMigration();
    KXOS::openBrowser(KXApi::getBrmxBridgeUpfateUrl(uuid));
}
