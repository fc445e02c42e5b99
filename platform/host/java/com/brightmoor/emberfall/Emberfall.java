package com.brightmoor.emberfall;

import java.io.File;

/**
 * The host activity's side of the game: the static methods the game calls, the game's native entry points, and
 * the host-side calls that deliver events to them.
 */
public final class Emberfall {
    private Emberfall() {}

    // --- Called by the game ---

    public static String getAppVersion() {
        HostScript.record("getAppVersion");
        return HostScript.text("getAppVersion", "");
    }

    public static String getNotificationRegistraionId() {
        HostScript.record("getNotificationRegistraionId");
        return HostScript.text("getNotificationRegistraionId", "");
    }

    public static String getGAdID() {
        HostScript.record("getGAdID");
        return HostScript.text("getGAdID", "");
    }

    public static void playMovie(String path, boolean muted) {
        HostScript.record("playMovie", path, muted);
    }

    public static void openBrowser(String url) {
        HostScript.record("openBrowser", url);
    }

    public static void forceUpdateApplication(String packageId) {
        HostScript.record("forceUpdateApplication", packageId);
    }

    public static void copyToClipboard(String text) {
        HostScript.record("copyToClipboard", text);
    }

    public static void sendcorvexEvent(String json) {
        HostScript.record("sendcorvexEvent", json);
    }

    public static void showOfferWall(String userId) {
        HostScript.record("showOfferWall", userId);
    }

    public static void sendOfferWallUserId(String userId) {
        HostScript.record("sendOfferWallUserId", userId);
    }

    public static void tweet(String text) {
        HostScript.record("tweet", text);
    }

    public static void finishApplication() {
        HostScript.record("finishApplication");
    }

    public static void offerBannerClose() {
        HostScript.record("offerBannerClose");
    }

    public static void startTwitterAuthorize() {
        HostScript.record("startTwitterAuthorize");
    }

    public static void closeURLStatic() {
        HostScript.record("closeURLStatic");
    }

    public static void registerNotification(int id, int delaySeconds, String title, String message, String extra) {
        HostScript.record("registerNotification", id, delaySeconds, title, message, extra);
    }

    public static void unRegisterNotification(int id) {
        HostScript.record("unRegisterNotification", id);
    }

    public static void setPreventScreenOut(boolean keepOn) {
        HostScript.record("setPreventScreenOut", keepOn);
    }

    public static void setSocialPluginFlag(boolean on) {
        HostScript.record("setSocialPluginFlag", on);
    }

    public static boolean registerCustomFont(String path, String fontName) {
        HostScript.record("registerCustomFont", path, fontName);
        return HostScript.bool("registerCustomFont", false);
    }

    public static boolean linkAccount(String serverUrl, String uuid) {
        HostScript.record("linkAccount", serverUrl, uuid);
        return HostScript.bool("linkAccount", false);
    }

    public static boolean migrateAccount(String serverUrl, String uuid) {
        HostScript.record("migrateAccount", serverUrl, uuid);
        return HostScript.bool("migrateAccount", false);
    }

    public static boolean isDirectory(String path) {
        HostScript.record("isDirectory", path);
        return path != null && new File(path).isDirectory();
    }

    public static boolean makeDirectory(String path) {
        HostScript.record("makeDirectory", path);
        if (path == null || path.isEmpty()) return false;
        File directory = new File(path);
        return directory.mkdirs() || directory.isDirectory();
    }

    public static boolean openLocalHTML(String page) {
        HostScript.record("openLocalHTML", page);
        return HostScript.bool("openLocalHTML", false);
    }

    public static boolean isEnableOfferWall() {
        HostScript.record("isEnableOfferWall");
        return HostScript.bool("isEnableOfferWall", false);
    }

    public static void offerBannerOpen(boolean first, boolean second) {
        HostScript.record("offerBannerOpen", first, second);
    }

    public static int getConnectionState() {
        HostScript.record("getConnectionState");
        return HostScript.integer("getConnectionState", -1);
    }

    public static long getTwitterId() {
        HostScript.record("getTwitterId");
        return HostScript.longInteger("getTwitterId", 0L);
    }

    public static boolean openURLStatic(String url, boolean option) {
        HostScript.record("openURLStatic", url, option);
        return HostScript.bool("openURLStatic", false);
    }

    public static int getPriceById(String productId) {
        HostScript.record("getPriceById", productId);
        return HostScript.integer("getPriceById", 0);
    }

    public static void beginPurchaseItemStatic(String productId, String sessionKey) {
        HostScript.record("beginPurchaseItemStatic", productId, sessionKey);
    }

    public static void checkConsumeItem(String sessionKey) {
        HostScript.record("checkConsumeItem", sessionKey);
    }

    /** The number of products the store knows; unless scripted, every one asked for. */
    public static int getProductsInfo(String[] productIds) {
        HostScript.record("getProductsInfo", (Object) productIds);
        return HostScript.integer("getProductsInfo", productIds == null ? 0 : productIds.length);
    }

    // The ad-conversion service: the install landing page at start-up, the end of the tutorial (event 5454)
    // and each purchase with its "_price" (event 5455).

    public static void reportInstallLandingPage(String url) {
        HostScript.record("reportInstallLandingPage", url);
    }

    public static void reportTutorialEndEvent() {
        HostScript.record("reportTutorialEndEvent");
    }

    public static void reportPurchaseEvent(String price) {
        HostScript.record("reportPurchaseEvent", price);
    }

    // --- The game's native entry points ---

    public static native void linkAccountResult(int code);

    public static native void migrateAccountResult(int code);

    public static native void backButtonPushed();

    public static native void endPlayMovie();

    public static native void logRemoteNotification(String pushKey);

    public static native void notifyOnStop();

    public static native String apiLog(String uri, String body);

    public static native void closeWebViewCallback();

    // --- The host's side: what the activity calls when the event happens ---

    public static void deliverLinkAccountResult(int code) {
        linkAccountResult(code);
    }

    public static void deliverMigrateAccountResult(int code) {
        migrateAccountResult(code);
    }

    public static void deliverBackButton() {
        backButtonPushed();
    }

    public static void deliverMovieEnd() {
        endPlayMovie();
    }

    public static void deliverPushKey(String pushKey) {
        logRemoteNotification(pushKey);
    }

    public static void deliverStop() {
        notifyOnStop();
    }

    public static String signRequest(String uri, String body) {
        return apiLog(uri, body);
    }

    public static void deliverWebViewClosed() {
        closeWebViewCallback();
    }
}
