/*
 * Adapts the general ranking tabs to an event whose lists are handed in from outside. Each onEnter
 * calls KXUITab::onEnter directly, past the ranking layers in between, and then redraws the table
 * from the rows already held. Cells are built by the base class and switched to guild event points
 * on the way out; the ranking inside the guild also fills in its rows itself.
 */
#include "Event/KXEventRankLayers.h"

#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "core/KXJson.h"
#include "core/KXNetwork.h"
#include "engine/base/Values.h"

namespace {

// Shows what the tab holds; its list comes with the event answer, never from a request of its own.
void enterWithoutRequest(KXUIRankingLayer* tab) {
    tab->reloadTable();
}

engine::TableViewCell* withEventPoints(engine::TableViewCell* cell) {
    // Null and cells of other kinds come back unchanged.
    if (auto* row = dynamic_cast<KXGuildBaseCell*>(cell)) row->setScoreType(KXGuildBaseCell::kScoreGuildEventPoint);
    return cell;
}

std::string textOf(const engine::Dictionary* object, const char* key) {
    const engine::String* text = KXJson::stringForKey(object, key);
    // A missing text becomes an empty one, so callers need no null check.
    return text ? text->text() : std::string();
}

}  // namespace

// ---- Guild ranking ---------------------------------------------------------------------------------------------

void KXEventGuildRankLayer::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    KXUIGuildRankingLayer::tableCellTouched(table, cell);
}

engine::TableViewCell* KXEventGuildRankLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    return withEventPoints(KXUIGuildRankingLayer::tableCellAtIndex(table, idx));
}

void KXEventGuildRankLayer::onEnter() {
    KXUITab::onEnter();
    enterWithoutRequest(this);
}

// ---- Player ranking --------------------------------------------------------------------------------------------

void KXEventUserRankLayer::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    KXUIUserRankingLayer::tableCellTouched(table, cell);
}

engine::TableViewCell* KXEventUserRankLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    return withEventPoints(KXUIUserRankingLayer::tableCellAtIndex(table, idx));
}

void KXEventUserRankLayer::onEnter() {
    KXUITab::onEnter();
    enterWithoutRequest(this);
}

// ---- Ranking inside the guild ----------------------------------------------------------------------------------

void KXEventRankInGuild::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}

engine::TableViewCell* KXEventRankInGuild::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* made = withEventPoints(KXUIRankingLayer::tableCellAtIndex(table, idx));
    // What is not a user cell is returned as the base class made it.
    auto* cell = dynamic_cast<KXUserCell*>(made);
    if (!cell) return made;
    const engine::Dictionary* entry = entryAt(idx);
    // A row without "user" shows empty texts.
    const engine::Dictionary* user = subject(entry, "user");
    // The rank is the row's place in the list, not a field of the entry: idx 0 shows as 1. No
    // earlier rank is passed, only the constant for having none.
    cell->update(textOf(user, "name"), KXGuildUtil::intForKey(user, "level"),
                 KXApiGuild::getRoleText(KXGuildUtil::intForKey(user, "guildRole")),
                 KXGuildUtil::intForKey(entry, "score"), static_cast<int>(idx) + 1, KXGuildBaseCell::kNoPreviousRank);
    const std::string id = textOf(user, "id");
    // The id must not be empty, or a row without a user would match a user id that is empty too.
    cell->setIsSelf(!id.empty() && id == KXNetwork::sharedNetrork()->getUserID());
    return cell;
}

void KXEventRankInGuild::touchPopupMenuAtIndex(int) {}

void KXEventRankInGuild::onEnter() {
    KXUITab::onEnter();
    enterWithoutRequest(this);
}
