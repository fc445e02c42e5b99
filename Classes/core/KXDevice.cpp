/*
 * Asks static Java methods of the Android host for device facts over JNI. The text queries share
 * deviceText, except the app version, which lives in another host class. A failed call collapses
 * to a default, so callers can't tell it from a real empty text or 0.
 */
#include "core/KXDevice.h"

#include "core/KXHostClasses.h"
#include "engine/jni/JniHelper.h"

using engine::JniHelper;

namespace {

std::string deviceText(const char* method) {
    return JniHelper::callStaticStringMethod(kxhost::kDevice, method, kxhost::kTextResult).value_or(std::string());
}

}  // namespace

std::string KXDevice::getDeviceName() {
    return deviceText("getDeviceName");
}

std::string KXDevice::getOSVersion() {
    return deviceText("getOSVersion");
}

std::string KXDevice::getCachePath() {
    return deviceText("getCachePath");
}

float KXDevice::getDeviceDIPScale() {
    return JniHelper::callStaticFloatMethod(kxhost::kDevice, "getDeviceDIPScale", "()F").value_or(0.0f);
}

int KXDevice::getTimeZone() {
    return JniHelper::callStaticIntMethod(kxhost::kDevice, "getTimeZone", "()I").value_or(0);
}

std::string KXDevice::getAppVersion() {
    return JniHelper::callStaticStringMethod(kxhost::kEmberfall, "getAppVersion", kxhost::kTextResult)
        .value_or(std::string());
}

std::string KXDevice::getTemporaryFolderPath() {
    return "/sdcard/RTemp/";
}
