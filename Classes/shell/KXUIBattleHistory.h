#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/TableView.h"
#include "shell/KXUILayer.h"

namespace engine {
class Array;
}

// The attack report: the attacks the player's camp suffered since the last login ("name", "level", "time",
// "cup" each), newest first, against the server time of the answer that brought them.
class KXUIBattleHistory : public KXUILayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -256;
    static constexpr int kBlockerPriority = -255;
    static constexpr std::size_t kMaxRows = 32;
    static constexpr int kTextureFileType = 3;
    static constexpr int kTableZOrder = 50;
    static constexpr int kScrollingRowCount = 3;  // up to this many rows the list stands still
    static const engine::Size kCellSize;

    struct CellInfo {
        std::string name;
        std::string timeAgo;
        int64_t time = 0;
        int level = 0;
        int cup = 0;
    };

    // Null when there is nothing to report.
    static KXUIBattleHistory* create(engine::Array* attacks, int64_t now);
    ~KXUIBattleHistory() override;

    bool init() override;

    // At most the first kMaxRows entries, newest first.
    static std::vector<CellInfo> parse(const engine::Array* attacks, int64_t now);
    // Never negative: an attack stamped after "now" (clock skew) reads as just now.
    static std::string timeAgoText(int64_t elapsedSeconds);
    static int totalCup(const std::vector<CellInfo>& rows);

    const std::vector<CellInfo>& getRows() const { return m_rows; }
    engine::TableView* getTable() const { return m_table; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

private:
    KXUIBattleHistory(std::vector<CellInfo> rows, int64_t now);
    void addTotal(engine::Node* base);
    void onOkPressed(engine::Ref* sender);

    int64_t m_now;
    engine::TableView* m_table = nullptr;
    std::vector<CellInfo> m_rows;
};

// One attack of the report, drawn once.
class KXUIBattleHistoryCell : public engine::TableViewCell {
public:
    static KXUIBattleHistoryCell* create(const KXUIBattleHistory::CellInfo& row, const engine::Size& size);

private:
    bool initWithRow(const KXUIBattleHistory::CellInfo& row, const engine::Size& size);
};
