/*
 * Declares one view that is at once layer, table data source, table delegate and sort delegate, so
 * the table and the sort control both call back into it. The list type decides which records the
 * rows show and whether they can be set.
 */
#pragma once

#include <string>

#include "Hero/View/KXUIHeroLayer.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXSortDelegate.h"

namespace engine {
class LabelTTF;
class ScrollView;
}  // namespace engine
class KXSortNode;
class KXTableView;

// The player's heroes in one scrolling row: tab 3 of the hero screen (sortable, with set, replace and remove
// buttons) and, as the result list, the heroes of an eleven draw.
class HeroListView : public KXUIHeroLayer,
                     public engine::LayoutNodeLoadedListener,
                     public engine::LayoutMemberAssigner,
                     public engine::TableViewDelegate,
                     public engine::TableViewDataSource,
                     public engine::LayoutSelectorResolver,
                     public KXSortDelegate {
public:
    // Picks the source read by heroAt and by the cell count; rows of kResultList have no set
    // button.
    enum ListType { kHeroList = 1, kResultList = 2 };

    // Used for the layer itself and for the table that replaces the scroll view.
    static constexpr int kTouchPriority = -110;
    static constexpr int kSortEntries = 4;
    // Shared by every node given to addToTableView, so it does not tell two of them apart.
    static constexpr int kTableChildTag = 1000;

    static HeroListView* create() { return engine::createWithInit<HeroListView>(); }

    HeroListView() : KXUIHeroLayer(kTouchPriority) {}

    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;

    void setListType(int type);
    int getListType() const { return m_listType; }
    void reloadView() override;
    // Takes an index into the manager's list and removes, replaces or places that hero.
    void sendSet(int index);
    void pushInfo(engine::Ref* item);
    void pushSet(engine::Ref* item);
    void addToTableView(engine::Node* node);
    void returnLayer() override;

    int numberOfSortList() override { return kSortEntries; }
    std::string getSortText(int index) override;
    int getSortType() override;
    void sortRequest(int index) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    KXTableView* getTableView() const { return m_tableView; }
    KXSortNode* getSortList() const { return m_sortList; }
    engine::LabelTTF* getLimitLabel() const { return m_limitLabel; }

private:
    // Null without a controller, for a negative index and past the end of the results.
    const Tovin::HeroData* heroAt(int index) const;

    // Bound from the layout name "tableView"; null again once the table has taken its place.
    engine::ScrollView* m_scrollView = nullptr;
    KXTableView* m_tableView = nullptr;
    KXSortNode* m_sortList = nullptr;
    engine::LabelTTF* m_limitLabel = nullptr;
    // Measured once from the row layout and the same for all rows.
    engine::Size m_cellSize;
    int m_listType = kHeroList;
};

KX_LAYOUT_LOADER(HeroListViewLoader, HeroListView, engine::LayerLoader)
