// The answers of the raid family as its screens read them: the raid info into the front page, the help call's
// answer, the raid log into the activity report and into the chat panel's raid tab, and the three raid rankings.
// The first byte is the answer's status, the second picks the reader; the rest is the body.
#include "Event/EventActivityTabView.h"
#include "Event/EventActivityView.h"
#include "Event/KXUIRaidBossRankLayers.h"
#include "Event/RaidEventFrontView.h"
#include "FuzzGame.h"
#include "core/KXJson.h"
#include "engine/ui/TableView.h"

namespace {

template <typename T>
T* fromLayout(const char* name) {
    return dynamic_cast<T*>(Tovin::LayoutLoader::createNodeByLayoutName(name));
}

// Every row a table would show, made as the table asks for them.
void showRows(engine::TableViewDataSource* source, engine::TableView* table, unsigned int rows) {
    for (unsigned int row = 0; row < rows && row < 64; ++row) source->tableCellAtIndex(table, row);
}

void frontPage(const std::string& body, int status, bool help) {
    auto* page = fromLayout<RaidEventFrontView>("RaidEventFrontView");
    if (!page) return;
    const auto callback = help ? &RaidEventFrontView::receiveSResponseForSendHelp
                               : &RaidEventFrontView::receiveSResponseForGetRaidBossData;
    fuzzgame::deliver(page, static_cast<KXApi::SEL_ApiResponse>(callback),
                      help ? KXApi::kRaidBossCallForHelp : KXApi::kRaidBossInfo, body, status);
    page->updateView(1.0f);
}

void report(const std::string& body) {
    if (auto* view = fromLayout<EventActivityView>("RaidBossActivityView")) {
        if (view->setEventData(KXJson::parseJsonToDictionary(body)) && view->getTableView()) {
            showRows(view, view->getTableView(), view->getRowCount());
        }
    }
}

void chatTab(const std::string& body, int status) {
    auto* tab = fromLayout<EventActivityTabView>("RaidBossActivityTabView");
    if (!tab) return;
    fuzzgame::deliver(tab,
                      static_cast<KXApi::SEL_ApiResponse>(&EventActivityTabView::receiveSResponseForGetBossSupport),
                      KXApi::kRaidBossLog, body, status);
    if (tab->getTableView()) showRows(tab, tab->getTableView(), tab->getRowCount());
}

void ranking(KXUIRankingLayer* tab, int type, const std::string& body, int status) {
    if (!tab) return;
    tab->retain();
    fuzzgame::deliver(tab, static_cast<KXApi::SEL_ApiResponse>(&KXUIRankingLayer::receiveSResponseForGetRankList), type,
                      body, status);
    showRows(tab, tab->getTable(), tab->getRowCount());
    tab->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzgame::world();
    const int status = fuzzgame::statusOf(data[0]);
    const std::string body = fuzzsupport::text(data + 2, size - 2);
    switch (data[1] % 7) {
        case 0:
            frontPage(body, status, false);
            break;
        case 1:
            frontPage(body, status, true);
            break;
        case 2:
            report(body);
            break;
        case 3:
            chatTab(body, status);
            break;
        case 4:
            ranking(KXUIRaidBossRankLayer::create(), KXApi::kRaidBossRankingUserGlobal, body, status);
            break;
        case 5:
            ranking(KXUIRaidBossGuildRankLayer::create(), KXApi::kRaidBossRankingGuildGlobal, body, status);
            break;
        default:
            ranking(KXUIRaidBossRankInGuild::create(), KXApi::kRaidBossRankingGuildIn, body, status);
            break;
    }
    fuzzgame::settle();
    return 0;
}
