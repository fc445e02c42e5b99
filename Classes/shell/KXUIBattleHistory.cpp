/*
 * Turns an array of attack dictionaries into sorted rows and shows them in a popup with the summed
 * cup value above a table. The rows are parsed before the object exists and are handed to its
 * constructor, so init() can already read them for the total, the scroll decision and the first
 * table load. From then on the table pulls its data through the data source methods, which read
 * the same row list. The OK button ends the popup through the base layer's quitLayer().
 */
#include "shell/KXUIBattleHistory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/KXLocalizedString.h"
#include "core/KXTextureCache.h"
#include "engine/base/Values.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXTouchBlocker.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Size;

const Size KXUIBattleHistory::kCellSize(620.0f, 65.0f);

namespace {

// Units in seconds, kept 64-bit so that timeAgoText() divides without narrowing first.
constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
constexpr float kTableHeight = 292.5f;  // four and a half rows
const Color3B kNegativeColour{250, 34, 49};
const Color3B kPositiveColour{174, 225, 255};
const Color3B kCaptionColour{146, 137, 42};

// A stamp the server sends as text that does not fit a 64-bit number falls back to the integer reading.
int64_t readTime(const engine::String* value) {
    const char* text = value->getCString();
    char* end = nullptr;
    // strtoll() sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number look bad.
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    // Three checks must hold: at least one digit was read, nothing follows the number, and it did
    // not overflow. "1700000000" passes, while "12ab" stops at the "a" and goes to intValue().
    if (end != text && *end == '\0' && errno == 0) return parsed;
    return value->intValue();
}

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

}  // namespace

// The base constructor builds the default menu at kTouchPriority - 1, so the OK button listens at
// -257 and the layer itself at -256.
KXUIBattleHistory::KXUIBattleHistory(std::vector<CellInfo> rows, int64_t now)
    : KXUILayer(kTouchPriority, kDefaultMenuZOrder), m_now(now), m_rows(std::move(rows)) {}

// Also runs when create() deletes the object after a failed init(), so the cache entry is dropped
// on that path too.
KXUIBattleHistory::~KXUIBattleHistory() {
    KXTextureCache::removeCache(kTextureFileType);
}

KXUIBattleHistory* KXUIBattleHistory::create(engine::Array* attacks, int64_t now) {
    // A non-empty array gives at least one row, because parse() adds a row even for an entry it
    // cannot read.
    if (!attacks || attacks->count() == 0) return nullptr;
    auto* history = new KXUIBattleHistory(parse(attacks, now), now);
    if (!history->init()) {
        delete history;
        return nullptr;
    }
    history->autorelease();
    return history;
}

// Splits the span into units and drops the leading ones that are zero, but keeps zeros further in.
// 93784 seconds gives 1 day, 2 hours, 3 minutes and 4 seconds; exactly 3600 gives 1 hour, 0
// minutes, 0 seconds.
std::string KXUIBattleHistory::timeAgoText(int64_t elapsedSeconds) {
    const int64_t elapsed = std::max<int64_t>(elapsedSeconds, 0);
    const int days = static_cast<int>(elapsed / kDay);
    // The remainder keeps what the next larger unit does not cover: 93784 / 3600 is 26 hours, and
    // 26 % 24 leaves 2 beside the one day.
    const int hours = static_cast<int>(elapsed / kHour % 24);
    const int minutes = static_cast<int>(elapsed / kMinute % 60);
    const int seconds = static_cast<int>(elapsed % 60);
    const char* d = text("UI_TIME_CONTENT_DAY").c_str();
    const char* h = text("UI_TIME_CONTENT_HOUR").c_str();
    const char* m = text("UI_TIME_CONTENT_MINUTES").c_str();
    const char* s = text("UI_TIME_CONTENT_SECOND").c_str();
    const char* ago = text("UI_GLOBAL_CONTENT_TIMESTATE").c_str();
    KXStringBuffer<128> line;
    if (elapsed >= kDay) {
        line.format("%d%s %d%s %d%s %d%s%s", days, d, hours, h, minutes, m, seconds, s, ago);
    } else if (elapsed >= kHour) {
        line.format("%d%s %d%s %d%s%s", hours, h, minutes, m, seconds, s, ago);
    } else if (elapsed >= kMinute) {
        line.format("%d%s %d%s%s", minutes, m, seconds, s, ago);
    } else {
        line.format("%d%s%s", seconds, s, ago);
    }
    return line.c_str();
}

std::vector<KXUIBattleHistory::CellInfo> KXUIBattleHistory::parse(const engine::Array* attacks, int64_t now) {
    std::vector<CellInfo> rows;
    if (!attacks) return rows;
    for (engine::Ref* object : attacks->items()) {
        // The cap counts entries in array order, before the sort, so the 33rd entry is left out
        // whatever its time.
        if (rows.size() == kMaxRows) break;
        CellInfo row;
        auto* attack = dynamic_cast<engine::Dictionary*>(object);
        // An entry that is not a dictionary still becomes a row with empty texts and zeros, so the
        // row count follows the array.
        if (attack) {
            row.level = attack->valueForKey("level")->intValue();
            row.cup = attack->valueForKey("cup")->intValue();
            row.name = attack->valueForKey("name")->text();
            // Without a time the row keeps 0 and an empty age text rather than an age counted from
            // zero, and it sorts behind all rows with a positive time.
            if (attack->objectForKey("time")) {
                row.time = readTime(attack->valueForKey("time"));
                row.timeAgo = timeAgoText(now - row.time);
            }
        }
        rows.push_back(std::move(row));
    }
    // Stable, so attacks with the same time keep the order of the array. Times 5, 0, 9 come out as
    // 9, 5, 0.
    std::stable_sort(rows.begin(), rows.end(), [](const CellInfo& a, const CellInfo& b) { return a.time > b.time; });
    return rows;
}

// Gains and losses offset each other: 30, -12 and -20 give -2. An empty list gives 0.
int KXUIBattleHistory::totalCup(const std::vector<CellInfo>& rows) {
    int total = 0;
    for (const CellInfo& row : rows) total += row.cup;
    return total;
}

bool KXUIBattleHistory::init() {
    if (!KXUILayer::init()) return false;
    engine::Sprite* base = KXUtil::sprite("info_base.png");
    base->setPosition(Point(640.0f, 360.0f));
    addChild(base, 1);
    m_defaultMenu->setEnabled(true);
    // Comes before createMenuItem(), because the label is placed with this offset while the button
    // is being built.
    setButtonLabelOffset(Point(0.0f, -3.0f));

    engine::MenuItemSprite* ok = createMenuItem("button_green.png", this, menu_selector(KXUIBattleHistory::onOkPressed),
                                                0, "OK", Color3B{255, 255, 255});
    ok->setPosition(Point(896.0f, 100.0f));
    // Reaches the labels on both the normal and the pressed image, so the text does not change
    // size when the button is pressed.
    setDefaultMenuLabelScale(ok, 1.5f);
    addItemToDefaultMenu(ok, 0);

    addTotal(base);
    engine::Node* line = KXUtil::createPlaneLine(770.0f, Color3B{255, 255, 255});
    line->setAnchorPoint(Point(0.0f, 0.5f));
    line->setPosition(Point(120.0f, 250.0f));
    addChild(line, 2);
    // The blocker sits at z 0, under the panel at 1, the line at 2 and the table at 50.
    addChild(KXTouchBlocker::create(kBlockerPriority), 0);

    m_table = engine::TableView::create(this, Size(kCellSize.width, kTableHeight));
    // Failing here makes create() delete the half-built popup and return null.
    if (!m_table) return false;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    m_table->setDelegate(this);
    m_table->setTouchPriority(kTouchPriority + 1);
    // The view hangs from the line at y 250, so its bottom lies at 250 - 292.5 = -42.5, below the
    // layer's origin.
    m_table->setPosition(Point(130.0f, 250.0f - kTableHeight));
    addChild(m_table, kTableZOrder);
    // Three rows need 195 of the 250 units between the line and y 0, so they fit without
    // scrolling; a fourth would need 260.
    m_table->setTouchEnabled(m_rows.size() > static_cast<std::size_t>(kScrollingRowCount));
    // Comes last because the table now asks for the row count and cells, and lays them out by the
    // direction and fill order set above.
    m_table->reloadData();
    return true;
}

// Places the header parts by fractions of the panel's size or by distances from its top edge, so
// they follow the panel image if its size changes.
void KXUIBattleHistory::addTotal(engine::Node* base) {
    const Size size = base->getContentSize();
    const int total = totalCup(m_rows);
    // Sign and magnitude are printed apart: -12 becomes "-" and 12, while 0 has no sign and takes
    // the positive colour.
    engine::LabelBMFont* score = engine::LabelBMFont::create(
        KXStringBuffer<32>("%s%d", total < 0 ? "-" : "", std::abs(total)).c_str(), KXUtil::kCounterFont);
    score->setScale(1.25f);
    score->setColor(total < 0 ? kNegativeColour : kPositiveColour);
    score->setPosition(Point(size.width * 0.72f, size.height * 0.62f));
    base->addChild(score, 2);

    engine::LabelTTF* caption = engine::LabelTTF::create(text("UI_ATTACKED_CONTENT_SCORE"), KXUtil::kGameFont, 32.0f,
                                                         Size(300.0f, 72.0f), engine::TextAlignment::Center);
    caption->setColor(kCaptionColour);
    caption->setScale(1.25f);
    caption->setPosition(Point(size.width * 0.42f, size.height * 0.62f));
    base->addChild(caption, 2);

    engine::Sprite* navigator = KXUtil::getLocalizedImage("Navi_surprise");
    navigator->setScale(0.8f);
    // Anchored at its own top right corner, so the scaled image stays flush with the panel's
    // corner.
    navigator->setAnchorPoint(Point(1.0f, 1.0f));
    navigator->setPosition(Point(size.width, size.height));
    base->addChild(navigator, 3);

    engine::LabelTTF* message = engine::LabelTTF::create(text("UI_ATTACKED_CONTENT_MESSAGE"), KXUtil::kGameFont, 40.0f,
                                                         Size(size.width, 72.0f), engine::TextAlignment::Center);
    // The top edge is the fixed one: the text box hangs down from 60 units below the panel's top,
    // under the title centred at 28.
    message->setAnchorPoint(Point(0.5f, 1.0f));
    message->setPosition(Point(size.width / 2.0f, size.height - 60.0f));
    base->addChild(message, 2);

    engine::LabelTTF* title = engine::LabelTTF::create(text("UI_ATTACKED_TITLE_ATTACKED"), KXUtil::kGameFont, 32.0f);
    title->setPosition(Point(size.width / 2.0f, size.height - 28.0f));
    base->addChild(title, 2);
}

void KXUIBattleHistory::onOkPressed(engine::Ref* /*sender*/) {
    quitLayer();
}

Size KXUIBattleHistory::cellSizeForTable(engine::TableView* /*table*/) {
    return kCellSize;
}

// Builds a new cell per request instead of reusing an old one. An index past the end gets the
// shared empty row, so the vector is not read out of range.
engine::TableViewCell* KXUIBattleHistory::tableCellAtIndex(engine::TableView* /*table*/, unsigned int idx) {
    static const CellInfo kEmpty;
    return KXUIBattleHistoryCell::create(idx < m_rows.size() ? m_rows[idx] : kEmpty, kCellSize);
}

unsigned int KXUIBattleHistory::numberOfCellsInTableView(engine::TableView* /*table*/) {
    // The cast loses nothing, as parse() stops at kMaxRows.
    return static_cast<unsigned int>(m_rows.size());
}

void KXUIBattleHistory::tableCellTouched(engine::TableView* /*table*/, engine::TableViewCell* /*cell*/) {}

// --- Cell

KXUIBattleHistoryCell* KXUIBattleHistoryCell::create(const KXUIBattleHistory::CellInfo& row, const Size& size) {
    auto* cell = new KXUIBattleHistoryCell();
    if (!cell->initWithRow(row, size)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// Reads the row while building the labels and keeps no reference to it, so the cell does not
// depend on the row list afterwards.
bool KXUIBattleHistoryCell::initWithRow(const KXUIBattleHistory::CellInfo& row, const Size& size) {
    if (!engine::TableViewCell::init()) return false;
    setContentSize(size);
    engine::LabelTTF* name = engine::LabelTTF::create(row.name, KXUtil::kGameFont, 28.0f, Size(size.width, 32.0f),
                                                      engine::TextAlignment::Left);
    name->setColor(kCaptionColour);
    name->setAnchorPoint(Point(0.0f, 0.5f));
    name->setPosition(Point(70.0f, size.height * 0.75f));
    addChild(name);

    engine::LabelTTF* ago =
        engine::LabelTTF::create(row.timeAgo, KXUtil::kGameFont, 28.0f, Size::ZERO, engine::TextAlignment::Right);
    // The right edge is fixed at x 615 of the 620 wide cell, so a longer age text grows to the
    // left.
    ago->setAnchorPoint(Point(1.0f, 0.5f));
    ago->setPosition(Point(615.0f, size.height * 0.25f));
    addChild(ago);

    engine::Sprite* gear = KXUtil::sprite("gear_black.png");
    gear->setPosition(Point(30.0f, size.height / 2.0f));
    addChild(gear, 100);
    engine::LabelBMFont* level = engine::LabelBMFont::create(std::to_string(row.level), KXUtil::kCounterFont);
    level->setAnchorPoint(Point(0.5f, 0.15f));
    level->setPosition(KXUtil::calcPositionInNode(gear, 0.5f, 0.3f));
    // A level of two or more digits is drawn smaller to stay on the gear: 9 uses 0.5, 10 uses
    // 0.35.
    level->setScale(row.level > 9 ? 0.35f : 0.5f);
    gear->addChild(level);
    return true;
}
