/*
 * Turns the host's store answers into a state that listeners read once they are notified. A
 * purchase or recovery resets the state, goes out through KXBillingService and ends in an onResult
 * callback, which stores the outcome before posting. Product queries keep a flag of their own and
 * are answered within the call.
 */
#include "core/KXBillingManager.h"

#include "core/KXBillingService.h"
#include "core/KXLocalizedString.h"
#include "engine/notify/NotificationCenter.h"

namespace {

void post(const char* name) {
    engine::NotificationCenter::getInstance()->postNotification(name);
}

}  // namespace

KXBillingManager* KXBillingManager::sharedManager() {
    static KXBillingManager manager;
    return &manager;
}

void KXBillingManager::setUpBillingService() {
    KXBillingService::setUpBillingService();
}

bool KXBillingManager::isAbleAppPurchase() const {
    return KXBillingService::canApplicationPurchase();
}

void KXBillingManager::getProductList(const std::vector<std::string>& productIds) {
    m_productInfoReady = false;
    if (productIds.empty()) {
        onResultGetProductInfoFailed();
        return;
    }
    const std::optional<int> found = KXBillingService::getProductsInfo(productIds);
    // No answer and a partial count both fail: three ids need an answer of exactly 3.
    if (found && *found == static_cast<int>(productIds.size())) {
        onResultGetProductInfoSuccess();
    } else {
        onResultGetProductInfoFailed();
    }
}

void KXBillingManager::onResultGetProductInfoSuccess() {
    m_productInfoReady = true;
    post(kProductListNotification);
}

void KXBillingManager::onResultGetProductInfoFailed() {
    m_productInfoReady = false;
    post(kProductListNotification);
}

KXBillingManager::Product KXBillingManager::getProductInfoByID(const std::string& productId) const {
    Product product;
    product.price = KXBillingService::getPriceById(productId);
    return product;
}

void KXBillingManager::buyItem(const std::string& productId, const std::string& sessionKey) {
    // Set before the host call, so that a result arriving during the call is not overwritten.
    m_productId = productId;
    m_state = kStateNone;
    KXBillingService::beginPurchaseItem(productId, sessionKey);
}

void KXBillingManager::checkRecover(const std::string& sessionKey) {
    m_productId.clear();
    m_state = kStateNone;
    // Without a session key the host is not asked, yet the recovery still ends with its
    // announcement, so a waiting listener gets its answer.
    if (sessionKey.empty()) {
        onResultRecover();
    } else {
        KXBillingService::checkConsumeItem(sessionKey);
    }
}

void KXBillingManager::resultNotify() {
    post(kResultNotification);
}

void KXBillingManager::announce(int state) {
    m_state = state;
    resultNotify();
}

void KXBillingManager::onResultGetItem(const std::string& /*item*/) {
    // Only records the state; listeners hear nothing until a later result goes through announce.
    m_state = kStateGotItem;
}

void KXBillingManager::onResultSuccess(const std::string& /*receipt*/) {
    announce(kStateSuccess);
}

void KXBillingManager::onResultCancel() {
    announce(kStateCancel);
}

void KXBillingManager::onResultFailure(const std::string& /*message*/, int /*code*/) {
    announce(kStateFailure);
}

void KXBillingManager::onResultRecover() {
    announce(kStateRecovered);
}

int KXBillingManager::getPurchaseLimitByAge(int age) {
    if (age == 0) return 0;
    // Age 15 gives 5000, 16 to 19 give 30000, and 20 gives kNoLimit.
    if (age <= 15) return 5000;
    if (age < kAdultAge) return 30000;
    return kNoLimit;
}

int KXBillingManager::getPurchaseStatus(const std::string& productId) const {
    const int price = getProductInfoByID(productId).price;
    // Tested before the limit, which is 0 for an unknown age and would report a priced product as
    // over the limit.
    if (m_age == 0) return kStatusAgeUnknown;
    const int limit = getPurchaseLimitByAge(m_age);
    // kNoLimit is -1 and must not enter the comparison. The limit itself may be reached: at age 15
    // with 4500 spent, a price of 500 gives kStatusNeedsConsent and 501 gives kStatusOverLimit.
    if (limit != kNoLimit && static_cast<float>(price) + m_monthlyPurchaseSum > static_cast<float>(limit)) {
        return kStatusOverLimit;
    }
    return m_age < kAdultAge ? kStatusNeedsConsent : kStatusAllowed;
}

std::string KXBillingManager::getPurchaseLimitLabel(int age) {
    const int limit = getPurchaseLimitByAge(age);
    if (limit == kNoLimit) return KXLocalizedString::get("UI_PURCHASE_VERIFY_NOLIMIT");
    return KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_PURCHASE_LABEL_PURCHASE_PRICE"), limit);
}

void KXBillingManager::resetForTesting() {
    m_state = kStateNone;
    m_productId.clear();
    m_productInfoReady = false;
    m_monthlyPurchaseSum = 0.0f;
    m_age = 0;
}
