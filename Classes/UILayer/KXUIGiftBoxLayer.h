/*
 * Declares a popup panel that lists gifts in a table and takes them in one at a time. A layout
 * loader fills it: members are bound by name through onAssignMember, and onNodeLoaded follows once
 * a node is complete. The panel is data source and delegate of its table, so rows and touches come
 * back to it. Separate handlers take the answers to the list request and to the receive request.
 */
#pragma once

#include <string>
#include <vector>

#include "UILayer/KXGiftInfo.h"
#include "core/KXApi.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// Forward declarations are enough here, because these types appear in this header only behind
// pointers.
class KXMessageLayer;
class KXNetwork;
namespace engine {
class Dictionary;
class ScrollView;
}  // namespace engine

// The gift box: the gifts waiting for the player, received one at a time and applied to the player state.
class KXUIGiftBoxLayer : public KXUILayer,
                         public engine::TableViewDataSource,
                         public engine::TableViewDelegate,
                         public engine::LayoutMemberAssigner,
                         public engine::LayoutNodeLoadedListener {
public:
    // Lower values get touches first, so a control inside the panel needs a value below -110 to be
    // served ahead of it.
    static constexpr int kTouchPriority = -110;
    static constexpr const char* kLayoutName = "GiftBoxView";

    static KXUIGiftBoxLayer* create() { return engine::createWithInit<KXUIGiftBoxLayer>(); }

    KXUIGiftBoxLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    void updateLayer();
    // Ignores its argument; the overload exists to give updateLayer the signature of a node
    // callback.
    void updateLayer(engine::Node*) { updateLayer(); }
    void receiveCoupon();
    void exceedAlert();
    // Applies a receive answer to the player; the popup to show afterwards, or null.
    KXMessageLayer* getGift(const engine::Dictionary* answer, const KXGiftInfo& gift);
    void closeLayerWithClearFlag();
    void closeLayerWithClearFlag(engine::Node*) { closeLayerWithClearFlag(); }
    void reloadView() override;
    void receiveAPIRenposeCouponList(KXNetwork* network, KXApi::ResponseData* response);
    void receiveAPIRenposeCouponUse(KXNetwork* network, KXApi::ResponseData* response);

    // The row's gift becomes the one being received, after the player confirmed.
    void chooseGift(int index);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    const std::vector<KXGiftInfo>& getGifts() const { return m_gifts; }
    engine::TableView* getTableView() const { return m_tableView; }
    int getReceivingIndex() const { return m_receiving; }

private:
    void confirmReceive(engine::Node* popup);
    void confirmExceed(engine::Node* popup);
    void enableAfterError(engine::Node* popup);
    void send(bool list);
    void pushPopup(KXMessageLayer* popup);
    const KXGiftInfo* receivingGift() const;

    engine::ScrollView* m_layoutScroll = nullptr;
    engine::TableView* m_tableView = nullptr;
    engine::Size m_cellSize;
    std::vector<KXGiftInfo> m_gifts;
    unsigned int m_rowCount = 0;
    // Starts at -1, an index no row can have, because 0 already means the first gift.
    int m_receiving = -1;
    int m_sequence = 0;
};

KX_LAYOUT_LOADER(KXUIGiftBoxLayerLoader, KXUIGiftBoxLayer, engine::LayerLoader)
