/*
 * Fetches and shows the three raid rankings. For each tab getRanking hands the request functions
 * to the base class, and receiveSResponseForGetRankList checks the answer, picks out its rows and
 * passes them to showList. The table then asks tableCellAtIndex for cells, which are built by the
 * base class and switched to event points. The two wider tabs leave the row contents to their base
 * classes; the tab inside the guild fills its rows here.
 */
#include "Event/KXUIRaidBossRankLayers.h"

#include <algorithm>

#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "core/KXApiRaidBoss.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Values.h"

namespace {

// The raid's global lists are the only ones shown; no local request is ever sent.
bool isGlobalAnswer(const KXApi::ResponseData* response) {
    // The answer's type tells which list it holds, since one handler serves both requests.
    return response->type == KXApi::kRaidBossRankingUserGlobal || response->type == KXApi::kRaidBossRankingGuildGlobal;
}

engine::TableViewCell* withRaidPoints(engine::TableViewCell* cell) {
    // A null or foreign cell fails the cast and is passed on untouched.
    if (auto* row = dynamic_cast<KXGuildBaseCell*>(cell)) row->setScoreType(KXGuildBaseCell::kScoreEventPoint);
    return cell;
}

std::string textOf(const engine::Dictionary* object, const char* key) {
    const engine::String* text = KXJson::stringForKey(object, key);
    return text ? text->text() : std::string();
}

}  // namespace

// ---- Player ranking --------------------------------------------------------------------------------------------

bool KXUIRaidBossRankLayer::init() {
    // Goes straight to KXUIRankingLayer::init, past the user ranking layer between them.
    return KXUIRankingLayer::init();
}

void KXUIRaidBossRankLayer::getRanking() {
    // The functions are passed as pointers, not called here; sendRankRequest picks which one to
    // use.
    sendRankRequest(&KXApiRaidBoss::getUserRankingGlobal, &KXApiRaidBoss::getUserRankingLocal);
}

void KXUIRaidBossRankLayer::receiveSResponseForGetRankList(KXNetwork*, KXApi::ResponseData* response) {
    // An answer that takeAnswer turns down changes nothing on the page.
    if (!takeAnswer(response)) return;
    // When no rows are found under "near", showList is not called and the list shown so far stays.
    if (engine::Array* rows = rowsOf(KXJson::parseJsonToDictionary(response->body), "near")) {
        showList(rows, isGlobalAnswer(response));
    }
}

void KXUIRaidBossRankLayer::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    KXUIUserRankingLayer::tableCellTouched(table, cell);
}

engine::TableViewCell* KXUIRaidBossRankLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    return withRaidPoints(KXUIUserRankingLayer::tableCellAtIndex(table, idx));
}

// ---- Guild ranking ---------------------------------------------------------------------------------------------

bool KXUIRaidBossGuildRankLayer::init() {
    // As in the player tab, the direct base's own init is passed over.
    return KXUIRankingLayer::init();
}

void KXUIRaidBossGuildRankLayer::getRanking() {
    sendRankRequest(&KXApiRaidBoss::getGuildRankingGlobal, &KXApiRaidBoss::getGuildRankingLocal);
}

void KXUIRaidBossGuildRankLayer::receiveSResponseForGetRankList(KXNetwork*, KXApi::ResponseData* response) {
    if (!takeAnswer(response)) return;
    if (engine::Array* rows = rowsOf(KXJson::parseJsonToDictionary(response->body), "near")) {
        showList(rows, isGlobalAnswer(response));
    }
}

void KXUIRaidBossGuildRankLayer::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    KXUIGuildRankingLayer::tableCellTouched(table, cell);
}

engine::TableViewCell* KXUIRaidBossGuildRankLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    return withRaidPoints(KXUIGuildRankingLayer::tableCellAtIndex(table, idx));
}

// ---- Ranking inside the guild ----------------------------------------------------------------------------------

bool KXUIRaidBossRankInGuild::init() {
    return KXUIRankingLayer::init();
}

void KXUIRaidBossRankInGuild::getRanking() {
    // The one list there is; both requests are the same.
    sendRankRequest(&KXApiRaidBoss::getRankingGuildIn, &KXApiRaidBoss::getRankingGuildIn);
}

void KXUIRaidBossRankInGuild::receiveSResponseForGetRankList(KXNetwork*, KXApi::ResponseData* response) {
    if (!takeAnswer(response)) return;
    // No key is given for the rows, and the list is passed as global whatever the answer's type,
    // because this tab has no local one.
    if (engine::Array* rows = rowsOf(KXJson::parseJsonToDictionary(response->body), nullptr)) showList(rows, true);
}

std::string KXUIRaidBossRankInGuild::getGlobalItemLabel() {
    return KXLocalizedString::get("UI_MYCLAN_TITLE_MYCLAN");
}

void KXUIRaidBossRankInGuild::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}

engine::TableViewCell* KXUIRaidBossRankInGuild::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* made = withRaidPoints(KXUIRankingLayer::tableCellAtIndex(table, idx));
    auto* cell = dynamic_cast<KXUserCell*>(made);
    if (!cell) return made;
    const engine::Dictionary* entry = entryAt(idx);
    const engine::Dictionary* user = subject(entry, "user");
    // Set both ways on each call, so a cell hidden for an entry without a user appears again if it
    // is later filled with one.
    cell->setVisible(user != nullptr);
    if (!user) return cell;
    // This answer spells the previous rank "older_rank".
    cell->update(textOf(user, "name"), KXGuildUtil::intForKey(user, "level"),
                 KXApiGuild::getRoleText(KXGuildUtil::intForKey(user, "guildRole")),
                 std::max(0, KXGuildUtil::intForKey(entry, "score")), KXGuildUtil::intForKey(entry, "rank"),
                 rankChange(entry, "older_rank"));
    // No row is marked as the player's own in this list, unlike in the event's ranking inside the
    // guild.
    cell->setIsSelf(false);
    return cell;
}

void KXUIRaidBossRankInGuild::touchPopupMenuAtIndex(int) {}
