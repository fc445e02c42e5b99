/*
 * Fills the inherited ranking table with recommended guilds instead of ranked entries. The
 * request, the error handling and the list storage stay with the base; this class picks the two
 * requests, reads a differently shaped answer and draws guild cells.
 */
#include "UILayer/Guild/KXUIRecommendedGuildLayer.h"

#include <algorithm>

#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "core/KXApiRank.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Values.h"

void KXUIRecommendedGuildLayer::getRanking() {
    // isGlobal() is true, so the first of the two, the active guilds, is the one sent.
    sendRankRequest(&KXApiRank::getRecommendedGuildActive, &KXApiRank::getRecommendedGuildFresh);
}

// Replaces the base handler because this answer has a single "guilds" array, with no "top" and no
// separator row, and a request type of its own that decides the slot.
void KXUIRecommendedGuildLayer::receiveSResponseForGetRankList(KXNetwork*, KXApi::ResponseData* response) {
    if (!takeAnswer(response)) return;
    const engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    const auto* guilds = answer ? dynamic_cast<const engine::Array*>(answer->objectForKey("guilds")) : nullptr;
    if (!guilds) return;
    engine::Array* rows = engine::Array::create();
    for (engine::Ref* item : guilds->items()) {
        if (dynamic_cast<engine::Dictionary*>(item)) rows->addObject(item);
    }
    showList(rows, response->type == KXApi::kGuildRecommendActive);
}

std::string KXUIRecommendedGuildLayer::getGlobalItemLabel() {
    return KXLocalizedString::get("UI_RECOMMENDED_ACTIVE_LABEL");
}

std::string KXUIRecommendedGuildLayer::getLocalItemLabel() {
    return KXLocalizedString::get("UI_RECOMMENDED_FRESH_LABEL");
}

engine::TableViewCell* KXUIRecommendedGuildLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<KXGuildCell*>(table->dequeueCell());
    if (!cell) {
        cell = KXGuildCell::create();
        if (!cell || !cell->initCell()) return engine::TableViewCell::create();
    }
    const engine::Dictionary* entry = entryAt(idx);
    const engine::Dictionary* guild = subject(entry, "guild");
    // Set on every pass, since a reused cell may have been hidden by its last row.
    cell->setVisible(guild != nullptr);
    if (!guild) return cell;
    // The guild's strength: its members times their average trophies.
    const int64_t points = static_cast<int64_t>(KXGuildUtil::intForKey(guild, "memberCount")) *
                           KXGuildUtil::intForKey(entry, "averageCup");
    // 30 members averaging 1200 give 36000. The product is formed in 64 bits and clamped, so a
    // huge one stops at the int limit instead of wrapping to a negative number; guildRecordOf then
    // raises anything below 0 to 0.
    cell->update(guildRecordOf(guild, static_cast<int32_t>(std::clamp<int64_t>(points, INT32_MIN, INT32_MAX))), 0);
    return cell;
}

void KXUIRecommendedGuildLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (cell) openGuildOf(entryAt(cell->getIdx()));
}
