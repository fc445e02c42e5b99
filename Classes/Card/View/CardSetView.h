/*
 * Declares the deck tab, which is its own table data source, touch delegate and layout binder. It
 * keeps no deck of its own: cards and costs are read from the controller's store on each redraw,
 * so reloadView has to follow a change to a deck. Only the counts of new cards live here, and they
 * last until a slot of that deck is touched or clearNewCardCount is called.
 */
#pragma once

#include <string>

#include "Card/CardManager.h"
#include "Card/View/KXUICardLayer.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class ScrollView;
}  // namespace engine

class KXTableView;

// The deck tab: the three attack and three defence slots of the decks being edited, with their costs and the
// count of cards drawn since the player last looked at each deck.
class CardSetView : public KXUICardLayer,
                    public engine::TableViewDataSource,
                    public engine::TableViewDelegate,
                    public engine::LayoutMemberAssigner,
                    public engine::LayoutSelectorResolver,
                    public engine::LayoutNodeLoadedListener {
public:
    static constexpr int kTouchPriority = -110;
    // Two more than kDeckCells. The extra cells are invisible but take up width, so the row can
    // scroll past the last slot.
    static constexpr int kCellCount = 8;
    // Both decks together; cells from this number on carry no card and ignore touches.
    static constexpr int kDeckCells = 6;
    static constexpr float kCellExtraWidth = 60.0f;
    static constexpr float kCellHeight = 400.0f;
    // Tag of the first attack slot given to selectDeckCard; the slot number is added to it, so
    // three slots use 11 to 13.
    static constexpr int kAttackSlotTag = 11;
    // The same for the defence deck, giving 21 to 23.
    static constexpr int kDefenceSlotTag = 21;
    static constexpr float kOverCostScale = 1.2f;
    static constexpr float kCountFontSize = 18.0f;

    static CardSetView* create() { return engine::createWithInit<CardSetView>(); }

    CardSetView() : KXUICardLayer(kTouchPriority) {}

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void reloadView() override;
    KXTableView* getTableView() const { return m_tableView; }
    void showCardDetail(engine::Ref* sender);
    // Adds drawn cards to the deck's mark; a count of 0 hides it.
    void addNewCardCount(bool attack, int n);
    void clearNewCardCount(bool attack);
    // Attack is index 0 and defence index 1, here and in the icon array.
    int getNewCardCount(bool attack) const { return m_newCardCounts[attack ? 0 : 1]; }
    engine::Node* getNewCardIcon(bool attack) const { return m_newCardIcons[attack ? 0 : 1]; }
    engine::LabelTTF* getCostValue(bool attack) const { return attack ? m_atkCostValue : m_defCostValue; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView*) override { return kCellCount; }
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

private:
    // Gives EmptyCard for a cell outside 0 to kDeckCells - 1, so callers test for an empty card
    // and need no range check.
    Tovin::CardManager::CardData* slotCard(int cell) const;
    void showCost(engine::LabelTTF* label, int deckType) const;
    void showNewCardCount(bool attack);

    engine::LabelTTF* m_atkCostValue = nullptr;
    engine::LabelTTF* m_defCostValue = nullptr;
    engine::LabelTTF* m_defCostMax = nullptr;
    engine::LabelTTF* m_atkCostMax = nullptr;
    // Null again once the table has replaced it.
    engine::ScrollView* m_scrollView = nullptr;
    // Starts out in the layout and is moved into the table's container when the table is created.
    engine::Node* m_defBackNode = nullptr;
    engine::Node* m_atkBackNode = nullptr;
    // The marks: the layout's, then the count badges that replace them.
    engine::Node* m_newCardIcons[2] = {};
    KXTableView* m_tableView = nullptr;
    // Set once on load; it also fixes where the defence background stands.
    engine::Size m_cellSize;
    // Added to by addNewCardCount and reset per deck; the matching icon is redrawn with each
    // change.
    int m_newCardCounts[2] = {0, 0};
};

KX_LAYOUT_LOADER(CardSetViewLoader, CardSetView, engine::LayerLoader)
