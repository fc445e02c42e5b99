/*
 * Keeps a guild's message board on screen by polling it, and lets the player post a line, filter
 * the rows, donate units and join raid battles. An answer is turned into entries in m_entries,
 * filter picks the visible ones into m_shown, and reloadTable hands their count to the table;
 * these steps must run in that order after a change. The forum, post and donation history requests
 * each keep a sequence number, which blocks a second one of the kind and lets the destructor
 * discard it. A raid start spans two steps, with the tab holding a reference to itself in between.
 */
#include "UILayer/Guild/KXUIGuildForumLayer.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Battle/Screens/KXBattleTransitionLayer.h"
#include "Event/EventInformation.h"
#include "UILayer/Guild/KXGuildForumCell.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "UILayer/Guild/KXUIDonateLayer.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXOthersMap.h"
#include "core/KXApiGuild.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkCache.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXEditBox.h"
#include "shell/KXMenu.h"
#include "shell/KXRootScene.h"
#include "shell/KXScrollViewItem.h"
#include "shell/KXSortNode.h"
#include "shell/KXTableView.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Point;
using engine::Size;

namespace {

constexpr int kChatLine = 1;
constexpr int kUnitRequest = KXUIGuildForumLayer::kUnitRequest;
constexpr int kMemberDemoted = 7;
// Must be the same bit as the raid entry in kSortMasks, as the filter compares the two.
constexpr int kRaidFlag = 4;
// The filter bits each choice of the pull-down shows.
constexpr int kSortMasks[] = {7, 1, 2, 4};

// The network cache sits below the guild board and counts unread forum entries by this board's filters. Installed
// while the library loads, so every launch has it.
struct ForumFilterInstaller {
    // Runs during static initialization, so setForumFilter is called before main and can't count
    // on other files' globals being ready.
    ForumFilterInstaller() { KXNetworkCache::setForumFilter(KXUIGuildForumLayer::getFilterFlagByForumCode); }
} const kForumFilterInstaller;

const Size kContentSize{880.0f, 720.0f};
const Size kTableSize{758.0f, 490.0f};
const Point kTablePosition{50.0f, 25.0f};
const Size kInputSize{KXGuildForumCell::kWidth / 2.0f, 50.0f};
const Point kInputPosition{359.0f, 555.0f};
constexpr int kInputMaxLength = 40;
constexpr float kScrollSeconds = 1.0f;
constexpr float kPopupLift = 30.0f;
constexpr int kPopupVisit = 0;
constexpr int kLoadingPriority = KXBattleTransitionLayer::kLoadingPriority;
// Same order as kSortMasks: choice 2 shows this list's third text and filters with mask 2. The
// raid choice has to stay last, since numberOfSortList hides it by shortening the list to 3.
const char* const kSortTexts[] = {"UI_CHAT_LABEL_SHOWALL", "UI_CHAT_LABEL_CHATONLY", "UI_CHAT_LABEL_OTHERMESSAGE",
                                  "UI_CHAT_LABEL_HELPMESSAGE"};

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

KXNetworkCache* networkCache() {
    return KXNetwork::sharedNetrork()->getNetworkCache();
}

std::string playerId() {
    return KXNetwork::sharedNetrork()->getUserID();
}

int clampedSeconds(int64_t seconds) {
    // Limits the value instead of cutting off its upper bits: 3000000000 becomes 2147483647, where
    // a plain cast would usually give -1294967296.
    return static_cast<int>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}

// A rate that is no finite float (nan, inf, or past the float's range) reads 0.
float rateOf(const engine::String* rate) {
    const double value = rate ? rate->doubleValue() : 0.0;
    // The range is tested before the cast because converting a double beyond the float's range is
    // undefined. A rate of 1e39 is finite as a double but above FLT_MAX, so it reads 0.
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}

// The offset nearest to the given one that keeps the list's top at or above the view's top and its end at or below
// the view's bottom.
Point withinList(const engine::ScrollView* table, const Point& offset) {
    const float low = table->minContainerOffset().y;
    // A list shorter than the view can have its lowest offset above its highest, say 290 and 0.
    // Raising high to low then pins the list at 290; std::clamp with crossed bounds would be
    // undefined.
    const float high = std::max(low, table->maxContainerOffset().y);
    return Point(offset.x, std::clamp(offset.y, low, high));
}

// The board of an answer body: null for a body that is no array, or an array of which nothing is an entry, so the
// rows shown stay.
engine::Array* boardOf(const std::string& body) {
    rapidjson::Document document;
    if (!KXJson::parseDocument(body, document) || !document.IsArray()) return nullptr;
    engine::Array* board = KXJson::jsonToArray(document);
    // An empty array is a real answer, a board without messages, and clears the rows; it must not
    // be confused with the null of an unusable body.
    if (board->count() == 0) return board;
    for (engine::Ref* element : board->items()) {
        // One dictionary is enough to accept the array; readBoard skips the elements that are
        // none.
        if (dynamic_cast<engine::Dictionary*>(element)) return board;
    }
    return nullptr;
}

}  // namespace

// Returns one bit per group, so that a mask can combine them: 7 is 1, 2 and 4 together. An
// unlisted type gets 0, which matches no mask, so it stays hidden even when everything is shown.
int KXUIGuildForumLayer::getFilterFlagByForumCode(int typeId) {
    if (typeId == kChatLine) return 1;
    if (typeId >= kUnitRequest && typeId <= kMemberDemoted) return 2;
    if (typeId == kRaidHelpCall) return kRaidFlag;
    return 0;
}

KXUIGuildForumLayer::ChatItem KXUIGuildForumLayer::getChatItemByDictionary(const engine::Dictionary* dictionary) {
    ChatItem item;
    // Null gives an entry with its default values, not a failure.
    if (!dictionary) return item;
    item.guildId = KXJson::textOf(dictionary, "guildId");
    item.userId = KXJson::textOf(dictionary, "userId");
    item.userName = KXJson::textOf(dictionary, "userName");
    item.role = KXJson::int32Of(dictionary, "role");
    item.userLevel = KXJson::int32Of(dictionary, "userLevel");
    item.createdAt = KXJson::int64Of(dictionary, "createdAt");
    item.text = KXJson::textOf(dictionary, "text");
    item.typeId = KXJson::int32Of(dictionary, "typeId");
    item.receivedUnits = KXJson::int32Of(dictionary, "receivedUnits");
    item.maxUnits = KXJson::int32Of(dictionary, "maxUnits");
    item.filterFlag = getFilterFlagByForumCode(item.typeId);
    const auto* event = dynamic_cast<const engine::Dictionary*>(dictionary->objectForKey("eventData"));
    // The raid fields are read just for a raid call with event data; other entries keep the
    // defaults.
    if (item.filterFlag != kRaidFlag || !event) return item;
    item.raid.bossId = KXJson::textOf(event, "bossId");
    item.raid.bossLevel = KXJson::int32Of(event, "bossLevel");
    // Limited to int so that a very long time can't wrap below zero, which readBoard would take
    // for a raid that is over.
    item.raid.remainTime = clampedSeconds(KXJson::int64Of(event, "remainTime"));
    item.raid.bossTypeId = KXJson::int32Of(event, "bossTypeId");
    item.raid.score = KXJson::int32Of(event, "score");
    item.raid.bossHp = KXJson::int32Of(event, "bossHp");
    item.raid.destroyRate = rateOf(KXJson::stringForKey(event, "destroyRate"));
    item.raid.coin = KXJson::int32Of(event, "coin");
    item.raid.pan = KXJson::int32Of(event, "pan");
    return item;
}

// Keeps the board's order and drops what is no dictionary. The result replaces m_entries as a
// whole on a poll.
std::vector<KXUIGuildForumLayer::ChatItem> KXUIGuildForumLayer::readBoard(const engine::Array* board) {
    std::vector<ChatItem> entries;
    if (!board) return entries;
    for (engine::Ref* element : board->items()) {
        const auto* entry = dynamic_cast<const engine::Dictionary*>(element);
        if (!entry) continue;
        ChatItem item = getChatItemByDictionary(entry);
        // A raid call with 0 seconds left still stays; it goes once the time is negative.
        if (item.typeId == kRaidHelpCall && item.raid.remainTime < 0) continue;
        entries.push_back(std::move(item));
    }
    return entries;
}

std::vector<KXUIGuildForumLayer::ChatItem> KXUIGuildForumLayer::filterEntries(const std::vector<ChatItem>& entries,
                                                                              int sortType,
                                                                              const std::string& playerId) {
    // A choice outside 0 to 3 gets mask 0, which lets nothing through, instead of reading past the
    // table.
    const int mask = sortType >= 0 && sortType < 4 ? kSortMasks[sortType] : 0;
    std::vector<ChatItem> shown;
    for (const ChatItem& item : entries) {
        if (item.filterFlag & mask) shown.push_back(item);
    }
    const auto own = std::find_if(shown.begin(), shown.end(), [&playerId](const ChatItem& item) {
        return item.typeId == kRaidHelpCall && item.userId == playerId;
    });
    // Lifts the player's first own raid call to the top and keeps the order of the rest: a, b,
    // own, c becomes own, a, b, c. Further own calls stay where they are.
    if (own != shown.end()) std::rotate(shown.begin(), own, own + 1);
    return shown;
}

// ---- The tab -----------------------------------------------------------------------------------------------------

KXUIGuildForumLayer::~KXUIGuildForumLayer() {
    // Requests still under way name this tab as their target, so they are discarded before it
    // goes. Asking for the existing network allows for there being none any more.
    KXNetwork* network = KXNetwork::existingNetwork();
    if (!network) return;
    if (m_pending) network->discardConnection(m_requestSeq);
    if (m_historySeq != 0) network->discardConnection(m_historySeq);
    if (m_postSeq == 0) return;
    network->discardConnection(m_postSeq);
    // A post had started the connect indicator, and its handler, which would have stopped it,
    // won't run now.
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->stopConnect();
}

bool KXUIGuildForumLayer::init() {
    if (!KXUIChatTab::init()) return false;
    setTouchPriority(kTouchPriority);
    if (m_defaultMenu) m_defaultMenu->setTouchPriority(kMenuPriority);
    setContentSize(kContentSize);
    buildInterface();
    // buildInterface reports nothing itself, so its two required parts are checked here. Later
    // methods use the table and the input box without a null check; the popup and the pull-down
    // may be missing.
    if (!m_table || !m_inputBox) return false;
    // The tab starts closed, which also starts the polling at the closed interval.
    close();
    return true;
}

void KXUIGuildForumLayer::buildInterface() {
    engine::Sprite* flag = KXGuildUtil::getFlagSprite();
    flag->setPosition(Point(100.0f, 565.0f));
    addChild(flag);
    engine::LabelTTF* name = KXUtil::createLabel(KXUserStatus::sharedStatus()->getGuildData().name, 30.0f);
    name->setColor(engine::Color3B::BLACK);
    name->setAnchorPoint(Point(0.0f, 0.5f));
    name->setPosition(Point(185.0f, 600.0f));
    addChild(name);

    m_inputBox = KXEditBox::createWithSize(kInputSize, KXEditBox::kDefaultFontSize, false);
    // Leaving early makes init fail, so the half-built tab isn't used.
    if (!m_inputBox) return;
    m_inputBox->setPosition(kInputPosition);
    m_inputBox->setTouchPriority(kTouchPriority - 1);
    m_inputBox->setTouchEnabled(true);
    m_inputBox->setInputLimit(false);
    m_inputBox->setMaxLength(kInputMaxLength);
    m_inputBox->setCallback(this, callfuncN_selector(KXUIGuildForumLayer::onInputReturn));
    addChild(m_inputBox);

    m_table = KXTableView::create(this, kTableSize);
    if (!m_table) return;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    m_table->setTouchPriority(kTouchPriority);
    m_table->setPosition(kTablePosition);
    if (KXScrollViewItem* item = KXScrollViewItem::create(m_table)) item->setTableDelegate(this);
    addChild(m_table);

    m_popup = KXUserPopup::create();
    if (m_popup) {
        m_popup->setVisible(false);
        m_popup->setDelegate(this);
        // x is 808, the table's right edge (50 + 758). The y is provisional: placePopupAt sets it
        // for the row touched.
        m_popup->setPosition(Point(kTableSize.width + kTablePosition.x, 100.0f));
        m_popup->setItemLabel(text("UI_CLAN_BUTTON_VISIT"), kPopupVisit);
        // Visiting is the one action offered from the board, so the items after it are switched
        // off; touchPopupMenuAtIndex handles no other.
        for (int i = 1; i < KXUserPopup::kItemCount; ++i) m_popup->setEnableItem(false, i);
        addChild(m_popup, kPopupZOrder);
    }

    m_sortNode = dynamic_cast<KXSortNode*>(Tovin::LayoutLoader::createNodeByLayoutName(KXSortNode::kLayoutName));
    if (m_sortNode) {
        m_sortNode->setDelegate(this);
        for (engine::Node* child : m_sortNode->getChildren()) {
            // Set one below the table's priority, like the input box, since the opened list lies
            // over the table.
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) menu->setTouchPriority(kTouchPriority - 1);
        }
        m_sortNode->ignoreAnchorPointForPosition(false);
        // Anchored at its top centre, so the pull-down hangs down from y 593 (555 + 38) whatever
        // its height.
        m_sortNode->setAnchorPoint(Point(0.5f, 1.0f));
        m_sortNode->setPosition(kInputPosition + Point(kInputSize.width / 2.0f + 140.0f, 38.0f));
        m_sortNode->setCurrentLabel();
        addChild(m_sortNode, kSortZOrder);
    }
}

void KXUIGuildForumLayer::onEnter() {
    KXUIChatTab::onEnter();
    // Leaving the panel's page cleans up the tab's timers; the polling of its state comes back with it.
    if (!isScheduled(schedule_selector(KXUIGuildForumLayer::poll))) pollEvery(m_pollInterval);
    // Asks at once instead of waiting for the first tick; a request already under way makes this a
    // no-op.
    loadForum();
}

void KXUIGuildForumLayer::open() {
    KXUIChatTab::open();
    loadForum();
    pollEvery(kOpenInterval);
}

void KXUIGuildForumLayer::close() {
    // Closing changes the pace and doesn't stop the polling, because the answers also keep the
    // unread count current.
    pollEvery(kClosedInterval);
    KXUIChatTab::close();
}

void KXUIGuildForumLayer::active() {
    networkCache()->readChat();
}

void KXUIGuildForumLayer::cleanup() {
    // Has to come before the base cleanup, which ends the tab's timers: a raid start still
    // scheduled would then not arrive, and the reference taken for it would stay behind.
    cancelRaidStart();
    KXUIChatTab::cleanup();
}

void KXUIGuildForumLayer::pollEvery(float seconds) {
    // Only the polling: a raid start the loading layer has scheduled on this tab must survive open and close.
    unschedule(schedule_selector(KXUIGuildForumLayer::poll));
    // Remembered so that onEnter can resume at the same pace after a cleanup has removed the
    // timer.
    m_pollInterval = seconds;
    schedule(schedule_selector(KXUIGuildForumLayer::poll), seconds);
}

void KXUIGuildForumLayer::poll(float) {
    loadForum();
}

// ---- Requests and answers ----------------------------------------------------------------------------------------

void KXUIGuildForumLayer::loadForum() {
    // One board request at a time: ticks, opening and an empty post can all come here while an
    // answer is outstanding.
    if (m_pending) return;
    m_pending = true;
    KXApiGuild::readForum(this, api_response_selector(KXUIGuildForumLayer::receiveSResponseForReloadForum));
    // Must directly follow the request, as it reads the network's current sequence; another
    // request in between would make the destructor discard the wrong one.
    m_requestSeq = KXNetwork::sharedNetrork()->getCurrentSequence();
    engine::Log::info("forum: request");
}

void KXUIGuildForumLayer::receiveSResponseForReloadForum(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared before any return below, so that a failed answer doesn't block the next poll.
    m_pending = false;
    m_requestSeq = 0;
    if (!KXApiGuild::isValidGuildResponse(response)) {
        // The home layer builds the chat panel anew without this tab, which must outlive its own handler.
        retain();
        if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->kickedOutGuild();
        release();
        return;
    }
    // Other failures stay silent and keep the rows; the next poll tries again.
    if (response->status != 200) return;
    engine::Array* board = boardOf(response->body);
    if (!board) {
        engine::Log::info("forum: a board answer that is no board, %u rows kept", m_rowCount);
        return;
    }
    // Has to precede reloadTable, which uses the unread count to decide how far to scroll.
    networkCache()->calcUnreadChatCount(board);
    m_entries = readBoard(board);
    filter();
    reloadTable(false);
    engine::Log::info("forum: %u rows, %d unread", m_rowCount, networkCache()->getUnreadChatCount());
    // Marked as read after the reload. Earlier, the count would already be reset and the new rows
    // wouldn't be scrolled into view.
    if (isShowingOpen()) networkCache()->readChat();
}

void KXUIGuildForumLayer::onInputReturn(engine::Node*) {
    postToForum();
}

void KXUIGuildForumLayer::postToForum() {
    // A non-zero sequence means a post is still unanswered, so confirming the input twice doesn't
    // send the line twice.
    if (m_postSeq != 0) return;
    const std::string& line = m_inputBox->getText();
    // Confirming an empty box works as a manual refresh.
    if (line.empty()) {
        loadForum();
        return;
    }
    KXApiGuild::postForum(line, this, api_response_selector(KXUIGuildForumLayer::receiveSResponseForPostToForum));
    m_postSeq = KXNetwork::sharedNetrork()->getCurrentSequence();
    // Paired with the stopConnect in the answer's handler, or in the destructor if the tab goes
    // first.
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
}

void KXUIGuildForumLayer::receiveSResponseForPostToForum(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared first, so the player can send again whichever way the answer turns out.
    m_postSeq = 0;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (home) home->stopConnect();
    // Every failure keeps the typed line in the box.
    if (response->status == 403) {
        if (!home) return;
        if (KXApi::getServerStatus(response->body) == "ForbiddenWord") {
            home->openAlertWindow(text("UI_FORBIDDEN_WORD_TITLE"), text("UI_FORBIDDEN_WORD_CONTENT"), false);
        } else {
            home->openAlertWindow(text("UI_NET_ERROR_TITLE"), KXLocalizedString::getNetworkErrorMessage(response),
                                  false);
        }
        return;
    }
    if (!KXApi::isValidSyncResponse(response)) return;
    engine::Dictionary* posted = KXJson::parseJsonToDictionary(response->body);
    if (!posted) {
        if (home) {
            home->alertMessage(KXLocalizedString::replaceWithName(text("UI_NET_ERROR_CONTENT_ONELINER"),
                                                                  KXApi::getErrorCode(response)));
        }
        return;
    }
    m_inputBox->setText("");
    // The line goes in at the front, where the board has its newest entries, without waiting for a
    // poll; the next board answer replaces the whole list anyway.
    m_entries.insert(m_entries.begin(), getChatItemByDictionary(posted));
    // The cache counts over a board array, so the single entry is wrapped in one.
    engine::Array* one = engine::Array::create();
    one->addObject(posted);
    networkCache()->calcUnreadChatCount(one);
    // If the current choice hides chat, the new line stays in m_entries and shows up once the
    // choice changes.
    filter();
    reloadTable(false);
    // The player has just written here, so the board counts as read, again after the reload that
    // uses the count.
    networkCache()->readChat();
}

// ---- Filtering and the table -------------------------------------------------------------------------------------

void KXUIGuildForumLayer::filter() {
    // Rebuilds m_shown, which makes pointers into it stale and leaves m_rowCount behind until
    // reloadTable runs. The two calls belong together.
    m_shown = filterEntries(m_entries, m_sortType, playerId());
}

void KXUIGuildForumLayer::reloadTable(bool reset) {
    // Kept to tell a first fill and an answer with new rows from one that changed nothing.
    const unsigned int before = m_rowCount;
    m_rowCount = static_cast<unsigned int>(m_shown.size());
    // Read before reloadData, which may move the list. The offset is counted from the list's end,
    // so rows added at the top don't disturb it.
    const Point offset = m_table->getContentOffset();
    m_table->reloadData();
    if (before > 0 && !reset) {
        // The rows shown stay where they were; new ones come in above them, never past the list's top.
        m_table->setContentOffset(withinList(m_table, offset));
    } else {
        // A first fill or a new filter choice starts at the top, since the old position means
        // nothing for other rows.
        KXUtil::scrollToTop(m_table);
    }
    // Unread rows are scrolled into view only when the answer brought rows.
    if (!isShowingOpen() || m_rowCount <= before) return;
    const int unread = networkCache()->getUnreadChatCount(m_sortType);
    if (unread <= 0) return;
    const Point from = m_table->getContentOffset();
    m_table->setContentOffsetInDuration(
        withinList(m_table, Point(from.x, from.y - static_cast<float>(unread) * kRowHeight)), kScrollSeconds);
}

engine::Size KXUIGuildForumLayer::cellSizeForTable(engine::TableView*) {
    return Size(KXGuildForumCell::kWidth, kRowHeight);
}

unsigned int KXUIGuildForumLayer::numberOfCellsInTableView(engine::TableView*) {
    return m_rowCount;
}

// Besides filling a cell this has two side effects tied to drawing: it tells the cache how old the
// last row is, and it may ask for the donation history.
engine::TableViewCell* KXUIGuildForumLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<KXGuildForumCell*>(table->dequeueCell());
    if (!cell) cell = KXGuildForumCell::create();
    // The table must get a cell in any case, so an index past the entries gets the unfilled one,
    // or a plain cell if none could be made.
    if (!cell || idx >= m_shown.size()) return cell ? cell : engine::TableViewCell::create();
    const ChatItem& item = m_shown[idx];
    // The index goes along because the row's buttons lead back to their entry by a row number, see
    // entryOfButton.
    cell->update(item, idx, this);
    // Donation records of requests older than the oldest row shown are not worth keeping.
    if (idx + 1 == m_shown.size()) networkCache()->setOldestForumTime(clampedSeconds(item.createdAt));
    // Only the player's own unit request can reveal donations the local status doesn't have yet.
    // The sequence check keeps redrawn rows from asking again while an answer is due.
    if (item.typeId == kUnitRequest && item.userId == playerId() &&
        KXUserStatus::sharedStatus()->checkNeedUpdateFortress(item.receivedUnits) && m_historySeq == 0) {
        KXApiGuild::getDonateHistory(this, api_response_selector(KXUIGuildForumLayer::receiveResponseForDonateHistory));
        m_historySeq = KXNetwork::sharedNetrork()->getCurrentSequence();
    }
    return cell;
}

void KXUIGuildForumLayer::receiveResponseForDonateHistory(KXNetwork* network, KXApi::ResponseData* response) {
    // Cleared even without a home layer, so that a row drawn later may ask again.
    m_historySeq = 0;
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) {
        home->receiveResponseForGetDonateLog(network, response);
    }
}

void KXUIGuildForumLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (cell) openPopup(cell->getIdx());
}

void KXUIGuildForumLayer::openPopup(unsigned int row) {
    if (!m_popup || row >= m_shown.size()) return;
    const ChatItem& item = m_shown[row];
    // The player's own rows open no popup, and one already open stays as it is.
    if (item.userId == playerId()) return;
    m_popup->setUser(item.userId, item.userName, 0);
    m_popup->setVisible(true);
    placePopupAt(row);
}

void KXUIGuildForumLayer::placePopupAt(unsigned int row) {
    const float bottom =
        m_table->getPositionY() + static_cast<float>(m_rowCount - row - 1) * kRowHeight + m_table->getContentOffset().y;
    const float low = m_table->getPositionY();
    const float high = low + m_table->getViewSize().height / 2.0f;
    // The edge is held between 25 and 270, the table's bottom and its middle, then lowered by 30:
    // a row at 400 puts the popup at 240, one at 25 at -5. Truncating keeps it on whole units.
    m_popup->setPositionY(std::trunc(std::clamp(bottom, low, high) - kPopupLift));
}

void KXUIGuildForumLayer::touchPopupMenuAtIndex(int index) {
    const std::string& userId = m_popup->getUserId();
    // Other items and a popup without a user do nothing.
    if (index == kPopupVisit && !userId.empty()) KXOthersMapLayer::replaceScene(userId);
}

// ---- The sort pull-down ------------------------------------------------------------------------------------------

void KXUIGuildForumLayer::sortRequest(int index) {
    m_sortType = index;
    filter();
    // Resets the scroll position, as the rows are now a different selection.
    reloadTable(true);
}

std::string KXUIGuildForumLayer::getSortText(int index) {
    // Checked against the current number of choices, so the raid text comes back empty while no
    // raid event is held.
    return index >= 0 && index < numberOfSortList() ? text(kSortTexts[index]) : std::string();
}

int KXUIGuildForumLayer::numberOfSortList() {
    // Asked anew on each call, so the fourth choice comes and goes with the event.
    return Tovin::EventInformation::Instance()->isRaidEventHeld() ? 4 : 3;
}

// ---- The rows' buttons -------------------------------------------------------------------------------------------

const KXUIGuildForumLayer::ChatItem* KXUIGuildForumLayer::entryOfButton(engine::Ref* item) const {
    auto* node = dynamic_cast<engine::Node*>(item);
    if (!node || node->getTag() < 0) return nullptr;
    // The tag is a row of m_shown, checked because the list may have shrunk since the button was
    // drawn. The pointer returned holds only until the next filter call.
    const auto row = static_cast<std::size_t>(node->getTag());
    return row < m_shown.size() ? &m_shown[row] : nullptr;
}

void KXUIGuildForumLayer::pushDonate(engine::Ref* item) {
    // A disabled panel must not open another layer from a row's button.
    if (m_defaultMenu && !m_defaultMenu->isEnabled()) return;
    const ChatItem* entry = entryOfButton(item);
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!entry || !home) return;
    // Offers what is still open on the request: with 12 of 30 units received, 18.
    KXUIDonateLayer* units = KXUIDonateLayer::create(entry->userId, entry->maxUnits - entry->receivedUnits);
    if (units) home->getUIManager()->pushUILayerRemainParent(units, true);
}

void KXUIGuildForumLayer::pushRaidAttack(engine::Ref* item) {
    // Differs from pushSupport only in the method called after loading, which decides whether the
    // battle starts as the raid's owner.
    chooseRaidBoss(item, schedule_selector(KXUIGuildForumLayer::startRaidBossAttack));
}

void KXUIGuildForumLayer::pushSupport(engine::Ref* item) {
    chooseRaidBoss(item, schedule_selector(KXUIGuildForumLayer::startRaidBossSupport));
}

bool KXUIGuildForumLayer::chooseRaidBoss(engine::Ref* item, engine::SEL_SCHEDULE start) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    const ChatItem* entry = entryOfButton(item);
    // A start already loading blocks another press. validateBattle is asked last, when the button
    // is known to belong to a raid call with a boss id.
    if (m_raidLoading || !home || !entry || entry->typeId != kRaidHelpCall || entry->raid.bossId.empty() ||
        !home->validateBattle(true, false)) {
        return false;
    }
    // A poll may replace the board while the loading layer slides in: the boss pressed is the one that starts.
    m_chosenIndex = static_cast<unsigned int>(dynamic_cast<engine::Node*>(item)->getTag());
    m_chosenBossId = entry->raid.bossId;
    KXRootScene* scene = KXRootScene::of(this);
    // Checked before the reference is taken, so giving up here leaves nothing to undo.
    if (!scene) return false;
    // The loading layer calls back a tab it does not hold: the tab stays until the battle starts, even when the board
    // removes it meanwhile.
    retain();
    // The flag stands for the reference just taken. Whoever clears it must give back exactly one,
    // as startRaidBoss and cancelRaidStart do.
    m_raidLoading = true;
    scene->addLoadingLayer(this, start, kLoadingPriority);
    return true;
}

void KXUIGuildForumLayer::startRaidBossAttack(float) {
    startRaidBoss(true);
}

void KXUIGuildForumLayer::startRaidBossSupport(float) {
    startRaidBoss(false);
}

void KXUIGuildForumLayer::cancelRaidStart() {
    if (!m_raidLoading) return;
    m_raidLoading = false;
    KXRootScene* scene = KXRootScene::of(this);
    // The tab may already be out of its scene, so the running root scene is tried as well;
    // otherwise the loading layer would stay up.
    if (!scene) scene = KXUtil::getRootScene();
    if (scene) scene->removeLoadingLayer();
    // Not release: this could be the last reference, and cleanup goes on using the tab after this
    // call.
    autorelease();
}

void KXUIGuildForumLayer::startRaidBoss(bool owner) {
    // A call after a cancel finds the flag cleared and does nothing, so the reference isn't given
    // back twice.
    if (!m_raidLoading) return;
    m_raidLoading = false;
    autorelease();
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home || m_chosenBossId.empty()) return;
    // The function below captures the id by value and nothing of the tab, so it stays valid even
    // if the tab is gone by the time it runs.
    const std::string bossId = m_chosenBossId;
    home->replaceToNewScene([bossId, owner]() -> KXRootScene* {
        KXBattleTransitionLayer* transition =
            KXBattleTransitionLayer::create(KXBattleTransitionLayer::kModeRaidHelp, bossId);
        KXRootScene* next = KXRootScene::create();
        // Null reports that no battle scene could be built.
        if (!transition || !next) return nullptr;
        if (owner) transition->setRaidBossOwner();
        next->addChild(transition);
        return next;
    });
}

// ---- The panel's state -------------------------------------------------------------------------------------------

void KXUIGuildForumLayer::enableLayer() {
    KXUIChatTab::enableLayer();
    m_table->setTouchEnabled(true);
    m_inputBox->setTouchEnabled(true);
}

void KXUIGuildForumLayer::disableLayer() {
    KXUIChatTab::disableLayer();
    // The popup closes with the panel and isn't reopened by enableLayer; the player has to touch a
    // row again.
    if (m_popup) m_popup->setVisible(false);
    m_table->setTouchEnabled(false);
    m_inputBox->setTouchEnabled(false);
}

void KXUIGuildForumLayer::toggleChat(engine::Ref*) {
    m_chatOnly = !m_chatOnly;
    // Switches between chat, 1, and other messages, 2; the choices for everything and for raid
    // calls aren't reached this way.
    sortRequest(m_chatOnly ? 1 : 2);
    // The label names the other choice, the one the next toggle goes to.
    engine::LabelTTF* label = m_sortNode ? m_sortNode->getCurrentSortLabel() : nullptr;
    if (label) label->setString(text(m_chatOnly ? "UI_CHAT_LABEL_OTHERMESSAGE" : "UI_CHAT_LABEL_CHATONLY"));
}

void KXUIGuildForumLayer::pushClanInfo(engine::Ref*) {}
