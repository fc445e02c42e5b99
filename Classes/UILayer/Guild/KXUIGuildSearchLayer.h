#pragma once

#include <string>

#include "core/KXApi.h"
#include "engine/ui/TableView.h"
#include "shell/KXTabView.h"

class KXEditBox;
class KXNetwork;
namespace engine {
class Array;
class Dictionary;
class LabelTTF;
}  // namespace engine

// The guild search page: the player types a text, the server answers with the guilds that match, and a row
// opens that guild's page.
class KXUIGuildSearchLayer : public KXUITab, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -120;
    static constexpr float kTableWidth = 1045.0f;
    static constexpr float kTableHeight = 450.0f;
    static constexpr float kRowHeight = 110.0f;

    static KXUIGuildSearchLayer* create();

    KXUIGuildSearchLayer() : KXUITab(kTouchPriority) {}
    ~KXUIGuildSearchLayer() override;

    bool init() override;
    void onEnter() override;

    // Also the input box's return key.
    void pushSearch(engine::Ref* item);
    void receiveSResponseForSearch(KXNetwork* network, KXApi::ResponseData* response);
    void enableLayer() override;
    void disableLayer() override;
    // Switches between the guilds of the player's language and all guilds.
    void toggleSearch(engine::Ref* item);

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;

    KXEditBox* getInputBox() const { return m_inputBox; }
    engine::LabelTTF* getHintLabel() const { return m_hintLabel; }
    engine::LabelTTF* getFilterLabel() const { return m_filterLabel; }
    engine::TableView* getTable() const { return m_table; }
    unsigned int getRowCount() const { return m_rowCount; }
    bool isLanguageFilter() const { return m_languageFilter; }

private:
    const engine::Dictionary* entryAt(unsigned int index) const;
    void onInputReturn(engine::Node* box);

    KXEditBox* m_inputBox = nullptr;
    engine::LabelTTF* m_hintLabel = nullptr;
    unsigned int m_rowCount = 0;
    engine::Array* m_results = nullptr;  // retained
    // Off: a search over every guild, whatever its language.
    bool m_languageFilter = false;
    engine::TableView* m_table = nullptr;
    engine::LabelTTF* m_filterLabel = nullptr;
    std::string m_query;
};
