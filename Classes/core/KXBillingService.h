#pragma once

#include <optional>
#include <string>
#include <vector>

// The host calls of in-app billing. The session key goes only to the host methods that complete a purchase
// with the game server.
class KXBillingService {
public:
    static bool canApplicationPurchase() { return true; }
    // The host's store connection is set up by the host itself on this platform.
    static void setUpBillingService() {}

    // 0 without a host.
    static int getPriceById(const std::string& productId);
    static void beginPurchaseItem(const std::string& productId, const std::string& sessionKey);
    static void checkConsumeItem(const std::string& sessionKey);
    // How many of the products the store found; empty without a host.
    static std::optional<int> getProductsInfo(const std::vector<std::string>& productIds);
};
