// The answers of the ranking and event families as their tabs read them: a player or guild ranking, the
// recommended guilds, a current-event answer through the event controller into its tabs, and the guild records of
// list entries. The first byte is the answer's status, the second picks the reader; the rest is the body.
#include "Event/EventController.h"
#include "Event/KXEventRankLayers.h"
#include "FuzzGame.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "UILayer/Guild/KXUIRecommendedGuildLayer.h"
#include "core/KXJson.h"
#include "engine/base/Values.h"
#include "engine/ui/TableView.h"

namespace {

// Every row the tab would show, made as the table asks for them.
void showRows(KXUIRankingLayer* tab) {
    for (unsigned int row = 0; row < tab->getRowCount() && row < 64; ++row) {
        tab->tableCellAtIndex(tab->getTable(), row);
    }
}

void rankingAnswer(KXUIRankingLayer* tab, int type, const std::string& body, int status) {
    tab->retain();
    fuzzgame::deliver(tab, static_cast<KXApi::SEL_ApiResponse>(&KXUIRankingLayer::receiveSResponseForGetRankList), type,
                      body, status);
    showRows(tab);
    tab->release();
}

void eventTabs(const std::string& body) {
    const engine::Dictionary* answer = KXJson::parseJsonToDictionary(body);
    KXUIRankingLayer* tabs[] = {KXEventGuildRankLayer::create(), KXEventUserRankLayer::create(),
                                KXEventRankInGuild::create()};
    const char* lists[] = {"guildRanking", "userRanking", "guildMemberRanking"};
    for (int i = 0; i < 3; ++i) {
        if (!tabs[i] || !answer) continue;
        tabs[i]->setDataSource(dynamic_cast<const engine::Dictionary*>(answer->objectForKey(lists[i])));
        tabs[i]->reloadTable();
        showRows(tabs[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzgame::world();
    const int status = fuzzgame::statusOf(data[0]);
    const std::string body = fuzzsupport::text(data + 2, size - 2);
    switch (data[1] % 5) {
        case 0:
            if (KXUIRankingLayer* tab = KXUIUserRankingLayer::create())
                rankingAnswer(tab, KXApi::kRankingUserGlobal, body, status);
            break;
        case 1:
            if (KXUIRankingLayer* tab = KXUIGuildRankingLayer::create())
                rankingAnswer(tab, KXApi::kRankingGuildGlobal, body, status);
            break;
        case 2:
            if (KXUIRankingLayer* tab = KXUIRecommendedGuildLayer::create())
                rankingAnswer(tab, KXApi::kGuildRecommendActive, body, status);
            break;
        case 3: {
            auto* controller = new Tovin::EventController;
            fuzzgame::deliver(
                controller,
                static_cast<KXApi::SEL_ApiResponse>(&Tovin::EventController::receiveSResponseForGetCurrentEvent),
                KXApi::kCurrentEvent, body, status);
            controller->getEventData().getMyGuildRank();
            controller->release();
            eventTabs(body);
            break;
        }
        default:
            for (engine::Ref* item : KXJson::parseJsonToArray(body)->items()) {
                KXGuildUtil::createGuildMainPlate(
                    KXGuildUtil::guildDataFromDictionary(dynamic_cast<const engine::Dictionary*>(item)));
            }
            break;
    }
    fuzzgame::settle();
    return 0;
}
