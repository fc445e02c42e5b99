#pragma once

#include <string>

#include "core/KXApi.h"
#include "core/KXApiGuild.h"
#include "engine/ui/TableView.h"
#include "shell/KXTabView.h"
#include "shell/KXUserPopup.h"

class KXNetwork;
namespace engine {
class Array;
class Dictionary;
class MenuItem;
}  // namespace engine

// The base of every ranking tab: a table of the rows of a server list (its "top" entries, an invisible separator
// row, then the entries around the player) and the popup that visits another player's camp. A tab asks for its
// list once, on its first entry; the event tabs are given theirs instead.
class KXUIRankingLayer : public KXUITab,
                         public engine::TableViewDataSource,
                         public engine::TableViewDelegate,
                         public KXUserPopupDelegate {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr float kTableWidth = 1045.0f;
    static constexpr float kTableHeight = 580.0f;
    static constexpr float kRowHeight = 110.0f;
    static constexpr int kPopupZOrder = 6;

    KXUIRankingLayer() : KXUITab(kTouchPriority) {}
    ~KXUIRankingLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The local lists are never shown.
    bool isGlobal() const { return true; }
    // An event's list {"top", "close"}, taken only while the tab holds none; the table reloads on entry.
    void setDataSource(const engine::Dictionary* data);
    void cancelGetRanking();
    void toggleTarget(engine::Ref* item);
    // Shows the list held from its first row.
    void reloadTable();

    virtual void receiveSResponseForGetRankList(KXNetwork* network, KXApi::ResponseData* response);
    virtual void getRanking();
    virtual std::string getGlobalItemLabel();
    virtual std::string getLocalItemLabel();

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void touchPopupMenuAtIndex(int index) override;
    void popupTouchEnded(KXUserPopup* popup) override;

    engine::TableView* getTable() const { return m_table; }
    KXUserPopup* getPopup() const { return m_popup; }
    unsigned int getRowCount() const { return m_rowCount; }
    bool isRequestPending() const { return m_pending; }
    const engine::Array* getCurrentList() const { return m_currentList; }
    // Entry i of the list shown; null past its end.
    const engine::Dictionary* entryAt(unsigned int index) const;

protected:
    using RankRequest = void (*)(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // Sends the tab's request of the list isGlobal() selects, answered by receiveSResponseForGetRankList.
    void sendRankRequest(RankRequest global, RankRequest local);
    // Hides the loading indicator and clears the request; false (with the failure shown) for a non-200 answer.
    bool takeAnswer(const KXApi::ResponseData* response);
    // Shows the list: global for the global request types, else local.
    void showList(engine::Array* list, bool global);
    // The rows of a list answer: the dictionaries of "top", then, when there is a second list, the separator and
    // its dictionaries. Null when "top" is no array. A null secondList reads "top" alone.
    static engine::Array* rowsOf(const engine::Dictionary* answer, const char* secondList);
    // A ranked or recommended guild as a record: "name", "condition", "memberCount", "iconId" of "guild", the
    // member limit of the master data and the points given.
    static KXApiGuild::GuildData guildRecordOf(const engine::Dictionary* guild, int32_t points);
    // The previous rank (olderKey) - rank, or the largest int when there was no previous rank.
    static int rankChange(const engine::Dictionary* entry, const char* olderKey = "olderRank");
    // The entry's member object, or null.
    static const engine::Dictionary* subject(const engine::Dictionary* entry, const char* key);
    // Opens the guild of the entry's "guild" when it has an id.
    void openGuildOf(const engine::Dictionary* entry);

    engine::Array* m_globalList = nullptr;  // retained
    engine::Array* m_localList = nullptr;   // retained
    engine::MenuItem* m_toggleItem = nullptr;
    unsigned int m_rowCount = 0;
    engine::Array* m_currentList = nullptr;  // one of the two
    engine::TableView* m_table = nullptr;
    bool m_pending = false;
    int m_requestSeq = 0;
    KXUserPopup* m_popup = nullptr;
};
