/*
 * Declares the layer that sums up and lists unread raid help. It serves as data source and
 * delegate of its own table and resolves the members and the close handler its layout asks for.
 * Load the layout first, then call setEventData once per answer; the getters expose what that call
 * left behind. The list and the totals are rebuilt together, so they describe the same entries.
 */
#pragma once

#include <string>
#include <vector>

#include "Event/EventActivityCell.h"
#include "Event/RaidData.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

namespace engine {
class Dictionary;
class LabelTTF;
class Menu;
class ScrollView;
class Sprite;
}  // namespace engine

// The raid activity report the home screen shows after login: the help the player's bosses received and the
// bosses friends defeated since the log was last read, summed up above the list of those entries.
class EventActivityView : public KXUILayer,
                          public engine::TableViewDataSource,
                          public engine::TableViewDelegate,
                          public engine::LayoutMemberAssigner,
                          public engine::LayoutSelectorResolver,
                          public engine::LayoutNodeLoadedListener {
public:
    // Base of the layer's touch order; the menu and the table are placed relative to it.
    static constexpr int kTouchPriority = -110;
    static constexpr float kCharacterScale = 0.75f;

    static EventActivityView* create() { return engine::createWithInit<EventActivityView>(); }

    EventActivityView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    // The raid log answer; true when the report is worth showing (a log without entries shows the summary).
    bool setEventData(const engine::Dictionary* data);
    // Static and free of view state, so the raid tab can convert entries without this layer.
    static EventActivityCell::CellInfo getCellInfoByDictionary(const engine::Dictionary* entry);
    // Draws from the stored data alone, so it can be repeated without adding anything to the
    // totals.
    void reloadView() override;
    void closeLayer(engine::Ref* item);

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    const RaidData& getRaidData() const { return m_data; }
    const std::vector<EventActivityCell::CellInfo>& getEntries() const { return m_entries; }
    unsigned int getRowCount() const { return m_rowCount; }
    int getFriendDefeatPoints() const { return m_friendDefeatPoints; }
    engine::TableView* getTableView() const { return m_tableView; }
    engine::LabelTTF* getEventPoint() const { return m_eventPoint; }
    engine::LabelTTF* getActivityLabel() const { return m_activityLabel; }
    engine::LabelTTF* getDamageLabel() const { return m_damageLabel; }
    engine::Node* getBossNode() const { return m_bossNode; }
    engine::Sprite* getTrophySprite() const { return m_trophySprite; }
    engine::Menu* getMenu() const { return m_menu; }

private:
    engine::Size m_cellSize;
    // Fields that an answer leaves out keep their earlier value, except the boss type, which
    // becomes -1.
    RaidData m_data;
    // The unread entries of types 1 and 2, not the whole log.
    std::vector<EventActivityCell::CellInfo> m_entries;
    // Size of m_entries at the last reloadView; it lags behind when setEventData returns false
    // after clearing the list.
    unsigned int m_rowCount = 0;
    // Sum of the progress made by the listed entries, in percent.
    float m_totalBreak = 0.0f;
    // Bonuses of the type 2 entries, held at the int maximum instead of wrapping.
    int m_friendDefeatPoints = 0;
    // Kept apart from the points, since a defeat may bring a bonus of 0 and must still show as
    // one.
    bool m_friendDefeated = false;

    // Null once the table has taken its place.
    engine::ScrollView* m_layoutScroll = nullptr;
    engine::TableView* m_tableView = nullptr;
    engine::Menu* m_menu = nullptr;
    engine::LabelTTF* m_eventPoint = nullptr;
    engine::LabelTTF* m_activityLabel = nullptr;
    // Holds the summary; shown while the boss type is above 0.
    engine::Node* m_bossNode = nullptr;
    engine::LabelTTF* m_damageLabel = nullptr;
    engine::Sprite* m_trophySprite = nullptr;
};

KX_LAYOUT_LOADER(EventActivityViewLoader, EventActivityView, engine::LayerLoader)
