#pragma once

#include <string>
#include <vector>

#include "engine/ui/TableView.h"
#include "shell/KXUILayer.h"

class KXTableView;

// Plays as another test user: the ids the test server's administration page lists, one a row; touching a row
// makes it the network client's user id.
class UserIDPicker : public KXUILayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -1000;

    static UserIDPicker* create();

    UserIDPicker();
    bool init() override;

    // Every id after "user_id=" in the page, in page order; false when the pattern cannot be used.
    static bool parseUserIds(const std::string& page, std::vector<std::string>& ids);

    const std::vector<std::string>& getUserIds() const { return m_userIds; }
    KXTableView* getTable() const { return m_table; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

private:
    std::vector<std::string> m_userIds;
    KXTableView* m_table = nullptr;
};
