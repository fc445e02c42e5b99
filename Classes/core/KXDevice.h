#pragma once

#include <string>

// Device data from the host application. Every call falls back to its default (empty text, 0) when the host
// does not offer the method.
class KXDevice {
public:
    static std::string getDeviceName();
    static std::string getOSVersion();
    // The host's cache directory.
    static std::string getCachePath();
    // The display density scale (1 on a medium-density screen).
    static float getDeviceDIPScale();
    static int getTimeZone();
    static std::string getAppVersion();
    // Scratch folder on the external storage, fixed on this platform.
    static std::string getTemporaryFolderPath();
};
