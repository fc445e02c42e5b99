#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Event/RaidData.h"
#include "core/KXApi.h"
#include "engine/ui/TableView.h"
#include "shell/KXSortDelegate.h"
#include "shell/KXTabView.h"
#include "shell/KXUserPopup.h"

class KXEditBox;
class KXNetwork;
class KXSortNode;
namespace engine {
class Array;
class Dictionary;
}  // namespace engine

// The guild board, the first page of the chat panel: it polls the board (every minute while the panel is shut,
// every 15 s while it is open, never two requests at once), posts lines, filters by kind, pins the player's own raid
// help call and starts raid battles and donations from the rows. The network cache counts unread entries with its
// mapping of forum codes to filter bits.
class KXUIGuildForumLayer : public KXUIChatTab,
                            public engine::TableViewDataSource,
                            public engine::TableViewDelegate,
                            public KXUserPopupDelegate,
                            public KXSortDelegate {
public:
    static constexpr int kRaidHelpCall = 2000;
    static constexpr int kUnitRequest = 2;
    static constexpr int kTouchPriority = -105;
    static constexpr int kMenuPriority = -106;
    static constexpr float kOpenInterval = 15.0f;
    static constexpr float kClosedInterval = 60.0f;
    static constexpr float kRowHeight = 122.0f;
    static constexpr int kPopupZOrder = 6;
    static constexpr int kSortZOrder = 5;

    // One board entry. Numbers that are no whole number read 0; the raid record is read only for help calls.
    struct ChatItem {
        std::string guildId;
        std::string userId;
        std::string userName;
        int32_t role = 0;
        int32_t userLevel = 0;
        int64_t createdAt = 0;  // server seconds
        std::string text;
        int32_t typeId = 0;
        int32_t receivedUnits = 0;
        int32_t maxUnits = 0;
        int32_t filterFlag = 0;
        RaidData raid;
    };

    static KXUIGuildForumLayer* create() { return engine::createWithInit<KXUIGuildForumLayer>(); }

    // 1 chat line, 2 unit requests and member notices, 4 raid help calls, 0 anything else.
    static int getFilterFlagByForumCode(int typeId);
    static ChatItem getChatItemByDictionary(const engine::Dictionary* dictionary);
    // The entries of a board answer, newest first: every object of it but raid help calls already over.
    static std::vector<ChatItem> readBoard(const engine::Array* board);
    // The entries the filter choice (0 all, 1 chat, 2 requests and notices, 3 raid help calls) shows, in order, with
    // the player's first raid help call moved to the front.
    static std::vector<ChatItem> filterEntries(const std::vector<ChatItem>& entries, int sortType,
                                               const std::string& playerId);

    ~KXUIGuildForumLayer() override;

    bool init() override;
    void onEnter() override;
    // A raid start still waiting on the loading layer is undone: the layer leaves and the buttons work again.
    void cleanup() override;

    void open() override;
    void close() override;
    void active() override;

    void loadForum();
    void postToForum();
    void filter();
    void reloadTable(bool reset);

    void pushDonate(engine::Ref* item);
    void pushRaidAttack(engine::Ref* item);
    void pushSupport(engine::Ref* item);
    void startRaidBossAttack(float dt);
    void startRaidBossSupport(float dt);
    void openPopup(unsigned int row);
    void toggleChat(engine::Ref* item);
    void pushClanInfo(engine::Ref* item);

    void receiveSResponseForReloadForum(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForPostToForum(KXNetwork* network, KXApi::ResponseData* response);
    // The donation log asked for when the player's own request shows units the fortress does not hold yet.
    void receiveResponseForDonateHistory(KXNetwork* network, KXApi::ResponseData* response);

    void enableLayer() override;
    void disableLayer() override;

    // The sort pull-down.
    void sortRequest(int index) override;
    int getSortType() override { return m_sortType; }
    std::string getSortText(int index) override;
    int numberOfSortList() override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void touchPopupMenuAtIndex(int index) override;

    engine::TableView* getTable() const { return m_table; }
    KXEditBox* getInputBox() const { return m_inputBox; }
    KXUserPopup* getPopup() const { return m_popup; }
    KXSortNode* getSortNode() const { return m_sortNode; }
    const std::vector<ChatItem>& getEntries() const { return m_entries; }
    const std::vector<ChatItem>& getShown() const { return m_shown; }
    unsigned int getRowCount() const { return m_rowCount; }
    bool isRequestPending() const { return m_pending; }
    bool isHistoryPending() const { return m_historySeq != 0; }
    bool isRaidLoading() const { return m_raidLoading; }
    float getPollInterval() const { return m_pollInterval; }
    // The boss the last raid button pressed starts, whatever the board holds by the time the battle loads.
    const std::string& getChosenBossId() const { return m_chosenBossId; }

private:
    void buildInterface();
    void poll(float dt);
    void pollEvery(float seconds);
    void onInputReturn(engine::Node* inputBox);
    // The shown entry of the button's row; null when the row is gone.
    const ChatItem* entryOfButton(engine::Ref* item) const;
    bool chooseRaidBoss(engine::Ref* item, engine::SEL_SCHEDULE start);
    void startRaidBoss(bool owner);
    void cancelRaidStart();
    void placePopupAt(unsigned int row);
    bool isShowingOpen() const { return isOpened() && isRunning(); }

    bool m_chatOnly = true;
    engine::TableView* m_table = nullptr;
    KXUserPopup* m_popup = nullptr;
    KXEditBox* m_inputBox = nullptr;
    KXSortNode* m_sortNode = nullptr;
    int m_requestSeq = 0;
    std::vector<ChatItem> m_entries;
    std::vector<ChatItem> m_shown;
    unsigned int m_rowCount = 0;
    int m_sortType = 0;
    unsigned int m_chosenIndex = 0;
    std::string m_chosenBossId;
    bool m_pending = false;
    int m_postSeq = 0;     // the post out, 0 when none
    int m_historySeq = 0;  // the donation log request out, 0 when none
    bool m_raidLoading = false;
    float m_pollInterval = kClosedInterval;
};
