/*
 * Shows one guild's page: a plate with its data and buttons on top of a scrolling member table,
 * and a popup of actions on a tapped member. Entering the page asks for the guild, whose answer
 * asks for the members, whose answer builds the view. Buttons and popup items lead through a
 * confirmation or a local check to a request, and two handlers take the answers, one for actions
 * on a member and one for the player's own membership. Both end by closing the panels when the
 * action succeeded.
 */
#include "UILayer/Guild/KXUIGuildDetailLayer.h"

#include <algorithm>
#include <cmath>

#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXGuildMembers.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "UILayer/Guild/KXUIGuildEditLayer.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXOthersMap.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXScrollViewItem.h"
#include "shell/KXTableView.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

// Centres the table on x = 640 and shifts it 10 to the right: a table 1000 wide would start at
// 150.
constexpr float kTableX = 640.0f - KXUIGuildDetailLayer::kTableWidth / 2.0f + 10.0f;
constexpr float kPopupY = 100.0f;
constexpr float kPopupLift = 30.0f;
constexpr float kPlateTopGap = 16.0f;
constexpr float kPlateButtonInset = 138.0f;
constexpr float kPlateButtonScale = 0.9f;
constexpr const char* kConfirmFrame = "message_base.png";

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

KXMainGameLayer* home() {
    return KXMainGameLayer::sharedMainGameLayer();
}

int ownRole() {
    return KXUserStatus::sharedStatus()->getGuildData().role;
}

// The guild answer's record; what it leaves out, or gives as no number, keeps a fresh record's value, so a missing
// requirement does not open the guild to anyone nor a missing flag show none.
KXApiGuild::GuildData guildRecordOf(const std::string& body, const engine::Dictionary* answer) {
    // The parsed record can't tell a missing number from a real one, so the three fields are
    // looked up again in the answer itself.
    KXApiGuild::GuildData guild = KXJson::parseJsonToGuildData(body);
    const KXApiGuild::GuildData fresh;
    int64_t number = 0;
    if (!KXJson::integerFor(answer, "condition", number)) guild.condition = fresh.condition;
    if (!KXJson::integerFor(answer, "cup", number)) guild.cup = fresh.cup;
    if (!KXJson::integerFor(answer, "iconId", number)) guild.iconId = fresh.iconId;
    return guild;
}

}  // namespace

KXUIGuildDetailLayer* KXUIGuildDetailLayer::create(const std::string& guildId) {
    // The id is the only thing the page can be loaded by, so an empty one gives no page. It is
    // stored before init and stays the fallback wherever the answer's record has no id.
    if (guildId.empty()) return nullptr;
    auto* page = new KXUIGuildDetailLayer();
    page->m_guildId = guildId;
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

KXUIGuildDetailLayer::~KXUIGuildDetailLayer() {
    // Gives back the reference taken in takeMembers.
    if (m_members) m_members->release();
}

bool KXUIGuildDetailLayer::init() {
    if (!KXUITab::init()) return false;
    m_table = KXTableView::create(this, Size(kTableWidth, kTableHeight));
    if (!m_table) return false;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    m_table->setTouchPriority(kTouchPriority);
    m_table->setPosition(Point(kTableX, kTableY));
    if (KXScrollViewItem* item = KXScrollViewItem::create(m_table)) item->setTableDelegate(this);
    addChild(m_table);
    return true;
}

// ---- Role rules ------------------------------------------------------------------------------------------------

int KXUIGuildDetailLayer::getPromoteRoleBySelf(int target, int self) {
    // The role comparison needs higher ranks to have greater numbers. It stops anyone from
    // promoting an equal or a superior: an elder can raise a member to elder but can't touch
    // another elder, while a leader can raise an elder to leader.
    if (target >= self) return KXApiGuild::kRoleNone;
    if (target == KXApiGuild::kRoleElder) return KXApiGuild::kRoleLeader;
    if (target == KXApiGuild::kRoleMember) return KXApiGuild::kRoleElder;
    return KXApiGuild::kRoleNone;
}

bool KXUIGuildDetailLayer::getDemoteRoleBySelf(int target, int self) {
    // Only elders can be demoted, and only by someone above them; a plain member has no lower role
    // to go to.
    return target < self && target == KXApiGuild::kRoleElder;
}

bool KXUIGuildDetailLayer::isAbleKickOutMember(int target, int self) {
    // A leader can remove plain members only, so an elder has to be demoted first.
    return target == KXApiGuild::kRoleMember && self == KXApiGuild::kRoleLeader;
}

bool KXUIGuildDetailLayer::isOwnGuild() const {
    // m_guild is blank until the guild answer arrives, so this is false during loading. The test
    // for an empty id keeps a player without a guild from matching that blank record.
    const std::string own = KXUserStatus::getGuildID();
    return !own.empty() && own == m_guild.id;
}

// ---- Loading ---------------------------------------------------------------------------------------------------

void KXUIGuildDetailLayer::onEnter() {
    KXUITab::onEnter();
    engine::Log::info("guild: page %s", getClassName().c_str());
    // The member list marks a finished load. Coming back to a loaded page sends nothing, while one
    // that failed or was left halfway loads again.
    if (!m_members) sendGuildRequest();
}

void KXUIGuildDetailLayer::onExit() {
    // One flag covers both steps of the load, and m_requestSeq holds whichever request is out at
    // the time. Clearing the flag lets a later onEnter begin afresh without a stale request behind
    // it.
    if (m_pending) {
        m_pending = false;
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_requestSeq);
        showNonBlockLoadingLayer(false);
    }
    KXUITab::onExit();
}

void KXUIGuildDetailLayer::sendGuildRequest() {
    KXApiGuild::getGuildData(m_guildId, this,
                             api_response_selector(KXUIGuildDetailLayer::receiveSResponseForGetGuildData));
    // Read straight after the request, as it is the network's latest sequence that onExit will
    // discard.
    m_requestSeq = KXNetwork::sharedNetrork()->getCurrentSequence();
    m_pending = true;
    showNonBlockLoadingLayer(true);
}

void KXUIGuildDetailLayer::showLoadFailure() {
    // Ends the load at its first step; the flag must drop along with the loading sign, or onExit
    // would discard a request already answered.
    m_pending = false;
    showNonBlockLoadingLayer(false);
    showFaildLoadingLabel(true);
}

void KXUIGuildDetailLayer::receiveSResponseForGetGuildData(KXNetwork*, KXApi::ResponseData* response) {
    // A body that is no object is no guild, even with a 200.
    const engine::Dictionary* answer =
        response->status == 200 ? KXJson::parseJsonToDictionary(response->body) : nullptr;
    if (!answer) {
        showLoadFailure();
        return;
    }
    KXApiGuild::GuildData guild = guildRecordOf(response->body, answer);
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // For the player's own guild the stored record is refreshed too. The role is carried over from
    // the old record first, since replacing the record would otherwise lose it.
    if (!guild.id.empty() && guild.id == KXUserStatus::getGuildID()) {
        guild.role = status->getGuildData().role;
        status->setGuildData(guild);
    }
    m_guild = guild;
    // An answer without an id still names the guild this page was opened for.
    KXApiGuild::getGuildMembers(m_guild.id.empty() ? m_guildId : m_guild.id, this,
                                api_response_selector(KXUIGuildDetailLayer::receiveSResponseForGetGuildMembers));
    // The load is still pending here: only the sequence changes, and the loading sign stays up
    // until the members arrive.
    m_requestSeq = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUIGuildDetailLayer::receiveSResponseForGetGuildMembers(KXNetwork*, KXApi::ResponseData* response) {
    // The second and last answer of the load, so the pending state ends whether it succeeded or
    // not.
    m_pending = false;
    showNonBlockLoadingLayer(false);
    engine::Array* members = response->status == 200 ? KXGuildMembers::parse(response->body) : nullptr;
    if (!members) {
        showFaildLoadingLabel(true);
        return;
    }
    const std::string self = KXNetwork::sharedNetrork()->getUserID();
    // Looks for the player among the members. Being absent from the list of what is recorded as
    // one's own guild means having been removed, so the stored record is blanked and the page is
    // not built.
    bool found = false;
    for (engine::Ref* item : members->items())
        found = found || KXGuildMembers::idOf(dynamic_cast<engine::Dictionary*>(item)) == self;
    if (isOwnGuild() && !found) {
        KXUserStatus::sharedStatus()->setGuildData(KXApiGuild::GuildData());
        // The home layer closes every panel, this page among them.
        retain();
        autorelease();
        if (KXMainGameLayer* main = home()) main->kickedOutGuild();
        return;
    }
    takeMembers(members);
    engine::Log::info("guild detail: %s, %zu members", m_guild.name.c_str(), m_members->count());
}

void KXUIGuildDetailLayer::takeMembers(engine::Array* members) {
    // Retained before the old list is released, so passing in the list already held does not free
    // it.
    members->retain();
    if (m_members) m_members->release();
    m_members = members;
    // The guild's points are the sum of its members' trophies, so members with 1200 and 900 give
    // 2100. It is added up in 64 bits and clamped only at the end, so a long list can't overflow
    // on the way.
    int64_t trophies = 0;
    for (engine::Ref* item : members->items())
        trophies += KXGuildMembers::cupOf(dynamic_cast<engine::Dictionary*>(item));
    m_guild.eventPoint = static_cast<int32_t>(std::clamp<int64_t>(trophies, INT32_MIN, INT32_MAX));
    buildView();
}

// ---- The view --------------------------------------------------------------------------------------------------

void KXUIGuildDetailLayer::buildView() {
    // The first kPlateRows rows hold no member; they reserve the space the plate covers, and each
    // member's row is its list index plus that number.
    m_rowCount = static_cast<unsigned int>(m_members->count()) + kPlateRows;
    layoutTable();
    m_table->reloadData();
    KXUtil::scrollToTop(m_table);

    // The old plate goes with its menu and buttons, so rebuilding does not stack a second set. The
    // new one is placed only after the reload, because its position is measured from the
    // container's new height: with a height of 2000 its top edge lies at 1984.
    if (m_plate) m_plate->removeFromParentAndCleanup(true);
    m_plate = KXGuildUtil::createGuildMainPlate(m_guild);
    m_plate->setAnchorPoint(Point(0.5f, 1.0f));
    m_plate->setPosition(Point(kTableWidth / 2.0f, m_table->getContainer()->getContentSize().height - kPlateTopGap));
    // Added to the container and not to the page, so the plate scrolls along with the rows.
    m_table->getContainer()->addChild(m_plate, 1);

    // Made once and kept across rebuilds, hidden until a member is tapped. Should creation fail,
    // the page still works and taps on rows do nothing.
    if (!m_popup) {
        m_popup = KXUserPopup::create();
        if (m_popup) {
            m_popup->setVisible(false);
            m_popup->setDelegate(this);
            m_popup->setPosition(Point(kTableWidth / 2.0f + 640.0f, kPopupY));
            m_popup->setItemLabel(text("UI_CLAN_BUTTON_VISIT"), kItemVisit);
            addChild(m_popup, kPopupZOrder);
        }
    }
    addPlateButtons();
}

void KXUIGuildDetailLayer::layoutTable() {
    // The plate's rows count too. With rows of 100 and a table height of 550, four rows give a
    // view 400 high that is moved up by 150, while eight rows give the full 550 and no shift.
    const float content = static_cast<float>(m_rowCount) * kRowHeight;
    // A short list keeps the table's top edge where a full one has it, and has nothing to bounce over.
    const float height = std::min(content, kTableHeight);
    m_table->setViewSize(Size(kTableWidth, height));
    m_table->setPosition(Point(kTableX, kTableY + (kTableHeight - height)));
    // A list that fills the height exactly still bounces.
    m_table->setBounceable(content >= kTableHeight);
}

// Needs m_plate and m_plateMenu to exist. The menu sits at the plate's origin, so y is measured in
// the plate's own coordinates. The caption is a child of the item and is scaled with it, which is
// why it is centred on the unscaled size.
engine::MenuItemSprite* KXUIGuildDetailLayer::addPlateButton(const char* image, const char* caption, float fontSize,
                                                             engine::SEL_MenuHandler selector, int tag, float y) {
    engine::MenuItemSprite* item = KXUtil::menuItemImage(image, this, selector);
    const Size size = item->getContentSize();
    engine::LabelTTF* label = KXUtil::createLabel(text(caption), fontSize);
    label->setPosition(Point(size.width / 2.0f, size.height / 2.0f));
    item->addChild(label, 1);
    item->setScale(kPlateButtonScale);
    item->setPosition(Point(m_plate->getContentSize().width - kPlateButtonInset, y));
    m_plateMenu->addChild(item, 0, tag);
    return item;
}

void KXUIGuildDetailLayer::addPlateButtons() {
    // A fresh menu for each plate, as the former one was removed together with its plate.
    m_plateMenu = KXMenu::create(kTouchPriority);
    m_plateMenu->setPosition(Point::ZERO);
    m_plateMenu->m_clippingNode = m_table;
    m_plate->addChild(m_plateMenu, 2);
    const float height = m_plate->getContentSize().height;
    // On a plate 200 high the upper button sits at 136, the edit button at 55 and the join button
    // in the middle at 100.
    const float upper = height * 0.75f - 14.0f;
    if (!isOwnGuild()) {
        // Visitors see a join button only with a repaired fortress and a guild that is not closed.
        // Having another guild, too few trophies or no free place does not hide it; pushJoinButton
        // explains those with a message.
        if (KXUserStatus::sharedStatus()->isRepairedFortress() && m_guild.condition != KXApiGuild::kConditionClosed) {
            addPlateButton("button_blue_small.png", "UI_CLAN_BUTTON_JOIN", 34.0f,
                           menu_selector(KXUIGuildDetailLayer::pushJoinButton), kJoinTag, height / 2.0f);
        }
        return;
    }
    if (ownRole() == KXApiGuild::kRoleLeader) {
        engine::MenuItemSprite* remove =
            addPlateButton("button_red_small.png", "UI_MYCLAN_BUTTON_LEAVE", 34.0f,
                           menu_selector(KXUIGuildDetailLayer::pushDeleteButton), kDeleteTag, upper);
        // A guild is deleted only once its leader is its last member.
        const bool alone = m_members->count() == 1;
        // Hidden as well as disabled while others remain, so the leader of a guild with two or
        // more members sees only the edit button.
        remove->setEnabled(alone);
        remove->setVisible(alone);
        addPlateButton("button_blue_small.png", "UI_CLAN_BUTTON_EDIT", 34.0f,
                       menu_selector(KXUIGuildDetailLayer::pushEditButton), kEditTag, height * 0.25f + 5.0f);
        return;
    }
    addPlateButton("button_red_small.png", "UI_MYCLAN_BUTTON_LEAVE", 32.0f,
                   menu_selector(KXUIGuildDetailLayer::pushLeaveButton), kLeaveTag, upper);
}

void KXUIGuildDetailLayer::toggleCardInfo(engine::Ref*) {
    m_showCards = !m_showCards;
    // The reload makes tableCellAtIndex run again for the visible rows, and that is where the flag
    // is read.
    m_table->reloadData();
}

// ---- The table -------------------------------------------------------------------------------------------------

const engine::Dictionary* KXUIGuildDetailLayer::memberAt(unsigned int index) const {
    // Takes an index into the member list, not a table row. Null covers a list not loaded yet, an
    // index past the end and an entry that is no dictionary, so callers need a single check.
    if (!m_members || index >= m_members->count()) return nullptr;
    return dynamic_cast<const engine::Dictionary*>(m_members->items()[index]);
}

void KXUIGuildDetailLayer::scrollViewDidScroll(engine::ScrollView*) {}

void KXUIGuildDetailLayer::scrollViewDidZoom(engine::ScrollView*) {}

unsigned int KXUIGuildDetailLayer::numberOfCellsInTableView(engine::TableView*) {
    return m_rowCount;
}

Size KXUIGuildDetailLayer::cellSizeForTable(engine::TableView*) {
    return m_rowSize;
}

engine::TableViewCell* KXUIGuildDetailLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type; either way a new one is made. If that fails too, the table still gets an empty plain
    // cell.
    auto* cell = dynamic_cast<KXUserCellInGuild*>(table->dequeueCell());
    if (!cell) {
        cell = KXUserCellInGuild::create();
        if (!cell || !cell->initCell()) return engine::TableViewCell::create();
    }
    const engine::Dictionary* member = idx >= kPlateRows ? memberAt(idx - kPlateRows) : nullptr;
    // Set in both directions because cells are reused: one that stood under the plate must show
    // again when it comes back for a member.
    cell->setVisible(member != nullptr);
    if (!member) return cell;
    // Name, level and count come from the nested user record, role and trophies from the member
    // entry around it. A missing name is shown as empty.
    const engine::Dictionary* user = KXGuildMembers::userOf(member);
    const engine::String* name = KXJson::stringForKey(user, "name");
    cell->update(name ? name->text() : std::string(), KXGuildUtil::intForKey(user, "level"),
                 KXApiGuild::getRoleText(KXGuildMembers::roleOf(member)), KXGuildMembers::cupOf(member),
                 static_cast<int>(idx) - 1, KXGuildBaseCell::kNoPreviousRank, KXGuildUtil::intForKey(user, "count"));
    cell->showMagicCard(m_showCards, user);
    // Written for every member, true or false, so a reused cell does not keep the mark of the
    // player's own row.
    cell->setIsSelf(KXGuildMembers::idOf(member) == KXNetwork::sharedNetrork()->getUserID());
    return cell;
}

void KXUIGuildDetailLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (!cell || !m_popup) return;
    const unsigned int row = cell->getIdx();
    // Rows under the plate map to no member, so a tap there is ignored.
    const engine::Dictionary* member = row >= kPlateRows ? memberAt(row - kPlateRows) : nullptr;
    if (!member) return;
    const engine::String* name = KXJson::stringForKey(KXGuildMembers::userOf(member), "name");
    const int role = KXGuildMembers::roleOf(member);
    // The popup carries the member's id and role from here on. touchPopupMenuAtIndex reads the
    // role back, and sendMemberAction the id, after the confirmation.
    m_popup->setUser(KXGuildMembers::idOf(member), name ? name->text() : std::string(), role);
    setPopupState(role);
    // setPopupState hides the popup for the player's own row. Returning here matters: the plate
    // menu is enabled again only by popupTouchEnded, so it must not be disabled when no popup
    // shows.
    if (!m_popup->isVisible()) return;
    placePopupAt(row);
    if (m_plateMenu) m_plateMenu->setEnabled(false);
}

void KXUIGuildDetailLayer::setPopupState(int targetRole) {
    // There is nothing to do to oneself here; leaving goes through the plate's button.
    if (m_popup->getUserId() == KXNetwork::sharedNetrork()->getUserID()) {
        m_popup->setEnableItem(false, kItemVisit);
        m_popup->setVisible(false);
        return;
    }
    m_popup->setVisible(true);
    m_popup->setEnableItem(true, kItemVisit);
    const bool own = isOwnGuild();
    const int self = ownRole();
    m_popup->setItemLabel(text("UI_NOTICECLAN_BUTTON_PROMOTE"), kItemPromote);
    m_popup->setItemLabel(text("UI_NOTICECLAN_BUTTON_DEMOTE"), kItemDemote);
    m_popup->setItemLabel(text("UI_NOTICECLAN_BUTTON_KICK_OUT"), kItemKickOut);
    // Visiting is open for anyone else's row, but the other three need the player's own guild and
    // a fitting role. A leader on an elder gets promote and demote, a leader on a member gets
    // promote and kick out, an elder on a member gets promote only.
    m_popup->setEnableItem(own && getPromoteRoleBySelf(targetRole, self) != KXApiGuild::kRoleNone, kItemPromote);
    m_popup->setEnableItem(own && getDemoteRoleBySelf(targetRole, self), kItemDemote);
    m_popup->setEnableItem(own && isAbleKickOutMember(targetRole, self), kItemKickOut);
}

void KXUIGuildDetailLayer::placePopupAt(unsigned int row) {
    const float members = static_cast<float>(m_members->count());
    // Rows count down from the top while y grows upward, so the height is taken from the far end
    // of the list. With 10 members, row 5 and rows of 100 that is 600; a table at y 80 scrolled by
    // -200 puts it at 480.
    const float bottom = m_table->getPositionY() + (members - static_cast<float>(row) + 1.0f) * kRowHeight +
                         m_table->getContentOffset().y;
    const float low = m_table->getPositionY();
    const float high = low + m_table->getViewSize().height / 2.0f;
    // The popup stays between the table's bottom edge and its middle, and the lift is taken off
    // after that. In a view 500 high from y 80, the 480 is held to 330 and ends at 300. A low row
    // can thus end up 30 beneath the table's edge.
    const float y = std::trunc(std::clamp(bottom, low, high) - kPopupLift);
    m_popup->setPositionY(y);
}

void KXUIGuildDetailLayer::popupTouchEnded(KXUserPopup*) {
    // The counterpart of tableCellTouched, which disabled the plate's buttons while the popup was
    // up.
    if (m_plateMenu) m_plateMenu->setEnabled(true);
}

void KXUIGuildDetailLayer::touchPopupMenuAtIndex(int index) {
    // A copy, so the id does not depend on the popup once the scene is being replaced.
    const std::string userId = m_popup->getUserId();
    if (index == kItemVisit) {
        if (!userId.empty()) KXOthersMapLayer::replaceScene(userId);
        return;
    }
    // Visiting was handled above and needs no guild; everything below acts on the player's own
    // guild and is checked again here.
    if (!isOwnGuild()) return;
    switch (index) {
        case kItemPromote:
            // The role stored in the popup is run through the same rule that enabled the item. The
            // result decides the question and the request: promoting an elder hands over the
            // leadership, promoting a member makes an elder.
            if (getPromoteRoleBySelf(m_popup->getNumber(), ownRole()) == KXApiGuild::kRoleLeader) {
                confirm(text("UI_PROMOTE_TITLE_PROMOTELEADER"), text("UI_PROMOTE_CONTENT_PROMOTELEADER"),
                        callfuncN_selector(KXUIGuildDetailLayer::promoteToLeader));
            } else {
                confirm(text("UI_PROMOTE_TITLE_PROMOTEADMIN"), text("UI_PROMOTE_CONTENT_PROMOTEADMIN"),
                        callfuncN_selector(KXUIGuildDetailLayer::promoteToElder));
            }
            break;
        case kItemDemote:
            confirm(text("UI_DEMOTE_TITLE_DEMOTE"), text("UI_DEMOTE_CONTENT_DEMOTE"),
                    callfuncN_selector(KXUIGuildDetailLayer::demoteElder));
            break;
        case kItemKickOut:
            confirm("",
                    KXLocalizedString::replaceWithName(text("UI_NOTICECLAN_CONTENT_KICKED_OUT_COMFIRM"),
                                                       KXGuildMembers::nameOf(m_members, userId)),
                    callfuncN_selector(KXUIGuildDetailLayer::kickOutMember));
            break;
        default:
            break;
    }
}

// ---- Actions ---------------------------------------------------------------------------------------------------

void KXUIGuildDetailLayer::confirm(const std::string& title, const std::string& body, engine::SEL_CallFuncN action) {
    KXMessageLayer* popup = KXMessageLayer::create(title.c_str(), body.c_str(), kConfirmFrame);
    KXUILayerManager* stack = KXHomePanelStack::current();
    // Without a popup or a panel stack nothing is asked, and the action does not run unconfirmed.
    if (!popup || !stack) return;
    // Only OK has a callback; cancelling leaves everything as it was.
    popup->setOKCancelCallback(this, action, nullptr);
    stack->pushUILayerRemainParent(popup, true);
}

void KXUIGuildDetailLayer::sendMemberAction(void (*request)(const std::string&, engine::Ref*, KXApi::SEL_ApiResponse)) {
    // The target is the user the popup still holds from the tap, since the confirmation passes on
    // no id. Whatever sets another user in between would change whom the action hits.
    request(m_popup->getUserId(), this, api_response_selector(KXUIGuildDetailLayer::receiveSResponseForActionToMember));
    if (KXMainGameLayer* main = home()) main->startConnect();
}

void KXUIGuildDetailLayer::sendGuildAction(void (*request)(engine::Ref*, KXApi::SEL_ApiResponse)) {
    request(this, api_response_selector(KXUIGuildDetailLayer::receiveSResponseForActionToGuild));
    // The connect state begun here is ended by the answer handler, before it looks at the outcome.
    if (KXMainGameLayer* main = home()) main->startConnect();
}

void KXUIGuildDetailLayer::promoteToLeader(engine::Node*) {
    sendMemberAction(&KXApiGuild::promoteElderToLeader);
}

void KXUIGuildDetailLayer::promoteToElder(engine::Node*) {
    sendMemberAction(&KXApiGuild::promoteMemberToElder);
}

void KXUIGuildDetailLayer::demoteElder(engine::Node*) {
    sendMemberAction(&KXApiGuild::demoteElderToMember);
}

void KXUIGuildDetailLayer::kickOutMember(engine::Node*) {
    sendMemberAction(&KXApiGuild::kickOutMember);
}

void KXUIGuildDetailLayer::leaveGuild(engine::Node*) {
    // Leaving is sent as kicking out oneself. The answer goes to the guild handler, not the member
    // one, because it is the player's own record that must be blanked.
    KXApiGuild::kickOutMember(KXNetwork::sharedNetrork()->getUserID(), this,
                              api_response_selector(KXUIGuildDetailLayer::receiveSResponseForActionToGuild));
    if (KXMainGameLayer* main = home()) main->startConnect();
}

void KXUIGuildDetailLayer::deleteGuild(engine::Node*) {
    sendGuildAction(&KXApiGuild::deleteGuild);
}

// Tells the player the first thing that stands in the way, in this order: a guild of one's own,
// too few trophies, no free place. Trophies equal to the requirement are enough, and a guild with
// 50 of 50 members is full.
void KXUIGuildDetailLayer::pushJoinButton(engine::Ref*) {
    KXMainGameLayer* main = home();
    if (isOwnGuild() || !main) return;
    KXUserStatus* status = KXUserStatus::sharedStatus();
    if (!KXUserStatus::getGuildID().empty()) {
        main->alertMessage(text("UI_CLAN_CONTENT_LEAVE_CLAN_FIRST"));
    } else if (status->getTrophy() < m_guild.cup) {
        main->alertMessage(text("UI_JOINCLAN_CONTENT_JOINFAIL_NOSCORE"));
    } else if (m_guild.memberCount < m_guild.maxMemberCount) {
        // An answer without an id left m_guild.id empty, so the id the page was opened with stands
        // in.
        KXApiGuild::requestAddMember(m_guild.id.empty() ? m_guildId : m_guild.id, this,
                                     api_response_selector(KXUIGuildDetailLayer::receiveSResponseForActionToGuild));
        main->startConnect();
    } else {
        main->alertMessage(text("UI_JOINCLAN_CONTENT_JOINFAIL_FULLMEMBER"));
    }
}

void KXUIGuildDetailLayer::pushLeaveButton(engine::Ref*) {
    if (!isOwnGuild()) return;
    confirm(text("UI_MYCLANLEAVE_TITLE_LEAVE"), text("UI_MYCLANLEAVE_CONTENT_LEAVE"),
            callfuncN_selector(KXUIGuildDetailLayer::leaveGuild));
}

void KXUIGuildDetailLayer::pushDeleteButton(engine::Ref*) {
    if (!isOwnGuild()) return;
    // Asks the same question as leaving, but OK runs deleteGuild instead of leaveGuild.
    confirm(text("UI_MYCLANLEAVE_TITLE_LEAVE"), text("UI_MYCLANLEAVE_CONTENT_LEAVE"),
            callfuncN_selector(KXUIGuildDetailLayer::deleteGuild));
}

void KXUIGuildDetailLayer::pushEditButton(engine::Ref*) {
    if (!isOwnGuild()) return;
    // The form opens as a child of this tab, so the page stays beneath it.
    if (KXUIGuildEditLayer* form = KXUIGuildEditLayer::create()) addTabChild(form);
}

// ---- Action answers --------------------------------------------------------------------------------------------

bool KXUIGuildDetailLayer::showActionFailure(KXApi::ResponseData* response) {
    // Returns true when the answer was a failure, in which case the user has been told where
    // possible and the caller must stop without applying anything.
    if (response->status == 200) return false;
    KXMainGameLayer* main = home();
    if (!KXApiGuild::isValidGuildResponse(response)) {
        // The player's guild record is cleared already; the home layer says so and closes the panels.
        if (main) main->kickedOutGuild();
        return true;
    }
    if (!main) return true;
    // The server's word is read only from a 403. Other failures leave it empty and fall through to
    // the general message with the error code.
    const std::string word = response->status == 403 ? KXApi::getServerStatus(response->body) : std::string();
    if (word == "AlreadyLeft") {
        main->alertMessage(text("UI_JOINCLAN_CONTENT_JOINFAIL_WEEK"));
    } else if (word == "CapacityLimitExceeded") {
        main->alertMessage(text("UI_JOINCLAN_CONTENT_JOINFAIL_FULLMEMBER"));
    } else {
        main->alertMessage(
            KXLocalizedString::replaceWithName(text("UI_NET_ERROR_CONTENT_ONELINER"), KXApi::getErrorCode(response)));
    }
    return true;
}

void KXUIGuildDetailLayer::receiveSResponseForActionToMember(KXNetwork*, KXApi::ResponseData* response) {
    // Clearing the panels below lets go of this page.
    retain();
    autorelease();
    KXMainGameLayer* main = home();
    if (main) main->stopConnect();
    if (showActionFailure(response)) return;
    std::string message = "SUCCESS!";
    // One handler serves all four member actions, so the answer's type tells which one was done.
    switch (response->type) {
        case KXApi::kGuildKickOutMember:
            message = text("UI_NOTICECLAN_CONTENT_KICK_OUT_DONE");
            break;
        case KXApi::kGuildDemoteToMember:
            message = text("UI_NOTICECLAN_CONTENT_DEMOTE_DONE");
            break;
        case KXApi::kGuildPromoteToLeader: {
            // A guild has handed its leadership on, so the player drops to elder in the stored
            // record. The record is copied and only the role changed, which keeps the guild's
            // other data.
            KXApiGuild::GuildData own = KXUserStatus::sharedStatus()->getGuildData();
            own.role = KXApiGuild::kRoleElder;
            KXUserStatus::sharedStatus()->setGuildData(own);
            message = text("UI_NOTICECLAN_CONTENT_PROMOTE_DONE");
            break;
        }
        case KXApi::kGuildPromoteToElder:
            message = text("UI_NOTICECLAN_CONTENT_PROMOTE_DONE");
            break;
        default:
            break;
    }
    // The role change above is stored even when there is no home layer to report to.
    if (!main) return;
    main->getUIManager()->clearUI(true);
    main->showMessage(message);
}

void KXUIGuildDetailLayer::receiveSResponseForActionToGuild(KXNetwork*, KXApi::ResponseData* response) {
    // As in the member handler, the page must outlive the clearing of the panels, because m_guild
    // and other members may be read until the end.
    retain();
    autorelease();
    KXMainGameLayer* main = home();
    if (main) main->stopConnect();
    if (showActionFailure(response)) return;
    // Starts blank and stays so for leaving and deleting, so storing it below is what makes the
    // player guildless. Only joining fills it.
    KXApiGuild::GuildData record;
    std::string message = "Success";
    if (response->type == KXApi::kGuildRequestAddMember) {
        const engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
        const engine::String* id = KXJson::stringForKey(answer, "guildId");
        // If the answer gives no usable id, the one this page was opened for is stored, as a blank
        // id would count as having no guild.
        record.id = id && !id->text().empty() ? id->text() : m_guildId;
        // The role is a number from the server, so it goes through sanitizedRole before it is
        // stored.
        record.role = KXGuildMembers::sanitizedRole(KXGuildUtil::intForKey(answer, "role"));
        record.name = m_guild.name;
        record.iconId = m_guild.iconId;
        message = KXLocalizedString::replaceWithName(text("UI_JOINCLAN_CONTENT_JOINOK"), m_guild.name);
    } else if (response->type == KXApi::kGuildKickOutMember) {
        message = text("UI_CLAN_LABEL_LEAVE_DONE");
    } else if (response->type == KXApi::kGuildDelete) {
        message = text("UI_CLAN_LABEL_DELETECLAN_DONE");
    }
    // Stored before the panels and the chat are reset, so whatever they read from the player's
    // status is the new membership.
    KXUserStatus::sharedStatus()->setGuildData(record);
    if (!main) return;
    main->getUIManager()->clearUI(true);
    main->showMessage(message);
    main->resetClanChatView();
    KXUserStatus::sharedStatus()->updateFortressInfo();
}
