#pragma once

#include <string>
#include <vector>

#include "engine/ui/TableView.h"
#include "shell/KXUILayer.h"

class KXTableView;

// One story script the developer menu can play.
struct KXDebugStoryData {
    enum Kind : int { kStageStory = 1, kTutorialStory = 3 };

    int kind = kStageStory;
    int first = 0;   // the stage, or the tutorial
    int second = 0;  // the timing, or the tutorial's part
};

// One row of the story list; it remembers whether its script was there when it was last shown.
class KXDebugStoryCell : public engine::TableViewCell {
public:
    static constexpr float kFontSize = 32.0f;

    static KXDebugStoryCell* create();

    bool init() override;
    // Shows the entry; a stage story's script is looked up again and colours the text.
    void setStoryData(const KXDebugStoryData& data);
    static std::string textOf(const KXDebugStoryData& data);

    const KXDebugStoryData& getStoryData() const { return m_data; }
    bool isExist() const { return m_exist; }
    engine::LabelTTF* getLabel() const { return m_label; }

private:
    KXDebugStoryData m_data;
    bool m_exist = true;
    engine::LabelTTF* m_label = nullptr;
};

// Plays any tutorial story or any stage story whose script is installed.
class KXDebugStory : public KXUILayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -8000;
    static constexpr int kStoryZOrder = 10000;

    static KXDebugStory* create();

    KXDebugStory();
    bool init() override;

    // Every tutorial story, then every installed stage story, in list order.
    static std::vector<KXDebugStoryData> collectEntries();

    const std::vector<KXDebugStoryData>& getEntries() const { return m_entries; }
    KXTableView* getTable() const { return m_table; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

private:
    void addBackground();
    void onStoryEnded(engine::Node* story);

    std::vector<KXDebugStoryData> m_entries;
    KXTableView* m_table = nullptr;
};
