package com.brightmoor.emberfall;

/** Device data for the game. */
public final class KXDevice {
    private KXDevice() {}

    public static String getDeviceName() {
        HostScript.record("getDeviceName");
        return HostScript.text("getDeviceName", "");
    }

    public static String getOSVersion() {
        HostScript.record("getOSVersion");
        return HostScript.text("getOSVersion", "");
    }

    public static String getCachePath() {
        HostScript.record("getCachePath");
        return HostScript.text("getCachePath", "");
    }

    public static float getDeviceDIPScale() {
        HostScript.record("getDeviceDIPScale");
        return HostScript.decimal("getDeviceDIPScale", 0.0f);
    }

    public static int getTimeZone() {
        HostScript.record("getTimeZone");
        return HostScript.integer("getTimeZone", 0);
    }
}
