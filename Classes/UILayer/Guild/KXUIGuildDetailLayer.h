#pragma once

#include <string>

#include "core/KXApi.h"
#include "core/KXApiGuild.h"
#include "engine/ui/TableView.h"
#include "shell/KXTabView.h"
#include "shell/KXUserPopup.h"

class KXMenu;
class KXNetwork;
namespace engine {
class Array;
class Dictionary;
class MenuItemSprite;
}  // namespace engine

// One guild's page: the plate, the members, and what the player's relation to the guild allows: joining another
// guild, leaving or (the leader, alone) deleting the own one, editing it, and the role actions on a member through
// the user popup. The checks on roles here only decide what is offered; the server has the last word.
class KXUIGuildDetailLayer : public KXUITab,
                             public engine::TableViewDataSource,
                             public engine::TableViewDelegate,
                             public KXUserPopupDelegate {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr float kTableWidth = 1045.0f;
    static constexpr float kTableHeight = 600.0f;
    static constexpr float kTableY = 20.0f;
    static constexpr float kRowHeight = 110.0f;
    // The plate covers the first rows, which stay empty.
    static constexpr unsigned int kPlateRows = 2;
    static constexpr int kPopupZOrder = 2;
    enum PopupItem { kItemVisit = 0, kItemPromote = 1, kItemDemote = 2, kItemKickOut = 3 };
    enum PlateButton { kJoinTag = 1, kLeaveTag = 2, kDeleteTag = 3, kEditTag = 4 };

    // Null for an empty id.
    static KXUIGuildDetailLayer* create(const std::string& guildId);

    KXUIGuildDetailLayer() : KXUITab(kTouchPriority) {}
    ~KXUIGuildDetailLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Roles are KXApiGuild::MemberRole numbers, the target's first. 0: no promotion.
    static int getPromoteRoleBySelf(int target, int self);
    static bool getDemoteRoleBySelf(int target, int self);
    static bool isAbleKickOutMember(int target, int self);
    void setPopupState(int targetRole);

    void pushJoinButton(engine::Ref* item);
    void pushLeaveButton(engine::Ref* item);
    void pushDeleteButton(engine::Ref* item);
    void pushEditButton(engine::Ref* item);
    // The confirmations' OK.
    void leaveGuild(engine::Node* popup);
    void deleteGuild(engine::Node* popup);
    void promoteToLeader(engine::Node* popup);
    void promoteToElder(engine::Node* popup);
    void demoteElder(engine::Node* popup);
    void kickOutMember(engine::Node* popup);

    void receiveSResponseForGetGuildData(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForGetGuildMembers(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForActionToMember(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForActionToGuild(KXNetwork* network, KXApi::ResponseData* response);

    // Shows or hides the members' decks in their rows.
    void toggleCardInfo(engine::Ref* item);

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void touchPopupMenuAtIndex(int index) override;
    void popupTouchEnded(KXUserPopup* popup) override;

    const std::string& getGuildId() const { return m_guildId; }
    const KXApiGuild::GuildData& getGuild() const { return m_guild; }
    engine::TableView* getTable() const { return m_table; }
    KXUserPopup* getPopup() const { return m_popup; }
    KXMenu* getPlateMenu() const { return m_plateMenu; }
    engine::Node* getPlate() const { return m_plate; }
    unsigned int getRowCount() const { return m_rowCount; }
    bool isRequestPending() const { return m_pending; }
    const engine::Array* getMembers() const { return m_members; }
    bool isShowingCards() const { return m_showCards; }

private:
    bool isOwnGuild() const;
    // Member i of the list; null past its end.
    const engine::Dictionary* memberAt(unsigned int index) const;
    void sendGuildRequest();
    void takeMembers(engine::Array* members);
    void buildView();
    void layoutTable();
    void addPlateButtons();
    engine::MenuItemSprite* addPlateButton(const char* image, const char* caption, float fontSize,
                                           engine::SEL_MenuHandler selector, int tag, float y);
    void placePopupAt(unsigned int row);
    void confirm(const std::string& title, const std::string& text, engine::SEL_CallFuncN action);
    void sendMemberAction(void (*request)(const std::string&, engine::Ref*, KXApi::SEL_ApiResponse));
    void sendGuildAction(void (*request)(engine::Ref*, KXApi::SEL_ApiResponse));
    // The failure a guild or member action answer carries, shown; false when the answer is a success.
    static bool showActionFailure(KXApi::ResponseData* response);
    void showLoadFailure();

    engine::Array* m_members = nullptr;  // retained
    engine::Size m_rowSize{kTableWidth, kRowHeight};
    engine::TableView* m_table = nullptr;
    unsigned int m_rowCount = 0;
    KXApiGuild::GuildData m_guild;
    std::string m_guildId;
    KXUserPopup* m_popup = nullptr;
    KXMenu* m_plateMenu = nullptr;
    engine::Node* m_plate = nullptr;
    int m_requestSeq = 0;
    bool m_pending = false;
    bool m_showCards = false;
};
