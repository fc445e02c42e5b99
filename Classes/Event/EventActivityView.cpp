/*
 * Builds a report from the raid log answer: a summary of the help given against the latest boss
 * above a list of the unread entries of types 1 and 2. setEventData reads the answer, adds up
 * progress and points while it filters the log, then calls reloadView to fill labels and table.
 * The layout must be loaded before that, because binding supplies the labels and onNodeLoaded
 * swaps the scroll view for the table. Its result tells the caller whether to show the layer.
 */
#include "Event/EventActivityView.h"

#include <algorithm>
#include <cstdio>

#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkCache.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Point;

namespace {

const engine::Point kCharacterPosition{260.0f, 130.0f};

// A value that is missing or cannot be read counts as 0, so callers cannot tell it from a real 0.
int64_t int64Of(const engine::Dictionary* object, const char* key) {
    int64_t value = 0;
    return KXJson::integerFor(object, key, value) ? value : 0;
}

// Values outside 32 bits stop at the limit: 4102444800 becomes 2147483647, where a bare cast would
// turn it negative.
int32_t int32Of(const engine::Dictionary* object, const char* key) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64Of(object, key), INT32_MIN, INT32_MAX));
}

std::string textOf(const engine::Dictionary* object, const char* key) {
    const engine::String* value = KXJson::stringForKey(object, key);
    return value ? value->text() : std::string();
}

// Null in gives null out, and so does a value of another type, so a missing parent needs no check
// by the caller.
const engine::Dictionary* objectOf(const engine::Dictionary* object, const char* key) {
    return object ? dynamic_cast<const engine::Dictionary*>(object->objectForKey(key)) : nullptr;
}

void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace

// Also used by the raid tab, so both lists read an entry alike. Missing fields become 0 or empty
// text; a missing olderBreakPercent is thus 0 and not the -1 that stands for none before.
EventActivityCell::CellInfo EventActivityView::getCellInfoByDictionary(const engine::Dictionary* entry) {
    EventActivityCell::CellInfo info;
    info.type = int32Of(entry, "typeId");
    info.bossId = textOf(entry, "bossId");
    info.bossTypeId = int32Of(entry, "bossTypeId");
    info.userName = textOf(entry, "userName");
    info.userId = textOf(entry, "userId");
    info.breakPercent = int32Of(entry, "breakPercent");
    info.olderBreakPercent = int32Of(entry, "olderBreakPercent");
    // A negative bonus counts as 0, so an entry cannot lower the points total.
    info.bonus = std::max(0, int32Of(entry, "bonus"));
    // Read with 64 bits and clamped: a time past 2038 stays in the future instead of wrapping into the past.
    info.createdAt = int32Of(entry, "createdAt");
    return info;
}

// ---- Loading ---------------------------------------------------------------------------------------------------

bool EventActivityView::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"eventPoint", &m_eventPoint}, {"activityLabel", &m_activityLabel}, {"damageLabel", &m_damageLabel}};
    if (name == "tableView") return KX_BIND_LAYOUT_MEMBER(m_layoutScroll, node);
    if (name == "menu") return KX_BIND_LAYOUT_MEMBER(m_menu, node);
    if (name == "bossNode") return KX_BIND_LAYOUT_MEMBER(m_bossNode, node);
    if (name == "trophySprite") return KX_BIND_LAYOUT_MEMBER(m_trophySprite, node);
    return KX_BIND_LAYOUT_TABLE(labels, name, node);
}

engine::SEL_MenuHandler EventActivityView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target == this && name == "closeLayer") return menu_selector(EventActivityView::closeLayer);
    return nullptr;
}

void EventActivityView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    m_cellSize = Tovin::LayoutLoader::getLayoutNodeSize(EventActivityCell::kLayoutName);
    // The menu must come before the table: it gets -111, while the table is given -109 and ends up
    // at -110.
    if (m_menu) m_menu->setTouchPriority(kTouchPriority - 1);
    if (m_layoutScroll) {
        m_tableView = KXTableView::create(this, m_layoutScroll->getViewSize());
        if (m_tableView) {
            // The helper puts the table one touch step ahead of the priority it is given.
            Tovin::LayoutLoader::replaceScrollToTable(m_layoutScroll, m_tableView, kTouchPriority + 1);
            m_tableView->setDirection(engine::ScrollView::Direction::Vertical);
            m_tableView->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
            m_tableView->setDelegate(this);
        } else {
            m_layoutScroll->removeFromParent();
        }
        // The placeholder is gone in both cases, so its pointer must not be kept.
        m_layoutScroll = nullptr;
    }
    engine::Sprite* navigator = KXUtil::sprite(KXUtil::getImageName("Navi_glad").c_str());
    // The figure is decoration; the report works without its picture.
    if (navigator) {
        navigator->setFlipX(true);
        navigator->setScale(kCharacterScale);
        navigator->setPosition(kCharacterPosition);
        addChild(navigator);
    }
}

void EventActivityView::closeLayer(engine::Ref*) {
    quitLayer();
}

// ---- The report ------------------------------------------------------------------------------------------------

bool EventActivityView::setEventData(const engine::Dictionary* data) {
    if (!data) return false;
    // Score and rank are stored before the log is looked at, so a call that returns false has
    // still changed m_data.
    m_data.score = int32Of(data, "score");
    m_data.rank = int32Of(data, "rank");
    if (const engine::Dictionary* event = objectOf(data, "eventData")) {
        m_data.remainTime = int64Of(event, "remainTime");
        m_data.name = textOf(objectOf(event, "names"), KXLocalizedString::getCurrentLanguage().c_str());
    } else {
        // Not final: reloadView shows the node again if the answer names a boss.
        setShown(m_bossNode, false);
    }
    if (const engine::Dictionary* boss = objectOf(data, "latestRaidboss")) {
        m_data.bossTypeId = int32Of(boss, "bossTypeId");
        m_data.bossHp = int32Of(boss, "bossHp");
        // Replaces the event's remaining time read above; when the answer holds both, the boss's
        // counts.
        m_data.remainTime = int64Of(boss, "remainTime");
        m_data.bossLevel = int32Of(boss, "bossLv");
    } else {
        // Any value not above 0 makes reloadView hide the summary.
        m_data.bossTypeId = -1;
    }
    // The totals start afresh with the list, otherwise a second answer would be added to the
    // first.
    m_entries.clear();
    m_totalBreak = 0.0f;
    m_friendDefeatPoints = 0;
    m_friendDefeated = false;
    // Without a log array the loop is skipped and the summary alone is shown. With one, at least
    // one unread entry of type 1 or 2 is needed.
    if (auto* log = dynamic_cast<engine::Array*>(data->objectForKey("log"))) {
        const int unread = KXNetwork::sharedNetrork()->getNetworkCache()->calcUnreadActivityLog(log);
        if (unread == 0) return false;
        // The unread entries are taken from the front of the log, indices 0 to unread - 1.
        for (int index = 0; index < unread; ++index) {
            const auto* entry = dynamic_cast<const engine::Dictionary*>(log->objectAtIndex(index));
            if (!entry) continue;
            const EventActivityCell::CellInfo info = getCellInfoByDictionary(entry);
            // Type 1 is a friend's help and type 2 a friend's defeat of the boss; other types are
            // neither listed nor counted.
            if (info.type != 1 && info.type != 2) continue;
            // Adds each entry's progress alone: 30 with nothing before (-1) adds 30, then 45 after
            // 30 adds 15, in all 45. The max turns -1 into 0, which would otherwise add one
            // percent too many.
            m_totalBreak += static_cast<float>(info.breakPercent) - std::max(0, info.olderBreakPercent);
            if (info.type == 2) {
                // Summed with 64 bits: many large bonuses must not wrap.
                m_friendDefeatPoints = static_cast<int>(
                    std::min<int64_t>(INT32_MAX, static_cast<int64_t>(m_friendDefeatPoints) + info.bonus));
                m_friendDefeated = true;
            }
            m_entries.push_back(info);
        }
        // Returns before reloadView, so labels and table keep what they showed.
        if (m_entries.empty()) return false;
    }
    reloadView();
    return true;
}

void EventActivityView::reloadView() {
    // Taken before reloadData, since the table asks for its rows through numberOfCellsInTableView.
    m_rowCount = static_cast<unsigned int>(m_entries.size());
    if (m_data.bossTypeId > 0) {
        setShown(m_bossNode, true);
        if (m_activityLabel) {
            m_activityLabel->setString(
                KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_RAID_ACTIVITY_LABEL_HELP"),
                                                   KXLocalizedString::getBuildingNameByID(m_data.bossTypeId)));
        }
        char damage[64];
        // The cast drops any fraction, and the doubled sign prints one percent sign: a total of 45
        // gives "+45%".
        std::snprintf(damage, sizeof damage, "+%d%%", static_cast<int>(m_totalBreak));
        std::string text = damage;
        if (m_friendDefeated) text += "(" + KXLocalizedString::get("UI_RAID_RESULT_WIN") + ")";
        if (m_eventPoint) m_eventPoint->setString(std::to_string(m_friendDefeatPoints));
        // Points and trophy belong to a defeat by a friend; with help alone both are hidden.
        setShown(m_eventPoint, m_friendDefeated);
        setShown(m_trophySprite, m_friendDefeated);
        if (m_damageLabel) m_damageLabel->setString(text);
    } else {
        setShown(m_bossNode, false);
    }
    engine::Log::info("raid activity: %u rows", m_rowCount);
    // Checked after the labels, so the summary is filled even if no table could be created.
    if (!m_tableView) return;
    m_tableView->reloadData();
    // The newest entry at the top of the view, however long the list has become.
    KXUtil::scrollToTop(m_tableView);
}

// ---- The table -------------------------------------------------------------------------------------------------

engine::Size EventActivityView::cellSizeForTable(engine::TableView*) {
    return m_cellSize;
}

engine::TableViewCell* EventActivityView::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    // A reused cell comes first; the cast gives null for no cell or one of another class, and a
    // new one is then made from the layout.
    auto* cell = dynamic_cast<EventActivityCell*>(table->dequeueCell());
    if (!cell) {
        cell = dynamic_cast<EventActivityCell*>(
            Tovin::LayoutLoader::createNodeByLayoutName(EventActivityCell::kLayoutName));
    }
    if (!cell) return engine::TableViewCell::create();
    // The count and the list can differ between reloads, so the index is checked against the list
    // itself.
    if (idx < m_entries.size()) cell->cellUpdate(m_entries[idx]);
    return cell;
}

unsigned int EventActivityView::numberOfCellsInTableView(engine::TableView*) {
    return m_rowCount;
}

void EventActivityView::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}
