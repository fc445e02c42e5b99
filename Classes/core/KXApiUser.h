#pragma once

#include <string>

#include "core/KXApi.h"

class KXJson;

// The player's account: login, registration, the player's data and the account bridge.
class KXApiUser {
public:
    static void login(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void userRegister(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void registerUserName(const std::string& name, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // keepAlerts asks the server to keep the attack report for the next answer.
    static void getUserDataAsync(const std::string& userId, engine::Ref* target, KXApi::SEL_ApiResponse callback,
                                 bool keepAlerts = false);
    static void getHistory(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void sendBirthDate(int year, int month, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getGemStatus(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void migrateWithBrmxBridge(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // A HEAD of the full URL; the answer carries its "last-modified".
    static void checkNoticeUpdate(const std::string& url, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // Opens the account bridge's update page for a new migration uuid in the browser; sends nothing.
    static void brmxBridgeLogin();

private:
    // uuid, phoneModel, osVersion, language, bridgeUuid: the head of the login and the registration bodies.
    static KXJson deviceBody();
};
