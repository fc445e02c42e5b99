/*
 * Declares a card list that fills its own table and serves as delegate to its sort menu and as
 * binder for its layout. A caller creates it through the layout, sets the select type and then
 * reloads; after that, touches and sort requests go to the card controller. Most node pointers
 * stay null when the layout lacks the node, and the code tests them before use. Cell numbers and
 * card list indices differ by one while the no-card cell is shown, so the two must not be mixed.
 */
#pragma once

#include <string>

#include "Card/CardManager.h"
#include "Card/View/KXUICardLayer.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXSortDelegate.h"

namespace engine {
class LabelTTF;
class ScrollView;
class Sprite;
}  // namespace engine

class KXSortNode;
class KXTableView;
class SelectCardCell;

// The sortable card list behind every card choice: a deck slot, the enhance base, the materials, the sale tab and
// the eleven results of a draw. One row of cells; what a cell shows depends on the choice being made.
class CardSelectView : public KXUICardLayer,
                       public KXSortDelegate,
                       public engine::TableViewDataSource,
                       public engine::TableViewDelegate,
                       public engine::LayoutMemberAssigner,
                       public engine::LayoutSelectorResolver,
                       public engine::LayoutNodeLoadedListener {
public:
    // Handed to both the base layer and the table, so the two share one priority.
    static constexpr int kTouchPriority = -110;
    // Has to match the rows that sortTypeByCount and countBySortType know, 0 to 3.
    static constexpr int kSortEntries = 4;
    static constexpr float kSlideSeconds = 0.2f;

    // The type is passed around as a plain int, and showState treats a value outside the first
    // four like kElevenResults, marking only the highlighted card.
    enum SelectType { kDeckSlot = 0, kEnhanceBase = 1, kEnhanceMaterials = 2, kSale = 3, kElevenResults = 4 };

    static CardSelectView* create() { return engine::createWithInit<CardSelectView>(); }

    CardSelectView() : KXUICardLayer(kTouchPriority) {}

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    // Puts the one-row table in the layout's scroll view's place.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onExit() override;

    void setSelectType(int selectType);
    int getSelectType() const { return m_selectType; }
    KXTableView* getTableView() const { return m_tableView; }
    void updateSelectedCardInfo(const Tovin::CardManager::CardData* card);
    void reloadView() override;
    void returnLayer() override;
    void showCardDetail(engine::Ref* sender);

    // The menu asks by row number, from 0 to kSortEntries - 1; the text, the current row and the
    // request all use that numbering.
    int numberOfSortList() override { return kSortEntries; }
    std::string getSortText(int index) override;
    int getSortType() override;
    void sortRequest(int index) override;
    static int sortTypeByCount(int entry);
    static int countBySortType(int sortType);
    static std::string getSortTypeText(int sortType);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    bool hasNoneCell() const { return m_hasNoneCell; }
    const Tovin::CardManager::CardData* getHighlightedResult() const { return m_highlighted; }
    int getTouchedIndex() const { return m_touchedIndex; }
    engine::LabelTTF* getAllCardLabel() const { return m_allCardLabel; }
    engine::LabelTTF* getCostLabel() const { return m_costLabel; }
    engine::LabelTTF* getMyPans() const { return m_myPans; }
    engine::LabelTTF* getMenuLabel() const { return m_menuLabel; }
    engine::LabelTTF* getEffectNameLabel() const { return m_effectNameLabel; }
    engine::Node* getMenuIcon() const { return m_menuIcon; }
    engine::Node* getCostBack() const { return m_costBack; }
    KXSortNode* getSortList() const { return m_sortList; }

private:
    // The card of cell idx, with the no-card cell at 0 when there is one; the index in the list through listIndex.
    Tovin::CardManager::CardData* cardAtCell(unsigned int idx, int& listIndex) const;
    // Not meant for the no-card cell, which tableCellAtIndex handles itself.
    void showState(SelectCardCell* cell, const Tovin::CardManager::CardData* card) const;
    void explainGreyCell(const Tovin::CardManager::CardData* card);
    void scrollAfterReload();
    void updateInfoLine();

    // Holds the layout's scroll view only until the table takes its place, then goes back to null.
    engine::ScrollView* m_scrollView = nullptr;
    KXTableView* m_tableView = nullptr;
    engine::LabelTTF* m_effectNameLabel = nullptr;
    engine::LabelTTF* m_effectDescLabel = nullptr;
    engine::LabelTTF* m_allCardLabel = nullptr;
    KXSortNode* m_sortList = nullptr;
    // Shows the money to be gained in a sale and a "done" caption for the other choices.
    engine::LabelTTF* m_menuLabel = nullptr;
    engine::Node* m_menuIcon = nullptr;
    engine::LabelTTF* m_myPans = nullptr;
    // Used only for its position, which m_menuLabel takes over outside a sale.
    engine::Node* m_selectItem = nullptr;
    engine::Node* m_costBack = nullptr;
    engine::LabelTTF* m_costLabel = nullptr;
    int m_selectType = kSale;
    // Includes the no-card cell. It is refreshed only by reloadView, so it can lag behind the card
    // list until then.
    unsigned int m_cellCount = 0;
    engine::Size m_cellSize;
    bool m_hasNoneCell = true;
    // The draw result last touched. It points at a card owned elsewhere, or at EmptyCard while
    // nothing is highlighted, and is not null.
    const Tovin::CardManager::CardData* m_highlighted = &Tovin::CardManager::EmptyCard;
    // Table cell waiting to be slid into view, or -1 for none. scrollAfterReload and onExit reset
    // it.
    int m_touchedIndex = -1;
    // Sort type at the last reload; -1 means none has been seen yet.
    int m_lastSortType = -1;
};

KX_LAYOUT_LOADER(CardSelectViewLoader, CardSelectView, engine::LayerLoader)
