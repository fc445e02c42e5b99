/*
 * Fetches a page from the development server, picks the user ids out of its text and lists them in
 * a table. Touching a row makes that id the one the network object uses. The request, the parsing
 * and the table follow each other inside init, so the layer appears only after the answer is in.
 */
#include "debug/UserIDPicker.h"

#include <Poco/Exception.h>
#include <Poco/RegularExpression.h>

#include "KXDevelopmentSettings.h"
#include "core/KXApi.h"
#include "core/KXNetwork.h"
#include "engine/ui/Label.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"

namespace {

constexpr int kAdminPageApiType = 34;
const engine::Size kTableSize{2000.0f, 500.0f};
const engine::Size kCellSize{2000.0f, 80.0f};
constexpr int kCellLabelTag = 1;

}  // namespace

UserIDPicker* UserIDPicker::create() {
    return engine::createWithInit<UserIDPicker>();
}

UserIDPicker::UserIDPicker() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

bool UserIDPicker::init() {
    if (!KXUILayer::init()) return false;
    createQuitMenu();
    // The call is synchronous and holds up the caller until it returns.
    const KXApi::ResponseData answer =
        KXApi::sendSynchronousRequest(kAdminPageApiType, "GET", KXDevelopmentSettings::kAdminPagePath, "");
    // A parsing error still counts as a successful init: the layer opens with its quit menu and no
    // table. A page without ids is no error and gives an empty table.
    if (!parseUserIds(answer.body, m_userIds)) return true;
    m_table = KXTableView::create(this, kTableSize);
    if (!m_table) return true;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setDelegate(this);
    m_table->setPosition(engine::Point(140.0f, 50.0f));
    m_table->setTouchPriority(kTouchPriority);
    addChild(m_table);
    m_table->reloadData();
    return true;
}

// Appends to ids in page order and keeps duplicates. For "user_id=ab12&user_id=7f" the first match
// has offset 0 and length 12, so substr(8, 4) yields "ab12" and the search goes on at 12; the
// second, at 13 with length 10, yields "7f". An id ends at the first character that is not a
// lower-case letter or digit.
bool UserIDPicker::parseUserIds(const std::string& page, std::vector<std::string>& ids) {
    constexpr std::size_t kPrefixLength = 8;  // "user_id="
    try {
        const Poco::RegularExpression pattern("user_id=[a-z0-9]+");
        Poco::RegularExpression::Match match;
        std::size_t offset = 0;
        while (pattern.match(page, offset, match) > 0) {
            ids.push_back(page.substr(match.offset + kPrefixLength, match.length - kPrefixLength));
            // A match is at least nine characters long, so the offset grows with each round and
            // the loop ends.
            offset = match.offset + match.length;
        }
    } catch (const Poco::Exception&) {
        return false;
    }
    return true;
}

engine::Size UserIDPicker::cellSizeForTable(engine::TableView*) {
    return kCellSize;
}

engine::TableViewCell* UserIDPicker::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
        engine::LabelTTF* label = KXUtil::createLabel("", 32.0f);
        label->setAnchorPoint(engine::Point(0.0f, 0.5f));
        label->setPosition(engine::Point(0.0f, kCellSize.height / 2.0f));
        // The label gets its tag when the cell is made, because new and reused cells alike are
        // filled through that tag below.
        cell->addChild(label, 0, kCellLabelTag);
    }
    static_cast<engine::LabelTTF*>(cell->getChildByTag(kCellLabelTag))->setString(m_userIds.at(idx));
    return cell;
}

unsigned int UserIDPicker::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(m_userIds.size());
}

void UserIDPicker::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    // The row's index is the id's index. The layer stays open, so another id can be chosen right
    // after.
    KXNetwork::sharedNetrork()->setUserID(m_userIds.at(cell->getIdx()));
}
