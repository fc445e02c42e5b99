#pragma once

#include <string>
#include <vector>

#include "camp/KXUIMarketViewLayer.h"

// The three protection shields, sold for gems. Each one bought cannot be bought again until its own cool-down
// has passed; a tap during it tells how long is left and sends nothing.
class KXUIShieldLayer : public KXUIMarketViewLayer {
public:
    static constexpr int kPictureTag = 10;
    static constexpr int kCoolDownTag = 11;

    struct ShieldItem {
        int id = 0;  // the shield kind the server knows
        int gemPrice = 0;
        int shieldDays = 0;
        int coolDownDays = 0;
        std::string image;
    };

    static KXUIShieldLayer* create();
    ~KXUIShieldLayer() override;

    void setupDataSource() override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    const std::vector<ShieldItem>& getItems() const { return m_items; }

private:
    KXUIShieldLayer() : KXUIMarketViewLayer(kShopTypeShields) {}
    void buyShield(engine::Ref* sender);
    void onBuyShield(KXNetwork* network, KXApi::ResponseData* response);

    std::vector<ShieldItem> m_items;
    int m_requestSequence = 0;  // the purchase still unanswered
};
