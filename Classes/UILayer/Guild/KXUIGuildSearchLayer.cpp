/*
 * Searches guilds by a typed text and lists the matches in a table. Finishing the input leads to
 * pushSearch, which sends the text together with the language filter; the answer handler then
 * replaces the stored results, the hint text and the row count before it reloads the table. The
 * table callbacks read those stored results by row index, so results and row count have to change
 * together. Tapping a row opens the detail page of its guild.
 */
#include "UILayer/Guild/KXUIGuildSearchLayer.h"

#include <rapidjson/document.h>

#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "UILayer/Guild/KXUIGuildDetailLayer.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiGuild.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/ui/Label.h"
#include "shell/KXEditBox.h"
#include "shell/KXScrollViewItem.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

// Half the table's width to the left of x = 640, which centres a table placed by its left edge. A
// width of 600 would give 340.
constexpr float kTableX = 640.0f - KXUIGuildSearchLayer::kTableWidth / 2.0f;
constexpr float kTableY = 20.0f;
const Point kTitlePosition{240.0f, 568.0f};
const Point kInputPosition{640.0f, 568.0f};
const Size kInputSize{545.0f, 60.0f};
const Point kHintPosition{640.0f, 500.0f};
const Point kFilterPosition{640.0f, 640.0f};

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

// The result entries of a search answer; those that are no object are left out. Empty for a body that is no array.
engine::Array* resultsOf(const std::string& body) {
    engine::Array* results = engine::Array::create();
    rapidjson::Document document;
    // A body that fails to parse ends up like one that is no array: the caller gets an empty
    // array, not null, and shows the text for no match.
    if (!KXJson::parseDocument(body, document) || !document.IsArray()) return results;
    for (engine::Ref* item : KXJson::jsonToArray(document)->items()) {
        auto* entry = dynamic_cast<engine::Dictionary*>(item);
        // An entry also needs an object under "guild". Dropping the others here keeps blank rows
        // out of the table, since the row count is taken from this array.
        if (entry && dynamic_cast<engine::Dictionary*>(entry->objectForKey("guild"))) results->addObject(entry);
    }
    return results;
}

// Passes a null entry on as null, so callers can chain it straight after entryAt.
const engine::Dictionary* guildOf(const engine::Dictionary* entry) {
    return entry ? dynamic_cast<const engine::Dictionary*>(entry->objectForKey("guild")) : nullptr;
}

}  // namespace

KXUIGuildSearchLayer* KXUIGuildSearchLayer::create() {
    return engine::createWithInit<KXUIGuildSearchLayer>();
}

KXUIGuildSearchLayer::~KXUIGuildSearchLayer() {
    // Balances the retain made when the last answer was stored; the pointer is null if no answer
    // ever came.
    if (m_results) m_results->release();
}

bool KXUIGuildSearchLayer::init() {
    if (!KXUITab::init()) return false;
    engine::LabelTTF* title = KXUtil::createLabel(text("UI_SEARCHCLANS_LABEL_SEARCH"), 30.0f);
    title->setColor(engine::Color3B::BLACK);
    title->setPosition(kTitlePosition);
    addChild(title);

    m_inputBox = KXEditBox::createWithSize(kInputSize, KXEditBox::kDefaultFontSize, false);
    if (!m_inputBox) return false;
    m_inputBox->setPosition(kInputPosition);
    m_inputBox->setTouchPriority(kTouchPriority - 1);
    m_inputBox->setTouchEnabled(true);
    m_inputBox->setInputLimit(false);
    m_inputBox->setCallback(this, callfuncN_selector(KXUIGuildSearchLayer::onInputReturn));
    addChild(m_inputBox);

    m_table = KXTableView::create(this, Size(kTableWidth, kTableHeight));
    if (!m_table) return false;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    m_table->setTouchPriority(kTouchPriority);
    m_table->setPosition(Point(kTableX, kTableY));
    if (KXScrollViewItem* item = KXScrollViewItem::create(m_table)) item->setTableDelegate(this);
    addChild(m_table);

    // This one label first carries the instructions and later the outcome of each search.
    m_hintLabel = KXUtil::createLabel(text("UI_SEARCHCLANS_CONTENT_ATTENTION"), 32.0f);
    m_hintLabel->setColor(engine::Color3B::BLACK);
    m_hintLabel->setPosition(kHintPosition);
    addChild(m_hintLabel);
    return true;
}

void KXUIGuildSearchLayer::onEnter() {
    KXUITab::onEnter();
    engine::Log::info("guild: page %s", getClassName().c_str());
}

void KXUIGuildSearchLayer::onInputReturn(engine::Node*) {
    // Ending the input runs the same search as pushSearch called directly; the argument is only a
    // sender, which pushSearch ignores.
    pushSearch(m_inputBox);
}

void KXUIGuildSearchLayer::pushSearch(engine::Ref*) {
    const std::string& query = m_inputBox->getText();
    // An empty text sends nothing and leaves the current results on screen.
    if (query.empty()) return;
    // The text travels as one query value: the request road encodes it.
    KXApiGuild::searchGuild(query, m_languageFilter, this,
                            api_response_selector(KXUIGuildSearchLayer::receiveSResponseForSearch));
    // Started only after the empty check, so a search that is not sent shows no connection
    // activity. The answer handler calls the matching stopConnect.
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
}

void KXUIGuildSearchLayer::receiveSResponseForSearch(KXNetwork*, KXApi::ResponseData* response) {
    // An answer that is not valid leaves the list, the hint and the typed text as they were.
    if (!KXApi::isValidSyncResponse(response)) return;
    if (m_results) m_results->release();
    // Copied before the next line empties the box, because the hint below puts this text into its
    // message.
    m_query = m_inputBox->getText();
    m_inputBox->setText("");
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->stopConnect();
    m_results = resultsOf(response->body);
    // The page keeps its own reference, as the table reads the array long after this call. It is
    // given up when the next valid answer arrives or when the page is destroyed.
    m_results->retain();
    m_hintLabel->setString(m_results->count() > 0 ? KXLocalizedString::replaceWithName(
                                                        text("UI_SEARCHCLANS_CONTENT_ATTENTIONRESULT"), m_query)
                                                  : text("UI_SEARCHCLANS_CONTENT_NO_MATCH"));
    // Has to be set before reloadData, which sizes the table by numberOfCellsInTableView.
    m_rowCount = static_cast<unsigned int>(m_results->count());
    m_table->reloadData();
    // Done after the reload, so that the new list starts at its first row whatever the scroll
    // position of the old one.
    KXUtil::scrollToTop(m_table);
    engine::Log::info("guild search: %u rows", m_rowCount);
}

void KXUIGuildSearchLayer::enableLayer() {
    KXUITab::enableLayer();
}

void KXUIGuildSearchLayer::disableLayer() {
    KXUITab::disableLayer();
}

// Flips the flag that the next pushSearch sends; results already listed are not searched again.
// The label is created on the first call and only gets a new text afterwards.
void KXUIGuildSearchLayer::toggleSearch(engine::Ref*) {
    const bool wasOn = m_languageFilter;
    m_languageFilter = !m_languageFilter;
    if (!m_filterLabel) {
        m_filterLabel = KXUtil::createLabel("", 24.0f);
        m_filterLabel->setColor(engine::Color3B::BLACK);
        m_filterLabel->setPosition(kFilterPosition);
        addChild(m_filterLabel);
    }
    m_filterLabel->setString(
        text(wasOn ? "UI_SEARCHCLANS_CONTENT_LOCAL_SEARCH" : "UI_SEARCHCLANS_CONTENT_GLOBAL_SEARCH"));
}

// ---- The table -------------------------------------------------------------------------------------------------

const engine::Dictionary* KXUIGuildSearchLayer::entryAt(unsigned int index) const {
    // Covers the time before the first answer as well as a row past the end: with 3 results,
    // indexes 0 to 2 pass and 3 gives null.
    if (!m_results || index >= m_results->count()) return nullptr;
    return dynamic_cast<const engine::Dictionary*>(m_results->items()[index]);
}

void KXUIGuildSearchLayer::scrollViewDidScroll(engine::ScrollView*) {}

void KXUIGuildSearchLayer::scrollViewDidZoom(engine::ScrollView*) {}

unsigned int KXUIGuildSearchLayer::numberOfCellsInTableView(engine::TableView*) {
    return m_rowCount;
}

Size KXUIGuildSearchLayer::cellSizeForTable(engine::TableView*) {
    return Size(kTableWidth, kRowHeight);
}

engine::TableViewCell* KXUIGuildSearchLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<KXGuildCell*>(table->dequeueCell());
    if (!cell) {
        cell = KXGuildCell::create();
        // The table still gets a plain empty cell when a guild cell cannot be built.
        if (!cell || !cell->initCell()) return engine::TableViewCell::create();
    }
    const engine::Dictionary* entry = entryAt(idx);
    // Set for both cases, since a reused cell keeps the visibility of its former row.
    cell->setVisible(entry != nullptr);
    if (!entry) return cell;
    KXApiGuild::GuildData guild = KXGuildUtil::guildDataFromDictionary(guildOf(entry));
    // The member limit comes from the game parameters and overwrites whatever the conversion put
    // there.
    guild.maxMemberCount = static_cast<uint16_t>(KXGameParameter::sharedParameter()->getMaxGuildMember());
    // The cups and the score sit on the entry itself, beside the guild object and not inside it.
    guild.eventPoint = KXGuildUtil::intForKey(entry, "cups");
    cell->update(guild, KXGuildUtil::intForKey(entry, "score"));
    return cell;
}

void KXUIGuildSearchLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    const engine::Dictionary* entry = cell ? entryAt(cell->getIdx()) : nullptr;
    const engine::String* id = KXJson::stringForKey(guildOf(entry), "id");
    // Stops a tap on a row without an entry as well as a guild without an id, as the detail page
    // is created from the id alone.
    if (!id || id->text().empty()) return;
    if (KXUIGuildDetailLayer* detail = KXUIGuildDetailLayer::create(id->text())) addTabChild(detail);
}
