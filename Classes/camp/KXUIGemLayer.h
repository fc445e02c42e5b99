#pragma once

#include <string>
#include <vector>

#include "camp/KXUIMarketViewLayer.h"
#include "shell/KXAppLifecycleListener.h"

namespace engine {
class LabelTTF;
}

// The treasure shop: gem packs sold for real money through the platform's store, then amounts of elixir, coin
// and ether sold for gems. Before a pack is bought the purchase status decides between the age check, the
// monthly-limit refusal, the parental-consent question and the plain confirmation.
class KXUIGemLayer : public KXUIMarketViewLayer, public KXAppLifecycleListener {
public:
    static constexpr int kGemPackCount = 5;
    static constexpr int kConfirmPopupTag = 489032;
    static constexpr int kInfoPanelTag = 20;
    static constexpr int kInfoPanelZOrder = 2;
    static constexpr int kDefaultFocusType = 3;
    static constexpr float kPurchaseDelay = 0.1f;
    static constexpr float kResultDelay = 0.1f;
    static constexpr float kRevalidateDelay = 0.2f;

    struct Product {
        int amount = 0;
        int resourceType = 0;  // 3 gems, 1 ether, 2 coin, 5 elixir
        int price = 0;         // the store's price for a pack
        std::string title;
        std::string productId;  // packs only
        std::string priceText;
        int pictureIndex = 1;  // the pack (1 to 5) or the offer's step (1 to 3)
    };

    static KXUIGemLayer* create();
    ~KXUIGemLayer() override;

    // The resource whose first product the list scrolls to once the products are known.
    void setFocusResourceType(int type) { m_focusResourceType = type; }
    // The age check's closing popup: the purchase it interrupted is validated again.
    void endAgeVarify();
    void onAgeVerified(engine::Node*) { endAgeVarify(); }
    // Rebuilds the products from the store's answer and the player's current amounts.
    void reloadDataSource();

    bool isEnableRemoveByBack() override { return false; }
    void setupDataSource() override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void onEnter() override;
    void onExit() override;
    // A purchase may send the application to the background; the home layer must not hear of it meanwhile.
    void onEnterBackground() override {}
    void onEnterForeground() override {}

    const std::vector<Product>& getProducts() const { return m_products; }
    engine::LabelTTF* getMonthlyPurchaseLabel() const { return m_purchaseLabel; }
    engine::LabelTTF* getMonthlyLimitLabel() const { return m_limitLabel; }

private:
    KXUIGemLayer() : KXUIMarketViewLayer(kShopTypeTreasure) {}
    void addGemPacks();
    void addResourceOffers();
    bool isGemPack(int index) const;
    void addPurchaseInfoPanel();
    void updatePurchaseInfo();
    void onProductList(engine::Ref* notification);

    void tapResourceOffer(int index);
    void buyResource(engine::Ref* sender);
    void onBuyResource(KXNetwork* network, KXApi::ResponseData* response);

    void validatePurchase();
    void validateLater(float dt);
    void pushOverShop(KXUILayer* panel);
    void showConfirmation();
    void onConsent(engine::Node*) { showConfirmation(); }
    void onConfirmPurchase(engine::Node* popup);
    void onCancelPurchase(engine::Node* popup);
    void startPurchase(float dt);
    void onBillingResult(engine::Ref* notification);
    void checkBillingResult(float dt);
    std::string finishSuccessfulPurchase(const Product& product);

    std::vector<Product> m_products;
    int m_focusResourceType = kDefaultFocusType;
    bool m_validating = false;
    bool m_billingResultPending = false;
    int m_billingResult = 0;
    engine::LabelTTF* m_purchaseLabel = nullptr;
    engine::LabelTTF* m_limitLabel = nullptr;
    int m_requestSequence = 0;  // the resource purchase still unanswered
};
