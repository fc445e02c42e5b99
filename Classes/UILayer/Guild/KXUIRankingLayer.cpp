/*
 * Fetches a ranking from the server, keeps it as a flat array of dictionaries and feeds a table
 * from it, leaving the content of each row to derived tabs. onEnter asks for a list only when it
 * holds no rows; the answer passes through takeAnswer, rowsOf and showList, and the table then
 * pulls its rows through the data source calls. m_currentList borrows one of the two retained
 * lists and m_rowCount holds its length, so the two have to change together. Leaving the tab drops
 * a request that is still open.
 */
#include "UILayer/Guild/KXUIRankingLayer.h"

#include <algorithm>

#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "UILayer/Guild/KXUIGuildDetailLayer.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiRank.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "engine/base/Values.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXScrollViewItem.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

// The table sits in the middle of the panel, a little right of centre.
constexpr float kTableX = 640.0f - KXUIRankingLayer::kTableWidth / 2.0f + 5.0f;
constexpr float kTableY = 20.0f;
constexpr float kPopupY = 100.0f;

// Items of another kind are dropped here, so the row count covers dictionaries only.
void appendDictionaries(engine::Array* rows, const engine::Array* entries) {
    for (engine::Ref* item : entries->items()) {
        if (dynamic_cast<engine::Dictionary*>(item)) rows->addObject(item);
    }
}

}  // namespace

// m_currentList is not released: it only points at one of these two lists and holds no reference
// of its own.
KXUIRankingLayer::~KXUIRankingLayer() {
    if (m_globalList) m_globalList->release();
    if (m_localList) m_localList->release();
}

bool KXUIRankingLayer::init() {
    if (!KXUITab::init()) return false;
    m_currentList = m_globalList;
    m_table = KXTableView::create(this, Size(kTableWidth, kTableHeight));
    if (!m_table) return false;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    m_table->setTouchPriority(kTouchPriority);
    m_table->setPosition(Point(kTableX, kTableY));
    KXScrollViewItem* item = KXScrollViewItem::create(m_table);
    if (!item) return false;
    item->setTableDelegate(this);

    m_popup = KXUserPopup::create();
    if (!m_popup) return false;
    m_popup->setPosition(Point(kTableX + kTableWidth, kPopupY));
    m_popup->setVisible(false);
    m_popup->setDelegate(this);
    // Item 0 is left out of the loop: it is the one a derived tab labels and acts on.
    for (int index = 1; index < KXUserPopup::kItemCount; ++index) m_popup->setEnableItem(false, index);
    // kPopupZOrder, not the order of these two calls, keeps the popup above the table.
    addChild(m_popup, kPopupZOrder);
    addChild(m_table);
    return true;
}

void KXUIRankingLayer::onEnter() {
    KXUITab::onEnter();
    const engine::Array* wanted = isGlobal() ? m_globalList : m_localList;
    // A list handed over by setDataSource before entry is found here and saves the request; an
    // empty one does not.
    if (!wanted || wanted->count() == 0) getRanking();
}

void KXUIRankingLayer::onExit() {
    // The request names this object as its target, so it is dropped on the way out instead of
    // being answered off the screen.
    cancelGetRanking();
    KXUITab::onExit();
}

// Once rows are held, a further call changes nothing, and neither does data without a "top" array.
// The table is not reloaded here, only the list and its count are set.
void KXUIRankingLayer::setDataSource(const engine::Dictionary* data) {
    if (!data || (m_globalList && m_globalList->count() > 0)) return;
    engine::Array* rows = rowsOf(data, "close");
    if (!rows) return;
    rows->retain();
    if (m_globalList) m_globalList->release();
    m_globalList = rows;
    m_currentList = rows;
    m_rowCount = static_cast<unsigned int>(rows->count());
}

// Does nothing without an open request, so the loading indicator is hidden here only if
// sendRankRequest showed it. When there is no network object, just the discard is skipped.
void KXUIRankingLayer::cancelGetRanking() {
    if (!m_pending) return;
    m_pending = false;
    if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_requestSeq);
    showNonBlockLoadingLayer(false);
}

// The toggle item selects the local list and shows it even when it is empty. Any other sender,
// null included, selects the global list; if that has no rows it is requested, and the reload is
// left to showList when the answer comes.
void KXUIRankingLayer::toggleTarget(engine::Ref* item) {
    if (item && item == m_toggleItem) {
        m_currentList = m_localList;
        m_rowCount = m_localList ? static_cast<unsigned int>(m_localList->count()) : 0;
        reloadTable();
        return;
    }
    m_currentList = m_globalList;
    m_rowCount = m_globalList ? static_cast<unsigned int>(m_globalList->count()) : 0;
    if (m_rowCount == 0) {
        getRanking();
        return;
    }
    reloadTable();
}

// ---- Requests and answers --------------------------------------------------------------------------------------

void KXUIRankingLayer::sendRankRequest(RankRequest global, RankRequest local) {
    showNonBlockLoadingLayer(true);
    // The handler is virtual: a derived tab receives its own answers.
    (isGlobal() ? global : local)(this, api_response_selector(KXUIRankingLayer::receiveSResponseForGetRankList));
    // Read straight after sending, so that it belongs to this request: cancelGetRanking passes it
    // to discardConnection.
    m_requestSeq = KXNetwork::sharedNetrork()->getCurrentSequence();
    m_pending = true;
}

void KXUIRankingLayer::getRanking() {
    sendRankRequest(&KXApiRank::getUserRankingGlobal, &KXApiRank::getUserRankingLocal);
}

// Every handler calls this before it reads the body. The request counts as finished even when it
// failed, so a later onExit has nothing to discard.
bool KXUIRankingLayer::takeAnswer(const KXApi::ResponseData* response) {
    showNonBlockLoadingLayer(false);
    m_pending = false;
    if (response->status == 200) return true;
    showFaildLoadingLabel(true);
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) {
        home->showMessage(KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_NET_ERROR_CONTENT_ONELINER"),
                                                             KXApi::getErrorCode(response)),
                          engine::Color3B::RED);
    }
    return false;
}

void KXUIRankingLayer::receiveSResponseForGetRankList(KXNetwork*, KXApi::ResponseData* response) {
    if (!takeAnswer(response)) return;
    engine::Array* rows = rowsOf(KXJson::parseJsonToDictionary(response->body), "near");
    // An answer that can't be read leaves the list shown before in place.
    if (!rows) return;
    // The slot follows the type of the answer, not isGlobal(); a type other than these two lands
    // in the local list.
    showList(rows, response->type == KXApi::kRankingGuildGlobal || response->type == KXApi::kRankingUserGlobal);
}

void KXUIRankingLayer::showList(engine::Array* list, bool global) {
    engine::Array*& slot = global ? m_globalList : m_localList;
    // Retained before the old list is released: if both are the same array, the other order could
    // destroy it in between.
    list->retain();
    if (slot) slot->release();
    slot = list;
    // Moved to the new list before the reload, since the old one may be gone after the release
    // above.
    m_currentList = list;
    m_rowCount = static_cast<unsigned int>(list->count());
    reloadTable();
}

// With 3 entries in "top" and 2 in the second list the result has 3 + 1 + 2 = 6 rows, the
// separator at index 3. A second list that is present but empty still adds the separator. The
// caller has to retain the array to keep it, as setDataSource and showList do.
engine::Array* KXUIRankingLayer::rowsOf(const engine::Dictionary* answer, const char* secondList) {
    const auto* top = answer ? dynamic_cast<const engine::Array*>(answer->objectForKey("top")) : nullptr;
    if (!top) return nullptr;
    engine::Array* rows = engine::Array::create();
    appendDictionaries(rows, top);
    engine::Ref* second = secondList ? answer->objectForKey(secondList) : nullptr;
    if (!second) return rows;
    const auto* more = dynamic_cast<const engine::Array*>(second);
    // A second list of another kind says the answer is not what the tab asked for.
    if (!more) return nullptr;
    // The separator is an empty dictionary: subject() finds neither a "user" nor a "guild" in it,
    // which is how the derived tabs know to hide its cell.
    rows->addObject(engine::Dictionary::create());
    appendDictionaries(rows, more);
    return rows;
}

std::string KXUIRankingLayer::getGlobalItemLabel() {
    return KXLocalizedString::get("UI_RANKING_GLOBAL_LABEL");
}

std::string KXUIRankingLayer::getLocalItemLabel() {
    return KXLocalizedString::get("UI_RANKING_LOCAL_LABEL");
}

// ---- Rows ------------------------------------------------------------------------------------------------------

const engine::Dictionary* KXUIRankingLayer::entryAt(unsigned int index) const {
    if (!m_currentList || index >= m_currentList->count()) return nullptr;
    return dynamic_cast<const engine::Dictionary*>(m_currentList->items()[index]);
}

// A null entry gives null, so the result of entryAt can be passed in unchecked.
const engine::Dictionary* KXUIRankingLayer::subject(const engine::Dictionary* entry, const char* key) {
    return entry ? dynamic_cast<const engine::Dictionary*>(entry->objectForKey(key)) : nullptr;
}

// Positive means the entry climbed: from rank 7 to rank 3 gives 7 - 3 = 4, from 3 to 7 gives -4.
// An older rank of -1 stands for none. The subtraction is done in 64 bits because two 32-bit ranks
// can differ by more than an int holds.
int KXUIRankingLayer::rankChange(const engine::Dictionary* entry, const char* olderKey) {
    const int32_t older = KXGuildUtil::intForKey(entry, olderKey);
    if (older == -1) return KXGuildBaseCell::kNoPreviousRank;
    const int64_t change = static_cast<int64_t>(older) - KXGuildUtil::intForKey(entry, "rank");
    // The largest int means "no previous rank": a real change stays below it.
    return static_cast<int>(std::clamp<int64_t>(change, INT32_MIN, KXGuildBaseCell::kNoPreviousRank - 1));
}

KXApiGuild::GuildData KXUIRankingLayer::guildRecordOf(const engine::Dictionary* guild, int32_t points) {
    KXApiGuild::GuildData record = KXGuildUtil::guildDataFromDictionary(guild);
    record.maxMemberCount = static_cast<uint16_t>(KXGameParameter::sharedParameter()->getMaxGuildMember());
    // Points below 0 are a server's slip; they show as none.
    record.eventPoint = std::max(0, points);
    return record;
}

// A separator row or a guild without an id opens nothing.
void KXUIRankingLayer::openGuildOf(const engine::Dictionary* entry) {
    const engine::String* id = KXJson::stringForKey(subject(entry, "guild"), "id");
    if (!id || id->text().empty()) return;
    if (KXUIGuildDetailLayer* detail = KXUIGuildDetailLayer::create(id->text())) addTabChild(detail);
}

void KXUIRankingLayer::reloadTable() {
    if (!m_table) return;
    m_table->reloadData();
    // A reload keeps the offset of the old list: a new one starts at its first row.
    KXUtil::scrollToTop(m_table);
}

// ---- The table -------------------------------------------------------------------------------------------------

void KXUIRankingLayer::scrollViewDidScroll(engine::ScrollView*) {}

void KXUIRankingLayer::scrollViewDidZoom(engine::ScrollView*) {}

// Has to equal the length of m_currentList; setDataSource, toggleTarget and showList set both for
// that reason.
unsigned int KXUIRankingLayer::numberOfCellsInTableView(engine::TableView*) {
    return m_rowCount;
}

Size KXUIRankingLayer::cellSizeForTable(engine::TableView*) {
    return Size(kTableWidth, kRowHeight);
}

void KXUIRankingLayer::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}

// Returns a reused or new cell without filling it; the derived tab does that. When a user cell
// can't be built, a plain cell comes back instead of null, so an override has to check the type
// before it writes to it.
engine::TableViewCell* KXUIRankingLayer::tableCellAtIndex(engine::TableView* table, unsigned int) {
    if (auto* cell = dynamic_cast<KXUserCell*>(table->dequeueCell())) return cell;
    KXUserCell* cell = KXUserCell::create();
    if (!cell || !cell->initCell()) return engine::TableViewCell::create();
    return cell;
}

void KXUIRankingLayer::touchPopupMenuAtIndex(int) {}

void KXUIRankingLayer::popupTouchEnded(KXUserPopup* popup) {
    KXUserPopupDelegate::popupTouchEnded(popup);
}
