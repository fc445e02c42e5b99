/*
 * Fills a registry with the answers of a headless host and puts a fake VM in the engine's place.
 * The plain answers are stored as values, while those that need the disk or the preferences are
 * stored as functions that run when the host method is called. FakeHost swaps the engine's VM
 * pointer for its own on construction and puts the earlier one back on destruction, so nested
 * hosts have to end in reverse order.
 */
#include "fakejni/FakeHost.h"

#include "engine/file/FileUtils.h"
#include "engine/jni/EngineHost.h"
#include "engine/jni/JniHelper.h"
#include "engine/storage/UserDefault.h"

namespace fakejni {

namespace {

const char* const kText = "()Ljava/lang/String;";
const char* const kTextArgument = "(Ljava/lang/String;)V";

// An empty path stays empty instead of becoming "/", so the test for a configured cache path still
// works after this call.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Every host method whose headless answer is what a failed look-up gives.
void installDefaults(HostRegistry& registry) {
    // A method is found by class, name and signature together, so these texts have to match what
    // the engine looks up letter for letter, odd spellings included.
    const MethodKey methods[] = {
        {kDeviceClass, "getTimeZone", "()I"},
        {kEmberfallClass, "getNotificationRegistraionId", kText},
        {kEmberfallClass, "getGAdID", kText},
        {kEmberfallClass, "playMovie", "(Ljava/lang/String;Z)V"},
        {kUtilClass, "isAppInstalled", "(Ljava/lang/String;)Z"},
        {kUtilClass, "startMailUp", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {kUtilClass, "openUrlScheme", kTextArgument},
        {kEmberfallClass, "openBrowser", kTextArgument},
        {kEmberfallClass, "forceUpdateApplication", kTextArgument},
        {kEmberfallClass, "copyToClipboard", kTextArgument},
        {kEmberfallClass, "sendcorvexEvent", kTextArgument},
        {kEmberfallClass, "showOfferWall", kTextArgument},
        {kEmberfallClass, "sendOfferWallUserId", kTextArgument},
        {kEmberfallClass, "tweet", kTextArgument},
        {kEmberfallClass, "finishApplication", "()V"},
        {kEmberfallClass, "offerBannerClose", "()V"},
        {kEmberfallClass, "startTwitterAuthorize", "()V"},
        {kEmberfallClass, "closeURLStatic", "()V"},
        {kEmberfallClass, "registerNotification", "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {kEmberfallClass, "unRegisterNotification", "(I)V"},
        {kEmberfallClass, "setPreventScreenOut", "(Z)V"},
        {kEmberfallClass, "setSocialPluginFlag", "(Z)V"},
        {kEmberfallClass, "linkAccount", "(Ljava/lang/String;Ljava/lang/String;)Z"},
        {kEmberfallClass, "migrateAccount", "(Ljava/lang/String;Ljava/lang/String;)Z"},
        {kEmberfallClass, "openLocalHTML", "(Ljava/lang/String;)Z"},
        {kEmberfallClass, "isEnableOfferWall", "()Z"},
        {kEmberfallClass, "offerBannerOpen", "(ZZ)V"},
        {kEmberfallClass, "getTwitterId", "()J"},
        {kEmberfallClass, "getPriceById", "(Ljava/lang/String;)I"},
        {kEmberfallClass, "beginPurchaseItemStatic", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {kEmberfallClass, "checkConsumeItem", kTextArgument},
        {kEmberfallClass, "getProductsInfo", "([Ljava/lang/String;)I"},
        {kEmberfallClass, "reportInstallLandingPage", kTextArgument},
        {kEmberfallClass, "reportTutorialEndEvent", "()V"},
        {kEmberfallClass, "reportPurchaseEvent", kTextArgument},
    };
    for (const MethodKey& method : methods) registry.answerDefault(method);
    // This needs an explicit answer because the zero of an int result would be 0, not -1.
    registry.answer({kEmberfallClass, "getConnectionState", "()I"}, int32_t{-1});
}

// A null path argument holds no string, so get_if gives null and the answer is false. at(0) throws
// if the method was called without arguments.
bool pathArgumentIsDirectory(const std::vector<HostValue>& arguments) {
    const auto* path = std::get_if<std::string>(&arguments.at(0));
    return path && engine::FileUtils::getInstance()->isDirectoryExist(*path);
}

// An empty path is refused here and does not reach FileUtils.
bool makeDirectoryOfArgument(const std::vector<HostValue>& arguments) {
    const auto* path = std::get_if<std::string>(&arguments.at(0));
    return path && !path->empty() && engine::FileUtils::getInstance()->createDirectory(*path);
}

}  // namespace

void installHeadlessHost(HostRegistry& registry, const HeadlessHostOptions& options) {
    installDefaults(registry);
    registry.answer({kDeviceClass, "getDeviceDIPScale", "()F"}, 1.0f);
    const std::string cachePath = withTrailingSlash(options.cachePath);
    // The lambda keeps its own copy of the path because it runs long after the options may be
    // gone. The directory is made at the call, not at installation, and the path is answered even
    // if making it fails.
    registry.answerWith({kDeviceClass, "getCachePath", kText}, [cachePath](const std::vector<HostValue>&) {
        if (!cachePath.empty()) engine::FileUtils::getInstance()->createDirectory(cachePath);
        return HostValue(cachePath);
    });
    registry.answer({kDeviceClass, "getDeviceName", kText}, options.deviceName);
    registry.answer({kDeviceClass, "getOSVersion", kText}, options.osVersion);
    registry.answer({kEmberfallClass, "getAppVersion", kText}, options.appVersion);
    registry.answerWith({kEmberfallClass, "isDirectory", "(Ljava/lang/String;)Z"},
                        [](const std::vector<HostValue>& arguments) { return pathArgumentIsDirectory(arguments); });
    registry.answerWith({kEmberfallClass, "makeDirectory", "(Ljava/lang/String;)Z"},
                        [](const std::vector<HostValue>& arguments) { return makeDirectoryOfArgument(arguments); });
    registry.answer({kEmberfallClass, "registerCustomFont", "(Ljava/lang/String;Ljava/lang/String;)Z"}, true);
    registry.answer({kEmberfallClass, "openURLStatic", "(Ljava/lang/String;Z)Z"}, false);
    // The key comes from the engine's own constants, so a renamed reset method stays in step with
    // this answer.
    registry.answerWith({engine::enginehost::kClassPath, engine::enginehost::kResetPreferences,
                         engine::enginehost::kResetPreferencesSignature},
                        [](const std::vector<HostValue>&) {
                            engine::UserDefault::getInstance()->reset();
                            return HostValue();
                        });
}

// Members are built in declaration order: the registry before the VM that refers to it, and the
// previous VM is read before the body replaces it.
FakeHost::FakeHost() : m_vm(m_registry), m_previous(engine::JniHelper::getJavaVM()) {
    engine::JniHelper::setJavaVM(m_vm.javaVM());
}

// The body runs before the members are destroyed, so the engine stops pointing at this VM while it
// still exists.
FakeHost::~FakeHost() {
    engine::JniHelper::setJavaVM(m_previous);
}

}  // namespace fakejni
