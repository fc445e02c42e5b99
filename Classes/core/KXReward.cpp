/*
 * Forwards advertising and purchase events to static methods of the Java host, and gates the offer
 * wall's availability check and banners on a server flag held in the network cache. Showing the
 * wall and setting its user id go to the host without that check.
 */
#include "core/KXReward.h"

#include "KXBuildSettings.h"
#include "core/KXApi.h"
#include "core/KXHostClasses.h"
#include "core/KXNetwork.h"
#include "engine/jni/JniHelper.h"

using engine::JniHelper;
using kxhost::kEmberfall;
using kxhost::kTextArgument;

namespace {

bool offerWallOffered() {
    return KXNetwork::sharedNetrork()->getNetworkCache()->isOfferWallAvailable();
}

}  // namespace

void KXReward::reportInstallLandingPage() {
    JniHelper::callStaticVoidMethod(kEmberfall, "reportInstallLandingPage", kTextArgument,
                                    KXApi::getStaticServerUrl() + KXBuildSettings::kInstallLandingPage);
}

void KXReward::endTutorialEvent(const std::string& /*text*/) {
    JniHelper::callStaticVoidMethod(kEmberfall, "reportTutorialEndEvent", "()V");
}

// The price crosses as decimal text, so 480 is sent as "480".
void KXReward::purchaseEvent(const std::string& /*itemName*/, int price, int /*count*/) {
    JniHelper::callStaticVoidMethod(kEmberfall, "reportPurchaseEvent", kTextArgument, std::to_string(price));
}

void KXReward::showOfferWall(const std::string& userId) {
    JniHelper::callStaticVoidMethod(kEmberfall, "showOfferWall", kTextArgument, userId);
}

void KXReward::setOfferWallUserId(const std::string& userId) {
    JniHelper::callStaticVoidMethod(kEmberfall, "sendOfferWallUserId", kTextArgument, userId);
}

bool KXReward::isEnableShowOfferWall() {
    // The server's flag comes first, so the host is not asked while the wall is off. A host
    // without the method counts as unable to show it.
    if (!offerWallOffered()) return false;
    return JniHelper::callStaticBooleanMethod(kEmberfall, "isEnableOfferWall", "()Z").value_or(false);
}

void KXReward::openBanner(bool first, bool second) {
    if (offerWallOffered()) JniHelper::callStaticVoidMethod(kEmberfall, "offerBannerOpen", "(ZZ)V", first, second);
}

// With the flag off this does nothing, even for a banner opened earlier.
void KXReward::closeBanner() {
    if (offerWallOffered()) JniHelper::callStaticVoidMethod(kEmberfall, "offerBannerClose", "()V");
}
