package com.brightmoor.emberfall;

/** The installed-app test, the mailer and URL schemes. */
public final class KXPUtil {
    private KXPUtil() {}

    public static boolean isAppInstalled(String packageName) {
        HostScript.record("isAppInstalled", packageName);
        return HostScript.bool("isAppInstalled", false);
    }

    public static void startMailUp(String address, String subject, String message) {
        HostScript.record("startMailUp", address, subject, message);
    }

    public static void openUrlScheme(String url) {
        HostScript.record("openUrlScheme", url);
    }
}
