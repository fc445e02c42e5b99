#pragma once

#include <string>
#include <vector>

// The game's side of in-app purchases, which the host performs with the platform's store: the product infos,
// a purchase and its result, the recovery of purchases left over from an earlier run, and the monthly purchase
// limits by age that the gem shop applies before a purchase. Results arrive from the host as callbacks and are
// announced as "billingResult" (purchase and recovery) and "getProductList" (product infos).
class KXBillingManager {
public:
    static constexpr const char* kResultNotification = "billingResult";
    static constexpr const char* kProductListNotification = "getProductList";

    // The purchase state the gem shop reads when told "billingResult".
    enum PurchaseState {
        kStateNone = 0,
        kStateGotItem = 1,
        kStateSuccess = 2,
        kStateCancel = 3,
        kStateFailure = 4,
        kStateRecovered = 5,
    };
    // What getPurchaseStatus answers.
    enum PurchaseStatus {
        kStatusAllowed = 0,
        kStatusOverLimit = 1,
        kStatusNeedsConsent = 2,
        kStatusAgeUnknown = 3,
    };
    static constexpr int kNoLimit = -1;
    static constexpr int kAdultAge = 20;

    // The counts and texts are the other platform's store data and stay empty here.
    struct Product {
        int category = 0;
        int count = 0;
        int price = 0;  // in the store's price units
        std::string priceText;
        std::string title;
        std::string description;
    };

    static KXBillingManager* sharedManager();
    virtual ~KXBillingManager() = default;
    KXBillingManager(const KXBillingManager&) = delete;
    KXBillingManager& operator=(const KXBillingManager&) = delete;

    void setUpBillingService();
    bool isAbleAppPurchase() const;

    // Announces "getProductList"; the product list flag tells whether the store knew every id.
    void getProductList(const std::vector<std::string>& productIds);
    void onResultGetProductInfoSuccess();
    void onResultGetProductInfoFailed();
    Product getProductInfoByID(const std::string& productId) const;

    // The session key lets the host complete the purchase with the game server.
    void buyItem(const std::string& productId, const std::string& sessionKey);
    // After each login: has the host finish purchases left over; ends with state kStateRecovered.
    void checkRecover(const std::string& sessionKey);
    void resultNotify();

    // The host's store results.
    void onResultGetItem(const std::string& item);
    void onResultSuccess(const std::string& receipt);
    void onResultCancel();
    void onResultFailure(const std::string& message, int code);
    void onResultRecover();

    // The monthly limit in the store's price units; kNoLimit for adults, 0 while the age is not given.
    static int getPurchaseLimitByAge(int age);
    // One of PurchaseStatus for buying the product now.
    int getPurchaseStatus(const std::string& productId) const;
    static std::string getPurchaseLimitLabel(int age);

    int getResultCode() const { return m_state; }
    void setResultCode(int state) { m_state = state; }
    const std::string& getProductId() const { return m_productId; }
    bool isProductInfoReady() const { return m_productInfoReady; }
    void setProductInfoReady(bool ready) { m_productInfoReady = ready; }
    float getMonthlyPurchaseSum() const { return m_monthlyPurchaseSum; }
    void setMonthlyPurchaseSum(float sum) { m_monthlyPurchaseSum = sum; }
    // 0 while the player has not given a birth date.
    int getAge() const { return m_age; }
    void setAge(int age) { m_age = age; }

    // Back to a fresh manager (tests).
    void resetForTesting();

private:
    KXBillingManager() = default;
    void announce(int state);

    int m_state = kStateNone;
    std::string m_productId;
    bool m_productInfoReady = false;
    float m_monthlyPurchaseSum = 0.0f;
    int m_age = 0;
};
