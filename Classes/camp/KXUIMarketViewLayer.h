#pragma once

#include <vector>

#include "core/KXApi.h"
#include "core/KXGameParameter.h"
#include "engine/ui/TableView.h"
#include "shell/KXUILayer.h"

class KXMainGameLayer;
class KXNetwork;
class KXMarketCell;
class KXTableView;
namespace engine {
class Sprite;
}

// The lists of the market, by the "ShopId" of the grade-1 building records they show.
enum ShopType : int {
    kShopTypeArmy = 1,
    kShopTypeDefences = 2,
    kShopTypeResources = 3,
    kShopTypeDecorations = 4,
    kShopTypeShields = 6,
    kShopTypeTreasure = 7,
    kShopTypeBuilders = 9,
};

// One horizontal list of the market with its resource header. A building chosen here leaves the panels and puts
// the camp into placing; paying and the builder belong to placing. The gem shop, the shield shop and the
// decoration list are lists of their own kinds of entry on this one.
class KXUIMarketViewLayer : public KXUILayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -120;
    // The table lets the list's buttons take touches first.
    static constexpr int kTablePriorityOffset = 5;
    static constexpr int kHeaderTag = 100;
    static constexpr int kHeaderZOrder = 1;
    static constexpr int kThumbnailTag = 10;
    static constexpr int kLockLabelTag = 11;
    static constexpr int kWebViewZOrder = 1000;
    static constexpr int kInfoButtonTag = 3;
    static constexpr int kOfferWallButtonTag = 4;
    static constexpr float kCellWidth = 380.0f;
    static constexpr float kCellHeight = 440.0f;
    static constexpr float kTableWidth = 1280.0f;
    static constexpr float kTableY = 130.0f;
    static constexpr float kConstructorPollSeconds = 0.1f;

    static KXUIMarketViewLayer* createWithShopType(ShopType type);
    ~KXUIMarketViewLayer() override;

    virtual void buildInterface();
    virtual void setupDataSource();

    // The header of the player's amounts, centred at the point.
    engine::Sprite* createBar(const engine::Point& point) const;
    void updateResourceLabel();
    // Leaves every panel with the camp placing the entry's building at the free spot nearest the camp's centre.
    void changeSettingMode(int index);
    // The confirmation of finishing the shortest construction with gems, for the entry tapped before it.
    void finishConstructionAndSetting(engine::Ref* sender);
    void observeConstructor(float dt);
    void showWebInfo(engine::Ref* sender);
    void closeWebView(engine::Node* view);
    void openOfferWall(engine::Ref* sender);

    void enableLayer() override;
    void disableLayer() override;
    void returnLayer() override;
    void onEnter() override;
    void onExit() override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* /*view*/) override {}
    void scrollViewDidZoom(engine::ScrollView* /*view*/) override {}

    ShopType getShopType() const { return m_shopType; }
    const std::vector<const KXGameParameter::BuildingData*>& getEntries() const { return m_entries; }
    int getCellCount() const { return m_cellCount; }
    KXTableView* getTableView() const { return m_tableView; }
    int getSelectedIndex() const { return m_selectedIndex; }

protected:
    explicit KXUIMarketViewLayer(ShopType type);
    bool init() override;
    // Lays the table out for the current cell count: narrowed to its cells and centred when they fit.
    void fitTable();
    void sortEntriesByOrders();
    // The thumbnail of a building type in its place on a cell, replacing an earlier one.
    static engine::Sprite* putThumbnail(engine::TableViewCell* cell, int buildingType);
    static KXMainGameLayer* home();

    ShopType m_shopType;
    std::vector<const KXGameParameter::BuildingData*> m_entries;
    int m_cellCount = 0;
    KXTableView* m_tableView = nullptr;
    int m_selectedIndex = -1;

private:
    void buildCell(KXMarketCell* cell, const KXGameParameter::BuildingData& record) const;
    void startSettingWhenFree(int index);

    int m_pendingIndex = -1;  // the entry waiting for a builder that gems are freeing
};

// The decorations the player took off the camp, as the server keeps them; placing one needs no builder.
class KXUIMarketDecoView : public KXUIMarketViewLayer {
public:
    static constexpr int kEmptyLabelTag = 12;

    static KXUIMarketDecoView* create();
    ~KXUIMarketDecoView() override;

    void setupDataSource() override;
    void onEnter() override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

private:
    KXUIMarketDecoView() : KXUIMarketViewLayer(kShopTypeDecorations) {}
    void onDecoList(KXNetwork* network, KXApi::ResponseData* response);

    int m_requestSequence = 0;  // the list request still unanswered
};
