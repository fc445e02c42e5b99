/*
 * Forwards billing calls to static Java methods of the host class through JNI. Each signature
 * string has to match both the Java method and the arguments passed.
 */
#include "core/KXBillingService.h"

#include "core/KXHostClasses.h"
#include "engine/jni/JniHelper.h"

using engine::JniHelper;
using kxhost::kEmberfall;

int KXBillingService::getPriceById(const std::string& productId) {
    return JniHelper::callStaticIntMethod(kEmberfall, "getPriceById", "(Ljava/lang/String;)I", productId).value_or(0);
}

void KXBillingService::beginPurchaseItem(const std::string& productId, const std::string& sessionKey) {
    // Both arguments are strings, so the signature cannot catch a swap: product id first, session
    // key second.
    JniHelper::callStaticVoidMethod(kEmberfall, "beginPurchaseItemStatic", "(Ljava/lang/String;Ljava/lang/String;)V",
                                    productId, sessionKey);
}

void KXBillingService::checkConsumeItem(const std::string& sessionKey) {
    JniHelper::callStaticVoidMethod(kEmberfall, "checkConsumeItem", kxhost::kTextArgument, sessionKey);
}

// The optional is passed on as it is, so the caller can tell no answer from a count of 0.
std::optional<int> KXBillingService::getProductsInfo(const std::vector<std::string>& productIds) {
    return JniHelper::callStaticIntMethod(kEmberfall, "getProductsInfo", "([Ljava/lang/String;)I", productIds);
}
