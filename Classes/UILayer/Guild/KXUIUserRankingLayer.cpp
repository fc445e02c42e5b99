/*
 * Draws the player rows of the ranking table and runs the visit popup. A touch on another player's
 * row stores that player's id in the popup and places it beside the row; the popup's item 0 then
 * reads the id back and changes to that player's camp.
 */
#include "UILayer/Guild/KXUIUserRankingLayer.h"

#include <algorithm>

#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "camp/KXOthersMap.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "engine/base/Values.h"

engine::TableViewCell* KXUIUserRankingLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* made = KXUIRankingLayer::tableCellAtIndex(table, idx);
    auto* cell = dynamic_cast<KXUserCell*>(made);
    // The base falls back to a plain cell when a user cell can't be built; it is passed on as it
    // is.
    if (!cell) return made;
    const engine::Dictionary* user = subject(entryAt(idx), "user");
    // The separator row, and any entry without a player, stay invisible.
    cell->setVisible(user != nullptr);
    if (!user) return cell;
    const engine::Dictionary* entry = entryAt(idx);
    cell->updateWithFlag(KXJson::textOf(user, "name"), KXGuildUtil::intForKey(user, "level"),
                         KXJson::textOf(user, "guildName"), std::max(0, KXGuildUtil::intForKey(entry, "score")),
                         KXGuildUtil::intForKey(entry, "rank"), rankChange(entry),
                         KXGuildUtil::intForKey(user, "guildIconId"));
    cell->setIsSelf(KXJson::textOf(user, "id") == KXNetwork::sharedNetrork()->getUserID());
    return cell;
}

void KXUIUserRankingLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (!cell) return;
    const unsigned int index = cell->getIdx();
    const engine::Dictionary* user = subject(entryAt(index), "user");
    const std::string id = KXJson::textOf(user, "id");
    // The separator row and the player's own row offer no visit.
    if (!user || id == KXNetwork::sharedNetrork()->getUserID()) return;
    m_popup->setItemLabel(KXLocalizedString::get("UI_CLAN_BUTTON_VISIT"), 0);
    m_popup->setVisible(true);
    m_popup->setUser(id, KXJson::textOf(user, "name"), 0);
    // The popup stands beside the row, kept within the lower half of the table.
    const float tableY = m_table->getPositionY();
    // Rows run from the top down while y grows upwards, so the rows below this one are counted.
    // The index is under m_rowCount here, since entryAt found an entry for it.
    const float rowBottom =
        tableY + static_cast<float>(m_rowCount - index - 1) * kRowHeight + m_table->getContentOffset().y;
    // With 10 rows scrolled to the top the offset is 580 - 1100 = -520. Row 2 then has its bottom
    // at 20 + 7 * 110 - 520 = 270, within 20 to 310, and y is 240. Row 0 would be at 490, is held
    // at 310 and gives 280.
    const float y = std::min(std::max(rowBottom, tableY), tableY + m_table->getViewSize().height / 2.0f) - 30.0f;
    m_popup->setPositionY(y);
}

void KXUIUserRankingLayer::touchPopupMenuAtIndex(int index) {
    if (index != 0 || m_popup->getUserId().empty()) return;
    KXOthersMapLayer::replaceScene(m_popup->getUserId());
}
