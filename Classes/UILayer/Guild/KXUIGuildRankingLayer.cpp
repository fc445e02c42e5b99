/*
 * Supplies the rows of the guild ranking and opens a guild when its row is tapped. Drawing and
 * tapping both look the entry up through entryAt by row index, so a tap leads to the guild that
 * the row shows.
 */
#include "UILayer/Guild/KXUIGuildRankingLayer.h"

#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "core/KXApiRank.h"
#include "core/KXJson.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"

void KXUIGuildRankingLayer::getRanking() {
    sendRankRequest(&KXApiRank::getGuildRankingGlobal, &KXApiRank::getGuildRankingLocal);
}

engine::TableViewCell* KXUIGuildRankingLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<KXGuildCell*>(table->dequeueCell());
    if (!cell) {
        cell = KXGuildCell::create();
        if (!cell || !cell->initRankCell()) return engine::TableViewCell::create();
    }
    const engine::Dictionary* entry = entryAt(idx);
    const engine::Dictionary* guild = subject(entry, "guild");
    // Set both ways, because a recycled cell may still be hidden from an earlier row that had no
    // guild.
    cell->setVisible(guild != nullptr);
    if (!guild) return cell;
    cell->updateWithRank(guildRecordOf(guild, KXGuildUtil::intForKey(entry, "score")),
                         KXGuildUtil::intForKey(entry, "rank"), rankChange(entry));
    const engine::String* id = KXJson::stringForKey(guild, "id");
    // An empty id is ruled out first, otherwise it would match an empty guild id of the player.
    cell->setIsSelf(id && !id->text().empty() && id->text() == KXUserStatus::getGuildID());
    return cell;
}

void KXUIGuildRankingLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (cell) openGuildOf(entryAt(cell->getIdx()));
}
