#pragma once

#include <string>

// The host application's operating-system facade: browser, store page, notifications, fonts, directories,
// clipboard and identifiers. Every call falls back to its default (nothing, false, empty text) when the host does
// not offer the method.
class KXOS {
public:
    static bool isAppInstalled(const std::string& packageName);
    static void sendMail(const std::string& to, const std::string& subject, const std::string& message);
    // Does nothing for a null url.
    static void openUrlScheme(const char* url);
    static void openBrowser(const std::string& url);
    // Both open the store page of this application.
    static void gotoUpdateApplication();
    static void gotoReview();
    static void finishApplication();

    static void registerLocalNotification(int id, int delaySeconds, const std::string& title,
                                          const std::string& message, const std::string& extra);
    static void unRegisterLocalNotification(int id);
    static std::string getPushNotificationDeviceToken();
    static void setPreventScreenOut(bool keepOn);

    // Deciphers the packaged font asset `source` into `target` (through a work file in the writable path kept
    // across starts) and has the host register it.
    static bool registerCustomFont(const std::string& source, const std::string& target);
    // Clears the engine's key-value store and its file.
    static void resetUserDefault();
    static bool isDirectory(const std::string& path);
    // `mode` is accepted for the other platform's callers; the host picks the permissions.
    static bool makeDirectory(const std::string& path, int mode = 0755);
    static void copyToClipboard(const std::string& text);

    // The host's advertising identifier.
    static std::string getGAdID();
    // The other platform's advertising identifier: always empty here.
    static std::string getIDFA();
    // Where downloaded assets and their bookkeeping files live: the engine's writable path.
    static std::string getDLAssetDirectory();

    static bool isAndroid();
    static bool isIPad();
    static bool is4Inch();
    static bool isRetina();
    static bool is_iTouch(const std::string& model);
    // The other platform's conversion report of a purchase; nothing to report on this platform.
    static void reportPurchaseConversion(const std::string& productId, float price);
};

// Hands one sales-analytics event to the host, as a JSON object of the six texts.
void corvexEvent_JNI(const std::string& mv, const std::string& userId, const std::string& sales,
                     const std::string& volume, const std::string& profit, const std::string& others);
